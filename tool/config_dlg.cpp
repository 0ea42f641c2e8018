/*
 * Builds a modal FLTK dialog from rectangles in dialog units and runs an event loop until a result
 * is set. DoModal creates the widgets, lets OnInitDialog fill the lists, then waits; the static
 * callbacks go on to the virtual OnOK or OnCancel, which end the loop through result_. The derived
 * class reads the stored settings before the lists are filled and writes the selections once they
 * are in its members.
 */
#include "tool/config_dlg.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include "config/config_files.h"
#include "tool/dialog_units.h"

// An entry's position is the number kept in the members and passed to WriteToolConfig, so
// reordering entries changes what a stored number selects.
const char* const graphicsEntries[5] = {"Auto Detect", "320 x 200 x 256", "640 x 400 x 256",
                                        "320 x 240 x 256", "640 x 480 x 256"};
const char* const bufferEntries[4] = {"Auto Detect", "Double Buffer in Video",
                                      "Double Buffer in RAM", "Single Buffer"};
const char* const mouseEntries[2] = {"DirectInput Routines", "Windows System Pointer"};

namespace {

// The template "CONFIG", in dialog units.
struct TemplateItem {
    int x, y, width, height;
};
constexpr TemplateItem dialogItem = {24, 16, 135, 120};
constexpr TemplateItem graphicsLabel = {5, 5, 119, 8};
constexpr TemplateItem graphicsList = {5, 15, 120, 75};
constexpr TemplateItem bufferLabel = {5, 35, 119, 8};
constexpr TemplateItem bufferList = {5, 45, 120, 70};
constexpr TemplateItem mouseLabel = {5, 65, 117, 8};
constexpr TemplateItem mouseList = {5, 75, 120, 40};
constexpr TemplateItem doneButton = {95, 100, 36, 14};
// A closed drop-down list is one line high; the template's height is that
// of the list when it is open.
constexpr int closedListHeight = 12;

Fl_Box* MakeLabel(const TemplateItem& item, const char* text) {
    auto* label = new Fl_Box(DialogX(item.x), DialogY(item.y), DialogX(item.width),
                             DialogY(item.height), text);
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelsize(dialogFontSize);
    label->box(FL_NO_BOX);
    return label;
}

Fl_Choice* MakeList(const TemplateItem& item) {
    auto* list = new Fl_Choice(DialogX(item.x), DialogY(item.y), DialogX(item.width),
                               DialogY(closedListHeight));
    list->textsize(dialogFontSize);
    // Only "Done" takes the keyboard focus; the lists are used with the
    // pointer (and the keys of their open menus).
    list->visible_focus(0);
    return list;
}

}  // namespace

Cwm_ConfigBaseDlg::Cwm_ConfigBaseDlg(Fl_Window* owner) : owner_(owner) {}
// Defined here, where Fl_Window is a complete type, because unique_ptr must delete it and the
// header only declares it.
Cwm_ConfigBaseDlg::~Cwm_ConfigBaseDlg() = default;

bool Cwm_ConfigBaseDlg::Create() {
    int x = DialogX(dialogItem.x), y = DialogY(dialogItem.y);
    // The template position is relative to the owner: units (24, 16) become 42 and 32 pixels,
    // added to the owner's corner.
    if (owner_ != nullptr) {
        x += owner_->x();
        y += owner_->y();
    }
    // Constructing the window makes it the current group, so the widgets made before end() become
    // its children and are deleted with it.
    dialog_ = std::make_unique<Fl_Window>(x, y, DialogX(dialogItem.width),
                                          DialogY(dialogItem.height), "Configure Game");
    MakeLabel(graphicsLabel, "Select Graphics Mode:");
    graphicsList_ = MakeList(graphicsList);
    MakeLabel(bufferLabel, "Set Video Buffer Mode:");
    bufferList_ = MakeList(bufferList);
    MakeLabel(mouseLabel, "Set Mouse Input Mode:");
    mouseList_ = MakeList(mouseList);
    auto* done = new Fl_Return_Button(DialogX(doneButton.x), DialogY(doneButton.y),
                                      DialogX(doneButton.width), DialogY(doneButton.height), "Done");
    done->labelsize(dialogFontSize);
    done->callback(&Cwm_ConfigBaseDlg::DoneButtonPressed, this);
    dialog_->end();
    // Must come before show() to take effect.
    dialog_->set_modal();
    // Escape and the window's close button cancel.
    dialog_->callback(&Cwm_ConfigBaseDlg::WindowClosed, this);
    return true;
}

bool Cwm_ConfigBaseDlg::OnInitDialog() {
    brush_ = fl_rgb_color(192, 192, 192);
    dialog_->color(static_cast<Fl_Color>(brush_));
    for (Fl_Choice* list : {graphicsList_, bufferList_, mouseList_}) {
        list->color(static_cast<Fl_Color>(brush_));
    }
    FillGraphicsList();
    FillBufferList();
    FillMouseList();
    return true;
}

int Cwm_ConfigBaseDlg::DoModal() {
    if (!Create()) {
        return -1;
    }
    OnInitDialog();
    result_ = 0;
    dialog_->show();
    // Callbacks run inside Fl::wait(), so result_ is tested again after each round of events; a
    // window hidden without a result counts as cancelled.
    while (result_ == 0 && dialog_->shown()) {
        Fl::wait();
    }
    if (result_ == 0) {
        result_ = IDCANCEL;
    }
    dialog_->hide();
    // The loop is over, so the pending hide is sent to the display here.
    Fl::flush();
    return result_;
}

void Cwm_ConfigBaseDlg::FillList(Fl_Choice* list, const char* const* entries, int count,
                                 int selected) {
    list->clear();
    for (int i = 0; i < count; ++i) {
        // Entries are plain text: no menu shortcuts or submenus.
        list->add(entries[i], 0, nullptr, nullptr, 0);
        list->replace(i, entries[i]);
    }
    // An index out of range falls back to the first entry: with count 5, 4 stays 4, while 5 or -1
    // becomes 0.
    list->value(selected >= 0 && selected < count ? selected : 0);
}

bool Cwm_ConfigBaseDlg::UpdateData(bool save) {
    DoDataExchange(save);
    return true;
}

// Setting the result stops the loop in DoModal; the window is hidden but not destroyed, so the
// lists still exist afterwards.
void Cwm_ConfigBaseDlg::EndDialog(int result) {
    result_ = result;
    if (dialog_) {
        dialog_->hide();
    }
}

void Cwm_ConfigBaseDlg::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void Cwm_ConfigBaseDlg::OnCancel() { EndDialog(IDCANCEL); }

// FLTK takes a plain function pointer, so the object travels as user data; the virtual call then
// reaches the derived OnOK.
void Cwm_ConfigBaseDlg::DoneButtonPressed(Fl_Widget*, void* dialog) {
    static_cast<Cwm_ConfigBaseDlg*>(dialog)->OnOK();
}

void Cwm_ConfigBaseDlg::WindowClosed(Fl_Widget*, void* dialog) {
    static_cast<Cwm_ConfigBaseDlg*>(dialog)->OnCancel();
}

// ---- the program's dialog ----------------------------------------------------------

bool Cwm_ConfigDlg::OnInitDialog() {
    // Must come first: the base call fills the lists, and each fill takes its selection from these
    // members.
    ReadToolConfig(&m_nGraphicsMode, &m_nBufferMode, &m_nMouseMode);
    return Cwm_ConfigBaseDlg::OnInitDialog();
}

void Cwm_ConfigDlg::FillGraphicsList() { FillList(GraphicsList(), graphicsEntries, 5, m_nGraphicsMode); }

void Cwm_ConfigDlg::FillBufferList() { FillList(BufferList(), bufferEntries, 4, m_nBufferMode); }

void Cwm_ConfigDlg::FillMouseList() { FillList(MouseList(), mouseEntries, 2, m_nMouseMode); }

void Cwm_ConfigDlg::DoDataExchange(bool save) {
    if (save) {
        m_nGraphicsMode = GraphicsList()->value();
        m_nBufferMode = BufferList()->value();
        m_nMouseMode = MouseList()->value();
    } else {
        GraphicsList()->value(m_nGraphicsMode);
        BufferList()->value(m_nBufferMode);
        MouseList()->value(m_nMouseMode);
    }
}

void Cwm_ConfigDlg::OnOK() {
    // Copies the lists into the members through DoDataExchange; writing before this call would
    // store the old values again.
    Cwm_ConfigBaseDlg::OnOK();
    WriteToolConfig(m_nGraphicsMode, m_nBufferMode, m_nMouseMode);
}

void Cwm_ConfigDlg::OnCancel() { Cwm_ConfigBaseDlg::OnCancel(); }
