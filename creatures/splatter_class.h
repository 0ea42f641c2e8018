// Killed by a long fall: 64 ticks of animation, then removed.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class SplatterClass : public TrudClass {
public:
    SplatterClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
