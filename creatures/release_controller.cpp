/*
 * Releases creatures into the level one at a time and keeps two cyclic tick counters. Release
 * advances a timer each tick. When the timer reaches an interval derived from the release rate,
 * MakeCreature gets a Faller at the next entrance point, and the timer restarts or stops for good
 * once the total is out. Entrance points have to be set through SetEntrance from number 1 upward,
 * as the rotation covers only that unbroken run.
 */
#include "creatures/release_controller.h"

#include "creatures/creature_factory.h"
#include "creatures/trud_class.h"
#include "levels/level_state.h"
#include "platform/clock.h"
#include "presentation/music.h"
#include "shell/main_flow.h"

StartClass releaseController;
FrameClass frameCounters;

namespace {

constexpr int32_t releaseStopped = 9999;
constexpr int32_t firstReleaseAfterOpening = 5001;

}  // namespace

StartClass::StartClass() { Reset(); }

void StartClass::Reset() {
    for (EntrancePoint& point : entrance) {
        point = EntrancePoint{-1, -1};
    }
    releaseTimer = 0;
    nextEntrance = 0;
    entranceCount = 0;
}

void StartClass::SetEntrance(int number, int x, int y) {
    if (number < 1 || number > 4) {
        return;
    }
    entrance[number - 1] = EntrancePoint{x, y};
    // Only the points set from number 1 upward count: a gap hides the rest.
    entranceCount = 4;
    for (int i = 0; i < 4; ++i) {
        if (entrance[i].x == -1) {
            entranceCount = static_cast<uint8_t>(i);
            break;
        }
    }
}

void StartClass::Release() {
    if (releaseTimer == releaseStopped) {
        return;
    }
    // A higher rate shortens the wait: rate 99 gives 16 ticks, rate 50 gives 114.
    const int32_t interval = 2 * (100 - releaseRate) + 14;
    ++releaseTimer;
    if (releaseTimer < interval) {
        return;
    }
    // A timer preset to 5000 arrives here as 5001, far past the interval, so this release happens
    // at once and starts the music.
    if (releaseTimer == firstReleaseAfterOpening) {
        PlayMusic();
        // Starting the music takes time that the frame pacing must not catch up.
        nextFrameTime = plat::GetTickCount() + framePeriod;
    }

    const EntrancePoint& point = entrance[nextEntrance < 4 ? nextEntrance : 0];
    MakeCreature(STATE_FALLER, 0, 0, CREATURE_FACES_RIGHT, point.x, point.y);

    releasedCount = static_cast<int8_t>(releasedCount + 1);
    panelDirtyFlags |= PANEL_COUNTS;
    releaseTimer = releasedCount < totalToRelease ? 0 : releaseStopped;

    int next = nextEntrance + 1;
    // With no entrance set the limit is -1, so the index stays 0.
    if (next > entranceCount - 1) {
        next = 0;
    }
    nextEntrance = static_cast<uint8_t>(next);
}

FrameClass::FrameClass() : animCounter(1), secondCounter(1) {}

void FrameClass::Advance() {
    secondCounter = secondCounter < 60 ? secondCounter + 1 : 1;
    // 384 is a multiple of 64, so animations that take this counter modulo 64, 32 or 4 run on
    // without a jump at the wrap.
    animCounter = animCounter < 384 ? animCounter + 1 : 1;
}

void ResetReleaseAndFrames() {
    releaseController = StartClass();
    frameCounters = FrameClass();
}
