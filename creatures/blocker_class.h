// Blocking: stands still and turns walkers at the edges of its blocker box.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

class BlockerClass : public TrudClass {
public:
    BlockerClass(int id, int fuse, int flags, int x, int y);
    ~BlockerClass() override;
    void Act() override;

    int32_t counter;
    int32_t extra;   // serial number of the blocker box it owns
};
