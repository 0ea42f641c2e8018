// The "Configure Game" dialog: three drop-down lists (graphics mode, video
// buffer mode, mouse input mode) and a "Done" button. The base class builds
// the dialog from its template and runs it; the derived class reads and
// writes the configuration files.
#pragma once

#include <memory>

class Fl_Choice;
class Fl_Widget;
class Fl_Window;

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class Cwm_ConfigBaseDlg {
public:
    // The dialog comes up over `owner` (nullptr: no owner).
    explicit Cwm_ConfigBaseDlg(Fl_Window* owner);
    virtual ~Cwm_ConfigBaseDlg();

    // Creates the dialog, initialises it and runs it until it ends. Returns
    // IDOK or IDCANCEL, or -1 when the dialog could not be created.
    int DoModal();

    // The lists and the window, for tests and for the derived class.
    Fl_Choice* GraphicsList() const { return graphicsList_; }
    Fl_Choice* BufferList() const { return bufferList_; }
    Fl_Choice* MouseList() const { return mouseList_; }
    Fl_Window* Window() const { return dialog_.get(); }

protected:
    // Standard initialisation, the light-grey brush, then the three lists
    // filled in the order graphics, buffer, mouse.
    virtual bool OnInitDialog();
    virtual void FillGraphicsList() {}
    virtual void FillBufferList() {}
    virtual void FillMouseList() {}
    // Between the lists and the members: save true copies the lists'
    // selections into the members, false selects what the members hold.
    virtual void DoDataExchange(bool save) {}
    // Done and Enter: the selections into the members, end with IDOK.
    virtual void OnOK();
    // Escape: end with IDCANCEL.
    virtual void OnCancel();

    bool UpdateData(bool save);
    void EndDialog(int result);

    // Fills a list with `count` entries and selects entry `selected`.
    static void FillList(Fl_Choice* list, const char* const* entries, int count, int selected);

private:
    bool Create();
    static void DoneButtonPressed(Fl_Widget* widget, void* dialog);
    static void WindowClosed(Fl_Widget* widget, void* dialog);

    Fl_Window* owner_;
    std::unique_ptr<Fl_Window> dialog_;
    Fl_Choice* graphicsList_ = nullptr;
    Fl_Choice* bufferList_ = nullptr;
    Fl_Choice* mouseList_ = nullptr;
    unsigned brush_ = 0;   // the background colour of the dialog and its controls
    int result_ = 0;       // 0 while the dialog runs
};

class Cwm_ConfigDlg : public Cwm_ConfigBaseDlg {
public:
    explicit Cwm_ConfigDlg(Fl_Window* owner) : Cwm_ConfigBaseDlg(owner) {}

    // The selected entries: graphics 0..4, buffer 0..3, mouse 0..1.
    int m_nGraphicsMode = 0;
    int m_nBufferMode = 0;
    int m_nMouseMode = 0;

protected:
    // Reads "mouse.log" and "force.log" into the members first.
    bool OnInitDialog() override;
    void FillGraphicsList() override;
    void FillBufferList() override;
    void FillMouseList() override;
    void DoDataExchange(bool save) override;
    // Writes both files after the standard handling.
    void OnOK() override;
    void OnCancel() override;
};

// The entries of the three lists, in order.
extern const char* const graphicsEntries[5];
extern const char* const bufferEntries[4];
extern const char* const mouseEntries[2];
