// Going into the exit. The creature was counted as saved when this object was
// made; the animation plays once, then it is gone.

#include "creatures/finisher_class.h"

namespace {
constexpr int firstFrame = 272;
constexpr int lastTick = 32;
}  // namespace

FinisherClass::FinisherClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_FINISHER, 0, firstFrame), counter(0) {
    this->fuse = -1;
}

void FinisherClass::Act() {
    ++counter;
    if (counter > lastTick) {
        removalMarker = -1;
        return;
    }
    sprite = firstFrame + (counter - 1) / 4;
}
