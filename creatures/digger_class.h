// Digging straight down: two cuts every 64 ticks, sinking a pixel at each.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class DiggerClass : public TrudClass {
public:
    DiggerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
