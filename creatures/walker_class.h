// Walking: moves one pixel every fourth tick, turns at walls, steps up, falls at drops.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class WalkerClass : public TrudClass {
public:
    WalkerClass(int id, int fuse, int flags, int x, int y);
    void Act() override;
};
