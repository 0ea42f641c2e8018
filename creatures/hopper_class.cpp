// Pulling itself over the top of a wall: 32 ticks in place, then walking.

#include "creatures/hopper_class.h"

HopperClass::HopperClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_HOPPER, 0xfe, 178), counter(0) {}

void HopperClass::Act() {
    if (fuse != 0 && ++fuse > 300) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    if (++counter > 32) {
        Become(STATE_WALKER, x, y);
        return;
    }
    sprite = 178 + (counter - 1) / 4;
}
