// Climbing a wall in its facing direction, 4 pixels every 32 ticks.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class ClimberClass : public TrudClass {
public:
    ClimberClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
