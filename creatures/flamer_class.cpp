// Caught by fire: the animation plays once, then the creature is gone.

#include "creatures/flamer_class.h"

namespace {
constexpr int firstFrame = 258;
constexpr int lastTick = 56;
}  // namespace

FlamerClass::FlamerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_FLAMER, 0, firstFrame), counter(0) {
    this->fuse = -1;
}

void FlamerClass::Act() {
    ++counter;
    if (counter > lastTick) {
        removalMarker = -1;
        return;
    }
    sprite = firstFrame + (counter - 1) / 4;
}
