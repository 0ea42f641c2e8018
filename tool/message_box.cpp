/*
 * Composes an error text in a local buffer and shows it in FLTK's shared message box, with a fixed
 * text when composing fails.
 */
#include "tool/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "tool/string_table.h"

const char* const messageCaption = "Use The Dialog Box";

namespace {

// FLTK places the box at the pointer, over whatever window is in front.
void Show(Fl_Window* parent, unsigned flags, const char* text) {
    fl_message_title(messageCaption);
    fl_message_hotspot(parent != nullptr ? 1 : 0);
    fl_message_icon()->label((flags & MB_ICONSTOP) != 0 ? "!" : "i");
    // fl_message takes a printf format, so the text goes in as an argument and its percent signs
    // stay literal.
    fl_message("%s", text);
}

}  // namespace

int ErrorMessageBox(Fl_Window* parent, unsigned flags, int stringId, const char* extra) {
    char text[messageTextMax + 1];
    if (!ComposeErrorText(stringId, extra, text, sizeof text)) {
        Show(nullptr, MB_ICONSTOP | MB_SYSTEMMODAL, "Cannot load string.");
        return 0;
    }
    Show(parent, flags, text);
    return 1;
}
