// Bashing sideways: two strokes of four stamps every 128 ticks, 5 pixels on after each.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class BasherClass : public TrudClass {
public:
    BasherClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
    int32_t extra;   // first-stroke flag, 1 at construction
};
