// The entry point's flow: start-up, the outer loop between the screens,
// the play loop of one frame every 16 ms, and the final clean-up.
//
// Screens and play pieces that are not in the program yet are stand-ins
// below, or marked where they join the frame; each says what it will be.

#include "shell/main_flow.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/palette.h"
#include "shell/startup.h"
#include "shell/window_input.h"

int flowState = 1;
int quitFlag = 0;
int savedButton = 0;
int allOutCounter = 0;
int edgeScrollSpeed = 0;
int buttonLatch = 0;
int nukeRunning = 0;
uint32_t nextFrameTime = 0;
int soundEnabled = 1;
int musicEnabled = 1;

namespace {

bool KeyDown(int dik) { return keyState[dik] != 0; }

// ---- stand-ins for the screens still to come -------------------------------
// The category menu: 0 a level was chosen, 1 quit, 2 show the menu again.
// Until it exists there is nothing to choose, so the player quits at once.
int CategoryMenuStandIn() { return 1; }
// Level loading (0 failed, 1 loaded) and the preview (0 back to the menu,
// 1 play).
int LoadLevelStandIn() { return 0; }
int PreviewLevelStandIn() { return 0; }

// ---- the outer loop ---------------------------------------------------------

void StartLevel() {
    BlackPalette();
    cursor.UpdateFieldPosition();
    // UpdatePanel and the draw pass join here.
    PresentFrame();
    FadeIn(10, 4);

    // saved button = selected button; releaseTimer = 9999; panel-dirty
    // flags = 0xFF: with the play tick, the release controller and the panel.
    nextFrameTime = plat::GetTickCount() + framePeriod;
    // LoadMusicTrack(LevelMusicTrack(category, level number)) joins here.

    allOutCounter = 0;
    buttonLatch = 0;
    flowState = 0;
    nukeRunning = 0;
    // PlayEffect(12) joins here.
}

void EndLevel() {
    FadeOut(10, 4);
    // StopMusic joins here.
    cursor.hoverCreature = -1;
}

// After the results: the next level when this one was passed. The results
// screen and the level state (category, level number, saved count) join
// here; until then a finished level goes back to the menu.
void AdvanceAfterResults() { flowState = 1; }

void RunOuterLoop() {
    while (!quitFlag) {
        // The direction filter is set to 0 here, with the play tick.
        ClearSurface(1);
        bool play = true;
        if (flowState == 1) {
            int choice;
            do {
                choice = CategoryMenuStandIn();
            } while (choice == 2);
            if (choice == 1) {
                quitFlag = 1;
                play = false;
            }
        }
        if (play) {
            ClearSurface(1);
            if (!LoadLevelStandIn() || !PreviewLevelStandIn()) {
                flowState = 1;
                play = false;
            }
        }
        if (play) {
            StartLevel();
            while (flowState == 0) {
                PlayFrame();
            }
        }
        EndLevel();
        if (flowState == 2) {
            AdvanceAfterResults();
        }
    }
}

void FinalCleanUp() {
    // The creature, trigger-area and level-object tables are emptied here
    // (RemoveCreature(0), RemoveArea(0), RemoveObject(0)), with the level.
    ClearSurface(1);
    ClearSurface(8);
    ShutDown();
    // Nothing is left to draw on; the window goes as well.
    programEnding = 1;
    if (gameWindow != nullptr) {
        plat::Window* window = gameWindow;
        gameWindow = nullptr;
        plat::DestroyGameWindow(window);
    }
}

// ---- parts of a frame -------------------------------------------------------

void ToggleMusic() {
    if (musicEnabled) {
        // StopMusic joins here.
        musicEnabled = 0;
    } else {
        musicEnabled = 1;
        // LoadMusicTrack(the level's track) and PlayMusic join here.
        nextFrameTime = plat::GetTickCount() + framePeriod;
    }
    WaitForKeyRelease();
}

void EdgeScroll() {
    if ((cursor.x == 0 || cursor.x == 319) && cursor.y < 160) {
        if (edgeScrollSpeed < 100) {
            ++edgeScrollSpeed;
        }
        int step = (edgeScrollSpeed + 20) / 10;
        if (cursor.x == 0) {
            scrollX = scrollX - step < 0 ? 0 : scrollX - step;
        } else {
            scrollX = scrollX + step > 640 ? 640 : scrollX + step;
        }
        cursor.UpdateFieldPosition();
    } else {
        edgeScrollSpeed = 0;
    }
}

void LeftButton() {
    const int32_t x = cursor.x, y = cursor.y;
    // The release-rate buttons (x 0..31, y 175..199) and the skill, pause,
    // nuke and fast-forward buttons (x 32..207) join here with the panel.
    if (x >= 216 && x <= 311 && y >= 177 && y <= 196 && buttonLatch != 1) {
        int32_t to = (x - 231) * 10;
        scrollX = to < 0 ? 0 : (to > 640 ? 640 : to);
        buttonLatch = 2;
    }
    if (cursor.fieldY < 160 && buttonLatch == 0) {
        // The skill click joins here.
        buttonLatch = 1;
    }
}

void RightButton() {
    // The count-as-saved key (with DIK_LSHIFT, DIK_LCONTROL and DIK_TAB)
    // joins here.
    buttonLatch = 1;
}

}  // namespace

int LevelMusicTrack(int category, int levelNumber) {
    return ((category * 30 + levelNumber - 1) % 15) + 2;
}

void PlayFrame() {
    // 1-2. The erase pass and the play ticks (six in fast forward) join here.

    // 3. Input; reading the mouse also handles the window messages.
    ReadKeyboard();
    ReadMouse();

    // 4. UpdatePanel when a panel-dirty flag is set joins here.

    // 5. End tests (time up and everybody out join with the play tick).
    if (KeyDown(plat::DIK_ESCAPE)) {
        flowState = 2;
    }

    // 6-7. Music and sound on and off.
    if (KeyDown(plat::DIK_M)) {
        ToggleMusic();
    }
    if (KeyDown(plat::DIK_S)) {
        soundEnabled = !soundEnabled;
        WaitForKeyRelease();
    }

    // 8-11. Skill keys 1 to 8, pause, the direction filter and the
    // screenshot join here with the play tick, the panel and screenshots.

    // 12. Edge scrolling.
    EdgeScroll();

    // 13-15. Mouse buttons.
    if (cursor.leftButton) {
        LeftButton();
    }
    if (cursor.rightButton) {
        RightButton();
    }
    if (!cursor.leftButton && !cursor.rightButton) {
        buttonLatch = 0;
    }

    // 16. The nuke step joins here.

    // 17. The draw pass joins here.
    PresentFrame();

    // 18. MusicKeepAlive every 96 ticks joins here.

    // 19. Pacing: a late frame is followed by shorter waits until the
    // schedule is met again.
    plat::WaitUntil(nextFrameTime);
    nextFrameTime += framePeriod;
}

int GameMain() {
    try {
        if (!StartUp()) {
            return 0;
        }
        RunOuterLoop();
        FinalCleanUp();
        return 0;
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
}

void ResetFlowState() {
    flowState = 1;
    quitFlag = 0;
    savedButton = 0;
    allOutCounter = 0;
    edgeScrollSpeed = 0;
    buttonLatch = 0;
    nukeRunning = 0;
    nextFrameTime = 0;
    soundEnabled = 1;
    musicEnabled = 1;
}
