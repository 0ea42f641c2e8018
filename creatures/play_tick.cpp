// The play tick and what the play loop does to creatures around it: the
// erase and draw passes, the skill click, the nuke step and the
// count-as-saved key.

#include "creatures/play_tick.h"

#include "creatures/release_controller.h"
#include "creatures/trud_class.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "presentation/cursor.h"
#include "presentation/sound_effects.h"
#include "shell/display.h"
#include "shell/main_flow.h"
#include "shell/palette.h"
#include "shell/sprites.h"

// Advances only on a Tick with ticksLeft 1. Values divisible by 8 trigger the palette rotation and
// the minimap; since 384 is itself a multiple of 8, the wrap to 1 keeps the spacing even.
int32_t paletteCycleCounter = 1;
int32_t minimapFramePhase = 0;

namespace {

constexpr int minimapDotColour = 252;
constexpr int viewFrameSprite = 381;   // 381..383, one per frame phase
constexpr int firstRotatingEntry = 243;
constexpr int rotatingEntryCount = 4;

bool ValidCreature(int index) {
    return index >= 0 && index < creatureCount && creatureTable[index] != nullptr;
}

void ActCreatures() {
    // One lock serves the whole pass because the creatures' probes read the field pixels. An Act
    // that draws, as in StampCut, must release it and lock again before returning.
    plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT);
    // Walking downwards puts whatever an Act appends above the current index, beyond the entries
    // this pass has still to visit.
    for (int i = creatureCount - 1; i >= 0; --i) {
        if (!ValidCreature(i)) {
            continue;
        }
        // Any value but -1 would do as a start; Act sets -1 to ask for removal. The removal waits
        // until Act has returned, so the object is not taken out while its own method is running.
        removalMarker = i;
        creatureTable[i]->Act();
        if (removalMarker == -1) {
            RemoveCreature(i);
            panelDirtyFlags |= PANEL_COUNTS;
        }
    }
    plat::SurfaceUnlock(fieldSurface);
}

// The highest state under the cursor wins. The comparison is strict, so of two equal states the
// one with the higher index, met first, is kept.
void ChooseHoveredCreature(int before) {
    cursor.hoverCreature = -1;
    for (int i = creatureCount - 1; i >= 0; --i) {
        if (!ValidCreature(i) || !creatureTable[i]->IsUnderCursor()) {
            continue;
        }
        if (cursor.hoverCreature == -1 ||
            creatureTable[i]->state > creatureTable[cursor.hoverCreature]->state) {
            cursor.hoverCreature = i;
            panelDirtyFlags |= PANEL_NAME;
        }
    }
    if (cursor.hoverCreature == -1 && before != -1) {
        panelDirtyFlags |= PANEL_NAME;
    }
}

// 2:00 is followed by 1:59. A step taken at 0:00 leaves the clock there and sets the marker to -2,
// the value for time running out.
void StepClock() {
    panelDirtyFlags |= PANEL_CLOCK;
    if (clockSeconds > 0) {
        --clockSeconds;
    } else if (clockMinutes > 0) {
        --clockMinutes;
        clockSeconds = 59;
    } else {
        clockMinutes = 0;
        clockSeconds = 0;
        removalMarker = -2;
    }
}

void RotatePalette() {
    plat::PaletteEntry last = workingPalette[firstRotatingEntry + rotatingEntryCount - 1];
    // Copied from the top down so that each entry is read before it is overwritten: 245 goes to
    // 246, 244 to 245, 243 to 244, and the saved 246 comes round to 243.
    for (int e = firstRotatingEntry + rotatingEntryCount - 1; e > firstRotatingEntry; --e) {
        workingPalette[e] = workingPalette[e - 1];
    }
    workingPalette[firstRotatingEntry] = last;
    if (paletteObject != nullptr) {
        plat::PaletteSetEntries(paletteObject, 0, firstRotatingEntry, rotatingEntryCount,
                                &workingPalette[firstRotatingEntry]);
    }
}

// Rounds towards minus infinity for a positive divisor. Plain division would turn -1 / 8 into 0
// and put a creature just above the field on the field's first minimap row; here it gives -1, one
// row higher.
int FloorDiv(int value, int divisor) {
    int q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Builds the picture on panelSurface and shows it with one final copy. The lock reuses lockRecord,
// so this must not run while the field is locked through it; Tick calls it after ActCreatures has
// unlocked.
void RedrawMinimap(int ticksLeft) {
    plat::SurfaceBlt(panelSurface, &minimapFrameRect, minimapSurface, nullptr, plat::DDBLT_WAIT,
                     nullptr);

    if (plat::SurfaceLock(panelSurface, &lockRecord, plat::DDLOCK_WAIT) == plat::DD_OK &&
        lockRecord.pixels != nullptr) {
        for (int i = 0; i < creatureCount; ++i) {
            if (!ValidCreature(i)) {
                continue;
            }
            // Creatures falling out of the field may lie beyond the panel.
            int px = creatureTable[i]->x / 10 + 216;
            int py = FloorDiv(creatureTable[i]->y, 8) + 17;
            if (px >= 0 && px < lockRecord.width && py >= 0 && py < lockRecord.height) {
                lockRecord.pixels[py * lockRecord.pitch + px] = minimapDotColour;
            }
        }
        plat::SurfaceUnlock(panelSurface);
    }

    BlitSprite(viewFrameSprite + minimapFramePhase, panelSurface, scrollX / 10 + 215, 16,
               SPRITE_KEYED);
    if (ticksLeft == 1) {
        minimapFramePhase = minimapFramePhase >= 2 ? 0 : minimapFramePhase + 1;
    }
    plat::SurfaceBlt(panelDisplaySurface, &minimapFrameRect, panelSurface, &minimapFrameRect,
                     plat::DDBLT_WAIT, nullptr);
}

}  // namespace

// Takes things off in the opposite order to DrawPass, so overlapping pictures restore what they
// saved correctly. It has to run before Tick: an Exploder finds its pixels from the current
// particle positions, which Act changes.
void ErasePass() {
    cursor.Erase();
    for (int i = creatureCount - 1; i >= 0; --i) {
        if (ValidCreature(i)) {
            creatureTable[i]->Erase();
        }
    }
    for (int i = objectCount - 1; i >= 0; --i) {
        if (objectTable[i] != nullptr) {
            objectTable[i]->Erase();
        }
    }
}

void DrawPass() {
    for (int i = 0; i < objectCount; ++i) {
        if (objectTable[i] != nullptr) {
            objectTable[i]->Draw();
        }
    }
    for (int i = 0; i < creatureCount; ++i) {
        if (ValidCreature(i)) {
            creatureTable[i]->Draw();
        }
    }
    cursor.Draw();
}

void Tick(int ticksLeft) {
    const int hoveredBefore = cursor.hoverCreature;
    const bool paused = selectedButton == BUTTON_PAUSE;

    if (!paused) {
        ActCreatures();
    }

    // Chosen after the act pass, so the index fits the table as it now stands. It also runs while
    // paused, so the hovered creature still follows the cursor.
    ChooseHoveredCreature(hoveredBefore);

    if (!paused) {
        for (int i = 0; i < objectCount; ++i) {
            if (objectTable[i] != nullptr) {
                objectTable[i]->Act();
            }
        }
        frameCounters.Advance();
        releaseController.Release();
        if (frameCounters.secondCounter % 60 == 0) {
            StepClock();
        }
    }

    // Time is up: reported on every tick, also while paused.
    if (clockMinutes == 0 && clockSeconds == 0) {
        removalMarker = -2;
    }

    if (ticksLeft == 1) {
        paletteCycleCounter = paletteCycleCounter >= 384 ? 1 : paletteCycleCounter + 1;
    }
    // In fast forward the counter stays on a multiple of 8 through the next frame's ticks 6 to 2,
    // so the palette turns six times there instead of once.
    if (paletteCycleCounter % 8 == 0) {
        RotatePalette();
        RedrawMinimap(ticksLeft);
    }
}

void SkillClick() {
    // The restored button is used straight away: the click that leaves pause or fast forward also
    // tries to assign that skill.
    if (selectedButton == BUTTON_FAST_FORWARD || selectedButton == BUTTON_PAUSE) {
        selectedButton = static_cast<int8_t>(savedButton);
        panelDirtyFlags |= PANEL_SELECTION | PANEL_STOCK;
    }
    const int skill = selectedButton;
    if (!ValidCreature(cursor.hoverCreature) || skill < 0 || skill > 7 || skillStock[skill] <= 0) {
        return;
    }

    // Move to a creature with a lower state that takes the skill, and away
    // from one that does not take it.
    int h = cursor.hoverCreature;
    for (int i = 0; i < creatureCount; ++i) {
        if (!ValidCreature(i) || !creatureTable[i]->IsUnderCursor()) {
            continue;
        }
        // AssignSkill(1) only asks; AssignSkill(0) below does the assigning. The second branch
        // takes the candidate without asking it, so the final call can still refuse.
        if (creatureTable[h]->state > creatureTable[i]->state && creatureTable[i]->AssignSkill(1)) {
            h = i;
        } else if (!creatureTable[h]->AssignSkill(1)) {
            h = i;
        }
    }
    cursor.hoverCreature = h;

    // Same convention as in ActCreatures: -1 after the call means the creature must be taken out
    // of the table.
    removalMarker = h;
    if (creatureTable[h]->AssignSkill(0) == 1) {
        --skillStock[skill];
        panelDirtyFlags |= PANEL_STOCK;
        PlayEffect(14);
    }
    if (removalMarker == -1) {
        RemoveCreature(h);
        panelDirtyFlags |= PANEL_COUNTS;
        removalMarker = 0;
        // The removal may have shortened the table past the hovered index, for instance when the
        // last creature was the one replaced.
        if (!ValidCreature(cursor.hoverCreature)) {
            cursor.hoverCreature = -1;
        }
    }
}

int NukeStep() {
    for (int i = 0; i < creatureCount; ++i) {
        // Only a fuse of exactly 0 qualifies, so creatures already lit and those holding -1, such
        // as Drowners and Finishers, are passed over. One fuse is lit per call, in table order.
        if (ValidCreature(i) && creatureTable[i]->fuse == 0) {
            creatureTable[i]->fuse = 1;
            return 1;
        }
    }
    return 0;
}

void CountAsSavedKey() {
    int h = cursor.hoverCreature;
    if (!ValidCreature(h)) {
        return;
    }
    for (int i = 0; i < creatureCount; ++i) {
        if (ValidCreature(i) && creatureTable[i]->IsUnderCursor() &&
            creatureTable[i]->state < creatureTable[h]->state) {
            h = i;
        }
    }
    cursor.hoverCreature = h;
    switch (creatureTable[h]->state) {
    case STATE_EXPLODER:
    case STATE_SCREAMER:
    case STATE_DROWNER:
    case STATE_FLAMER:
    case STATE_SPLATTER:
    case STATE_FINISHER:
        return;   // already ending
    default:
        break;
    }
    // The next Act raises this to 302, past the limit of 300, so a Digger turns into a Screamer
    // and a Faller into an Exploder on that tick.
    creatureTable[h]->fuse = 301;
    ++savedCount;
    panelDirtyFlags |= PANEL_COUNTS;
}

void ResetPlayTick() {
    paletteCycleCounter = 1;
    minimapFramePhase = 0;
}
