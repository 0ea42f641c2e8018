// The fuse has run out: shouting for 64 ticks, then exploding.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class ScreamerClass : public TrudClass {
public:
    ScreamerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
