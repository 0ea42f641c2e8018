// Digging straight down: the seven pixels under the feet are checked every
// tick; two cuts every 64 ticks, sinking a pixel at each.

#include "creatures/digger_class.h"

#include "creatures/cut_stamp.h"
#include "presentation/sound_effects.h"

namespace {
constexpr int diggerMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
}

DiggerClass::DiggerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_DIGGER, 0x7f, 304), counter(0) {}

void DiggerClass::Act() {
    // A fuse of 0 is unlit. One lit at 1 counts up a step per tick and passes 300 on the 300th,
    // when the Screamer takes over.
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    step = FacesRight() ? 1 : -1;
    if (++counter > 64) {
        counter = 1;
    }
    sprite = 304 + (counter - 1) / 4;

    int acc = 0;
    // The seven probes are merged, so one steel pixel anywhere in the row stops the digging, while
    // a single solid pixel is enough to keep the creature from falling.
    for (int k = -3; k <= 3; ++k) {
        acc |= Probe(x + k, y + 1);
    }
    if (acc & PROBE_STEEL) {
        Become(STATE_WALKER, x, y);
        PlayEffect(4);
        return;
    }
    if ((acc & PROBE_SOLID) == 0) {
        Become(STATE_FALLER, x, y);
        return;
    }
    if (counter == 1 || counter == 33) {
        ++y;
        StampCut(CUT_DIGGER, x, y, 0, true, x, y);
    }
    if (acc & PROBE_EXIT) {
        StampCut(CUT_DIGGER, x, y + 1, 0, false, x, y);
    }
    React(acc, diggerMask);
}
