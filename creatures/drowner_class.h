// Drowning: 64 ticks, drifting one pixel every four ticks.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class DrownerClass : public TrudClass {
public:
    DrownerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
