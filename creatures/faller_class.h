// Falling one pixel per tick; lands as a Walker, or splats after more than 75 pixels.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class FallerClass : public TrudClass {
public:
    FallerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
