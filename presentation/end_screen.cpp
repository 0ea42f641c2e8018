/*
 * Shows the closing picture with its music until the player responds, and stops the music only
 * after the picture has faded out.
 */
#include "presentation/end_screen.h"

#include "presentation/music.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

constexpr const char* msgNoScreens = "unable to open file";
constexpr int endTrack = 17;

}  // namespace

void EndScreen() {
    // The second picture is drawn over the first.
    ReadArchivePicture("wscreens.d3a", msgNoScreens, screenImageSurface, 2);

    CopySurface(0);
    FlipScreen();
    LoadMusicTrack(endTrack);
    // If music is off or the track was refused, musicState is 0, so this and StopMusic do nothing
    // and the picture still shows.
    PlayMusic();
    FadeIn(10, 4);
    WaitForKeyOrButton();
    FadeOut(10, 4);
    StopMusic();
}
