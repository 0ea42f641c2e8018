// The configuration tool: one dialog that sets the game's display mode,
// video buffer mode and mouse input mode in "force.log" and "mouse.log" of
// the working directory.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <FL/Fl.H>

#include "tool/application.h"

namespace {

Cwm_Application theApp;

// Without a display (none to open, or the connection lost) there is no
// dialog to show: say why and end.
void NoDisplay(const char* format, ...) {
    std::fprintf(stderr, "trudconf: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    Fl::fatal = NoDisplay;
    return theApp.Run(argc, argv);
}
