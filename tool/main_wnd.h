// The tool's main window: an empty frame with the title "Use The Dialog
// Box" that owns the configuration dialog.
#pragma once

#include <memory>

class Fl_Window;

class Cwm_MainBaseWnd {
public:
    Cwm_MainBaseWnd();
    virtual ~Cwm_MainBaseWnd();

    // Makes the frame window: a caption and nothing else, at (x, y) on the
    // screen, width x height pixels. False when it could not be made.
    virtual bool Create(const char* title, int x, int y, int width, int height);
    // Shows (and draws) the window.
    void ShowWindow();
    void UpdateWindow();

    Fl_Window* Window() const { return window_.get(); }

protected:
    // The window's class: arrow cursor, light-grey background.
    virtual void RegisterWindowClass();

    std::unique_ptr<Fl_Window> window_;
};

class Cwm_MainWnd : public Cwm_MainBaseWnd {};
