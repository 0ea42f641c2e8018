// The shrug after the last brick: 64 ticks, eight per frame, then walking
// on in the same facing.

#include "creatures/shrugger_class.h"

namespace {
constexpr int firstFrame = 296;
constexpr int shrugTicks = 64;
constexpr int fuseLimit = 300;
}  // namespace

ShruggerClass::ShruggerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_SHRUGGER, 0x7f, firstFrame), counter(0) {}

void ShruggerClass::Act() {
    ++counter;
    if (fuse != 0 && ++fuse > fuseLimit) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    if (counter > shrugTicks) {
        Become(STATE_WALKER, x, y);
        return;
    }
    sprite = firstFrame + (counter - 1) / 8;
}
