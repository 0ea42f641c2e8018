/*
 * Composes the preview picture from the level state and the panel's map, fades it in, waits for a
 * choice and fades it out again. The level state and the panel surface must be filled beforehand,
 * since both are only read here. Everything is drawn on the screen image first and reaches the
 * display in one copy and flip.
 */
#include "levels/level_preview.h"

#include <cstdio>
#include <cstring>

#include "levels/level_state.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "presentation/text.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

constexpr const char* msgNoScreens = "unable to open file";
constexpr int frameColour = 10;

// The map picture in the panel and where the preview shows it.
constexpr plat::Rect panelMap = {216, 17, 312, 37};
// Has the same size as panelMap, 96 by 20, so the copy does not stretch the map.
constexpr plat::Rect shownMap = {112, 20, 208, 40};

void DrawLine(int y, const char* line) { text.DrawString(0, y, screenImageSurface, line, 1); }

void DrawPreviewPicture() {
    // The archive picture comes first because the text and the map are drawn over it.
    ReadArchivePicture("wscreens.d3a", msgNoScreens, screenImageSurface, 1);

    char line[96];
    std::snprintf(line, sizeof(line), "%s Level %d", CategoryName(currentCategory),
                  static_cast<int>(currentLevel));
    DrawLine(55, line);
    // The title may fill all 40 bytes without a terminator; the extra zero byte ends the string.
    char title[sizeof(levelTitle) + 1] = {};
    std::memcpy(title, levelTitle, sizeof(levelTitle));
    DrawLine(70, title);
    std::snprintf(line, sizeof(line), "Num Trudgels: %d", static_cast<int>(totalToRelease));
    DrawLine(90, line);
    std::snprintf(line, sizeof(line), "Truds to Save: %d", static_cast<int>(numberToSave));
    DrawLine(105, line);
    std::snprintf(line, sizeof(line), "Time Limit: %02d:%02d", static_cast<int>(clockMinutes),
                  static_cast<int>(clockSeconds));
    DrawLine(120, line);
    std::snprintf(line, sizeof(line), "Release Rate: %d", static_cast<int>(releaseRate));
    DrawLine(135, line);
    DrawLine(170, "Left Button to Continue");
    DrawLine(185, "Right Button to Exit");

    // The filled area starts one pixel left of and above the map, so what the map copy leaves
    // uncovered stays as its border.
    FillArea(screenImageSurface, shownMap.left - 1, shownMap.top - 1, shownMap.right,
             shownMap.bottom, frameColour);
    plat::SurfaceBlt(screenImageSurface, &shownMap, panelSurface, &panelMap, plat::DDBLT_WAIT,
                     nullptr);
}

}  // namespace

int PreviewLevel() {
    // Blackening the palette first keeps the new picture unseen until FadeIn.
    BlackPalette();
    DrawPreviewPicture();
    CopySurface(0);
    FlipScreen();
    FadeIn(10, 4);

    int choice = -1;
    while (choice < 0) {
        ReadMouse();
        // The buttons as this read saw them: waiting for the keys below
        // handles window messages, which may move the cursor on.
        const int leftDown = cursor.leftButton;
        const int rightDown = cursor.rightButton;
        ReadKeyboard();
        if (keyState[plat::DIK_ESCAPE] != 0) {
            WaitForKeyRelease();
            choice = 0;
        } else if (keyState[plat::DIK_RETURN] != 0 || keyState[plat::DIK_NUMPADENTER] != 0) {
            WaitForKeyRelease();
            choice = 1;
        }
        // Tested after the keys, so a mouse button overrides a key from the same pass, and left
        // wins over right.
        if (leftDown) {
            choice = 1;
            WaitForRightButtonUp();
        } else if (rightDown) {
            choice = 0;
            WaitForRightButtonUp();
        }
        if (choice < 0) {
            CountShownFrame();
        }
    }

    FadeOut(10, 4);
    return choice;
}
