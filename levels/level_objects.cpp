/*
 * Animates and draws the level's objects on the field and tests points against trigger areas. An
 * object's timer and frame are its own, while the loop animation follows a shared counter. Erasing
 * copies the terrain back over the object's place; drawing puts the current frame there and then,
 * unless the object is in front, the solid terrain over it. Hatches share one sound flag and start
 * the release when their timer runs out. Areas and objects take running serial numbers from the
 * level state.
 */
#include "levels/level_objects.h"

#include <algorithm>
#include <new>

#include "creatures/release_controller.h"
#include "levels/level_file.h"
#include "levels/level_state.h"
#include "presentation/sound_effects.h"
#include "shell/display.h"
#include "shell/sprites.h"

int entranceSoundFlag = 0;

namespace {

constexpr int loopFrameTicks = 6;
constexpr int hatchOpeningTicks = 150;
constexpr int hatchSoundTick = 80;
constexpr int hatchOpenTick = 128;
constexpr int32_t releaseArmed = 5000;
constexpr int hatchSoundEffect = 6;

// A frame number outside the sprite table gives size 0, so the terrain copies made with it end up
// empty and draw nothing.
int FrameWidth(int frame) {
    if (frame < 0 || frame >= spriteFrameCount) {
        return 0;
    }
    return spriteFrames[frame].right - spriteFrames[frame].left;
}

int FrameHeight(int frame) {
    if (frame < 0 || frame >= spriteFrameCount) {
        return 0;
    }
    return spriteFrames[frame].bottom - spriteFrames[frame].top;
}

// Copies the rectangle (left, top)-(right, bottom), right and bottom
// exclusive, from the terrain onto the field, limited to the field; keyed
// leaves the terrain's empty pixels out.
void CopyTerrainToField(int left, int top, int right, int bottom, bool keyed) {
    // One rectangle serves as source and target, because terrain and field use the same
    // coordinates. An object at x -5 with width 20 copies columns 0 to 14.
    plat::Rect r{std::max(left, 0), std::max(top, 0), std::min(right, levelFieldWidth),
                 std::min(bottom, levelFieldHeight)};
    if (r.left >= r.right || r.top >= r.bottom) {
        return;
    }
    blitRect = r;
    uint32_t flags = plat::DDBLT_WAIT;
    if (keyed) {
        flags |= plat::DDBLT_KEYSRC;
    }
    plat::SurfaceBlt(fieldSurface, &blitRect, terrainSurface, &blitRect, flags, nullptr);
}

// The sound a trap makes when it goes off, by kind.
int TrapEffect(int kind) {
    switch (kind) {
    case 12:
        return 21;
    case 13:
        return 2;
    case 14:
        return 18;
    default:
        return 1;
    }
}

}  // namespace

// ---- ObjClass ---------------------------------------------------------------------

ObjClass::ObjClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags)
    : firstFrame(firstFrame),
      lastFrame(lastFrame),
      frame(firstFrame),
      kind(kind),
      x(x),
      y(y),
      flags(flags),
      width(FrameWidth(firstFrame)),
      height(FrameHeight(firstFrame)),
      serial(nextObjectSerial++),
      timer(0) {}

ObjClass::~ObjClass() {}

// Copies without the key, so the terrain's empty pixels also overwrite what the object left
// behind.
void ObjClass::Erase() { CopyTerrainToField(x, y, x + width, y + height, false); }

void ObjClass::Act() {
    // The shared counter, not the object's own timer, sets the pace, so looping objects change
    // frame on the same tick.
    if (frameCounters.animCounter % loopFrameTicks != 0) {
        return;
    }
    frame = frame >= lastFrame ? firstFrame : frame + 1;
}

void ObjClass::Draw() {
    BlitSprite(frame, fieldSurface, x, y, SPRITE_TOP_LEFT | SPRITE_KEYED | (flags & OBJECT_MIRRORED));
    if ((flags & OBJECT_IN_FRONT) == 0) {
        // Solid terrain hides the object.
        CopyTerrainToField(x, y, x + FrameWidth(frame), y + FrameHeight(frame), true);
    }
}

// ---- OpeningClass -------------------------------------------------------------------

OpeningClass::OpeningClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags)
    : ObjClass(kind, x, y, firstFrame, lastFrame, flags) {
    // Each new hatch clears the flag, so the hatches of the next level can sound again.
    entranceSoundFlag = 0;
}

OpeningClass::~OpeningClass() {}

void OpeningClass::Act() {
    if (timer < hatchOpeningTicks) {
        ++timer;
        // The timer stops at 150, so this test succeeds once per hatch and the release is armed a
        // single time.
        if (timer == hatchOpeningTicks) {
            releaseController.releaseTimer = releaseArmed;
        }
    }
    // Every hatch counts in step; only the first one sounds.
    if (timer == hatchSoundTick && (entranceSoundFlag & 1) == 0) {
        PlayEffect(hatchSoundEffect);
        entranceSoundFlag |= 1;
    }
    // The frame follows the timer from 81 to 128, one step per 6 ticks: at 86 it becomes
    // firstFrame + 1, at 128 firstFrame + 8, unless lastFrame comes first.
    if (timer > hatchSoundTick && timer <= hatchOpenTick &&
        (timer - hatchSoundTick) / loopFrameTicks + firstFrame != frame && frame < lastFrame) {
        ++frame;
    }
}

// ---- TrapClass --------------------------------------------------------------------------

TrapClass::TrapClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags)
    : ObjClass(kind, x, y, firstFrame, lastFrame, flags) {}

TrapClass::~TrapClass() {}

void TrapClass::Act() {
    // Timer 0 is the resting state; a timer of 1 starts a run.
    if (timer <= 0) {
        frame = firstFrame;
        return;
    }
    if (timer == 1) {
        PlayEffect(TrapEffect(kind));
    }
    // With frames 10 to 13, ticks 1 to 5 show frame 11, 6 to 11 frame 12 and 12 to 17 frame 13;
    // tick 18 gives 14, which ends the run.
    frame = timer / loopFrameTicks + firstFrame + 1;
    ++timer;
    if (frame > lastFrame) {
        timer = 0;
        frame = firstFrame;
    }
}

// ---- trigger areas ------------------------------------------------------------------------

TriggerArea* MakeTriggerArea(int type, int objectIndex, int left, int top, int right, int bottom) {
    TriggerArea* area = new (std::nothrow) TriggerArea{type, 0, objectIndex, left, top, right, bottom};
    if (area != nullptr) {
        // The serial is taken only after the allocation worked, so a failure leaves no gap in the
        // numbering.
        area->serial = nextAreaSerial++;
    }
    return area;
}

bool TriggerAreaHit(const TriggerArea& area, int x, int y, int* side) {
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) {
        return false;
    }
    // On a miss, or for other area types, *side keeps its old value. In a box from 100 to 109, x
    // 103 gives -1, 104 gives 0 and 106 gives +1.
    if (area.type == AREA_BLOCKER && side != nullptr) {
        int edge = 0;
        if (x - area.left <= 3) {
            edge = -1;
        }
        if (area.right - x <= 3) {
            edge = +1;
        }
        *side = edge;
    }
    return true;
}
