// Burning: 56 ticks, then removed.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class FlamerClass : public TrudClass {
public:
    FlamerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    // Starts at 0; 1 to 56 select frames 258 to 271, and 57 marks removal.
    int32_t counter;
};
