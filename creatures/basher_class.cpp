// Bashing sideways: two strokes of four stamps every 128 ticks, each stroke
// but the first checked against what lies ahead at chest height, and 5
// pixels on after each, sinking with ground that falls a pixel per column.

#include "creatures/basher_class.h"

#include "creatures/cut_stamp.h"
#include "presentation/sound_effects.h"

namespace {
// Only these probe bits are passed to React; the turn and one-way bits are left out, and Act tests
// the one-way bits itself.
constexpr int basherMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
}

BasherClass::BasherClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_BASHER, 0xdf, 320), counter(0), extra(1) {}

void BasherClass::Act() {
    // Zero means no fuse is burning; any other value counts up once a tick.
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    step = FacesRight() ? 1 : -1;
    if (++counter > 128) {
        counter = 1;
    }
    // Each frame lasts four ticks: counter 1 to 4 gives 320, and 128 gives 351.
    sprite = 320 + (counter - 1) / 4;
    // Cleared at counter 65, so the check at phase 9 is skipped at counter 9 and first made at 73.
    if (extra != 0 && counter > 64) {
        extra = 0;
    }

    React(Probe(x, y), basherMask);
    // React may have marked the creature for removal, so it must not cut or move any more.
    if (removalMarker == -1) {
        return;
    }
    if (StepProbe(x, y, step) == STEP_DROP) {
        Become(STATE_FALLER, x + step, y);
        return;
    }

    const int cutFlags = FacesRight() ? 2 : 3;
    const int phase = counter > 64 ? counter - 64 : counter;   // the two strokes alike
    if (phase == 9) {
        if (extra == 0) {
            int acc = 0;
            // The seven columns ahead are merged, so steel in any one of them stops the stroke
            // even among diggable ground.
            for (int j = 1; j <= 7; ++j) {
                acc |= Probe(x + j * step, y - 4);
            }
            const bool oneWay = (acc & (PROBE_ONE_WAY_LEFT | PROBE_ONE_WAY_RIGHT)) != 0;
            const bool wrongWay = ((acc & PROBE_ONE_WAY_LEFT) && FacesRight()) ||
                                  ((acc & PROBE_ONE_WAY_RIGHT) && !FacesRight());
            if ((acc & PROBE_SOLID) == 0 || (acc & PROBE_STEEL) || wrongWay) {
                Become(STATE_WALKER, x, y);
                if (acc & PROBE_STEEL) {
                    PlayEffect(4);
                } else if (oneWay) {
                    PlayEffect(17);
                }
                return;
            }
        }
        StampCut(CUT_BASHER_FIRST, x, y, cutFlags, true, x, y);
    } else if (phase == 13 || phase == 17 || phase == 21) {
        // Phases 13, 17 and 21 pick the stamps 1, 2 and 3 after the first.
        StampCut(CUT_BASHER_FIRST + (phase - 9) / 4, x, y, cutFlags, true, x, y);
    } else if (phase == 61) {
        // x stays put until the loop ends, while y sinks at once, so each later column is probed
        // from the lowered height.
        for (int j = 0; j <= 4; ++j) {
            if (StepProbe(x + j * step, y, step) == 1) {
                ++y;
            }
        }
        x += 5 * step;
    }
}
