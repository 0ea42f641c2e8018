// Walking, falling, climbing and floating on small hand-made terrain.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/creature_support.h"

namespace {

using creature_test::CreatureTest;
using creature_test::EMPTY;

// A floor under row 100 across the field.
class MoversTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // Paint leaves out its right and lower bounds, so this fills rows 101 to 159 and a
        // creature standing on the floor has y = 100. Tests that need open air paint EMPTY over it
        // first.
        Paint(0, 101, 960, 160);
    }

    // One Walker move: four ticks hold exactly one with animCounter % 4 == 0.
    void Moves(int n) { Ticks(4 * n); }

    // Ticks until the only creature is no longer in `state`; at most `limit`.
    int TicksWhileIn(int state, int limit = 3000) {
        // The count ends when the state changes, when there is no longer a single creature, or at
        // the limit. The limit keeps a state that does not end from hanging the run; the check
        // after the call then reports the wrong state.
        int n = 0;
        while (n < limit && Only() != nullptr && Only()->state == state) {
            Ticks(1);
            ++n;
        }
        return n;
    }
};

// The flags are compared as one whole value, so a stray or lost bit fails the check just as a
// wrong position does.
struct Where {
    int state, x, y, flags;
};

::testing::AssertionResult Is(TrudClass* t, Where w) {
    // Only() can give null, so this test must come before the fields are read. It lets callers
    // pass Only() straight in and get a plain failure instead of a crash.
    if (t == nullptr) {
        return ::testing::AssertionFailure() << "no single creature";
    }
    if (t->state != w.state || t->x != w.x || t->y != w.y || t->flags != w.flags) {
        return ::testing::AssertionFailure()
               << "state " << t->state << " at (" << t->x << ", " << t->y << ") flags " << t->flags
               << ", expected state " << w.state << " at (" << w.x << ", " << w.y << ") flags " << w.flags;
    }
    return ::testing::AssertionSuccess();
}

// Facing left has no bit of its own: a walker that has turned left shows flags 0, or just its
// ability bits.
constexpr int R = CREATURE_FACES_RIGHT;

// ---- Walker --------------------------------------------------------------------

TEST_F(MoversTest, WalkerTurnsAtAWallUnlessItIsAClimber) {
    // One solid column at x = 110, from the top row down to the floor. The walker gets as far as
    // 109, spends one whole move on turning there, and goes back to 108 on the next.
    Paint(110, 0, 111, 101);
    TrudClass* walker = Spawn(STATE_WALKER, R, 105, 100);
    const int id = walker->id;
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 106, 100, R}));
    EXPECT_EQ(Only()->sprite, 159) << "158 + (animCounter mod 32) / 4 at animCounter 4";
    Moves(3);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 109, 100, R}));
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 109, 100, 0})) << "turned in place";
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 108, 100, 0}));

    // This removes the walker but leaves the terrain, so the climber starts right beside the same
    // wall and changes state on its first move.
    EmptyLevelTables();
    Spawn(STATE_WALKER, R | CREATURE_CLIMBER, 109, 100);
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_CLIMBER, 109, 100, R | CREATURE_CLIMBER}));
    EXPECT_NE(Only()->id, id);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(MoversTest, WalkerClimbsASixPixelStepInSixMovesAndTurnsAtSeven) {
    // Standing on this step means y = 94. Five moves raise the walker from 100 to 95 with x held
    // at 109, and the sixth takes it to (110, 94).
    Paint(110, 95, 200, 101);   // rows 95..100: six pixels high
    Spawn(STATE_WALKER, R, 109, 100);
    for (int y = 99; y >= 95; --y) {
        Moves(1);
        EXPECT_TRUE(Is(Only(), {STATE_WALKER, 109, y, R})) << "rises in place";
    }
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 110, 94, R})) << "then steps onto the top";
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 111, 94, R}));

    EmptyLevelTables();
    // Only row 94 is added, because rows 95 to 100 are still solid from the first half. Together
    // they make seven, and the walker turns on its first move without rising at all.
    Paint(110, 94, 200, 95);    // seven pixels high
    Spawn(STATE_WALKER, R, 109, 100);
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 109, 100, 0}));
}

TEST_F(MoversTest, WalkerTurnsRoundAfterAMoveOntoTheTopRow) {
    // The fixture's floor has to go, so that the two thin ledges below are the only ground. The
    // higher one makes the walker stand on row 0, where the move that brings it there also turns
    // it round.
    Paint(0, 0, 960, 160, EMPTY);
    Paint(0, 2, 51, 3);     // ground under row 1 up to x = 50
    Paint(51, 1, 60, 2);    // one pixel higher from x = 51
    Spawn(STATE_WALKER, R, 50, 1);
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 51, 0, 0}));
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 50, 1, 0}));
}

TEST_F(MoversTest, WalkerAtTheFieldEdgeDropsOutAndIsRemovedBelowRow170) {
    struct Case {
        int x, flags, outsideX;
    } cases[] = {{0, 0, -1}, {959, R, 960}};
    for (const Case& c : cases) {
        EmptyLevelTables();
        // The walker's move must fall on the last of its four ticks, or it would already have
        // fallen further than row 101 when checked. One case runs 4 + 69 + 1 = 74 ticks, which is
        // not a multiple of four, so the counter has to be put back for the next.
        ResetReleaseAndFrames();
        plat::headless::ClearPlayedEffects();
        Spawn(STATE_WALKER, c.flags, c.x, 100);
        Moves(1);
        ASSERT_TRUE(Is(Only(), {STATE_FALLER, c.outsideX, 101, c.flags}));
        // The fall is one row a tick, from 101 to 101 + 69 = 170. Row 170 is still allowed; the
        // tick after it removes the creature and plays the effect.
        Ticks(69);   // below the field nothing is solid
        EXPECT_TRUE(Is(Only(), {STATE_FALLER, c.outsideX, 170, c.flags}));
        EXPECT_TRUE(Effects().empty());
        Ticks(1);
        EXPECT_EQ(creatureCount, 0);
        EXPECT_EQ(Effects(), std::vector<int>{5});
    }
}

TEST_F(MoversTest, WalkerTurnsInTheOuterColumnsOfABlockerBoxFacingIntoIt) {
    // Unlike a wall, the box is entered before it turns the walker: the third move both reaches
    // column 120 and clears the facing bit, where a wall would have held it at 119.
    AddArea(AREA_BLOCKER, 120, 90, 129, 100);
    Spawn(STATE_WALKER, R, 117, 100);
    Moves(2);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 119, 100, R}));
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 120, 100, 0}));
    Moves(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 119, 100, 0}));

    // Inside the box facing out of it, nothing turns it.
    EmptyLevelTables();
    Spawn(STATE_WALKER, R, 127, 100);
    Moves(2);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 129, 100, R}));
}

// ---- Faller, Whipper, Floater ---------------------------------------------------------

TEST_F(MoversTest, FallerWalksAfterSeventyFivePixelsAndSplatsAfterMore) {
    // A fall of 75 pixels is the last one survived. The 0 case has ground directly underfoot, so
    // the creature lands on its first tick without moving.
    struct Case {
        int fall, successor;
    } cases[] = {{0, STATE_WALKER}, {1, STATE_WALKER}, {75, STATE_WALKER}, {76, STATE_SPLATTER}};
    for (const Case& c : cases) {
        EmptyLevelTables();
        plat::headless::ClearPlayedEffects();
        Paint(0, 0, 960, 160, EMPTY);
        // The ground is one column wide with its top at 11 + fall. The creature starts at y = 10
        // and so comes to rest at 10 + fall, for example 85 after 75 pixels.
        Paint(300, 11 + c.fall, 301, 160);
        Spawn(STATE_FALLER, R, 300, 10, c.successor == STATE_WALKER ? 10 : 0);
        if (c.fall > 0) {
            Ticks(c.fall - 1);
            EXPECT_TRUE(Is(Only(), {STATE_FALLER, 300, 9 + c.fall, R})) << c.fall;
        }
        Ticks(1);
        EXPECT_TRUE(Is(Only(), {c.successor, 300, 10 + c.fall, R})) << c.fall;
        if (c.successor == STATE_WALKER) {
            // The fuse gains one each tick and is not reset by the change of state. The ground
            // case still takes one tick, hence the max: 10 becomes 11 there, and 85 after a fall
            // of 75.
            EXPECT_EQ(Only()->fuse, 10 + std::max(c.fall, 1)) << "the burning fuse is carried";
            EXPECT_TRUE(Effects().empty());
        } else {
            EXPECT_EQ(Effects(), std::vector<int>{20});
        }
    }
}

TEST_F(MoversTest, FallerFramesAdvanceEveryFourthTickAndWrap) {
    Paint(0, 0, 960, 160, EMPTY);
    Spawn(STATE_FALLER, R, 300, 10);
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        Ticks(4);
        frames.push_back(Only()->sprite);
    }
    EXPECT_EQ(frames, (std::vector<int>{167, 168, 169, 166, 167}));
}

TEST_F(MoversTest, FloaterOpensAfterSixteenPixelsOnePixelLowerAndLandsAsAWalker) {
    Paint(0, 0, 960, 160, EMPTY);
    // The landing row is 149, which is 139 pixels below the start and well past the 75 that a
    // plain faller survives.
    Paint(300, 150, 301, 160);
    const int flags = R | CREATURE_FLOATER;
    Spawn(STATE_FALLER, flags, 300, 10);
    Ticks(15);
    EXPECT_TRUE(Is(Only(), {STATE_FALLER, 300, 25, flags}));
    Ticks(1);
    // Sixteen ticks of falling alone would give y = 26; the change of state adds one more row,
    // which makes 27.
    EXPECT_TRUE(Is(Only(), {STATE_WHIPPER, 300, 27, flags}));
    Ticks(16);   // eight pixels in sixteen ticks
    EXPECT_TRUE(Is(Only(), {STATE_WHIPPER, 300, 35, flags}));
    Ticks(1);
    EXPECT_TRUE(Is(Only(), {STATE_FLOATER, 300, 35, flags}));

    TicksWhileIn(STATE_FLOATER);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 300, 149, flags})) << "no splat whatever the height";
    EXPECT_TRUE(Effects().empty());
}

TEST_F(MoversTest, FloaterSwingsItsFrameAndSinksEveryFourthTick) {
    Paint(0, 0, 960, 160, EMPTY);
    Spawn(STATE_FLOATER, R | CREATURE_FLOATER, 300, 10);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        Ticks(4);
        frames.push_back(Only()->sprite);
    }
    // The frames swing between 190 and 193 and back instead of wrapping as the faller's do. The 32
    // ticks also sink it by 32 / 4 = 8 pixels, from 10 to 18.
    EXPECT_EQ(frames, (std::vector<int>{191, 192, 193, 192, 191, 190, 191, 192}));
    EXPECT_EQ(Only()->y, 18);
}

TEST_F(MoversTest, UmbrellaOverWaterOnGroundDrownsWithoutLanding) {
    AddArea(AREA_WATER, 290, 101, 310, 110);
    for (int state : {STATE_WHIPPER, STATE_FLOATER}) {
        // This clears the creatures but keeps the water area, which both states need. The floor at
        // row 101 lies under the water too, so the test shows that drowning is chosen before
        // landing.
        ClearCreatures();
        plat::headless::ClearPlayedEffects();
        Spawn(state, R | CREATURE_FLOATER, 300, 100);
        Ticks(1);
        EXPECT_TRUE(Is(Only(), {STATE_DROWNER, 300, 101, R | CREATURE_FLOATER})) << state;
        EXPECT_EQ(Effects(), std::vector<int>{10}) << state;
    }
}

TEST_F(MoversTest, FallingCreaturesReactToWhatIsUnderTheirFeet) {
    Paint(0, 0, 960, 160, EMPTY);
    AddArea(AREA_WATER, 100, 40, 110, 50);
    AddArea(2, 200, 40, 210, 50);   // exit
    struct Case {
        int state, x, y, successor, successorY;
    } cases[] = {
        {STATE_FALLER, 105, 30, STATE_DROWNER, 40},
        {STATE_FALLER, 205, 30, STATE_FINISHER, 39},
        {STATE_WHIPPER, 105, 36, STATE_DROWNER, 40},
        {STATE_FLOATER, 205, 30, STATE_FINISHER, 39},
    };
    // A drowner ends on the first water row, 40, while a finisher stays one row above the exit's
    // top, at 39. The whipper starts at 36 because it sinks a pixel every two ticks and opens
    // fully after sixteen; from row 30 it would be a floater before it reached the water.
    for (const Case& c : cases) {
        ClearCreatures();
        ResetReleaseAndFrames();
        Spawn(c.state, R, c.x, c.y);
        TicksWhileIn(c.state, 100);
        EXPECT_TRUE(Is(Only(), {c.successor, c.x, c.successorY, R})) << c.state << " at " << c.x;
    }
}

// ---- Climber and Hopper ------------------------------------------------------------

TEST_F(MoversTest, ClimberRisesFourPixelsEveryThirtyTwoTicksAndHopsOverTheTop) {
    Paint(101, 60, 111, 101);   // a wall right of x = 100, its top at row 60
    const int flags = R | CREATURE_CLIMBER;
    Spawn(STATE_CLIMBER, flags, 100, 100);
    // Each round of 32 ticks has a still half and a climbing half: sixteen ticks at 100, then four
    // pixels up to 96.
    Ticks(16);
    EXPECT_TRUE(Is(Only(), {STATE_CLIMBER, 100, 100, flags}));
    Ticks(1);
    EXPECT_TRUE(Is(Only(), {STATE_CLIMBER, 100, 99, flags}));
    Ticks(15);
    EXPECT_TRUE(Is(Only(), {STATE_CLIMBER, 100, 96, flags}));

    TicksWhileIn(STATE_CLIMBER);
    // The change moves the creature one column onto the wall and to row 59, just above the top at
    // 60. It stays there for 32 ticks and walks on the next.
    EXPECT_TRUE(Is(Only(), {STATE_HOPPER, 101, 59, flags}));
    Ticks(32);
    EXPECT_TRUE(Is(Only(), {STATE_HOPPER, 101, 59, flags}));
    EXPECT_EQ(Only()->sprite, 185);
    Ticks(1);
    EXPECT_TRUE(Is(Only(), {STATE_WALKER, 101, 59, flags}));
}

TEST_F(MoversTest, ClimberFallsBackTurnedAwayFromItsWall) {
    // In the last two cases the fall starts seven rows below what stops the head: 80 + 7 = 87
    // under the ceiling, and 0 + 7 = 7 at the top of the field.
    struct Case {
        const char* what;
        int wallTop;
        int notchY, ceilingY;   // -1: none
        int fallY;
    } cases[] = {
        {"a notch in the wall", 20, 99, -1, 100},
        {"terrain over its head", 20, -1, 80, 87},
        {"the top of the field", 0, -1, -1, 7},
    };
    for (const Case& c : cases) {
        EmptyLevelTables();
        ResetReleaseAndFrames();
        // Wipes the previous case's wall, notch and ceiling but stops at row 100, so the floor
        // stays.
        Paint(0, 0, 960, 101, EMPTY);
        Paint(101, c.wallTop, 111, 101);
        if (c.notchY >= 0) {
            Paint(101, c.notchY, 102, c.notchY + 1, EMPTY);
        }
        if (c.ceilingY >= 0) {
            Paint(100, c.ceilingY, 101, c.ceilingY + 1);
        }
        Spawn(STATE_CLIMBER, R | CREATURE_CLIMBER, 100, 100);
        TicksWhileIn(STATE_CLIMBER);
        EXPECT_TRUE(Is(Only(), {STATE_FALLER, 100, c.fallY, CREATURE_CLIMBER})) << c.what;
    }

    // Facing left, the wall is on the left.
    EmptyLevelTables();
    Paint(0, 0, 960, 101, EMPTY);
    Paint(90, 20, 100, 101);
    Paint(99, 99, 100, 100, EMPTY);
    Spawn(STATE_CLIMBER, CREATURE_CLIMBER, 100, 100);
    // Seventeen is the tick of the first pixel gained, so the climber meets the notch at row 99 at
    // once and is back at 100, now facing right.
    EXPECT_EQ(TicksWhileIn(STATE_CLIMBER), 17);
    EXPECT_TRUE(Is(Only(), {STATE_FALLER, 100, 100, R | CREATURE_CLIMBER}));
}

// ---- fuses ------------------------------------------------------------------------

TEST_F(MoversTest, ABurntOutFuseMakesGroundCreaturesScreamAndAirborneOnesExplode) {
    // With no ground at all, the airborne creatures cannot land during the two ticks and change
    // state for another reason than the fuse.
    Paint(0, 0, 960, 160, EMPTY);
    struct Case {
        int state, flags, successor, successorX;
    } cases[] = {
        {STATE_WALKER, R, STATE_SCREAMER, 500},
        {STATE_CLIMBER, R, STATE_SCREAMER, 501},   // off the wall first
        {STATE_CLIMBER, 0, STATE_SCREAMER, 499},
        {STATE_HOPPER, R, STATE_SCREAMER, 500},
        {STATE_FALLER, R, STATE_EXPLODER, 500},
        {STATE_WHIPPER, R, STATE_EXPLODER, 500},
        {STATE_FLOATER, R, STATE_EXPLODER, 500},
    };
    for (const Case& c : cases) {
        EmptyLevelTables();
        ResetReleaseAndFrames();   // animCounter 1: Walkers do not move on this tick
        // The fuse starts at 299 so that the first tick brings it to 300, which still burns, and
        // the second ends it. The creature keeps its id through the change, so it is converted and
        // not replaced.
        TrudClass* t = Spawn(c.state, c.flags, 500, 80, 299);
        const int id = t->id;
        Ticks(1);
        EXPECT_EQ(Only()->state, c.state) << "fuse 300 still burns";
        EXPECT_EQ(Only()->fuse, 300);
        Ticks(1);
        ASSERT_NE(Only(), nullptr) << c.state;
        EXPECT_EQ(Only()->state, c.successor) << c.state;
        EXPECT_EQ(Only()->x, c.successorX) << c.state;
        EXPECT_EQ(Only()->id, id) << c.state;
    }
}

}  // namespace
