// Falling one pixel per tick: lands as a Walker, splats after more than 75
// pixels, opens the umbrella after 15 when it is a Floater.

#include "creatures/faller_class.h"

#include "creatures/release_controller.h"
#include "presentation/sound_effects.h"

namespace {
constexpr int fallerMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
constexpr int splatHeight = 75;
}

FallerClass::FallerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_FALLER, 0x07, 166), counter(0) {}

void FallerClass::Act() {
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_EXPLODER, x, y);
        return;
    }
    if (frameCounters.animCounter % 4 == 0) {
        sprite = sprite >= 169 ? 166 : sprite + 1;
    }
    if (Probe(x, y + 1) & PROBE_SOLID) {
        Become(counter > splatHeight ? STATE_SPLATTER : STATE_WALKER, x, y);
        return;
    }
    ++counter;
    ++y;
    const int r = Probe(x, y + 1);
    if (r & PROBE_SOLID) {
        Become(counter > splatHeight ? STATE_SPLATTER : STATE_WALKER, x, y);
        return;
    }
    if (counter > 15 && (flags & CREATURE_FLOATER)) {
        Become(STATE_WHIPPER, x, y + 1);
        return;
    }
    React(r, fallerMask);
    if (removalMarker == -1) {
        return;   // replaced or killed: no second removal
    }
    if (y > 170) {
        removalMarker = -1;
        PlayEffect(5);
    }
}
