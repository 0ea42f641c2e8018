// Killed by a long fall: the animation plays once, then the creature is gone.

#include "creatures/splatter_class.h"

namespace {
constexpr int firstFrame = 210;
constexpr int lastTick = 64;
}  // namespace

SplatterClass::SplatterClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_SPLATTER, 0, firstFrame), counter(0) {
    this->fuse = -1;
}

void SplatterClass::Act() {
    ++counter;
    if (counter > lastTick) {
        removalMarker = -1;
        return;
    }
    sprite = firstFrame + (counter - 1) / 4;
}
