// The shrug after the twelfth brick: 64 ticks, then walking on.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class ShruggerClass : public TrudClass {
public:
    ShruggerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;

    int32_t counter;
};
