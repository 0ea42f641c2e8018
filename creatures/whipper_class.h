// Opening the umbrella (16 ticks) while sinking one pixel every second tick.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class WhipperClass : public TrudClass {
public:
    WhipperClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
