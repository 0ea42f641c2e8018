// Building a stair of twelve bricks, one up and two forward per brick.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class BuilderClass : public TrudClass {
public:
    BuilderClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
    int32_t extra;   // bricks laid so far
};
