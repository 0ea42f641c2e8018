/*
 * Wraps one FLTK window, which Create makes and styles; showing and updating do nothing until
 * then.
 */
#include "tool/main_wnd.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

Cwm_MainBaseWnd::Cwm_MainBaseWnd() = default;
Cwm_MainBaseWnd::~Cwm_MainBaseWnd() = default;

bool Cwm_MainBaseWnd::Create(const char* title, int x, int y, int width, int height) {
    window_ = std::make_unique<Fl_Window>(x, y, width, height, title);
    // The constructor made this window the current group; without end(), widgets and windows made
    // later would become its children.
    window_->end();
    RegisterWindowClass();
    // No way to close it: the program ends with its dialog.
    window_->callback([](Fl_Widget*, void*) {});
    return true;
}

void Cwm_MainBaseWnd::RegisterWindowClass() {
    window_->color(FL_BACKGROUND_COLOR);
    window_->cursor(FL_CURSOR_ARROW);
}

void Cwm_MainBaseWnd::ShowWindow() {
    if (window_) {
        window_->show();
    }
}

void Cwm_MainBaseWnd::UpdateWindow() {
    if (window_) {
        window_->redraw();
        Fl::flush();
    }
}
