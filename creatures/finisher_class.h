// Going into the exit (counted as saved): 32 ticks, then removed.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class FinisherClass : public TrudClass {
public:
    FinisherClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
