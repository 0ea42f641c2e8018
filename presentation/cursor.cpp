#include "presentation/cursor.h"

#include "shell/display.h"

CursorClass cursor;

CursorClass::CursorClass()
    : minX(0), minY(0), maxX(319), maxY(199), x(160), y(100), fieldX(160), fieldY(100),
      leftButton(0), rightButton(0), hoverCreature(-1), mouseMode(1) {}

void CursorClass::UpdateFieldPosition() {
    fieldX = x + scrollX;
    fieldY = y;
}

void ResetCursor() { cursor = CursorClass(); }
