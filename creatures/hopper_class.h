// Pulling itself over the top of a wall; walks on after 32 ticks.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class HopperClass : public TrudClass {
public:
    HopperClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
