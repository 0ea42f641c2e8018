// The Digger, Miner and Basher on a small hand-made field with simple cut
// shapes: when they cut, stop, fall and turn back, and that terrain, field
// and minimap agree after a cut.
#include <gtest/gtest.h>

#include <string>

#include "creatures/basher_class.h"
#include "creatures/digger_class.h"
#include "creatures/miner_class.h"
#include "tests/creature_support.h"
#include "tests/sim_support.h"

namespace {

using creature_test::EMPTY;
using creature_test::ROCK;

constexpr uint8_t MARKED = 249;

class CutterTest : public creature_test::CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // Digger: 7 x 3 of the empty colour, hot (3, 2): columns x - 3 .. x + 3,
        // rows y - 2 .. y.
        Shape(61, 0, 0, 7, 3, 3, 2);
        // Basher: the four stamps of a stroke, 10 rows, hot (1, 9), reaching
        // from x - 1 to x + 3, 5, 7, 9.
        for (int i = 0; i < 4; ++i) {
            Shape(63 + i, 20 * i, 10, 5 + 2 * i, 10, 1, 9);
        }
        // Miner: x - 1 .. x + 2 and x - 1 .. x + 5 over rows y - 9 .. y.
        Shape(67, 0, 30, 4, 10, 1, 9);
        Shape(68, 10, 30, 7, 10, 1, 9);
        reader_test::Fill(minimapSurface, 102, 22, MARKED);
    }

    void Shape(int frame, int left, int top, int w, int h, int hotX, int hotY) {
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                reader_test::Put(spriteSheet, x, y, EMPTY);
            }
        }
        spriteFrames[frame] = SpriteFrame{hotX, hotY, left, top, left + w, top + h};
    }

    // Everything back to an empty field with no creatures, areas or effects.
    void Clean() {
        EmptyLevelTables();
        removalMarker = 0;
        Paint(0, 0, 960, 160, EMPTY);
        plat::headless::ClearPlayedEffects();
    }

    reader_test::Image Terrain() { return reader_test::Capture(terrainSurface); }
    reader_test::Image Field() { return reader_test::Capture(fieldSurface); }
    uint8_t MinimapAt(int x, int y) { return reader_test::Capture(minimapSurface).at(x, y); }
};

// Steel anywhere in the seven pixels under the feet stops a Digger on its
// next tick with effect 4 and before it cuts, also right after the skill
// (which looks only under the feet); steel one column further out does not.
TEST_F(CutterTest, DiggerStopsAtSteelUnderAnyOfItsSevenProbePoints) {
    for (int k = -4; k <= 4; ++k) {
        SCOPED_TRACE("steel at column x + " + std::to_string(k));
        Clean();
        Paint(0, 51, 960, 160);
        AddArea(4, 100 + k, 51, 100 + k, 51);
        ASSERT_NE(Spawn(STATE_WALKER, CREATURE_FACES_RIGHT, 100, 50), nullptr);
        selectedButton = 7;
        removalMarker = 0;
        ASSERT_EQ(creatureTable[0]->AssignSkill(0), k == 0 ? 0 : 1);
        if (k == 0) {
            EXPECT_EQ(Effects(), std::vector<int>{4});
            continue;
        }
        RemoveCreature(0);
        ASSERT_EQ(Only()->state, STATE_DIGGER);

        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        if (k >= -3 && k <= 3) {
            EXPECT_EQ(Only()->state, STATE_WALKER);
            EXPECT_EQ(Only()->y, 50);
            EXPECT_EQ(Effects(), std::vector<int>{4});
            EXPECT_EQ(Terrain().at(100, 51), ROCK);
        } else {
            EXPECT_EQ(Only()->state, STATE_DIGGER);
            EXPECT_EQ(Only()->y, 51);
            EXPECT_TRUE(Effects().empty());
        }
    }
}

// A floor one pixel thick: the first cut sinks the Digger into it and
// clears it; on the next tick nothing is under the feet and it becomes a
// Faller where it stands.
TEST_F(CutterTest, DiggerThroughTheFloorFallsInPlace) {
    Paint(0, 51, 960, 52);
    Spawn(STATE_DIGGER, 0, 100, 50);
    Ticks(1);
    ASSERT_EQ(Only()->state, STATE_DIGGER);
    EXPECT_EQ(Only()->y, 51);
    reader_test::Image t = Terrain();
    for (int x = 97; x <= 103; ++x) EXPECT_EQ(t.at(x, 51), EMPTY) << x;
    EXPECT_EQ(t.at(96, 51), ROCK);
    EXPECT_EQ(t.at(104, 51), ROCK);

    Ticks(1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->state, STATE_FALLER);
    EXPECT_EQ(Only()->x, 100);
    EXPECT_EQ(Only()->y, 51);
}

// Over an exit the Digger cuts once more a pixel lower and is saved.
TEST_F(CutterTest, DiggerOverAnExitCutsOneShapeLowerAndFinishes) {
    Paint(0, 51, 960, 160);
    AddArea(2, 90, 51, 110, 70);
    Spawn(STATE_DIGGER, 0, 100, 50);
    Ticks(1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->state, STATE_FINISHER);
    EXPECT_EQ(Only()->y, 51);
    reader_test::Image t = Terrain();
    for (int x = 97; x <= 103; ++x) {
        EXPECT_EQ(t.at(x, 52), EMPTY) << x;
        EXPECT_EQ(t.at(x, 53), ROCK) << x;
    }
}

// Each cutter in rock, facing either way: after its first cuts the terrain
// has exactly the shape's hole (mirrored facing left), the field shows the
// same, and the minimap dot at the creature has gone.
TEST_F(CutterTest, CutsReachTerrainFieldAndMinimapAlike) {
    struct Case {
        int state;
        bool right;
        int ticks;
        int left, rightCol, top, bottom;   // the hole, inclusive
        int y;                             // where the creature cut
    } cases[] = {
        {STATE_DIGGER, true, 1, 97, 103, 49, 51, 51},
        {STATE_BASHER, true, 21, 99, 109, 41, 50, 50},
        {STATE_BASHER, false, 21, 91, 101, 41, 50, 50},
        {STATE_MINER, true, 9, 99, 105, 41, 50, 50},
        {STATE_MINER, false, 9, 95, 101, 41, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.right ? " right" : " left"));
        Clean();
        reader_test::Fill(minimapSurface, 102, 22, MARKED);
        Paint(0, 20, 960, 160);
        Spawn(c.state, c.right ? CREATURE_FACES_RIGHT : 0, 100, 50);
        Ticks(c.ticks);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, c.state);
        reader_test::Image t = Terrain();
        EXPECT_EQ(t.pixels, Field().pixels);
        for (int y = c.top - 1; y <= c.bottom + 1; ++y) {
            for (int x = c.left - 1; x <= c.rightCol + 1; ++x) {
                const bool inside = x >= c.left && x <= c.rightCol && y >= c.top && y <= c.bottom;
                ASSERT_EQ(t.at(x, y), inside ? EMPTY : ROCK) << x << ", " << y;
            }
        }
        EXPECT_EQ(MinimapAt(100 / 10 + 3, c.y / 8 + 1), EMPTY);
        EXPECT_EQ(MinimapAt(100 / 10 + 4, c.y / 8 + 1), MARKED);
    }
}

// The first stroke cuts without looking; on open ground the check of the
// second stroke (tick 73) finds nothing to bash and makes a Walker, silently.
TEST_F(CutterTest, BasherWithNothingAheadStopsAtItsSecondStroke) {
    Paint(0, 51, 960, 160);
    Spawn(STATE_BASHER, CREATURE_FACES_RIGHT, 100, 50);
    Ticks(72);
    ASSERT_EQ(Only()->state, STATE_BASHER);
    EXPECT_EQ(Only()->x, 105);
    Ticks(1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->state, STATE_WALKER);
    EXPECT_EQ(Only()->x, 105);
    EXPECT_EQ(Only()->y, 50);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Terrain().at(105, 51), ROCK);
}

// A wall of rock ahead keeps it bashing through the second stroke; steel
// seen by a later check stops it with effect 4.
TEST_F(CutterTest, BasherKeepsBashingRockAndStopsAtSteel) {
    Paint(0, 51, 960, 160);
    Paint(103, 30, 200, 51);
    AddArea(4, 150, 30, 200, 50);
    Spawn(STATE_BASHER, CREATURE_FACES_RIGHT, 100, 50);
    int stoppedAt = -1;
    for (int t = 0; t < 128 * 10 && stoppedAt < 0; ++t) {
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        if (Only()->state != STATE_BASHER) stoppedAt = Only()->x;
    }
    ASSERT_EQ(Only()->state, STATE_WALKER);
    // The check at x reaches x + 7: the last stroke began at 140 + 5 = 145 > 142.
    EXPECT_GE(stoppedAt, 143);
    EXPECT_LE(stoppedAt, 149);
    EXPECT_EQ(Effects(), std::vector<int>{4});
    EXPECT_EQ(Terrain().pixels, Field().pixels);
}

// Ground that falls away one pixel per column is followed; a column whose
// ground lies two pixels down or more (no ground within the step) is a drop.
TEST_F(CutterTest, BasherSinksWithFallingGroundAndFallsAtAGap) {
    Paint(0, 51, 101, 160);
    for (int x = 101; x <= 105; ++x) Paint(x, 51 + (x - 100), x + 1, 160);
    Paint(106, 56, 960, 160);
    Spawn(STATE_BASHER, CREATURE_FACES_RIGHT, 100, 50);
    Ticks(61);
    ASSERT_EQ(Only()->state, STATE_BASHER);
    EXPECT_EQ(Only()->x, 105);
    EXPECT_EQ(Only()->y, 55);

    for (int facing : {CREATURE_FACES_RIGHT, 0}) {
        Clean();
        Paint(98, 51, 103, 160);   // ground from 98 to 102 only
        Spawn(STATE_BASHER, facing, 100, 50);
        Ticks(1);
        ASSERT_EQ(Only()->state, STATE_BASHER);
        Ticks(60);   // advances to 105 or 95, past the edge
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_BASHER);
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_FALLER);
        EXPECT_EQ(Only()->x, facing ? 106 : 94);
        EXPECT_EQ(Only()->y, 50);
    }
}

// A one-way area lets through a creature facing its way and stops one
// facing against it with effect 17; steel stops either with effect 4.
// The Basher is taken to its second stroke's check, the Miner to its
// check at tick 37 (both at points in the rock).
TEST_F(CutterTest, OneWayAndSteelAtTheChecks) {
    struct Case {
        int state, areaType;
        bool right;
        int effect;   // 0: goes on
    } cases[] = {
        {STATE_BASHER, 5, false, 0}, {STATE_BASHER, 5, true, 17},
        {STATE_BASHER, 6, true, 0},  {STATE_BASHER, 6, false, 17},
        {STATE_BASHER, 4, true, 4},  {STATE_MINER, 5, false, 0},
        {STATE_MINER, 5, true, 17},  {STATE_MINER, 6, true, 0},
        {STATE_MINER, 6, false, 17}, {STATE_MINER, 4, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " area " + std::to_string(c.areaType) +
                     (c.right ? " right" : " left"));
        Clean();
        Paint(0, 20, 960, 160);
        AddArea(c.areaType, 0, 0, 959, 159);
        TrudClass* t = Spawn(c.state, c.right ? CREATURE_FACES_RIGHT : 0, 100, 50);
        if (c.state == STATE_BASHER) {
            auto* b = static_cast<BasherClass*>(t);
            b->counter = 72;
            b->extra = 0;
        } else {
            static_cast<MinerClass*>(t)->counter = 36;
        }
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        if (c.effect == 0) {
            EXPECT_EQ(Only()->state, c.state);
            EXPECT_TRUE(Effects().empty());
        } else {
            EXPECT_EQ(Only()->state, STATE_WALKER);
            EXPECT_EQ(Only()->x, 100);
            EXPECT_EQ(Effects(), std::vector<int>{c.effect});
        }
    }
}

// A new Miner does not look under its feet in its first cycle; its first
// check is at tick 37, two ahead and two down, and finding that empty it
// falls from two columns ahead.
TEST_F(CutterTest, MinersFirstCheckIsTwoAheadAndTwoDown) {
    for (int facing : {CREATURE_FACES_RIGHT, 0}) {
        Clean();
        Paint(0, 51, 960, 53);
        const int ahead = facing ? 102 : 98;
        Paint(ahead, 52, ahead + 1, 53, EMPTY);
        Spawn(STATE_MINER, facing, 100, 50);
        Ticks(36);
        ASSERT_EQ(Only()->state, STATE_MINER);
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_FALLER);
        EXPECT_EQ(Only()->x, ahead);
        EXPECT_EQ(Only()->y, 50);
    }
}

// A whole cycle in solid ground: the Miner steps 4 on and 2 down, and from
// then on also checks under its feet at the start of each cycle.
TEST_F(CutterTest, MinerStepsDownItsSlopeEachCycleAndChecksUnderItsFeet) {
    Paint(0, 20, 960, 160);
    Spawn(STATE_MINER, CREATURE_FACES_RIGHT, 100, 50);
    Ticks(96);
    ASSERT_EQ(Only()->state, STATE_MINER);
    EXPECT_EQ(Only()->x, 100);
    // Take the ground away under where it will stand.
    Paint(104, 53, 105, 54, EMPTY);
    Ticks(1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->state, STATE_FALLER);
    EXPECT_EQ(Only()->x, 104);
    EXPECT_EQ(Only()->y, 52);
}

// A fuse that runs out makes a Screamer where the cutter stands.
TEST_F(CutterTest, RunOutFuseMakesAScreamer) {
    for (int state : {STATE_DIGGER, STATE_MINER, STATE_BASHER}) {
        Clean();
        Paint(0, 51, 960, 160);
        Spawn(state, CREATURE_FACES_RIGHT, 100, 50, 300);
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_SCREAMER) << state;
        EXPECT_EQ(Only()->x, 100);
        EXPECT_EQ(Only()->y, 50);
        EXPECT_EQ(Terrain().at(100, 51), ROCK) << state;
    }
}

// With the real cut shapes, on a floor of earth (top row 60) over steel
// (from row 130) with a mound (x 180..300, rows 20..59): the creature lands
// at (100, 59) and walks right; a click gives it the skill.
class CutterRun : public sim_test::SimTest {
protected:
    sim_test::RunResult RunWith(int key, int frame, int x, long frames) {
        WriteLevel(sim_test::Level("rect 10 60 949 159\nrect 180 20 300 59\n"
                                   "steel 60 130 949 159\nentrance 80 0 1\n",
                                   1, 50, "2:00", "basher 5 miner 5 digger 5"));
        const std::string at = std::to_string(x) + " 54\n";
        return Run("0 key " + std::to_string(key) + "\n" + std::to_string(frame - 4) + " mouse " +
                       at + std::to_string(frame) + " click " + at,
                   frames);
    }
    // The creature's state, x and y on the first frame it is in `state`
    // after having been in `after`.
    std::vector<long long> FirstIn(const sim_test::RunResult& run, long long after, long long state) {
        bool seen = false;
        for (const sim_test::Json& entry : run.trace) {
            const sim_test::Json* c = sim_test::CreatureById(entry, 1);
            if (c == nullptr) continue;
            seen = seen || (*c)["state"].Int() == after;
            if (seen && (*c)["state"].Int() == state) return {(*c)["x"].Int(), (*c)["y"].Int()};
        }
        return {};
    }
};

// The Digger sinks a pixel every 32 ticks and stops as a Walker with effect
// 4 as soon as the steel lies under its feet.
TEST_F(CutterRun, DiggerDigsDownToTheSteel) {
    sim_test::RunResult run = RunWith(8, 300, 125, 2600);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sim_test::StatesOf(run.trace, 1),
              (std::vector<long long>{STATE_FALLER, STATE_WALKER, STATE_DIGGER, STATE_WALKER}));
    EXPECT_EQ(FirstIn(run, STATE_DIGGER, STATE_WALKER), (std::vector<long long>{125, 129}));
    EXPECT_TRUE(sim_test::Contains(sim_test::Effects(run.dump), 4));
    EXPECT_EQ(run.dump["stock"][7].Int(), 4);
}

// The Basher tunnels through the mound and walks on when the check of a
// stroke finds it cut through, without an effect.
TEST_F(CutterRun, BasherTunnelsThroughTheMound) {
    sim_test::RunResult run = RunWith(6, 480, 170, 2300);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sim_test::StatesOf(run.trace, 1),
              (std::vector<long long>{STATE_FALLER, STATE_WALKER, STATE_BASHER, STATE_WALKER}));
    EXPECT_EQ(FirstIn(run, STATE_BASHER, STATE_WALKER), (std::vector<long long>{300, 59}));
    const std::vector<long long> effects = sim_test::Effects(run.dump);
    EXPECT_FALSE(sim_test::Contains(effects, 4));
    EXPECT_FALSE(sim_test::Contains(effects, 17));
    const sim_test::Json& last = run.trace.back();
    EXPECT_GT((*sim_test::CreatureById(last, 1))["x"].Int(), 300);
}

}  // namespace
