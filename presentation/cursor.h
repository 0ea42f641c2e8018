// The cursor object: pointer position, clipping range, buttons, the
// creature under the pointer and the mouse input mode.
#pragma once

#include <cstdint>

class CursorClass {
public:
    CursorClass();
    ~CursorClass() {}

    // fieldX = x + scroll x, fieldY = y; called after the view scrolls.
    void UpdateFieldPosition();
    // Draws the pointer (and the direction arrow while a direction filter
    // is on) on the field surface and/or the panel display surface.
    void Draw();
    // Puts back the pointer's rectangle from the clean copies: terrain to
    // field, panel to panel display.
    void Erase();

    int32_t minX, minY, maxX, maxY;
    int32_t x, y;
    int32_t fieldX, fieldY;
    int32_t leftButton, rightButton;
    int32_t hoverCreature;
    int32_t mouseMode;
};

extern CursorClass cursor;

// Back to the values after construction (for tests).
void ResetCursor();
