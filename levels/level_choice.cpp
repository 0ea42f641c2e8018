// The level-choice screen: the numbers of the current category in a grid on
// the field view, and the slot info of the number under the pointer in the
// panel.

#include "levels/level_choice.h"

#include <cstdio>

#include "levels/level_state.h"
#include "levels/slot_info.h"
#include "presentation/cursor.h"
#include "presentation/text.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

constexpr int cellWidth = 24;
constexpr int cellHeight = 15;
constexpr int gridTop = 30;

struct Grid {
    int columns, rows;
};

// Home-made levels: 96 in 12 columns; the built-in sets: 30 in 10 columns.
// An unknown category has no grid.
Grid GridOf(int category) {
    if (category == 0) {
        return {12, 8};
    }
    if (category >= 1 && category <= 4) {
        return {10, 3};
    }
    return {0, 0};
}

void ClearPanel() {
    ClearSurface(5);
    CopySurface(5);
}

}  // namespace

int LevelNumberAt(int category, int x, int y) {
    const Grid grid = GridOf(category);
    if (x < 0 || x >= grid.columns * cellWidth || y < gridTop ||
        y >= gridTop + grid.rows * cellHeight) {
        return 0;
    }
    return (y - gridTop) / cellHeight * grid.columns + x / cellWidth + 1;
}

int LevelChoice() {
    ClearSurface(3);
    ClearSurface(4);

    char heading[40];
    std::snprintf(heading, sizeof heading, "Choose a %s Level:", CategoryName(currentCategory));
    text.DrawString(0, 0, terrainSurface, heading, 0);

    const Grid grid = GridOf(currentCategory);
    for (int n = 1; n <= grid.columns * grid.rows; ++n) {
        const int column = (n - 1) % grid.columns;
        const int row = (n - 1) / grid.columns;
        text.DrawLargeNumber(column * cellWidth, gridTop + row * cellHeight, terrainSurface, n, 0);
    }

    CopySurface(3);
    ClearPanel();
    PresentFrame();
    FadeIn(10, 4);
    cursor.Draw();

    int shown = 0;    // the number whose slot info the panel shows, 0 none
    int result = -1;  // 1 a number was clicked, 0 cancelled
    while (result < 0) {
        cursor.Erase();
        ReadMouse();
        const int n = LevelNumberAt(currentCategory, cursor.x, cursor.y);
        if (n != 0) {
            if (n != shown) {
                ShowSlotInfo(n);
                shown = n;
            }
        } else {
            ClearPanel();
            shown = 0;
        }
        if (cursor.leftButton) {
            if (n != 0) {
                currentLevel = static_cast<int8_t>(n);
                result = 1;
            } else {
                result = 0;
            }
            WaitForLeftButtonUp();
        }
        cursor.Draw();
        PresentFrame();
    }

    cursor.Erase();
    FadeOut(10, 4);
    return result;
}
