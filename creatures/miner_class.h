// Mining diagonally down in the facing direction: 4 forward and 2 down every 96 ticks.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class MinerClass : public TrudClass {
public:
    MinerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
    int32_t extra;   // first-cycle flag, 1 at construction
};
