/*
 * Redraws the parts of the in-game panel whose bits are set in panelDirtyFlags, then copies the
 * result onward once and clears the flags. Other code only has to change the game state and raise
 * a flag; UpdatePanel reads the current values when it runs. The parts share one surface and
 * partly overlap, so the order in which they are drawn matters. The creature name comes from the
 * cursor's hoverCreature, checked against the creature table first.
 */
#include "presentation/panel.h"

#include <algorithm>

#include "creatures/trud_class.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "presentation/cursor.h"
#include "presentation/text.h"
#include "shell/display.h"
#include "shell/sprites.h"

namespace {

constexpr int spritePanel = 71;
constexpr int spriteSelectionBox = 376;
constexpr int nameColour = 241;

// The button strip of the panel picture: (0, 15) to (209, 40), right and
// bottom exclusive.
constexpr plat::Rect buttonStrip = {0, 15, 209, 40};

struct NameEntry {
    int state;
    const char* name;
};

// Every name is eight characters, so opaque drawing wipes the one before.
constexpr NameEntry creatureNames[] = {
    {STATE_CLIMBER, "Climber "}, {STATE_HOPPER, "Climber "},
    {STATE_FLOATER, "Floater "}, {STATE_WHIPPER, "Floater "},
    {STATE_BLOCKER, "Blocker "},
    {STATE_BUILDER, "Builder "}, {STATE_SHRUGGER, "Builder "},
    {STATE_BASHER, "Basher  "},
    {STATE_MINER, "Miner   "},
    {STATE_DIGGER, "Digger  "},
    {STATE_FALLER, "Faller  "},
    {STATE_DROWNER, "        "}, {STATE_FLAMER, "        "}, {STATE_SPLATTER, "        "},
    {STATE_FINISHER, "        "}, {STATE_EXPLODER, "        "},
};
constexpr int creatureNameCount = sizeof(creatureNames) / sizeof(creatureNames[0]);

// The stock numbers stand 16 pixels apart, from x 36 for skill 0 to x 148 for skill 7, each 4
// pixels right of where the selection box for that button starts.
void DrawRatesAndStock() {
    text.DrawSmallNumber(4, 17, panelDisplaySurface, minReleaseRate, 0);
    text.DrawSmallNumber(20, 17, panelDisplaySurface, releaseRate, 0);
    for (int i = 0; i < 8; ++i) {
        text.DrawSmallNumber(36 + 16 * i, 17, panelDisplaySurface, skillStock[i], 0);
    }
}

// The creature under the pointer, nullptr when there is none (or the index
// no longer names a creature).
TrudClass* HoveredCreature() {
    const int index = cursor.hoverCreature;
    // Both bounds are needed: creatureCount limits the index to creatures that exist,
    // creatureTableSize keeps the read inside the table. The -1 for no creature fails the first
    // test.
    if (index < 0 || index >= creatureCount || index >= creatureTableSize) {
        return nullptr;
    }
    return creatureTable[index];
}

void DrawCreatureName() {
    TrudClass* creature = HoveredCreature();
    if (creature == nullptr) {
        // With no creature there is no eight-character name to draw over the old one, so the area
        // is filled instead.
        FillArea(panelDisplaySurface, 0, 5, 63, 14, nameColour);
        return;
    }
    text.DrawString(0, 5, panelDisplaySurface, CreatureName(creature->state, creature->flags), 0);
}

void DrawButtonStrip() {
    // The strip as it lies in the panel picture, cut to the picture's frame.
    const SpriteFrame& frame = spriteFrames[spritePanel];
    plat::Rect source = {frame.left + buttonStrip.left, frame.top + buttonStrip.top,
                         std::min(frame.left + buttonStrip.right, frame.right),
                         std::min(frame.top + buttonStrip.bottom, frame.bottom)};
    if (source.right > source.left && source.bottom > source.top) {
        // The target takes its size from the cut source, so a strip shortened by the picture's
        // frame is copied at its own scale and not stretched.
        blitRect = {buttonStrip.left, buttonStrip.top,
                    buttonStrip.left + (source.right - source.left),
                    buttonStrip.top + (source.bottom - source.top)};
        plat::SurfaceBlt(panelDisplaySurface, &blitRect, spriteSheet, &source, plat::DDBLT_WAIT,
                         nullptr);
    }
    // Drawn after the strip, whose plain copy has just wiped the box from its former place. Button
    // 3 puts it at x 80.
    BlitSprite(spriteSelectionBox, panelDisplaySurface, 32 + 16 * selectedButton, 15,
               SPRITE_KEYED);
}

}  // namespace

// Walkers are named by their permanent skills, every other state by the table alone, so a climber
// that is building shows as a builder.
const char* CreatureName(int state, int flags) {
    if (state == STATE_WALKER) {
        const bool climber = (flags & CREATURE_CLIMBER) != 0;
        const bool floater = (flags & CREATURE_FLOATER) != 0;
        // Both flags are tested together first; otherwise an athlete would be reported as a
        // climber.
        if (climber && floater) {
            return "Athlete ";
        }
        if (climber) {
            return "Climber ";
        }
        if (floater) {
            return "Floater ";
        }
        return "Walker  ";
    }
    for (int i = 0; i < creatureNameCount; ++i) {
        if (creatureNames[i].state == state) {
            return creatureNames[i].name;
        }
    }
    return nullptr;
}

void UpdatePanel() {
    const uint32_t flags = panelDirtyFlags;
    if (flags & PANEL_ALL) {
        text.DrawString(296, 5, panelDisplaySurface, ":", 0);
        text.DrawString(240, 5, panelDisplaySurface, "Time", 0);
        text.DrawString(184, 5, panelDisplaySurface, "In", 0);
        text.DrawString(120, 5, panelDisplaySurface, "Out", 0);
    }
    if (flags & PANEL_NUMBERS) {
        DrawRatesAndStock();
    }
    if (flags & PANEL_COUNTS) {
        text.DrawLargeNumber(152, 5, panelDisplaySurface, creatureCount, 0);
        text.DrawLargeNumber(208, 5, panelDisplaySurface, savedCount, 0);
    }
    if (flags & PANEL_CLOCK) {
        text.DrawLargeNumber(280, 5, panelDisplaySurface, clockMinutes, 0);
        text.DrawLargeNumber(304, 5, panelDisplaySurface, clockSeconds, 0);
    }
    if (flags & PANEL_NAME) {
        DrawCreatureName();
    }
    if (flags & PANEL_SELECTION) {
        DrawButtonStrip();
    }
    // Comes after the button strip, which covers rows 15 to 39 and so paints over the numbers at
    // row 17, including those drawn for PANEL_NUMBERS above.
    if (flags & PANEL_STOCK) {
        DrawRatesAndStock();
    }
    if (flags != 0) {
        CopySurface(6);
    }
    // Drops every flag, including one raised while the drawing above was running, so flags must be
    // set before or after this call.
    panelDirtyFlags = 0;
}
