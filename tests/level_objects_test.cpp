// Level objects (their animations, drawing and erasing), trigger areas and
// the three level tables.

#include "levels/level_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "field_support.h"

namespace {

using field_test::FieldTest;
using field_test::PixelOf;
namespace hl = plat::headless;

// ---- animations ---------------------------------------------------------------

class ObjectActTest : public ::testing::Test {
protected:
    // These states are shared by the whole program, so each test starts from cleared ones, and
    // nothing an earlier test left in the counters or tables can shift its tick numbers.
    void SetUp() override {
        hl::Reset();
        ResetFlowState();
        ResetSprites();
        ResetLevelState();
        ResetReleaseAndFrames();
        EmptyLevelTables();
        entranceSoundFlag = 0;
    }
    // The tables own what tests put in them, and emptying them destroys it, so a test that stops
    // early leaves no objects to the next one.
    void TearDown() override { EmptyLevelTables(); }

    // One play tick of the objects, as the play tick runs them.
    static void Tick(std::vector<ObjClass*> objects) {
        // The objects act before the counter advances, so they all see the same count within a
        // tick. Advancing first would move each step one tick earlier.
        for (ObjClass* object : objects) {
            object->Act();
        }
        frameCounters.Advance();
    }
};

// Looping objects step on the shared frame counter and not on a count of their own. The exit has
// four frames, 80 to 83, so its fourth step, on tick 24, goes back to 80 and its fifth, on tick
// 30, gives 81. The water has eight frames and is still on its way up at 84 + 5 = 89.
TEST_F(ObjectActTest, LoopStepsEverySixthTickAndWraps) {
    ObjClass exit(2, 100, 50, 80, 83, 0);
    ObjClass water(3, 200, 50, 84, 91, 0);
    std::vector<int> exitFrames;
    for (int t = 0; t < 30; ++t) {
        Tick({&exit, &water});
        exitFrames.push_back(exit.frame);
    }
    // The counter reads 1 on the first tick, so ticks 6, 12, 18, 24 and 30 step.
    const std::vector<int> expected = {80, 80, 80, 80, 80, 81, 81, 81, 81, 81, 81, 82, 82, 82, 82,
                                       82, 82, 83, 83, 83, 83, 83, 83, 80, 80, 80, 80, 80, 80, 81};
    EXPECT_EQ(exitFrames, expected);
    EXPECT_EQ(water.frame, 89);   // five steps; all loops step together
}

// A hatch counts its own ticks in its timer. It stays silent and shut through tick 79, sounds on
// tick 80, takes its first frame step on tick 86 and arms the release on tick 150, where the timer
// stops.
TEST_F(ObjectActTest, HatchesOpenTogetherSoundOnceAndArmTheRelease) {
    OpeningClass first(1, 100, 0, 72, 79, 0);
    OpeningClass second(1, 300, 0, 72, 79, 0);
    // A value the hatch would not write itself, so the check at tick 149 shows that the release
    // timer has not been touched yet.
    releaseController.releaseTimer = 9999;

    std::vector<int> frames;   // the first hatch's frame after each tick
    for (int t = 1; t <= 200; ++t) {
        Tick({&first, &second});
        frames.push_back(first.frame);
        // Stops at the first tick where the hatches part, as later differences would only repeat
        // it.
        ASSERT_EQ(second.frame, first.frame) << "tick " << t;
        if (t == 79) {
            EXPECT_TRUE(hl::PlayedEffects().empty());
        }
        if (t == 149) {
            EXPECT_EQ(releaseController.releaseTimer, 9999);
        }
        // Both hatches have acted by now. The 4 written here must survive the remaining 50 ticks,
        // which shows that the release is armed once and not on every later tick.
        if (t == 150) {
            EXPECT_EQ(releaseController.releaseTimer, 5000);
            releaseController.releaseTimer = 4;   // released on; the hatch leaves it alone
        }
    }
    // Two hatches reached their sounding tick, yet effect 6 was played a single time.
    EXPECT_EQ(hl::PlayedEffects(), (std::vector<int>{6}));
    EXPECT_EQ(releaseController.releaseTimer, 4);
    EXPECT_EQ(first.timer, 150);

    struct Step {
        int tick, frame;
    };
    // Frames change every six ticks from 86 on: 73 at 86, 74 at 92, up to 78 at 116 and 79 at 122.
    // That is why 121 and 122 are both listed. The last frame then stays, without wrapping to 72.
    const Step steps[] = {{80, 72}, {85, 72}, {86, 73}, {92, 74}, {121, 78},
                          {122, 79}, {128, 79}, {200, 79}};
    for (const Step& s : steps) {
        // Ticks are numbered from 1 and the vector from 0, hence the minus one.
        EXPECT_EQ(frames[s.tick - 1], s.frame) << "tick " << s.tick;
    }

    // The flag is program-wide: a hatch made for the next level sounds again.
    OpeningClass next(1, 100, 0, 72, 79, 0);
    // Eighty ticks are just enough to reach the new hatch's sound, as its timer starts from zero
    // whatever the frame counter reads.
    for (int t = 0; t < 80; ++t) {
        Tick({&next});
    }
    EXPECT_EQ(hl::PlayedEffects(), (std::vector<int>{6, 6}));
}

TEST_F(ObjectActTest, TrapRunsOnceWithItsKindsSoundThenIdles) {
    struct Case {
        int kind, firstFrame, lastFrame, effect;
    };
    // Each row gives the kind, its first and last frame and the one effect it must play. Kinds 10
    // and 11 share effect 1.
    const Case cases[] = {
        {10, 92, 103, 1}, {11, 104, 111, 1}, {12, 112, 119, 21}, {13, 120, 131, 2}, {14, 132, 139, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        hl::ClearPlayedEffects();
        TrapClass trap(c.kind, 100, 50, c.firstFrame, c.lastFrame, 0);

        // Idle: nothing happens.
        trap.frame = c.firstFrame + 2;
        // With the timer at 0 the trap is idle, and acting puts the frame back to the first one,
        // here from two frames further on.
        trap.Act();
        EXPECT_EQ(trap.frame, c.firstFrame);
        EXPECT_EQ(trap.timer, 0);

        trap.timer = 1;   // set off
        int ticks = 0;
        std::vector<int> seen;
        // The bound turns a trap that never returns to idle into a failed count instead of an
        // endless loop. The longest run here is 66 ticks.
        while (trap.timer != 0 && ticks < 1000) {
            // Act is called without advancing the frame counter, so the trap has to step by its
            // own timer, unlike the looping objects.
            trap.Act();
            ++ticks;
            ASSERT_GE(trap.frame, c.firstFrame);
            ASSERT_LE(trap.frame, c.lastFrame);
            // Notes a frame when it changes, which reduces the run to the order of frames shown.
            if (seen.empty() || seen.back() != trap.frame) {
                seen.push_back(trap.frame);
            }
        }
        // Kind 10 runs 6 * (103 - 92) = 66 ticks and kind 12 runs 6 * (119 - 112) = 42.
        EXPECT_EQ(ticks, 6 * (c.lastFrame - c.firstFrame));
        EXPECT_EQ(trap.frame, c.firstFrame);
        EXPECT_EQ(hl::PlayedEffects(), (std::vector<int>{c.effect}));
        // Every frame after the first is shown, in order, then back to idle.
        ASSERT_EQ(static_cast<int>(seen.size()), c.lastFrame - c.firstFrame + 1);
        // The first tick after setting off already shows the second frame, so kind 10 gives 93 to
        // 103 and then 92. The loop leaves out that last entry, which is checked on its own.
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            EXPECT_EQ(seen[i], c.firstFrame + 1 + static_cast<int>(i));
        }
        EXPECT_EQ(seen.back(), c.firstFrame);
    }
}

TEST_F(ObjectActTest, ConstructionTakesSerialsAndTheFirstFramesSize) {
    // The size comes from the edges of the first frame: 42 - 10 = 32 wide and 57 - 20 = 37 high.
    spriteFrames[80] = SpriteFrame{0, 0, 10, 20, 42, 57};
    // Objects and traps draw their serials from this one counter, so the two below get 5 and 6 and
    // leave 7 for the next.
    nextObjectSerial = 5;
    ObjClass a(2, 1, 2, 80, 83, OBJECT_IN_FRONT);
    TrapClass b(10, 3, 4, 80, 83, 0);
    EXPECT_EQ(a.serial, 5);
    EXPECT_EQ(b.serial, 6);
    EXPECT_EQ(nextObjectSerial, 7);
    EXPECT_EQ(a.width, 32);
    EXPECT_EQ(a.height, 37);
    EXPECT_EQ(a.frame, 80);
    EXPECT_EQ(a.timer, 0);
    // A frame number outside the bank gives an empty object, not a crash.
    ObjClass odd(2, 0, 0, 999, 999, 0);
    EXPECT_EQ(odd.width, 0);
    EXPECT_EQ(odd.height, 0);
}

// ---- trigger areas --------------------------------------------------------------

TEST(TriggerAreaTest, HitIsInclusiveAndBlockerBoxesTellTheEdge) {
    // Areas number themselves from a counter of their own, set here so that the serials below are
    // known.
    nextAreaSerial = 1;
    TriggerArea* box = MakeTriggerArea(AREA_BLOCKER, 7, 100, 50, 119, 60);
    TriggerArea* narrow = MakeTriggerArea(AREA_BLOCKER, 0, 100, 50, 105, 60);
    TriggerArea* water = MakeTriggerArea(AREA_WATER, 2, 100, 50, 119, 60);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(box->serial, 1);
    EXPECT_EQ(narrow->serial, 2);
    EXPECT_EQ(water->serial, 3);
    EXPECT_EQ(nextAreaSerial, 4);
    EXPECT_EQ(box->objectIndex, 7);

    struct Case {
        const TriggerArea* area;
        int x, y;
        bool hit;
        int side;   // 99: left as it was
    };
    // A blocker area reports -1 for its four leftmost columns, 1 for its four rightmost and 0
    // between: for 100 to 119 these are 100 to 103 and 116 to 119. In the narrow box, 100 to 105,
    // the two zones overlap and the right one wins, so 102 gives 1 while 101 gives -1. Water never
    // writes the side, and neither does a miss.
    const Case cases[] = {
        {box, 100, 50, true, -1},   {box, 103, 55, true, -1},  {box, 104, 55, true, 0},
        {box, 115, 55, true, 0},    {box, 116, 55, true, 1},   {box, 119, 60, true, 1},
        {box, 99, 55, false, 99},   {box, 120, 55, false, 99}, {box, 110, 49, false, 99},
        {box, 110, 61, false, 99},  {narrow, 101, 55, true, -1}, {narrow, 102, 55, true, 1},
        {narrow, 100, 55, true, -1}, {water, 100, 50, true, 99}, {water, 119, 60, true, 99},
        {water, 120, 60, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.area->type << " at " << c.x << "," << c.y);
        int side = 99;
        EXPECT_EQ(TriggerAreaHit(*c.area, c.x, c.y, &side), c.hit);
        EXPECT_EQ(side, c.side);
    }
    // A caller that does not need the side may pass null, even for a blocker area.
    EXPECT_TRUE(TriggerAreaHit(*box, 100, 50, nullptr));
    // These areas were never put in the area table, so the test has to delete them itself.
    delete box;
    delete narrow;
    delete water;
}

// ---- tables ------------------------------------------------------------------------

// Counts its destructions, to see removal go through the virtual destructor.
class CountedObject : public ObjClass {
public:
    // The tag is stored as the x position, which lets the test tell which objects are left after a
    // removal.
    CountedObject(int tag, int* destroyed) : ObjClass(2, tag, 0, 80, 83, 0), destroyed_(destroyed) {}
    ~CountedObject() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// Removing an entry closes the gap by moving the later ones down, so the order holds and the slot
// freed at the end becomes null. Objects 0 to 3 without index 1 leave 0, 2, 3, and areas 0 to 3
// without index 0 leave 1, 2, 3.
TEST_F(ObjectActTest, RemovalDestroysKeepsOrderAndClearsTheSlot) {
    int destroyed = 0;
    for (int tag = 0; tag < 4; ++tag) {
        objectTable[objectCount++] = new CountedObject(tag, &destroyed);
        areaTable[areaCount++] = MakeTriggerArea(AREA_STEEL, 0, tag, 0, tag, 0);
    }
    RemoveObject(1);
    RemoveArea(0);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(objectCount, 3);
    ASSERT_EQ(areaCount, 3);
    EXPECT_EQ(objectTable[0]->x, 0);
    EXPECT_EQ(objectTable[1]->x, 2);
    EXPECT_EQ(objectTable[2]->x, 3);
    EXPECT_EQ(objectTable[3], nullptr);
    EXPECT_EQ(areaTable[0]->left, 1);
    EXPECT_EQ(areaTable[2]->left, 3);
    EXPECT_EQ(areaTable[3], nullptr);

    // Indexes not in use change nothing.
    for (int index : {-1, 3, objectTableSize, 100000}) {
        // Index 3 lies inside the table but is just past the last entry in use, so the check has
        // to be against the count and not merely against the table's size.
        RemoveObject(index);
        RemoveArea(index);
        RemoveCreature(index);
    }
    EXPECT_EQ(objectCount, 3);
    EXPECT_EQ(areaCount, 3);
    EXPECT_EQ(destroyed, 1);

    // The three objects still held are destroyed here, which makes four with the one removed
    // before.
    EmptyLevelTables();
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(objectCount, 0);
    EXPECT_EQ(areaCount, 0);
    EXPECT_EQ(objectTable[0], nullptr);
    EXPECT_EQ(areaTable[0], nullptr);
}

// ---- drawing and erasing ----------------------------------------------------------

class ObjectDrawTest : public FieldTest {
protected:
    // The base set-up comes first. After the clears, a pixel nothing has drawn on reads 6, the
    // value the tests expect for empty ground.
    void SetUp() override {
        FieldTest::SetUp();
        ClearSurface(3);
        ClearSurface(4);
    }

    static std::vector<uint8_t> Field() { return hl::CaptureSurface(fieldSurface).pixels; }
    // Takes positions relative to the frame's top left corner on the sheet, so tests can compare
    // the field with the source picture.
    static uint8_t SheetPixel(int frame, int dx, int dy) {
        return PixelOf(spriteSheet, spriteFrames[frame].left + dx, spriteFrames[frame].top + dy);
    }
};

TEST_F(ObjectDrawTest, ObjectBehindTerrainShowsOnlyWhereTheTerrainIsEmpty) {
    const int frame = 84;   // water, 40 wide
    const SpriteFrame& f = spriteFrames[frame];
    const int w = f.right - f.left;
    const int h = f.bottom - f.top;
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 4);
    const int x = 200, y = 60;
    // Solid terrain over the left half of the object.
    FillArea(terrainSurface, x, y, x + w / 2 - 1, y + h - 1, 20);

    // The same scene is drawn twice, behind and in front of the terrain, and the flag alone
    // decides what the left half shows.
    for (int flags : {0, OBJECT_IN_FRONT}) {
        SCOPED_TRACE(flags);
        ClearSurface(4);
        // Brings the terrain onto the field before drawing, so that see-through pixels have the
        // right ground under them.
        CopySurface(3);
        ObjClass water(3, x, y, frame, 91, flags);
        water.Draw();
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) {
                const uint8_t sprite = SheetPixel(frame, dx, dy);
                const bool solid = dx < w / 2;
                // Sheet pixels of 241 are not drawn, so the ground shows through: 20 on the solid
                // half and 6 on the empty one.
                uint8_t expected = sprite != 241 ? sprite : (solid ? 20 : 6);
                if (solid && flags == 0) {
                    expected = 20;
                }
                ASSERT_EQ(PixelOf(fieldSurface, x + dx, y + dy), expected) << dx << "," << dy;
            }
        }
        // Erase puts the terrain back, plainly.
        water.Erase();
        EXPECT_EQ(Field(), hl::CaptureSurface(terrainSurface).pixels);
    }
}

TEST_F(ObjectDrawTest, MirroredObjectIsDrawnMirroredAtTheSamePlace) {
    const int frame = 140;   // fire 7
    const SpriteFrame& f = spriteFrames[frame];
    const int w = f.right - f.left;
    const int h = f.bottom - f.top;
    ObjClass fire(7, 300, 40, frame, 143, OBJECT_IN_FRONT | OBJECT_MIRRORED);
    fire.Draw();
    int drawn = 0;
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            // Field column dx must show sheet column w - 1 - dx, so the leftmost field column
            // holds the rightmost one of the frame. The position itself does not move.
            const uint8_t sprite = SheetPixel(frame, w - 1 - dx, dy);
            ASSERT_EQ(PixelOf(fieldSurface, 300 + dx, 40 + dy), sprite != 241 ? sprite : 6);
            drawn += sprite != 241;
        }
    }
    // A frame made up of see-through pixels would pass the comparison above without testing
    // anything.
    EXPECT_GT(drawn, 0);
}

TEST_F(ObjectDrawTest, ObjectsAtTheFieldEdgesAreClipped) {
    FillArea(terrainSurface, 0, 0, 959, 159, 20);
    CopySurface(3);
    const std::vector<uint8_t> before = Field();
    // Hanging over the right, bottom, left and top edges; none is in front,
    // so drawn over solid terrain they leave the field as it was.
    const int places[][2] = {{950, 10}, {100, 150}, {-20, 10}, {100, -20}, {2000, 2000}};
    // Whole fields are compared, so a pixel that wraps to another row or to the opposite edge
    // would also be noticed. The last place lies entirely outside.
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        ObjClass exit(2, p[0], p[1], 80, 83, 0);
        exit.Draw();
        EXPECT_EQ(Field(), before);
        exit.Erase();
        EXPECT_EQ(Field(), before);
    }
    // In front, over the right edge: drawn inside up to the edge, erased again.
    ObjClass exit(2, 950, 10, 80, 83, OBJECT_IN_FRONT);
    exit.Draw();
    // The field is 960 wide, so columns 950 to 959 of the object are still inside and must change
    // it.
    EXPECT_NE(Field(), before);
    exit.Erase();
    EXPECT_EQ(Field(), before);
}

}  // namespace
