// Level objects (hatches, exits, water, fire, traps) and trigger areas.
#pragma once

#include <cstdint>

class ObjClass {
public:
    ObjClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags);
    virtual ~ObjClass();
    virtual void Erase();
    virtual void Act();    // loop animation, one frame every 6 ticks
    virtual void Draw();

    int32_t firstFrame, lastFrame, frame, kind, x, y, flags, width, height, serial, timer;
};

constexpr int OBJECT_MIRRORED = 1;
constexpr int OBJECT_IN_FRONT = 4;
constexpr int OBJECT_ACTIVE = 8;

// The entrance hatch: opens once, then starts the release.
class OpeningClass : public ObjClass {
public:
    OpeningClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags);
    ~OpeningClass() override;
    void Act() override;
};

// A trap: runs its animation once each time a creature sets it off.
class TrapClass : public ObjClass {
public:
    TrapClass(int kind, int x, int y, int firstFrame, int lastFrame, int flags);
    ~TrapClass() override;
    void Act() override;
};

// Program-wide: bit 0 set once the first hatch has played its sound.
extern int entranceSoundFlag;

struct TriggerArea {
    int32_t type;
    int32_t serial;
    int32_t objectIndex;
    int32_t left, top, right, bottom;   // inclusive
};

constexpr int AREA_EXIT = 2;
constexpr int AREA_WATER = 3;
constexpr int AREA_STEEL = 4;
constexpr int AREA_ONE_WAY_LEFT = 5;
constexpr int AREA_ONE_WAY_RIGHT = 6;
constexpr int AREA_BLOCKER = 16;

// Allocates an area with the next trigger-area serial; nullptr when out of memory.
TriggerArea* MakeTriggerArea(int type, int objectIndex, int left, int top, int right, int bottom);

// True when (x, y) lies in the area; for a blocker box *side becomes -1 for
// the left four columns, +1 for the right four (right wins), else 0.
bool TriggerAreaHit(const TriggerArea& area, int x, int y, int* side);
