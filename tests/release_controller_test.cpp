// The release controller lets creatures out of the entrances at the level's
// release rate; the frame counters pace everything that happens every N
// ticks.

#include "creatures/release_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "creatures/trud_class.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "presentation/music.h"
#include "shell/main_flow.h"
#include "shell/sprites.h"

namespace {

// Drives the global release controller tick by tick against freshly reset game state and checks
// when creatures come out, where they appear and what else a release touches. Tests place
// entrances, set the rate and the total, and preset the release timer: 5000 makes the next call to
// Release let a creature out, 9999 means stopped. Because the controller, counters and tables are
// globals, the fixture resets them before a test, with rate 50 and 20 creatures to release. The
// last test uses a frame counter object of its own instead.
class ReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        ResetFlowState();
        ResetMusicState();
        ResetSprites();
        ResetLevelState();
        ResetReleaseAndFrames();
        EmptyLevelTables();
        releaseRate = 50;
        totalToRelease = 20;
    }
    void TearDown() override { EmptyLevelTables(); }

    // Runs Release `ticks` times; the tick numbers (1-based) at which the
    // released count rose.
    static std::vector<int> ReleaseTicks(int ticks) {
        std::vector<int> at;
        for (int t = 1; t <= ticks; ++t) {
            // The count is compared rather than the number of creatures, because a release is also
            // counted when the creature table is full.
            const int before = releasedCount;
            releaseController.Release();
            if (releasedCount != before) {
                at.push_back(t);
            }
        }
        return at;
    }

    static StartClass& rc() { return releaseController; }
};

// The count is the unbroken run of set points starting at number 1, whatever the order of the
// calls. Setting 2 alone gives 0, and adding 1 afterwards gives 2 at once, while 1 and 3 give 1
// because 2 is missing.
TEST_F(ReleaseTest, EntranceCountCountsOnlyPointsSetFromNumberOneUpward) {
    struct Case {
        const char* name;
        std::vector<int> numbers;   // SetEntrance calls in order
        int count;
    };
    const Case cases[] = {
        {"second without first", {2}, 0},
        {"second, then first", {2, 1}, 2},
        {"all four", {1, 2, 3, 4}, 4},
        {"gap after first", {1, 3}, 1},
        {"numbers outside 1..4", {0, 5, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, points from the previous case would add to the run. It also means that the
        // check after the loop sees just the last case, the one with the numbers outside the
        // range.
        rc().Reset();
        for (int number : c.numbers) {
            rc().SetEntrance(number, 100 * number, 10 * number);
        }
        EXPECT_EQ(rc().entranceCount, c.count);
    }
    // A number outside 1..4 stores nothing.
    for (const EntrancePoint& point : rc().entrance) {
        EXPECT_EQ(point.x, -1);
        EXPECT_EQ(point.y, -1);
    }
}

TEST_F(ReleaseTest, ResetRestoresTheStartValues) {
    rc().SetEntrance(1, 5, 6);
    rc().releaseTimer = 77;
    rc().nextEntrance = 2;
    rc().Reset();
    for (const EntrancePoint& point : rc().entrance) {
        EXPECT_EQ(point.x, -1);
        EXPECT_EQ(point.y, -1);
    }
    EXPECT_EQ(rc().releaseTimer, 0);
    EXPECT_EQ(rc().nextEntrance, 0);
    EXPECT_EQ(rc().entranceCount, 0);
}

TEST_F(ReleaseTest, RateFiftyReleasesOnTheFirstTickThenEvery114) {
    rc().SetEntrance(1, 120, 18);
    rc().releaseTimer = 5000;
    totalToRelease = 3;
    // Cleared so that the counts flag tested below must come from the releases.
    panelDirtyFlags = 0;
    // At rate 50 the interval is 114 ticks: 1, 1 + 114 = 115, 115 + 114 = 229. The next would fall
    // on 343, but the total of 3 is reached and the timer stops at 9999.
    EXPECT_EQ(ReleaseTicks(1000), (std::vector<int>{1, 115, 229}));
    EXPECT_EQ(releasedCount, 3);
    EXPECT_EQ(rc().releaseTimer, 9999);
    EXPECT_NE(panelDirtyFlags & PANEL_COUNTS, 0u);

    ASSERT_EQ(creatureCount, 3);
    for (int i = 0; i < creatureCount; ++i) {
        const TrudClass& creature = *creatureTable[i];
        EXPECT_EQ(creature.state, STATE_FALLER);
        EXPECT_EQ(creature.x, 120);
        EXPECT_EQ(creature.y, 18);
        EXPECT_TRUE(creature.FacesRight());
        EXPECT_EQ(creature.fuse, 0);
    }
}

TEST_F(ReleaseTest, FirstReleaseAfterTheHatchOpensStartsMusicAndResetsTheFrameTime) {
    rc().SetEntrance(1, 120, 18);
    musicState = 1;
    nextFrameTime = 0;
    rc().releaseTimer = 5000;
    plat::headless::AdvanceClock(250);
    rc().Release();
    EXPECT_EQ(musicState, 2);
    EXPECT_EQ(nextFrameTime, plat::GetTickCount() + framePeriod);

    // Later releases leave both alone.
    musicState = 1;
    // 7 is a marker that no clock reading would be expected to give, so a second reset of the
    // frame time would show.
    nextFrameTime = 7;
    // The first release was one tick ago at this point, so the 114th further tick brings exactly
    // the second one.
    ReleaseTicks(114);
    EXPECT_EQ(releasedCount, 2);
    EXPECT_EQ(musicState, 1);
    EXPECT_EQ(nextFrameTime, 7u);
}

TEST_F(ReleaseTest, RateChangeTakesEffectAtOnce) {
    rc().SetEntrance(1, 120, 18);
    // Raised: 60 ticks counted, the new interval is 16, so the next tick releases.
    rc().releaseTimer = 5000;
    ReleaseTicks(61);
    ASSERT_EQ(releasedCount, 1);
    releaseRate = 99;
    EXPECT_EQ(ReleaseTicks(1), (std::vector<int>{1}));

    // Lowered: the wait becomes the new interval of 212 ticks.
    releaseRate = 50;
    ASSERT_TRUE(ReleaseTicks(60).empty());
    releaseRate = 1;
    // The 60 ticks already waited still count, so 152 remain. Another release would need 152 + 212
    // = 364 ticks, more than the 300 run here.
    EXPECT_EQ(ReleaseTicks(300), (std::vector<int>{212 - 60}));
}

TEST_F(ReleaseTest, StoppedTimerReleasesNothing) {
    rc().SetEntrance(1, 120, 18);
    rc().releaseTimer = 9999;
    EXPECT_TRUE(ReleaseTicks(1000).empty());
    EXPECT_EQ(rc().releaseTimer, 9999);
    EXPECT_EQ(creatureCount, 0);
}

TEST_F(ReleaseTest, EntrancesTakeTurnsInNumberOrder) {
    rc().SetEntrance(3, 300, 18);
    rc().SetEntrance(1, 100, 18);
    rc().SetEntrance(2, 200, 18);
    releaseRate = 99;
    rc().releaseTimer = 5000;
    // At rate 99 the interval is 16, so 49 ticks release on 1, 17, 33 and 49: one turn for each of
    // the three entrances and then the first again.
    ReleaseTicks(16 * 3 + 1);
    ASSERT_EQ(creatureCount, 4);
    const int expected[] = {100, 200, 300, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(creatureTable[i]->x, expected[i]) << "release " << i;
    }
    // The index is zero-based: after the fourth release it points at entrance number 2.
    EXPECT_EQ(rc().nextEntrance, 1);
}

// With number 1 unset the entrance count is 0, yet releases go on from the first slot with its
// unset position of -1, -1, and the turn does not move on.
TEST_F(ReleaseTest, NoEntrancePointReleasesAtTheUnsetFirstPoint) {
    rc().SetEntrance(2, 200, 18);   // hidden: number 1 is not set
    releaseRate = 99;
    rc().releaseTimer = 5000;
    ReleaseTicks(17);
    ASSERT_EQ(creatureCount, 2);
    for (int i = 0; i < creatureCount; ++i) {
        EXPECT_EQ(creatureTable[i]->x, -1);
        EXPECT_EQ(creatureTable[i]->y, -1);
    }
    EXPECT_EQ(rc().nextEntrance, 0);
}

TEST_F(ReleaseTest, FullCreatureTableStillCountsTheRelease) {
    rc().SetEntrance(1, 120, 18);
    while (creatureCount < creatureTableSize) {
        const int before = creatureCount;
        rc().releaseTimer = 5000;
        totalToRelease = 100;
        rc().Release();
        // Stops the test when no creature was added, since the loop would otherwise not end.
        ASSERT_EQ(creatureCount, before + 1);
    }
    // Makes the coming release the last one due, so a full table must still bring the count to the
    // total and stop the timer.
    releasedCount = 0;
    totalToRelease = 1;
    rc().releaseTimer = 5000;
    rc().Release();
    EXPECT_EQ(creatureCount, creatureTableSize);
    EXPECT_EQ(releasedCount, 1);
    EXPECT_EQ(rc().releaseTimer, 9999);
}

TEST_F(ReleaseTest, FrameCountersWrapAt384And60) {
    FrameClass counters;
    EXPECT_EQ(counters.animCounter, 1);
    EXPECT_EQ(counters.secondCounter, 1);
    for (int t = 1; t <= 384; ++t) {
        counters.Advance();
        // After tick 59 the counter is 60 and after tick 60 it is 1 again, so it runs from 1 to 60
        // and does not reach 0.
        ASSERT_EQ(counters.secondCounter, t % 60 + 1) << "tick " << t;
        ASSERT_EQ(counters.animCounter, t % 384 + 1) << "tick " << t;
    }
    EXPECT_EQ(counters.animCounter, 1);
}

}  // namespace
