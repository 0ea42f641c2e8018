// Blocking: the creature stands still and owns a blocker box, a trigger area
// whose outer four columns on each side turn walking creatures round. The
// box is made with the Blocker and removed with it.

#include "creatures/blocker_class.h"

#include "levels/level_objects.h"
#include "levels/level_tables.h"
#include "shell/fatal_error.h"

namespace {
constexpr int firstFrame = 226;
constexpr int cycleTicks = 64;
constexpr int fuseLimit = 300;
}  // namespace

BlockerClass::BlockerClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_BLOCKER, 0x04, firstFrame), counter(0), extra(0) {
    // With the area table full there is no place for a box: the Blocker
    // stands without one (extra stays 0, a serial no area has).
    if (areaCount < 0 || areaCount >= areaTableSize) {
        return;
    }
    TriggerArea* box = MakeTriggerArea(AREA_BLOCKER, id, x - 6, y - 9, x + 6, y + 3);
    if (box == nullptr) {
        FatalError("out of ram for blocker box");
    }
    areaTable[areaCount++] = box;
    extra = box->serial;
}

BlockerClass::~BlockerClass() {
    if (extra == 0) {
        return;
    }
    for (int i = 0; i < areaCount && i < areaTableSize; ++i) {
        if (areaTable[i] != nullptr && areaTable[i]->serial == extra) {
            RemoveArea(i);
            break;
        }
    }
}

void BlockerClass::Act() {
    if (fuse != 0 && ++fuse > fuseLimit) {
        Become(STATE_SCREAMER, x, y);
        return;
    }
    counter = counter >= cycleTicks ? 1 : counter + 1;
    sprite = firstFrame + (counter - 1) / 4;
    if ((Probe(x, y + 1) & PROBE_SOLID) == 0) {
        Become(STATE_FALLER, x, y);
    }
}
