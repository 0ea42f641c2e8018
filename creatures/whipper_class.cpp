// Opening the umbrella: 16 ticks, sinking one pixel every second tick.

#include "creatures/whipper_class.h"

#include "presentation/sound_effects.h"

namespace {
constexpr int whipperMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
}

WhipperClass::WhipperClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_WHIPPER, 0x07, 186), counter(0) {}

void WhipperClass::Act() {
    // A spent fuse leads straight to the Exploder, without the Screamer stage a Walker goes
    // through.
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_EXPLODER, x, y);
        return;
    }
    if (++counter > 16) {
        Become(STATE_FLOATER, x, y);
        return;
    }
    sprite = 186 + (counter - 1) / 4;

    // Odd counts 1 to 15 sink the creature, eight pixels at most before it becomes a Floater.
    if (counter % 2 == 1) {
        const int r = Probe(x, y + 1);
        React(r, whipperMask);
        // React may already have replaced or killed the creature; going on could create a second
        // successor on solid ground.
        if (removalMarker == -1) {
            return;
        }
        if (r & PROBE_SOLID) {
            Become(STATE_WALKER, x, y);
            return;
        }
        ++y;
    }

    if (y > 170) {
        removalMarker = -1;
        PlayEffect(5);
    }
}
