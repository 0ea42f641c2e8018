// The entry point's flow: start-up, the outer loop between the screens,
// the play loop of one frame every 16 ms, and the final clean-up.

#include "shell/main_flow.h"

#include "creatures/play_tick.h"
#include "creatures/release_controller.h"
#include "creatures/trud_class.h"
#include "levels/category_menu.h"
#include "levels/level_loader.h"
#include "levels/level_preview.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "presentation/end_screen.h"
#include "presentation/music.h"
#include "presentation/panel.h"
#include "presentation/results_screen.h"
#include "presentation/sound_effects.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/palette.h"
#include "shell/screenshot.h"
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

// ---- the outer loop ---------------------------------------------------------

// After the results: the next level when this one was passed; a failed
// level is played again.
void AdvanceAfterResults() {
    ResultsScreen(clockMinutes + clockSeconds, numberToSave - savedCount);
    if (savedCount < numberToSave) {
        return;
    }
    if (currentCategory == 0) {
        if (currentLevel == 96) {
            flowState = 1;
        } else {
            ++currentLevel;
        }
    } else if (currentLevel == 30) {
        if (currentCategory == 4) {
            EndScreen();
            flowState = 1;
        } else {
            currentLevel = 1;
            ++currentCategory;
        }
    } else {
        ++currentLevel;
    }
}

void RunOuterLoop() {
    while (!quitFlag) {
        directionFilter = 0;
        ClearSurface(1);
        bool play = true;
        if (flowState == 1) {
            int choice;
            do {
                choice = CategoryMenu();
            } while (choice == 2);
            if (choice == 1) {
                quitFlag = 1;
                play = false;
            }
        }
        if (play) {
            ClearSurface(1);
            if (!LoadLevel() || !PreviewLevel()) {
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
    EmptyLevelTables();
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

int CurrentLevelTrack() { return LevelMusicTrack(currentCategory, currentLevel); }

void ToggleMusic() {
    if (musicEnabled) {
        StopMusic();
        musicEnabled = 0;
    } else {
        musicEnabled = 1;
        LoadMusicTrack(CurrentLevelTrack());
        PlayMusic();
        nextFrameTime = plat::GetTickCount() + framePeriod;
    }
    WaitForKeyRelease();
}

void SkillKeys() {
    for (int k = 1; k <= 8; ++k) {
        if (KeyDown(plat::DIK_1 + k - 1) && selectedButton != k - 1) {
            if (selectedButton <= 7) {
                savedButton = selectedButton;
            }
            selectedButton = static_cast<int8_t>(k - 1);
            panelDirtyFlags |= PANEL_SELECTION | PANEL_STOCK;
            PlayEffect(3);
        }
    }
}

void PauseKey() {
    if (selectedButton == BUTTON_PAUSE) {
        selectedButton = static_cast<int8_t>(savedButton);
    } else {
        if (selectedButton >= 0 && selectedButton <= 7) {
            savedButton = selectedButton;
        }
        selectedButton = BUTTON_PAUSE;
    }
    panelDirtyFlags |= PANEL_SELECTION | PANEL_STOCK;
    if (selectedButton < BUTTON_PAUSE) {
        PlayEffect(3);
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

// A press on the button strip: a skill, pause, nuke or fast forward.
void PressButton(int pressed) {
    const int old = selectedButton;
    if (old <= 7) {
        savedButton = old;
    }
    selectedButton = static_cast<int8_t>(pressed);
    buttonLatch = 1;
    panelDirtyFlags |= PANEL_SELECTION | PANEL_STOCK;
    if (old == BUTTON_PAUSE && pressed == BUTTON_PAUSE) {
        selectedButton = static_cast<int8_t>(savedButton);
    }
    if (old == BUTTON_NUKE && pressed == BUTTON_NUKE) {
        releaseController.releaseTimer = 9999;
        nukeRunning = 1;
        releasedCount = totalToRelease;
    }
    if (old == BUTTON_FAST_FORWARD && pressed == BUTTON_FAST_FORWARD) {
        selectedButton = static_cast<int8_t>(savedButton);
    }
    if (selectedButton < BUTTON_PAUSE) {
        PlayEffect(3);
    }
}

void LeftButton() {
    const int32_t x = cursor.x, y = cursor.y;
    const bool onStrip = y >= 175 && y <= 199;
    // Held on a rate button, the rate moves every second frame (every frame
    // in fast forward); the latch stays 0 so that holding repeats.
    const bool rateCadence =
        frameCounters.animCounter % 2 == 0 || selectedButton == BUTTON_FAST_FORWARD;
    if (x >= 0 && x <= 15 && onStrip && buttonLatch == 0 && rateCadence) {
        if (releaseRate > minReleaseRate) {
            --releaseRate;
        }
        panelDirtyFlags |= PANEL_STOCK;
    }
    if (x >= 16 && x <= 31 && onStrip && buttonLatch == 0 && rateCadence) {
        if (releaseRate < 99) {
            ++releaseRate;
        }
        panelDirtyFlags |= PANEL_STOCK;
    }
    if (x >= 32 && x <= 207 && onStrip && buttonLatch == 0) {
        PressButton((x - 32) / 16);
    }
    if (x >= 216 && x <= 311 && y >= 177 && y <= 196 && buttonLatch != 1) {
        int32_t to = (x - 231) * 10;
        scrollX = to < 0 ? 0 : (to > 640 ? 640 : to);
        buttonLatch = 2;
    }
    if (cursor.fieldY < 160 && buttonLatch == 0) {
        SkillClick();
        buttonLatch = 1;
    }
}

void RightButton() {
    if (cursor.fieldY < 160 && buttonLatch == 0 && cursor.hoverCreature != -1 &&
        KeyDown(plat::DIK_LSHIFT) && KeyDown(plat::DIK_LCONTROL) && KeyDown(plat::DIK_TAB)) {
        CountAsSavedKey();
    }
    buttonLatch = 1;
}

}  // namespace

void StartLevel() {
    BlackPalette();
    cursor.UpdateFieldPosition();
    UpdatePanel();
    DrawPass();
    PresentFrame();
    FadeIn(10, 4);

    savedButton = selectedButton;
    releaseController.releaseTimer = 9999;
    panelDirtyFlags = PANEL_ALL;
    nextFrameTime = plat::GetTickCount() + framePeriod;

    // The track plays from the first release on.
    LoadMusicTrack(CurrentLevelTrack());

    allOutCounter = 0;
    buttonLatch = 0;
    flowState = 0;
    nukeRunning = 0;
    PlayEffect(12);
}

void EndLevel() {
    FadeOut(10, 4);
    StopMusic();
    cursor.hoverCreature = -1;
}

int LevelMusicTrack(int category, int levelNumber) {
    return ((category * 30 + levelNumber - 1) % 15) + 2;
}

void PlayFrame() {
    // 1-2. Erase pass and the play ticks: six in fast forward, each told
    // how many are still to run.
    ErasePass();
    removalMarker = 0;
    const int ticks = selectedButton == BUTTON_FAST_FORWARD ? 6 : 1;
    for (int left = ticks; left >= 1; --left) {
        Tick(left);
    }

    // 3. Input; reading the mouse also handles the window messages.
    ReadKeyboard();
    ReadMouse();

    // 4. The panel.
    if (panelDirtyFlags != 0) {
        UpdatePanel();
    }

    // 5. End tests; the frame still runs to its end.
    if (removalMarker == -2) {
        flowState = 2;
    }
    if (releasedCount == totalToRelease && creatureCount == 0) {
        if (allOutCounter <= 20) {
            ++allOutCounter;
        } else {
            flowState = 2;
        }
    }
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

    // 8-9. Skill keys 1 to 8 and pause.
    SkillKeys();
    if (KeyDown(plat::DIK_P)) {
        PauseKey();
    }

    // 10. Direction filter; Right wins.
    directionFilter = 0;
    if (KeyDown(plat::DIK_LEFT)) {
        directionFilter = -1;
    }
    if (KeyDown(plat::DIK_RIGHT)) {
        directionFilter = 1;
    }

    // 11. C and E together take a screenshot.
    if (KeyDown(plat::DIK_C) && KeyDown(plat::DIK_E)) {
        TakeScreenshot();
    }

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

    // 16. The nuke lights one fuse every fifth frame, every frame in fast
    // forward.
    if (nukeRunning &&
        (frameCounters.secondCounter % 5 == 1 || selectedButton == BUTTON_FAST_FORWARD)) {
        if (NukeStep() == 0) {
            nukeRunning = 0;
        }
    }

    // 17. Draw pass and present.
    DrawPass();
    PresentFrame();

    // 18. Level music that has ended starts again.
    if (frameCounters.animCounter % 96 == 0 && musicState == 2) {
        if (MusicKeepAlive() == 1) {
            nextFrameTime = plat::GetTickCount() + framePeriod;
        }
    }

    // 19. Pacing: a late frame is followed by shorter waits until the
    // schedule is met again.
    plat::WaitUntil(nextFrameTime);
    nextFrameTime += framePeriod;
}

int RunGame() {
    if (!StartUp()) {
        return 0;
    }
    RunOuterLoop();
    FinalCleanUp();
    return 1;
}

int GameMain() {
    try {
        RunGame();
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
