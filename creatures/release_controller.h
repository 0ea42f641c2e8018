// The release controller and the frame counters.
#pragma once

#include <cstdint>

struct EntrancePoint {
    int32_t x, y;
};

class StartClass {
public:
    StartClass();
    ~StartClass() {}

    void SetEntrance(int number, int x, int y);   // number 1..4
    void Reset();
    void Release();                                // once per play tick

    EntrancePoint entrance[4];
    int32_t releaseTimer;      // 9999 stopped; 5000 releases on the next tick
    uint8_t nextEntrance;
    uint8_t entranceCount;
};

class FrameClass {
public:
    FrameClass();
    ~FrameClass() {}

    void Advance();

    int32_t animCounter;       // 1..384
    int32_t secondCounter;     // 1..60
};

extern StartClass releaseController;
extern FrameClass frameCounters;

void ResetReleaseAndFrames();   // both back to construction values (tests)
