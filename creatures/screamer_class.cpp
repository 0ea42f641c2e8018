// The fuse has run out: the creature stands shouting for 64 ticks, then
// explodes where it stands (in the air too, if its ground was taken away).

#include "creatures/screamer_class.h"

namespace {
constexpr int firstFrame = 194;
constexpr int lastTick = 64;
}  // namespace

ScreamerClass::ScreamerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_SCREAMER, 0, firstFrame), counter(0) {
    this->fuse = -1;
}

void ScreamerClass::Act() {
    ++counter;
    if (counter > lastTick) {
        // The Exploder sets its own fuse.
        Become(STATE_EXPLODER, x, y);
        return;
    }
    sprite = firstFrame + (counter - 1) / 4;
}
