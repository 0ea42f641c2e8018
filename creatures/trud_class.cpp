// The creature object and the routines shared by all behaviours: erase and
// draw on the field, the cursor hit test, skills, reactions to trigger
// areas, and the probes that read the locked surface and the trigger areas.

#include "creatures/trud_class.h"

#include <algorithm>

#include "creatures/creature_factory.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "presentation/cursor.h"
#include "presentation/sound_effects.h"
#include "shell/display.h"
#include "shell/sprites.h"

int32_t removalMarker = 0;
int32_t directionFilter = 0;

void ResetCreatureGlobals() {
    removalMarker = 0;
    directionFilter = 0;
}

namespace {

constexpr int fieldWidth = 960;
constexpr int fieldHeight = 160;
constexpr uint8_t emptyColour = 6;
constexpr int fuseDigitSprite = 20;
constexpr int fuseLimit = 300;

// A number outside the sprite table yields an all-zero frame, so the creature gets an empty box
// instead of reading past the table.
const SpriteFrame& Frame(int number) {
    static const SpriteFrame none{0, 0, 0, 0, 0, 0};
    return number >= 0 && number < spriteFrameCount ? spriteFrames[number] : none;
}

// Copies a field rectangle (right and bottom exclusive) from the terrain
// surface to the field surface, clamped to the field first.
void RestoreFromTerrain(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    // The edges come in as 64-bit values so that sums on extreme coordinates cannot overflow.
    // After the clamp they fit the 32-bit rectangle, and a box wholly off the field ends up empty
    // and is dropped.
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, fieldWidth);
    bottom = std::min<int64_t>(bottom, fieldHeight);
    if (left >= right || top >= bottom || fieldSurface == nullptr || terrainSurface == nullptr) {
        return;
    }
    const plat::Rect r{static_cast<int32_t>(left), static_cast<int32_t>(top),
                       static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    plat::SurfaceBlt(fieldSurface, &r, terrainSurface, &r, plat::DDBLT_WAIT, nullptr);
}

// The probe bit of a trigger area that holds a point; side is the blocker
// box's side from the hit test.
int AreaBit(int type, int side) {
    switch (type) {
    case 2: return PROBE_EXIT;
    case 3: return PROBE_WATER;
    case 4: return PROBE_STEEL;
    case 5: return PROBE_ONE_WAY_LEFT;
    case 6: return PROBE_ONE_WAY_RIGHT;
    case 7: case 8: case 9: return PROBE_FIRE;
    case 10: case 11: case 12: case 13: case 14: return PROBE_TRAP;
    case AREA_BLOCKER:
        // A blocker's box turns creatures only at its two sides; with side 0 it contributes no
        // bit.
        return side < 0 ? PROBE_TURN_LEFT : side > 0 ? PROBE_TURN_RIGHT : 0;
    default: return 0;
    }
}

bool IsTrapArea(int type) { return type >= 10 && type <= 14; }

}  // namespace

// The box is measured once, from the first sprite. Erase and the mirrored Draw keep using it while
// the sprite number changes, so the animation's frames have to fit that first frame.
TrudClass::TrudClass(int id, int fuse, int flags, int x, int y, int state, int skillMask,
                     int firstSprite)
    : skillMask(skillMask), flags(flags), fuse(fuse), sprite(firstSprite), step(1),
      state(state), x(x), y(y), id(id) {
    const SpriteFrame& f = Frame(firstSprite);
    width = f.right - f.left;
    height = f.bottom - f.top;
    hotX = f.hotX;
    hotY = f.hotY;
}

TrudClass::~TrudClass() {}

// Works from the current position and facing, so it must run before Act changes them, or the old
// picture stays on the field.
void TrudClass::Erase() {
    const int64_t top = int64_t{y} - hotY;
    const int64_t bottom = top + height;
    int64_t left, right;
    if (FacesRight()) {
        left = int64_t{x} - hotX;
        right = left + width;
    } else {
        // Mirrored box, with the hot spot counted from the right edge. For x = 100, hotX = 5 and
        // width = 16 the creature covers 95..110 facing right and 90..105 facing left.
        right = int64_t{x} + hotX + 1;
        left = right - width;
    }
    RestoreFromTerrain(left, top, right, bottom);

    // The first digit's box serves for all digits, with one pixel to spare at the right and
    // bottom. A fuse of -1 passes this test too, although Draw shows no digit for it.
    if (fuse != 0) {
        const SpriteFrame& d = Frame(fuseDigitSprite);
        const int64_t dl = int64_t{x} - d.hotX;
        const int64_t dt = int64_t{y} - d.hotY;
        RestoreFromTerrain(dl, dt, dl + (d.right - d.left) + 1, dt + (d.bottom - d.top) + 1);
    }
}

void TrudClass::Act() {}

void TrudClass::Draw() {
    if (fieldSurface == nullptr) {
        return;
    }
    if (sprite != 0) {
        if (FacesRight()) {
            BlitSprite(sprite, fieldSurface, x, y, SPRITE_KEYED);
        } else {
            // Mirrored into the first frame's rectangle, the one Erase restores.
            const int32_t right = x + hotX + 1;
            const int32_t top = y - hotY;
            blitRect = plat::Rect{right - width, top, right, top + height};
            BlitSprite(sprite, fieldSurface, x, y,
                       SPRITE_MIRROR | SPRITE_KEYED | SPRITE_PRESET_RECT);
        }
    }
    // The digit advances every 60 ticks: fuse 1..60 shows sprite 20, 61..120 sprite 21, and
    // 241..300 sprite 24. A fuse of -1 shows none.
    if (fuse > 0 && fuse <= fuseLimit) {
        BlitSprite(fuseDigitSprite + (fuse - 1) / 60, fieldSurface, x, y, SPRITE_KEYED);
    }
}

int TrudClass::IsUnderCursor() { return InCursorBox(cursor.fieldX, cursor.fieldY, x, y) ? 1 : 0; }

namespace {

// Probe(x, y) with `surface` locked for it (skills are given outside the act
// pass, with nothing locked).
int ProbeLocked(plat::Surface* surface, int px, int py) {
    // If the lock fails, the null pixel pointer makes ReadPixel report empty, so the probe still
    // returns the trigger-area bits but never PROBE_SOLID. Clearing the pointer after the unlock
    // keeps later reads off memory that is no longer locked. The shared lock record is
    // overwritten, so no other lock may be held in it during the call.
    if (plat::Failed(plat::SurfaceLock(surface, &lockRecord, plat::DDLOCK_WAIT))) {
        lockRecord.pixels = nullptr;
        return Probe(px, py);
    }
    const int r = Probe(px, py);
    plat::SurfaceUnlock(surface);
    lockRecord.pixels = nullptr;
    return r;
}

}  // namespace

// Returns 1 if the selected skill can be given, 0 if it is refused. With testOnly nonzero the
// creature stays unchanged, but the refusal sounds still play. The skill stock is not touched
// here, so the caller has to act on the result.
int TrudClass::AssignSkill(int testOnly) {
    if ((directionFilter == -1 && FacesRight()) || (directionFilter == 1 && !FacesRight())) {
        return 0;
    }
    const bool apply = testOnly == 0;
    switch (selectedButton) {
    case 0:
        if ((skillMask & SKILL_CLIMBER) == 0 || (flags & CREATURE_CLIMBER) != 0) {
            return 0;
        }
        if (apply) {
            flags |= CREATURE_CLIMBER;
        }
        return 1;
    case 1:
        if ((skillMask & SKILL_FLOATER) == 0 || (flags & CREATURE_FLOATER) != 0) {
            return 0;
        }
        if (apply) {
            flags |= CREATURE_FLOATER;
        }
        return 1;
    case 2:
        // Any nonzero fuse refuses the skill, both a running countdown and the -1 that marks a
        // spent one.
        if ((skillMask & SKILL_EXPLODER) == 0 || fuse != 0) {
            return 0;
        }
        if (apply) {
            // Starts the countdown, which the behaviours advance in Act. A Walker counts 1 up to
            // 301 in 300 acts and then becomes a Screamer.
            fuse = 1;
        }
        return 1;
    case 3: {
        if ((skillMask & SKILL_BLOCKER) == 0) {
            return 0;
        }
        // A Blocker needs a place for its box: with the trigger-area table
        // full the skill is refused and the stock is kept.
        if (areaCount >= areaTableSize) {
            return 0;
        }
        // Reads the terrain surface, not the field surface, because creatures are drawn on the
        // field and their pixels would pass for ground.
        if ((ProbeLocked(terrainSurface, x, y + 1) & PROBE_SOLID) == 0) {
            return 0;
        }
        if (apply) {
            Become(STATE_BLOCKER, x, y);
        }
        return 1;
    }
    case 4:
        if ((skillMask & SKILL_BUILDER) == 0) {
            return 0;
        }
        if (apply) {
            Become(STATE_BUILDER, x, y);
        }
        return 1;
    case 5: {
        if ((skillMask & SKILL_BASHER) == 0) {
            return 0;
        }
        // Probes three pixels ahead and four above the feet, where the bashing would begin. Only
        // area bits are examined, so pixels drawn on the field don't affect the answer.
        const int r = ProbeLocked(fieldSurface, FacesRight() ? x + 3 : x - 3, y - 4);
        if (r & PROBE_STEEL) {
            PlayEffect(4);
            return 0;
        }
        // An arrow area refuses only a creature facing against it: a leftward area stops one
        // facing right.
        if (((r & PROBE_ONE_WAY_LEFT) && FacesRight()) ||
            ((r & PROBE_ONE_WAY_RIGHT) && !FacesRight())) {
            PlayEffect(17);
            return 0;
        }
        if (apply) {
            Become(STATE_BASHER, x, y);
        }
        return 1;
    }
    case 6: {
        if ((skillMask & SKILL_MINER) == 0) {
            return 0;
        }
        const int r = ProbeLocked(fieldSurface, x, y + 1);
        if (r & PROBE_STEEL) {
            PlayEffect(4);
            return 0;
        }
        // Unlike the Basher, the Miner is refused on either arrow direction, whichever way it
        // faces.
        if (r & (PROBE_ONE_WAY_LEFT | PROBE_ONE_WAY_RIGHT)) {
            PlayEffect(17);
            return 0;
        }
        if (apply) {
            Become(STATE_MINER, x, y);
        }
        return 1;
    }
    case 7: {
        if ((skillMask & SKILL_DIGGER) == 0) {
            return 0;
        }
        // Only steel refuses a Digger; one-way areas don't matter when going straight down.
        const int r = ProbeLocked(fieldSurface, x, y + 1);
        if (r & PROBE_STEEL) {
            PlayEffect(4);
            return 0;
        }
        if (apply) {
            Become(STATE_DIGGER, x, y);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Handles at most one fatal or final area, in the order water, fire, trap, exit, so a creature in
// both water and an exit drowns. A trap that is still busy does not count, and the later checks go
// on. Callers that continue afterwards must look at removalMarker first, since this object may
// already have been replaced.
void TrudClass::React(int probeFlags, int mask) {
    const int f = probeFlags & mask;
    if (f & PROBE_WATER) {
        Become(STATE_DROWNER, x, y);
        return;
    }
    if (f & PROBE_FIRE) {
        Become(STATE_FLAMER, x, y);
        return;
    }
    if ((f & PROBE_TRAP) && TrapCheck(x, y) == 1) {
        removalMarker = -1;   // killed by the trap, no successor
        return;
    }
    if (f & PROBE_EXIT) {
        Become(STATE_FINISHER, x, y);
        return;
    }
    // A turn bit acts only on a creature facing the blocker, so one that is already walking away
    // keeps its direction.
    if ((f & PROBE_TURN_LEFT) && FacesRight()) {
        TurnRound();
    }
    if ((f & PROBE_TURN_RIGHT) && !FacesRight()) {
        TurnRound();
    }
}

// This object remains in place until the marker is handled after the act, so callers should return
// at once. A second call in the same act would create a second successor.
void TrudClass::Become(int newState, int atX, int atY) {
    MakeCreature(newState, id, fuse, flags, atX, atY);
    removalMarker = -1;
}

// Outside the field, outside the locked surface or with nothing locked, the answer is the empty
// colour, so callers can probe beyond the edges without checks of their own.
uint8_t ReadPixel(int x, int y) {
    if (x < 0 || x >= fieldWidth || y < 0 || y >= fieldHeight || lockRecord.pixels == nullptr ||
        x >= lockRecord.width || y >= lockRecord.height) {
        return emptyColour;
    }
    return lockRecord.pixels[static_cast<size_t>(y) * lockRecord.pitch + x];
}

// Combines the pixel with every trigger area that holds the point, so several bits can be set
// together. The count is capped at the table size, and empty slots are skipped.
int Probe(int x, int y) {
    int result = ReadPixel(x, y) != emptyColour ? PROBE_SOLID : 0;
    const int count = std::min(areaCount, areaTableSize);
    for (int i = 0; i < count; ++i) {
        const TriggerArea* area = areaTable[i];
        if (area == nullptr) {
            continue;
        }
        int side = 0;
        if (TriggerAreaHit(*area, x, y, &side)) {
            result |= AreaBit(area->type, side);
        }
    }
    return result;
}

// Returns the change in y for one step sideways (-1, 0 or 1) or a STEP_ code. y is the empty row
// just above the ground: with y = 99 and the next column's ground starting at row 101, the result
// is 1; starting at 102 or lower, it is STEP_DROP.
int StepProbe(int x, int y, int direction) {
    const int nx = x + direction;
    if (ReadPixel(nx, y) == emptyColour) {
        if (ReadPixel(nx, y + 1) != emptyColour) {
            return 0;
        }
        if (ReadPixel(nx, y + 2) != emptyColour) {
            return 1;
        }
        return STEP_DROP;
    }
    // ReadPixel reports empty above the field, so without this test solid ground in row 0 would
    // look like a step up and lead off the top.
    if (y <= 0) {
        return STEP_WALL;
    }
    // An obstacle one pixel high gives -1, two to six pixels give STEP_HIGH, and seven or more
    // count as a wall.
    for (int k = 1; k <= 6; ++k) {
        if (ReadPixel(nx, y - k) == emptyColour) {
            return k == 1 ? -1 : STEP_HIGH;
        }
    }
    return STEP_WALL;
}

// Returns 1 if an idle trap holds the point, and sets it off by moving its timer from 0 to 1.
// While the timer is nonzero the trap is passed over, so others can get by until it is idle again.
int TrapCheck(int x, int y) {
    const int count = std::min(areaCount, areaTableSize);
    for (int i = 0; i < count; ++i) {
        const TriggerArea* area = areaTable[i];
        if (area == nullptr || !IsTrapArea(area->type)) {
            continue;
        }
        int side = 0;
        if (!TriggerAreaHit(*area, x, y, &side)) {
            continue;
        }
        const int index = area->objectIndex;
        if (index < 0 || index >= objectCount || index >= objectTableSize) {
            continue;
        }
        ObjClass* trap = objectTable[index];
        if (trap != nullptr && trap->timer == 0) {
            trap->timer = 1;
            return 1;
        }
    }
    return 0;
}

void MinimapMark(int x, int y, int mode) {
    // One minimap pixel stands for 10 by 8 field pixels, shifted by 3 and 1. The last field pixel
    // (959, 159) lands on (98, 20), which is where the limits below come from.
    const int mx = x / 10 + 3;
    const int my = y / 8 + 1;
    if (mx < 3 || mx > 98 || my < 1 || my > 20 || minimapSurface == nullptr) {
        return;
    }
    // A record of its own: the caller's lock of the field surface stays valid.
    plat::SurfaceDesc desc{};
    desc.size = 108;
    if (plat::Failed(plat::SurfaceLock(minimapSurface, &desc, plat::DDLOCK_WAIT))) {
        return;
    }
    // The extra row in the height test covers the lower neighbour that mode 2 writes.
    if (mx < desc.width && my + 1 < desc.height) {
        auto at = [&](int px, int py) -> uint8_t& {
            return desc.pixels[static_cast<size_t>(py) * desc.pitch + px];
        };
        if (mode == 0) {
            // Added terrain fills only an empty pixel, so a mark of another colour already there
            // is kept.
            if (at(mx, my) == emptyColour) {
                at(mx, my) = 249;
            }
        } else if (mode == 1) {
            at(mx, my) = emptyColour;
        } else if (mode == 2) {
            at(mx, my) = emptyColour;
            // The neighbours are cleared only within rows 1..20, which keeps the minimap's
            // surroundings intact.
            if (my > 1) {
                at(mx, my - 1) = emptyColour;
            }
            if (my < 20) {
                at(mx, my + 1) = emptyColour;
            }
        }
    }
    plat::SurfaceUnlock(minimapSurface);
}
