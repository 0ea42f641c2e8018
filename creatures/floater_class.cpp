// Floating down under the umbrella: one pixel every fourth tick, the frame
// swinging 190..193 and back.

#include "creatures/floater_class.h"

#include "presentation/sound_effects.h"

namespace {
constexpr int floaterMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
}

FloaterClass::FloaterClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_FLOATER, 0x07, 190), counter(0) {}

void FloaterClass::Act() {
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_EXPLODER, x, y);
        return;
    }
    if (++counter == 4) {
        sprite += step;
        if (sprite == 193 || sprite == 190) {
            step = -step;
        }
        counter = 0;
    }

    // The counter runs 1, 2, 3, 0, so the probe and the one-pixel drop happen on ticks 1, 5, 9 and
    // so on.
    if (counter == 1) {
        const int r = Probe(x, y + 1);
        React(r, floaterMask);
        // React may already have replaced or killed the creature. Going on to Become here would
        // make a second successor, so hazards take precedence over landing.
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
