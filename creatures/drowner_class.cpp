// Drowning: the animation plays once while the creature drifts one pixel
// towards its facing every fourth tick, unless terrain is in the way.

#include "creatures/drowner_class.h"

namespace {
constexpr int firstFrame = 242;
constexpr int lastTick = 64;
}  // namespace

DrownerClass::DrownerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_DROWNER, 0, firstFrame), counter(0) {
    this->fuse = -1;
}

void DrownerClass::Act() {
    ++counter;
    if (counter > lastTick) {
        removalMarker = -1;
    } else {
        sprite = firstFrame + (counter - 1) / 4;
    }
    if (counter % 4 == 0) {
        const int ahead = FacesRight() ? 1 : -1;
        if ((Probe(x + ahead, y) & PROBE_SOLID) == 0) {
            x += ahead;
        }
    }
}
