// Building stairs, shrugging and blocking: act loops on hand-made terrain,
// and scripted runs of small compiled levels through the headless runner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "creatures/blocker_class.h"
#include "tests/creature_support.h"
#include "tests/sim_support.h"

namespace {

using creature_test::CreatureTest;
using creature_test::EMPTY;

constexpr int R = CREATURE_FACES_RIGHT;
constexpr uint8_t PLAIN_BRICK = 201;
constexpr uint8_t LAST_BRICK = 202;

// A floor under row 100 across the field, and brick shapes of 6 x 1 in two
// colours of their own, so that each brick can be told apart in the terrain.
class BuildersTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        Paint(0, 101, 960, 160);
        FillSheet(10, 0, 16, 1, PLAIN_BRICK);
        FillSheet(10, 1, 16, 2, LAST_BRICK);
        spriteFrames[69] = SpriteFrame{0, 0, 10, 0, 16, 1};
        spriteFrames[70] = SpriteFrame{0, 0, 10, 1, 16, 2};
    }

    void FillSheet(int x1, int y1, int x2, int y2, uint8_t colour) {
        plat::SurfaceDesc desc{};
        desc.size = 108;
        ASSERT_EQ(plat::SurfaceLock(spriteSheet, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                desc.pixels[static_cast<size_t>(y) * desc.pitch + x] = colour;
            }
        }
        plat::SurfaceUnlock(spriteSheet);
    }

    static uint8_t Pixel(plat::Surface* surface, int x, int y) {
        plat::SurfaceDesc desc{};
        desc.size = 108;
        if (plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT) != plat::DD_OK) {
            ADD_FAILURE() << "cannot lock";
            return 0;
        }
        const uint8_t value = desc.pixels[static_cast<size_t>(y) * desc.pitch + x];
        plat::SurfaceUnlock(surface);
        return value;
    }

    int CountEffect(int effect) {
        std::vector<int> e = Effects();
        return static_cast<int>(std::count(e.begin(), e.end(), effect));
    }

    TrudClass* WithId(int id) {
        for (int i = 0; i < creatureCount; ++i) {
            if (creatureTable[i]->id == id) return creatureTable[i];
        }
        return nullptr;
    }

    // The blocker box of the Blocker with the id, or nullptr.
    const TriggerArea* BoxOf(int id) {
        for (int i = 0; i < areaCount; ++i) {
            if (areaTable[i]->type == AREA_BLOCKER && areaTable[i]->objectIndex == id) {
                return areaTable[i];
            }
        }
        return nullptr;
    }
};

::testing::AssertionResult Is(TrudClass* t, int state, int x, int y, int flags) {
    if (t == nullptr) {
        return ::testing::AssertionFailure() << "no such creature";
    }
    if (t->state != state || t->x != x || t->y != y || t->flags != flags) {
        return ::testing::AssertionFailure()
               << "state " << t->state << " at (" << t->x << ", " << t->y << ") flags " << t->flags
               << ", expected state " << state << " at (" << x << ", " << y << ") flags " << flags;
    }
    return ::testing::AssertionSuccess();
}

// ---- Builder ---------------------------------------------------------------------

// Brick n lands on tick 40 + 64 (n - 1) in the terrain only, one row higher
// and two columns further on than the one before; the last three are the
// warning bricks with their sound. A Shrugger follows on tick 769 and walks
// on after 64 ticks.
TEST_F(BuildersTest, BuilderLaysTwelveBricksOnScheduleThenShrugsAndWalks) {
    for (int flags : {R, 0}) {
        SCOPED_TRACE(flags == R ? "facing right" : "facing left");
        ClearCreatures();
        plat::headless::ClearPlayedEffects();
        const int x0 = flags == R ? 100 : 500;
        const int d = flags == R ? 1 : -1;
        TrudClass* builder = Spawn(STATE_BUILDER, flags, x0, 100);
        ASSERT_NE(builder, nullptr);
        const int id = builder->id;

        int tick = 0;
        for (int n = 1; n <= 12; ++n) {
            const int bx = x0 + 2 * (n - 1) * d;
            const int by = 100 - (n - 1);
            const int first = flags == R ? bx + 1 : bx - 6;   // leftmost column of the brick
            const int layTick = 40 + 64 * (n - 1);
            Ticks(layTick - 1 - tick);
            ASSERT_TRUE(Is(Only(), STATE_BUILDER, bx, by, flags)) << "before brick " << n;
            EXPECT_EQ(Pixel(terrainSurface, first, by), EMPTY) << "brick " << n << " too early";
            Ticks(1);
            tick = layTick;
            const uint8_t colour = n <= 9 ? PLAIN_BRICK : LAST_BRICK;
            EXPECT_EQ(Pixel(terrainSurface, first, by), colour) << "brick " << n;
            EXPECT_EQ(Pixel(terrainSurface, first + 5, by), colour) << "brick " << n;
            EXPECT_EQ(Pixel(terrainSurface, first - 1, by), EMPTY) << "brick " << n;
            EXPECT_EQ(Pixel(terrainSurface, first + 6, by), EMPTY) << "brick " << n;
            EXPECT_EQ(Pixel(fieldSurface, first, by), EMPTY) << "brick " << n << " drawn into the field";
            EXPECT_EQ(Pixel(minimapSurface, bx / 10 + 3, by / 8 + 1), 249) << "brick " << n;
            EXPECT_EQ(CountEffect(23), std::max(0, n - 9)) << "brick " << n;
        }

        Ticks(768 - tick);
        ASSERT_TRUE(Is(Only(), STATE_BUILDER, x0 + 22 * d, 89, flags));
        Ticks(1);
        ASSERT_TRUE(Is(Only(), STATE_SHRUGGER, x0 + 24 * d, 88, flags));
        EXPECT_EQ(Only()->id, id);
        Ticks(64);
        ASSERT_TRUE(Is(Only(), STATE_SHRUGGER, x0 + 24 * d, 88, flags));
        EXPECT_EQ(Only()->sprite, 303);
        Ticks(1);
        ASSERT_TRUE(Is(Only(), STATE_WALKER, x0 + 24 * d, 88, flags));
        EXPECT_EQ(Only()->id, id);
    }
}

// Where the stair ends early: the Builder turns round on the step of its
// climb that finds terrain ahead at its feet or head, the top ten rows, or
// a side edge of the field, after laying that cycle's brick.
TEST_F(BuildersTest, BuilderTurnsRoundWhereTheStairCannotGoOn) {
    struct Case {
        const char* what;
        int flags, x, y;
        int paint[4];       // solid rectangle [x1, x2) x [y1, y2); empty when x1 == x2
        int tick;           // the tick of the turn
        int endX, endY;
    } cases[] = {
        // Solid two columns ahead at the new foot row: turns on the first step.
        {"terrain ahead at the feet", R, 100, 100, {102, 0, 103, 100}, 65, 101, 99},
        {"terrain ahead at the feet, left", 0, 300, 100, {298, 0, 299, 100}, 65, 299, 99},
        // Three columns ahead at head height turns on the second step, two
        // columns ahead on the first.
        {"terrain ahead at head height", R, 100, 100, {103, 80, 104, 93}, 65, 102, 99},
        {"terrain ahead at head height, left", 0, 300, 100, {290, 80, 299, 93}, 65, 299, 99},
        // The third climb takes it to row 9.
        {"the top ten rows", R, 100, 12, {90, 13, 120, 14}, 193, 105, 9},
        {"the left edge", 0, 3, 100, {0, 0, 0, 0}, 129, 0, 98},
        {"the right edge", R, 956, 100, {0, 0, 0, 0}, 129, 959, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCreatures();
        Paint(0, 0, 960, 101, EMPTY);
        if (c.paint[0] != c.paint[2]) {
            Paint(c.paint[0], c.paint[1], c.paint[2], c.paint[3]);
        }
        TrudClass* builder = Spawn(STATE_BUILDER, c.flags, c.x, c.y);
        ASSERT_NE(builder, nullptr);
        const int id = builder->id;
        Ticks(c.tick - 1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_BUILDER);
        Ticks(1);
        EXPECT_TRUE(Is(Only(), STATE_WALKER, c.endX, c.endY, c.flags ^ R));
        EXPECT_EQ(Only()->id, id);
        // The brick of the last cycle was laid.
        const int bricks = (c.tick - 1) / 64;
        const int lastX = c.x + 2 * (bricks - 1) * (c.flags == R ? 1 : -1);
        const int lastY = c.y - (bricks - 1);
        const int first = c.flags == R ? lastX + 1 : std::max(0, lastX - 6);
        EXPECT_EQ(Pixel(terrainSurface, first, lastY), PLAIN_BRICK);
        // Nothing above it.
        EXPECT_EQ(Pixel(terrainSurface, first, lastY - 1), EMPTY);
    }
}

// React runs on the second step of a climb only; an exit there saves the
// Builder, even on its twelfth climb, with no Shrugger after it.
TEST_F(BuildersTest, BuilderReachingAnExitOnItsSecondStepFinishes) {
    struct Case {
        const char* what;
        int area[4];
        int tick;       // when it leaves the Builder state
        int state;      // and what it becomes
        int saved;
    } cases[] = {
        {"exit ahead of the second step", {103, 90, 103, 99}, 65, STATE_FINISHER, 1},
        {"exit ahead of the first step only", {102, 99, 102, 99}, 769, STATE_SHRUGGER, 0},
        {"exit ahead of the twelfth climb's second step", {125, 88, 125, 88}, 769, STATE_FINISHER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCreatures();
        while (areaCount > 0) RemoveArea(0);
        savedCount = 0;
        AddArea(AREA_EXIT, c.area[0], c.area[1], c.area[2], c.area[3]);
        ASSERT_NE(Spawn(STATE_BUILDER, R, 100, 100), nullptr);
        Ticks(c.tick - 1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, STATE_BUILDER);
        Ticks(1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->state, c.state);
        EXPECT_EQ(savedCount, c.saved);
    }
}

// A burning fuse runs out in each of the three behaviours: a Screamer at
// the same place, and a Blocker's box goes with it.
TEST_F(BuildersTest, FuseRunningOutMakesAScreamerInPlace) {
    for (int state : {STATE_BUILDER, STATE_SHRUGGER, STATE_BLOCKER}) {
        SCOPED_TRACE(state);
        ClearCreatures();
        TrudClass* t = Spawn(state, R, 200, 100, 299);
        ASSERT_NE(t, nullptr);
        const int id = t->id;
        Ticks(1);
        ASSERT_TRUE(Is(Only(), state, 200, 100, R));
        Ticks(1);
        ASSERT_TRUE(Is(Only(), STATE_SCREAMER, 200, 100, R));
        EXPECT_EQ(Only()->id, id);
        EXPECT_EQ(areaCount, 0);
    }
}

// ---- Blocker -------------------------------------------------------------------

TEST_F(BuildersTest, BlockerBoxIsMadeAndRemovedWithItsBlocker) {
    AddArea(AREA_STEEL, 0, 0, 5, 5, 0);
    TrudClass* a = Spawn(STATE_BLOCKER, R, 200, 100);
    TrudClass* b = Spawn(STATE_BLOCKER, 0, 213, 100);
    AddArea(AREA_STEEL, 10, 0, 15, 5, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(areaCount, 4);
    const TriggerArea* box = BoxOf(a->id);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, areaTable[1]);
    EXPECT_EQ(box->left, 194);
    EXPECT_EQ(box->top, 91);
    EXPECT_EQ(box->right, 206);
    EXPECT_EQ(box->bottom, 103);
    EXPECT_EQ(static_cast<BlockerClass*>(a)->extra, box->serial);
    EXPECT_EQ(static_cast<BlockerClass*>(b)->extra, BoxOf(b->id)->serial);
    EXPECT_NE(box->serial, BoxOf(b->id)->serial);

    // The later Blocker first: exactly its own box goes, the order stays.
    const int idA = a->id, idB = b->id;
    RemoveCreature(1);
    ASSERT_EQ(areaCount, 3);
    EXPECT_EQ(BoxOf(idB), nullptr);
    EXPECT_EQ(areaTable[0]->type, AREA_STEEL);
    EXPECT_EQ(areaTable[1], BoxOf(idA));
    EXPECT_EQ(areaTable[2]->type, AREA_STEEL);
    EXPECT_EQ(areaTable[2]->left, 10);
    RemoveCreature(0);
    ASSERT_EQ(areaCount, 2);
    EXPECT_EQ(areaTable[0]->left, 0);
    EXPECT_EQ(areaTable[1]->left, 10);
}

// A Walker moving into each column of a Blocker's box: facing right it
// turns in the left four, facing left in the right four; the middle five
// and the opposite edge do nothing.
TEST_F(BuildersTest, WalkersTurnOnlyInTheBoxEdgeFacingThem) {
    ASSERT_NE(Spawn(STATE_BLOCKER, R, 200, 100), nullptr);
    for (int flags : {R, 0}) {
        for (int column = 193; column <= 207; ++column) {
            SCOPED_TRACE((flags == R ? "right into " : "left into ") + std::to_string(column));
            while (creatureCount > 1) RemoveCreature(1);
            const int d = flags == R ? 1 : -1;
            TrudClass* walker = Spawn(STATE_WALKER, flags, column - d, 100);
            ASSERT_NE(walker, nullptr);
            const int id = walker->id;
            ToMovingTick();
            ASSERT_EQ(WithId(id)->x, column - d);
            Ticks(1);
            const bool turns = flags == R ? column >= 194 && column <= 197 : column >= 203 && column <= 206;
            EXPECT_TRUE(Is(WithId(id), STATE_WALKER, column, 100, turns ? flags ^ R : flags));
        }
    }
    EXPECT_EQ(creatureTable[0]->state, STATE_BLOCKER);
}

// Two Blockers side by side: a Walker between them goes to and fro between
// their inner edges, and each box still turns at its own edges when the
// other Blocker has gone.
TEST_F(BuildersTest, TwoBlockersSideBySideAreIndependent) {
    TrudClass* left = Spawn(STATE_BLOCKER, R, 200, 100);
    TrudClass* right = Spawn(STATE_BLOCKER, R, 240, 100);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const int rightId = right->id;
    TrudClass* walker = Spawn(STATE_WALKER, R, 220, 100);
    const int id = walker->id;
    int lowest = 999, highest = 0;
    for (int t = 0; t < 4 * 100; ++t) {
        Ticks(1);
        lowest = std::min(lowest, WithId(id)->x);
        highest = std::max(highest, WithId(id)->x);
    }
    EXPECT_EQ(lowest, 206);
    EXPECT_EQ(highest, 234);

    // Without the left Blocker its box has gone: the Walker goes on left
    // past x 200, and turns at the right box as before.
    RemoveCreature(0);
    ASSERT_EQ(areaCount, 1);
    EXPECT_NE(BoxOf(rightId), nullptr);
    lowest = 999;
    highest = 0;
    for (int t = 0; t < 4 * 80; ++t) {
        Ticks(1);
        lowest = std::min(lowest, WithId(id)->x);
        highest = std::max(highest, WithId(id)->x);
    }
    EXPECT_LT(lowest, 194);
    EXPECT_EQ(highest, 234);
}

// The ground dug away under a Blocker: it falls on its next act and its box
// goes with the Blocker object. With solid ground it stays, animating.
TEST_F(BuildersTest, BlockerFallsWhenItsGroundGoes) {
    TrudClass* blocker = Spawn(STATE_BLOCKER, 0, 300, 100);
    ASSERT_NE(blocker, nullptr);
    const int id = blocker->id;
    std::vector<int> sprites;
    for (int t = 0; t < 65; ++t) {
        Ticks(1);
        sprites.push_back(Only()->sprite);
    }
    ASSERT_TRUE(Is(Only(), STATE_BLOCKER, 300, 100, 0));
    EXPECT_EQ(sprites.front(), 226);
    EXPECT_EQ(sprites[63], 241);
    EXPECT_EQ(sprites[64], 226);
    EXPECT_EQ(areaCount, 1);

    Paint(300, 101, 301, 102, EMPTY);   // only the pixel under its feet
    Ticks(1);
    EXPECT_TRUE(Is(Only(), STATE_FALLER, 300, 100, 0));
    EXPECT_EQ(Only()->id, id);
    EXPECT_EQ(areaCount, 0);
}

// With the trigger-area table full a Blocker (made other than by the skill,
// which is refused then) stands without a box and takes no area with it.
TEST_F(BuildersTest, BlockerWithTheAreaTableFullHasNoBox) {
    while (areaCount < areaTableSize) {
        AddArea(AREA_STEEL, areaCount, 0, areaCount, 0, 0);
    }
    TrudClass* blocker = Spawn(STATE_BLOCKER, R, 300, 100);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(static_cast<BlockerClass*>(blocker)->extra, 0);
    EXPECT_EQ(areaCount, areaTableSize);
    Ticks(3);
    EXPECT_EQ(Only()->state, STATE_BLOCKER);
    ClearCreatures();
    ASSERT_EQ(areaCount, areaTableSize);
    for (int i = 0; i < areaTableSize; ++i) {
        EXPECT_EQ(areaTable[i]->left, i);
    }

    // With one place free again the box is made in that last place.
    RemoveArea(0);
    blocker = Spawn(STATE_BLOCKER, R, 300, 100);
    ASSERT_NE(blocker, nullptr);
    ASSERT_EQ(areaCount, areaTableSize);
    EXPECT_EQ(areaTable[areaTableSize - 1], BoxOf(blocker->id));
    ClearCreatures();
    EXPECT_EQ(areaCount, areaTableSize - 1);
}

// ---- scripted runs -------------------------------------------------------------

using sim_test::CreatureById;
using sim_test::Json;

class BuildersRun : public sim_test::SimTest {
protected:
    // The first frame on which creature `id` is a Walker at x >= `atX`.
    static size_t WalkerAt(const std::vector<Json>& trace, long long id, long long atX) {
        for (size_t f = 0; f < trace.size(); ++f) {
            const Json* c = CreatureById(trace[f], id);
            if (c != nullptr && (*c)["state"].Int() == STATE_WALKER && (*c)["x"].Int() >= atX) {
                return f;
            }
        }
        return trace.size();
    }

    // Selects the skill key and clicks the creature where it stands in the
    // frame (the view is at 0, so field and screen columns agree).
    static std::string ClickOn(const Json& c, size_t frame, const std::string& key) {
        const std::string at = std::to_string(c["x"].Int()) + " " + std::to_string(c["y"].Int() - 5);
        return "0 key " + key + "\n" + std::to_string(frame - 4) + " mouse " + at + "\n" +
               std::to_string(frame) + " click " + at + "\n";
    }
};

// In the real game the bricks reach the field through the erase pass: the
// Builder, and then the Walker after its shrug, stand on its own stair.
TEST_F(BuildersRun, BuilderClimbsItsStairAndWalksOnTopOfIt) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n", 1, 50, "2:00", "builder 1"));
    sim_test::RunResult plain = Run("", 600);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const size_t f = WalkerAt(plain.trace, 1, 160);
    ASSERT_LT(f, plain.trace.size());
    const Json start = *CreatureById(plain.trace[f], 1);

    sim_test::RunResult run = Run(ClickOn(start, f, "5"), f + 1000);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dump["stock"][4].Int(), 0);
    std::vector<long long> states = sim_test::StatesOf(run.trace, 1);
    EXPECT_EQ(states, (std::vector<long long>{STATE_FALLER, STATE_WALKER, STATE_BUILDER,
                                              STATE_SHRUGGER, STATE_WALKER, STATE_FALLER,
                                              STATE_WALKER}));
    // The Walker after the shrug walks the top brick at row 87 before it
    // drops off the end.
    const long long x0 = (*CreatureById(run.trace[f], 1))["x"].Int();
    long long topWalk = 0;
    for (const Json& entry : run.trace) {
        const Json* c = CreatureById(entry, 1);
        if (c != nullptr && (*c)["state"].Int() == STATE_WALKER && (*c)["y"].Int() == 87) {
            topWalk = std::max(topWalk, (*c)["x"].Int());
        }
    }
    EXPECT_EQ(topWalk, x0 + 28);
}

// A Blocker on the floor between two walls: the creature behind it bounces
// between the left wall and the box and never gets past the box's edge.
TEST_F(BuildersRun, WalkerNeverReachesABlocker) {
    WriteLevel(sim_test::Level("rect 10 100 949 159\nentrance 80 20 1\n", 2, 80, "2:00", "blocker 1"));
    sim_test::RunResult plain = Run("", 600);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const size_t f = WalkerAt(plain.trace, 1, 160);
    ASSERT_LT(f, plain.trace.size());
    const Json start = *CreatureById(plain.trace[f], 1);

    sim_test::RunResult run = Run(ClickOn(start, f, "4"), f + 2000);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Json* blocker = CreatureById(run.dump, 1);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ((*blocker)["state"].Int(), STATE_BLOCKER);
    const long long bx = (*blocker)["x"].Int();
    // The level's exit area, then the box.
    ASSERT_EQ(run.dump["areas"].Size(), 2u);
    EXPECT_EQ(run.dump["areas"][1]["type"].Int(), AREA_BLOCKER);
    EXPECT_EQ(run.dump["areas"][1]["left"].Int(), bx - 6);

    long long furthest = 0;
    int turns = 0;
    bool wasRight = true;
    for (size_t i = f + 1; i < run.trace.size(); ++i) {
        const Json* c = CreatureById(run.trace[i], 2);
        if (c == nullptr || (*c)["state"].Int() != STATE_WALKER) continue;
        furthest = std::max(furthest, (*c)["x"].Int());
        if (wasRight && !(*c)["right"].boolean) ++turns;
        wasRight = (*c)["right"].boolean;
    }
    EXPECT_EQ(furthest, bx - 6);
    EXPECT_GE(turns, 2);
}

}  // namespace
