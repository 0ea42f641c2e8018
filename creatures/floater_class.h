// Floating down under the umbrella, one pixel every fourth tick.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class FloaterClass : public TrudClass {
public:
    FloaterClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
