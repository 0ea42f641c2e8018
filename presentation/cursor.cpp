/*
 * Draws the mouse pointer on the two surfaces it can touch, the scrolled field and the panel
 * display, and wipes it by copying the same rectangle back from clean terrain and panel surfaces.
 * Draw and Erase both take the shape from hoverCreature and the surfaces from fieldY. Erase must
 * therefore run while the position and hoverCreature still hold the values Draw used, or it
 * restores the wrong rectangle and leaves the old pointer behind.
 */
#include "presentation/cursor.h"

#include <algorithm>

#include "creatures/trud_class.h"
#include "shell/display.h"
#include "shell/sprites.h"

CursorClass cursor;

namespace {

constexpr int spritePointer = 57;
constexpr int spritePointerOnCreature = 58;
constexpr int spriteArrow = 384;

// The field shows the pointer while it is above row 166, the panel while it
// is below row 151; in between both do, so a shape across the border shows
// whole.
constexpr int fieldRowLimit = 166;
// With fieldRowLimit this makes rows 152 to 165 draw on both surfaces. At y 155 the panel copy
// sits at row -5, so only its lower part lands there.
constexpr int panelRowStart = 151;
constexpr int panelTop = 160;

// Copies the pointer shape's rectangle at (x, y), clamped to
// width x height, from one surface to the other.
void RestoreRect(const SpriteFrame& frame, int x, int y, int width, int height,
                 plat::Surface* from, plat::Surface* to) {
    const int32_t left = x - frame.hotX;
    const int32_t top = y - frame.hotY;
    // One rectangle serves as source and target, so both surfaces must share the same coordinates.
    // With x 2 and hotX 5, left is -3 and is clamped to 0, while right is still counted from -3,
    // so only the visible part is copied.
    blitRect.left = std::max(left, 0);
    blitRect.top = std::max(top, 0);
    blitRect.right = std::min(left + (frame.right - frame.left), width);
    blitRect.bottom = std::min(top + (frame.bottom - frame.top), height);
    if (blitRect.right <= blitRect.left || blitRect.bottom <= blitRect.top) {
        return;
    }
    plat::SurfaceBlt(to, &blitRect, from, &blitRect, plat::DDBLT_WAIT, nullptr);
}

}  // namespace

CursorClass::CursorClass()
    : minX(0), minY(0), maxX(319), maxY(199), x(160), y(100), fieldX(160), fieldY(100),
      leftButton(0), rightButton(0), hoverCreature(-1), mouseMode(1) {}

void CursorClass::UpdateFieldPosition() {
    fieldX = x + scrollX;
    fieldY = y;
}

void CursorClass::Draw() {
    const int shape = hoverCreature != -1 ? spritePointerOnCreature : spritePointer;
    const bool onField = fieldY < fieldRowLimit;
    const bool onPanel = fieldY > panelRowStart;
    if (onField) {
        BlitSprite(shape, fieldSurface, fieldX, fieldY, SPRITE_KEYED);
    }
    if (onPanel) {
        BlitSprite(shape, panelDisplaySurface, x, y - panelTop, SPRITE_KEYED);
    }
    // The arrow lies over the pointer and has no restore of its own: Erase wipes it only within
    // the pointer's rectangle.
    if (directionFilter == -1) {
        if (onField) {
            BlitSprite(spriteArrow, fieldSurface, fieldX, fieldY, SPRITE_KEYED | SPRITE_MIRROR);
        }
        if (onPanel) {
            BlitSprite(spriteArrow, panelDisplaySurface, x, y - panelTop,
                       SPRITE_KEYED | SPRITE_MIRROR);
        }
    } else if (directionFilter == 1) {
        if (onField) {
            BlitSprite(spriteArrow, fieldSurface, fieldX + 1, fieldY, SPRITE_KEYED);
        }
        if (onPanel) {
            BlitSprite(spriteArrow, panelDisplaySurface, x + 1, y - panelTop, SPRITE_KEYED);
        }
    }
}

void CursorClass::Erase() {
    const SpriteFrame& frame =
        spriteFrames[hoverCreature != -1 ? spritePointerOnCreature : spritePointer];
    if (fieldY < fieldRowLimit) {
        RestoreRect(frame, fieldX, fieldY, 960, 160, terrainSurface, fieldSurface);
    }
    if (fieldY > panelRowStart) {
        RestoreRect(frame, x, y - panelTop, 320, 40, panelSurface, panelDisplaySurface);
    }
}

void ResetCursor() { cursor = CursorClass(); }
