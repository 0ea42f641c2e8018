// Mining diagonally down: two cuts at the start of each 96-tick cycle, two
// checks of the ground along the coming slope, then 4 across and 2 down.

#include "creatures/miner_class.h"

#include "creatures/cut_stamp.h"
#include "presentation/sound_effects.h"

namespace {
constexpr int minerMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
constexpr int cycle = 96;
}

MinerClass::MinerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_MINER, 0xbf, 352), counter(0), extra(1) {}

void MinerClass::Act() {
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    step = FacesRight() ? 1 : -1;
    if (counter == cycle) {
        x += 4 * step;
        y += 2;
    }
    if (++counter > cycle) {
        counter = 1;
        extra = 0;
    }
    sprite = 352 + (counter - 1) / 4;

    // The ground checks: the point P and the sideways offset k of the fall.
    bool check = false;
    int px = 0, py = 0, k = 0;
    if (counter == 1 && extra == 0) {
        check = true, px = x, py = y + 1, k = 0;
    } else if (counter == 37) {
        check = true, px = x + 2 * step, py = y + 2, k = 2;
    } else if (counter == 73) {
        check = true, px = x + 4 * step, py = y + 3, k = 4;
    }
    if (check) {
        const int r = Probe(px, py);
        React(r, minerMask);
        if (removalMarker == -1) {
            return;
        }
        if ((r & PROBE_SOLID) == 0) {
            Become(STATE_FALLER, x + k * step, y);
            return;
        }
        const bool wrongWay = ((r & PROBE_ONE_WAY_LEFT) && FacesRight()) ||
                              ((r & PROBE_ONE_WAY_RIGHT) && !FacesRight());
        if ((r & PROBE_STEEL) || wrongWay) {
            Become(STATE_WALKER, x, y);
            PlayEffect((r & PROBE_STEEL) ? 4 : 17);
            return;
        }
    }

    const int cutFlags = FacesRight() ? 2 : 3;
    if (counter == 5) {
        StampCut(CUT_MINER_FIRST, x, y, cutFlags, true, x, y);
    } else if (counter == 9) {
        StampCut(CUT_MINER_FIRST + 1, x, y, cutFlags, true, x, y);
    }
}
