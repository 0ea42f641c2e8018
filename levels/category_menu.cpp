// The category menu: the picture of "wpics.d3a" in the field view and the
// panel, with a pointer target for each category and one for quitting.

#include "levels/category_menu.h"


#include "levels/level_choice.h"
#include "levels/level_state.h"
#include "platform/input.h"
#include "presentation/cursor.h"
#include "presentation/music.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

// Pointer rectangles (inclusive) in screen coordinates, tested in this
// order; they match the pictures drawn in "wpics.d3a".
struct MenuTarget {
    int left, top, right, bottom;
    int target;  // category 0..4 or menuQuitTarget
};
constexpr MenuTarget menuTargets[] = {
    {9, 46, 158, 95, 1},     // Fun
    {160, 46, 309, 95, 2},   // Tricky
    {9, 97, 158, 146, 3},    // Taxing
    {160, 97, 309, 146, 4},  // Mayhem
    {9, 148, 158, 197, 0},   // HomeMade
    {160, 148, 309, 197, menuQuitTarget},
};

// The menu's background colour for entries 6 and 241 (the empty colour
// and the font's space).
constexpr plat::PaletteEntry menuBackground = {28, 44, 12, 0};

// Puts the menu picture into the screen image, then its top 160 rows into
// the terrain and field surfaces and its bottom 40 rows into the panel.
void DrawMenuPicture() {
    ReadArchivePicture("wpics.d3a", "Missing File: WPICS.D3A", screenImageSurface, 1);

    const plat::Rect bottomRows = {0, 160, 320, 200};
    plat::SurfaceBlt(panelSurface, nullptr, screenImageSurface, &bottomRows, plat::DDBLT_WAIT,
                     nullptr);
    CopySurface(5);
    const plat::Rect topRows = {0, 0, 320, 160};
    plat::SurfaceBlt(terrainSurface, &topRows, screenImageSurface, &topRows, plat::DDBLT_WAIT,
                     nullptr);
    CopySurface(3);
    PresentFrame();
}

}  // namespace

int CategoryTargetAt(int x, int y) {
    for (const MenuTarget& t : menuTargets) {
        if (x >= t.left && x <= t.right && y >= t.top && y <= t.bottom) {
            return t.target;
        }
    }
    return -1;
}

int CategoryMenu() {
    scrollX = 0;
    BlackPalette();
    if (LoadMusicTrack(1)) {
        PlayMusic();
    }
    ClearSurface(3);
    ClearSurface(4);
    DrawMenuPicture();

    targetPalette[6] = menuBackground;
    targetPalette[241] = menuBackground;
    FadeIn(10, 4);
    cursor.Draw();

    bool chosen = false;
    while (!chosen) {
        cursor.Erase();
        ReadMouse();
        ReadKeyboard();
        if (keyState[plat::DIK_ESCAPE]) {
            WaitForKeyRelease();
            FadeOut(10, 4);
            return 1;
        }
        if (cursor.leftButton) {
            const int target = CategoryTargetAt(cursor.x, cursor.y);
            if (target == menuQuitTarget) {
                FadeOut(10, 4);
                return 1;
            }
            if (target >= 0) {
                currentCategory = static_cast<int8_t>(target);
                currentLevel = 1;
                chosen = true;
            }
            WaitForLeftButtonUp();
        }
        cursor.Draw();
        PresentFrame();
    }

    cursor.Erase();
    FadeOut(10, 4);
    const int picked = LevelChoice();
    StopMusic();
    ClearSurface(3);
    ClearSurface(4);
    return picked == 1 ? 0 : 2;
}
