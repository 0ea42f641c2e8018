// Walking: one pixel every fourth tick on the ticks of the shared frame
// counter, turning at walls, stepping up and down, falling at drops.

#include "creatures/walker_class.h"

#include "creatures/release_controller.h"
#include "presentation/sound_effects.h"

namespace {
constexpr int walkerMask = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT | PROBE_TURN_LEFT |
                           PROBE_TURN_RIGHT;
}

WalkerClass::WalkerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_WALKER, 0xff,
                158 + (frameCounters.animCounter % 64) / 8) {}

void WalkerClass::Act() {
    // The fuse is counted before the early return below, so it runs on every tick even though the
    // creature moves only on every fourth.
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    const int anim = frameCounters.animCounter;
    if (anim % 4 != 0) {
        return;
    }
    // Eight frames over 32 ticks: counter 4 gives sprite 159, 28 gives 165, and 32 is back at 158.
    sprite = 158 + (anim % 32) / 4;
    step = FacesRight() ? 1 : -1;

    const int r = StepProbe(x, y, step);
    if (r == STEP_WALL) {
        if (flags & CREATURE_CLIMBER) {
            Become(STATE_CLIMBER, x, y);
            return;
        }
        TurnRound();
    } else if (r == STEP_DROP) {
        Become(STATE_FALLER, x + step, y + 1);
        return;
    } else if (r == STEP_HIGH) {
        // Rises one pixel without moving sideways and probes again at the next step. A ledge four
        // pixels high takes three such rises and then a normal step up, 16 ticks in all.
        y -= 1;
    } else {
        x += step;
        y += r;
    }

    // Leaving at the sides or bottom removes the creature without a successor.
    if (y > 170 || x < 0 || x > 959) {
        removalMarker = -1;
        PlayEffect(5);
        return;
    }
    if (y == 0) {
        TurnRound();
    }
    React(Probe(x, y), walkerMask);
}
