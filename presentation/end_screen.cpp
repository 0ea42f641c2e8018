#include "presentation/end_screen.h"

#include <cstdio>

#include "presentation/cursor.h"
#include "presentation/music.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

constexpr const char* msgNoScreens = "unable to open file";
constexpr int endTrack = 17;

// Closes the archive however the scope is left, a fatal error included.
class ArchiveCloser {
public:
    explicit ArchiveCloser(std::FILE* file) : file_(file) {}
    ~ArchiveCloser() { std::fclose(file_); }
    ArchiveCloser(const ArchiveCloser&) = delete;
    ArchiveCloser& operator=(const ArchiveCloser&) = delete;

private:
    std::FILE* file_;
};

// Waits for a key or a mouse button and for it to be let go.
void WaitForClick() {
    for (;;) {
        ReadMouse();
        ReadKeyboard();
        if (AnyKeyDown()) {
            WaitForKeyRelease();
            return;
        }
        if (cursor.leftButton) {
            WaitForLeftButtonUp();
            return;
        }
        if (cursor.rightButton) {
            WaitForRightButtonUp();
            return;
        }
        CountShownFrame();
    }
}

}  // namespace

void EndScreen() {
    std::FILE* archive = std::fopen("wscreens.d3a", "rb");
    if (archive == nullptr) {
        FatalError(msgNoScreens);
    }
    ArchiveCloser closer(archive);
    OpenD3a(archive, 0);
    // The second picture is drawn over the first.
    ReadD3aPicture(archive, screenImageSurface, 0, 0);
    ReadD3aPicture(archive, screenImageSurface, 0, 0);

    CopySurface(0);
    FlipScreen();
    LoadMusicTrack(endTrack);
    PlayMusic();
    FadeIn(10, 4);
    WaitForClick();
    FadeOut(10, 4);
    StopMusic();
}
