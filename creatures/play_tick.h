// The play tick and the passes and actions around it.
#pragma once

#include <cstdint>

extern int32_t paletteCycleCounter;   // 1..384
extern int32_t minimapFramePhase;     // 0..2

void ErasePass();     // cursor, creatures last to first, objects last to first
void DrawPass();      // objects first to last, creatures first to last, cursor
void Tick(int ticksLeft);   // ticksLeft 6..1 in fast forward, 1 otherwise
void SkillClick();    // a new left press on the field
int NukeStep();       // 1 when a fuse was lit, 0 when none was left to light
void CountAsSavedKey();

void ResetPlayTick();
