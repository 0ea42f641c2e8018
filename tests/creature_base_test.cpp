// The creature base: probes, step codes, trap checks, reactions, the
// factory, skills, the cursor hit test, erase and draw, the minimap marks
// and the random generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "creatures/creature_factory.h"
#include "creatures/random_numbers.h"
#include "tests/creature_support.h"
#include "tests/shell_support.h"

namespace {

using creature_test::CreatureTest;
using creature_test::EMPTY;
using creature_test::ROCK;

// ---- probes -------------------------------------------------------------------

TEST_F(CreatureTest, ProbeCombinesTheLockedPixelWithEveryAreaThatHoldsThePoint) {
    // Paint leaves out its right and bottom bounds, so this is one pixel, while AddArea includes
    // them: the steel from 10 to 12 still holds at (12, 12) and ends before 13.
    Paint(10, 10, 11, 11);          // one solid pixel at (10, 10)
    Paint(959, 159, 960, 160);      // the last pixel of the field
    // Areas are tested by coordinates alone, so water holds at x = -5, where there is no pixel to
    // read, and ends before -21.
    AddArea(3, -20, 0, 5, 20);      // water reaching out of the field
    AddArea(4, 10, 10, 12, 12);     // steel over the solid pixel
    AddArea(2, 11, 10, 30, 10);     // exit, one row
    // Types 7, 8 and 9 all report fire, and 10 and 14 both report a trap. Each has a point of its
    // own so that no other area can supply the bit.
    AddArea(7, 40, 0, 40, 0);
    AddArea(8, 41, 0, 41, 0);
    AddArea(9, 42, 0, 42, 0);
    AddArea(10, 43, 0, 43, 0);
    AddArea(14, 44, 0, 44, 0);
    AddArea(5, 45, 0, 45, 0);
    AddArea(6, 46, 0, 46, 0);
    AddArea(1, 47, 0, 47, 0);       // entrance areas add nothing
    AddArea(15, 48, 0, 48, 0);
    // Each side reaches four columns inwards: 100 to 103 turn left and 106 to 109 turn right,
    // which leaves 104 and 105 without effect.
    AddArea(AREA_BLOCKER, 100, 50, 109, 60);   // 10 columns wide
    // Here the left side covers 200 to 203 and the right side 202 to 205. Both hold x = 202, yet
    // only one turn bit may come back.
    AddArea(AREA_BLOCKER, 200, 50, 205, 60);   // 6 wide: both sides hold in the middle

    struct Case {
        int x, y, bits;
    } cases[] = {
        {10, 10, PROBE_SOLID | PROBE_STEEL},
        {11, 10, PROBE_STEEL | PROBE_EXIT},
        {12, 12, PROBE_STEEL},
        {13, 12, 0},
        {-5, 3, PROBE_WATER},           // outside the field: areas only
        {-21, 3, 0},
        {959, 159, PROBE_SOLID},
        {960, 159, 0},
        {959, 160, 0},
        {40, 0, PROBE_FIRE},
        {41, 0, PROBE_FIRE},
        {42, 0, PROBE_FIRE},
        {43, 0, PROBE_TRAP},
        {44, 0, PROBE_TRAP},
        {45, 0, PROBE_ONE_WAY_LEFT},
        {46, 0, PROBE_ONE_WAY_RIGHT},
        {47, 0, 0},
        {48, 0, 0},
        {100, 55, PROBE_TURN_LEFT},
        {103, 50, PROBE_TURN_LEFT},
        {104, 60, 0},
        {105, 55, 0},
        {106, 55, PROBE_TURN_RIGHT},
        {109, 60, PROBE_TURN_RIGHT},
        {110, 55, 0},
        {99, 55, 0},
        {202, 55, PROBE_TURN_RIGHT},   // the right side wins
    };
    // Solid pixels can be read only while the field is locked; without the lock just the area bits
    // would remain.
    LockField();
    for (const Case& c : cases) {
        EXPECT_EQ(Probe(c.x, c.y), c.bits) << "at (" << c.x << ", " << c.y << ")";
    }
    UnlockField();
}

TEST_F(CreatureTest, ReadPixelGivesTheEmptyColourOutsideTheFieldAndWithoutALock) {
    Paint(0, 0, 960, 160, ROCK);
    LockField();
    EXPECT_EQ(ReadPixel(0, 0), ROCK);
    EXPECT_EQ(ReadPixel(959, 159), ROCK);
    // Steps one pixel over each edge, then goes far outside, where an unchecked offset would read
    // foreign memory. The solid bit must be missing there as well.
    for (auto [x, y] : {std::pair{-1, 0}, {960, 0}, {0, -1}, {0, 160}, {-100000, 500000}}) {
        EXPECT_EQ(ReadPixel(x, y), EMPTY) << x << ", " << y;
        EXPECT_EQ(Probe(x, y) & PROBE_SOLID, 0);
    }
    UnlockField();
    // A null pixel pointer is how ReadPixel recognises that there is no lock. The point (5, 5) was
    // painted, so the empty colour comes from that check and not from the field.
    lockRecord.pixels = nullptr;
    EXPECT_EQ(ReadPixel(5, 5), EMPTY);
}

// The column ahead of a creature standing at (50, 100) facing right is x = 51;
// `top` is the first solid row of that column (solid from there to the bottom).
TEST_F(CreatureTest, StepProbeCodesFromTheColumnAhead) {
    // The sign follows y, which grows downwards: a rise of one pixel is -1 and a fall of one is
    // +1. Larger differences give named codes instead of a distance. With the feet at row 100, a
    // column starting at 95 is six pixels up and still a step; one starting at 94 is a wall.
    struct Case {
        const char* what;
        int top;
        int code;
    } cases[] = {
        {"level ground", 101, 0},
        {"one pixel down", 102, 1},
        {"two pixels down is a drop", 103, STEP_DROP},
        {"no column at all", 160, STEP_DROP},
        {"one pixel up", 100, -1},
        {"two pixels up", 99, STEP_HIGH},
        {"six pixels up", 95, STEP_HIGH},
        {"seven pixels up is a wall", 94, STEP_WALL},
        {"a column to the top of the field", 0, STEP_WALL},
    };
    for (const Case& c : cases) {
        // Clears the whole column first, since a case with a higher top would otherwise leave its
        // rock above the next one.
        Paint(51, 0, 52, 160, EMPTY);
        Paint(51, c.top, 52, 160);
        LockField();
        EXPECT_EQ(StepProbe(50, 100, +1), c.code) << c.what;
        UnlockField();
    }
}

TEST_F(CreatureTest, StepProbeLooksLeftAtTheTopRowAndPastTheEdges) {
    Paint(0, 101, 960, 160);       // a floor under row 100
    Paint(30, 0, 31, 1);           // a single pixel in the top row
    // Fills rows 95 to 100 of column 20. On top of the floor at 101 that is six pixels, the
    // highest step that is not yet a wall.
    Paint(20, 95, 21, 101);        // a six-pixel step left of x = 21
    LockField();
    EXPECT_EQ(StepProbe(21, 100, -1), STEP_HIGH);
    EXPECT_EQ(StepProbe(22, 100, -1), 0);
    // Row 0 has no row above it to measure against, so one pixel there counts as a wall, where in
    // the level-ground table a rise of one gives -1.
    EXPECT_EQ(StepProbe(31, 0, -1), STEP_WALL);    // at y = 0 any solid pixel is a wall
    EXPECT_EQ(StepProbe(29, 0, +1), STEP_WALL);
    // From y = -3 even the row one pixel down is -2, still outside the field, so the pixel at (30,
    // 0) is not reached.
    EXPECT_EQ(StepProbe(31, -3, -1), STEP_DROP);   // above the field everything is empty
    // The columns asked for are -1 and 960. They read as empty, floor included, so a creature at
    // either edge finds a drop ahead.
    EXPECT_EQ(StepProbe(0, 100, -1), STEP_DROP);   // beyond the edges there is no ground
    EXPECT_EQ(StepProbe(959, 100, +1), STEP_DROP);
    UnlockField();
}

// ---- traps and reactions -----------------------------------------------------------

TEST_F(CreatureTest, TrapCheckSpringsOnlyAnIdleTrapAndPassesRunningOnes) {
    ObjClass* running = AddTrap(10, 10, 20, 20, 12);
    // A timer other than 0 marks a running trap. The value 7 also shows whether a check restarts
    // it, which would set it to 1.
    running->timer = 7;
    ObjClass* idle = AddTrap(15, 15, 25, 25, 13);
    // The point (2, 2) lies in this area, but no trap object belongs to it, so the check must
    // answer 0 and go on.
    AddArea(10, 0, 0, 5, 5, 150);   // an area whose object index is not in use

    EXPECT_EQ(TrapCheck(12, 12), 0);   // only the running trap
    EXPECT_EQ(running->timer, 7);
    EXPECT_EQ(TrapCheck(2, 2), 0);
    // The point lies in both traps. The running one comes first in the table and must not end the
    // search; the idle one behind it is started at timer 1.
    EXPECT_EQ(TrapCheck(16, 16), 1);
    EXPECT_EQ(idle->timer, 1);
    EXPECT_EQ(running->timer, 7);
    EXPECT_EQ(TrapCheck(16, 16), 0);   // both running now
}

TEST_F(CreatureTest, ReactTestsWaterFireTrapAndExitInThatOrder) {
    // All four bits are allowed here, so when several are set the order of the tests in React
    // decides the outcome.
    const int all = PROBE_WATER | PROBE_FIRE | PROBE_TRAP | PROBE_EXIT;
    struct Case {
        const char* what;
        int flags, mask;
        // React looks for the trap at the creature's own position, which may differ from the point
        // where the flags were probed. A trap bit without a trap at the creature has no effect,
        // and the exit is still considered.
        bool trapAtOwnPosition;
        // A trap removes the creature without a successor, which is why 0 can stand beside removed
        // = true.
        int successor;   // 0: none
        bool removed;
    } cases[] = {
        {"water and exit", PROBE_WATER | PROBE_EXIT, all, false, STATE_DROWNER, true},
        {"fire and exit", PROBE_FIRE | PROBE_EXIT, all, false, STATE_FLAMER, true},
        {"water masked out", PROBE_WATER | PROBE_EXIT, PROBE_EXIT, false, STATE_FINISHER, true},
        {"trap at the creature", PROBE_TRAP | PROBE_EXIT, all, true, 0, true},
        {"trap bit only at the probe point", PROBE_TRAP | PROBE_EXIT, all, false, STATE_FINISHER, true},
        {"trap elsewhere, no exit", PROBE_TRAP, all, false, 0, false},
        {"nothing asked for", all, 0, true, 0, false},
    };
    for (const Case& c : cases) {
        // Every case adds a trap and a creature, so tables and level state start empty; otherwise
        // index 1 would not be the successor.
        EmptyLevelTables();
        ResetLevelState();
        // The box from 40 to 60 holds the walker at (50, 50); the other begins at x = 60 and
        // misses it.
        ObjClass* trap = AddTrap(c.trapAtOwnPosition ? 40 : 60, 40, c.trapAtOwnPosition ? 60 : 70, 60);
        TrudClass* walker = Spawn(STATE_WALKER, CREATURE_FACES_RIGHT, 50, 50);
        removalMarker = 0;
        walker->React(c.flags, c.mask);
        EXPECT_EQ(removalMarker, c.removed ? -1 : 0) << c.what;
        // The replaced walker keeps its entry and is only marked for removal through
        // removalMarker, so a successor makes two creatures, not one.
        EXPECT_EQ(creatureCount, c.successor ? 2 : 1) << c.what;
        // The count is tested again because the expectation above does not stop the test, and
        // entry 1 may be read only if it exists.
        if (c.successor && creatureCount == 2) {
            TrudClass* next = creatureTable[1];
            EXPECT_EQ(next->state, c.successor) << c.what;
            EXPECT_EQ(next->id, walker->id) << c.what;
            EXPECT_EQ(next->x, 50) << c.what;
            // The factory places a Drowner one row lower than asked; the other successors keep the
            // position.
            EXPECT_EQ(next->y, c.successor == STATE_DROWNER ? 51 : 50) << c.what;
        }
        // The timer is 1 only if the trap was sprung. With an empty mask it stays 0 even though
        // the creature stands in the trap.
        EXPECT_EQ(trap->timer, c.trapAtOwnPosition && c.mask != 0 ? 1 : 0) << c.what;
    }
}

TEST_F(CreatureTest, ReactTurnsOnlyACreatureFacingIntoTheBlockerSide) {
    // Cleared CREATURE_FACES_RIGHT means facing left, so a turn to the left only clears that bit
    // and a turn to the right sets it. A creature already facing that way is unchanged, and other
    // flags such as the Climber's survive.
    const int turns = PROBE_TURN_LEFT | PROBE_TURN_RIGHT;
    struct Case {
        int startFlags, probe, mask, endFlags;
    } cases[] = {
        {CREATURE_FACES_RIGHT, PROBE_TURN_LEFT, turns, 0},
        {0, PROBE_TURN_LEFT, turns, 0},
        {0, PROBE_TURN_RIGHT, turns, CREATURE_FACES_RIGHT},
        {CREATURE_FACES_RIGHT | CREATURE_CLIMBER, PROBE_TURN_RIGHT, turns,
         CREATURE_FACES_RIGHT | CREATURE_CLIMBER},
        {CREATURE_FACES_RIGHT, PROBE_TURN_LEFT, PROBE_WATER, CREATURE_FACES_RIGHT},
    };
    for (const Case& c : cases) {
        // Built directly with serial, fuse, flags, x, y, state, skill mask and first frame. It
        // never enters the table, so a count of 0 afterwards proves that turning makes no
        // successor.
        TrudClass creature(1, 0, c.startFlags, 50, 50, STATE_WALKER, 0xff, 158);
        removalMarker = 0;
        creature.React(c.probe, c.mask);
        EXPECT_EQ(creature.flags, c.endFlags) << "from " << c.startFlags << " probe " << c.probe;
        EXPECT_EQ(removalMarker, 0);
        EXPECT_EQ(creatureCount, 0);
    }
}

// ---- the factory -------------------------------------------------------------------

TEST_F(CreatureTest, FactoryGivesSerialsAndCarriesThemThroughBehaviours) {
    TrudClass* first = Spawn(STATE_FALLER, CREATURE_FACES_RIGHT, 10, 10);
    TrudClass* second = Spawn(STATE_FALLER, CREATURE_FACES_RIGHT, 20, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);
    // creatureSerial holds the next number to give out, so after two creatures it is 3.
    EXPECT_EQ(creatureSerial, 3);

    removalMarker = 0;
    // Become makes a new object at the given place and marks the old one for removal. The serial,
    // flags and fuse pass to the new object, so the number follows the creature through its
    // behaviours.
    first->Become(STATE_WALKER, 11, 12);
    EXPECT_EQ(removalMarker, -1);
    ASSERT_EQ(creatureCount, 3);
    TrudClass* walker = creatureTable[2];
    EXPECT_EQ(walker->state, STATE_WALKER);
    EXPECT_EQ(walker->id, 1);
    EXPECT_EQ(walker->flags, CREATURE_FACES_RIGHT);
    EXPECT_EQ(walker->x, 11);
    EXPECT_EQ(walker->y, 12);
    // A change of behaviour uses up no serial; only a new creature does.
    EXPECT_EQ(creatureSerial, 3);
}

TEST_F(CreatureTest, FactoryStartsEachOfTheMovingBehavioursAsItsOwn) {
    // 47 / 8 is 5 in whole numbers, so the Walker starts at frame 163. It joins the common
    // animation in step, while the other behaviours here start at their own first frame.
    frameCounters.animCounter = 47;   // the Walker's first frame: 158 + 47 / 8
    struct Case {
        int state, skillMask, sprite;
    } cases[] = {
        {STATE_WALKER, 0xff, 163},   {STATE_FALLER, 0x07, 166}, {STATE_CLIMBER, 0x06, 170},
        {STATE_HOPPER, 0xfe, 178},   {STATE_WHIPPER, 0x07, 186}, {STATE_FLOATER, 0x07, 190},
    };
    for (const Case& c : cases) {
        // The fields are hot spot x and y, then left, top, right and bottom on the sheet: 107 -
        // 100 gives width 7 and 210 - 200 gives height 10. The frame must be set before Spawn,
        // because the creature takes its size from it when it is made.
        spriteFrames[c.sprite] = SpriteFrame{3, 9, 100, 200, 107, 210};
        TrudClass* t = Spawn(c.state, CREATURE_FLOATER, 30, 40, 77);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->state, c.state);
        EXPECT_EQ(t->skillMask, c.skillMask) << c.state;
        EXPECT_EQ(t->sprite, c.sprite) << c.state;
        EXPECT_EQ(t->fuse, 77) << c.state;
        EXPECT_EQ(t->flags, CREATURE_FLOATER);
        EXPECT_EQ(t->step, 1);
        EXPECT_EQ((std::array{t->width, t->height, t->hotX, t->hotY}), (std::array{7, 10, 3, 9}))
            << c.state;
    }
    EXPECT_TRUE(Effects().empty());
}

TEST_F(CreatureTest, FactoryPlaysTheEndingEffectsAndCountsTheSaved) {
    struct Case {
        int state, effect;
    } cases[] = {{STATE_DROWNER, 10}, {STATE_FLAMER, 9},   {STATE_SCREAMER, 15},
                 {STATE_SPLATTER, 20}, {STATE_FINISHER, 24}, {STATE_EXPLODER, 8}};
    for (const Case& c : cases) {
        plat::headless::ClearPlayedEffects();
        // Starting from 3 rather than 0 shows that a Finisher adds one to the count. It is also
        // the only state here that asks the panel to redraw its counts.
        savedCount = 3;
        panelDirtyFlags = 0;
        TrudClass* t = Spawn(c.state, CREATURE_FACES_RIGHT, 30, 40);
        ASSERT_NE(t, nullptr);
        // Comparing the whole list also catches an effect played twice.
        EXPECT_EQ(Effects(), std::vector<int>{c.effect}) << c.state;
        EXPECT_EQ(t->y, c.state == STATE_DROWNER ? 41 : 40) << c.state;
        EXPECT_EQ(savedCount, c.state == STATE_FINISHER ? 4 : 3) << c.state;
        EXPECT_EQ(panelDirtyFlags, c.state == STATE_FINISHER ? PANEL_COUNTS : 0u) << c.state;
    }
}

TEST_F(CreatureTest, FactoryMakesNothingWhenTheTableIsFull) {
    for (int i = 0; i < creatureTableSize; ++i) {
        ASSERT_NE(Spawn(STATE_WALKER, 0, i, 10), nullptr);
    }
    const int serial = creatureSerial;
    // A Finisher would normally raise the saved count and play its effect. With no entry left
    // neither may happen, or a creature that was never made would count as saved.
    MakeCreature(STATE_FINISHER, 0, 0, 0, 5, 5);
    MakeCreature(STATE_FALLER, 7, 0, 0, 5, 5);
    EXPECT_EQ(creatureCount, creatureTableSize);
    EXPECT_EQ(creatureSerial, serial);
    EXPECT_EQ(savedCount, 0);
    EXPECT_TRUE(Effects().empty());

    // The replaced creature still goes: it leaves no successor.
    removalMarker = 4;
    // The marker goes from 4 to -1 although no successor fits: Become gives up the old creature
    // whether or not the new one could be made.
    creatureTable[4]->Become(STATE_FALLER, 4, 11);
    EXPECT_EQ(removalMarker, -1);
    EXPECT_EQ(creatureCount, creatureTableSize);
}

TEST_F(CreatureTest, FactoryRefusesStatesWithoutAClassAsAFatalError) {
    for (int state : {0, 14, 23, 29, 35, -1, 1000}) {
        EmptyLevelTables();
        // Removes the log of the round before, so the text compared below was written for this
        // state.
        std::filesystem::remove("error.log");
        ResetFatalErrorState();
        // One ordinary creature is in the table beforehand; a count still at 1 shows that the
        // refused state added nothing.
        Spawn(STATE_WALKER, 0, 10, 10);
        bool ended = false;
        try {
            MakeCreature(state, 5, 0, 0, 10, 10);
        } catch (const ProgramEnd& end) {
            // In the tests a fatal error ends the program by throwing ProgramEnd, which is caught
            // here so the loop can go on to the next state.
            ended = true;
            EXPECT_EQ(end.exitCode, 0);
        }
        EXPECT_TRUE(ended) << state;
        EXPECT_EQ(creatureCount, 1) << state;
        EXPECT_EQ(shell_test::ReadFile("error.log"), "Out Of RAM or Invalid Type") << state;
    }
}

// The digging and building states have their classes: each makes a creature
// of its own state at the place asked, keeping serial, fuse and flags.
TEST_F(CreatureTest, FactoryMakesTheDiggingAndBuildingStates) {
    // Rock from row 11 down gives the creature at (10, 10) ground directly under its feet.
    Paint(0, 11, 960, 160);
    // Relies on the state numbers from Builder to Digger following each other without a gap; a
    // state inserted between them would be tested too.
    for (int state = STATE_BUILDER; state <= STATE_DIGGER; ++state) {
        EmptyLevelTables();
        MakeCreature(state, 5, 40, CREATURE_FACES_RIGHT, 10, 10);
        ASSERT_EQ(creatureCount, 1) << state;
        const TrudClass* t = creatureTable[0];
        EXPECT_EQ(t->state, state);
        EXPECT_EQ(t->id, 5);
        EXPECT_EQ(t->fuse, 40);
        EXPECT_EQ(t->flags, CREATURE_FACES_RIGHT);
        EXPECT_EQ(t->x, 10);
        EXPECT_EQ(t->y, 10);
    }
    EXPECT_FALSE(std::filesystem::exists("error.log"));
}

// ---- skills ------------------------------------------------------------------------

TEST_F(CreatureTest, DirectionFilterKeepsSkillsFromCreaturesFacingTheOtherWay) {
    // A filter of 0 lets both facings through, -1 only creatures facing left and 1 only those
    // facing right.
    struct Case {
        int filter, flags, given;
    } cases[] = {
        {0, 0, 1}, {0, CREATURE_FACES_RIGHT, 1}, {-1, 0, 1},
        {-1, CREATURE_FACES_RIGHT, 0}, {1, 0, 0}, {1, CREATURE_FACES_RIGHT, 1},
    };
    selectedButton = 0;
    for (const Case& c : cases) {
        TrudClass walker(1, 0, c.flags, 50, 50, STATE_WALKER, 0xff, 158);
        directionFilter = c.filter;
        // The argument 1 only asks whether the skill could be given, and 0 gives it. Both must
        // agree, so the question is put first, while the flag is still clear.
        EXPECT_EQ(walker.AssignSkill(1), c.given) << c.filter << " " << c.flags;
        EXPECT_EQ(walker.AssignSkill(0), c.given) << c.filter << " " << c.flags;
        EXPECT_EQ((walker.flags & CREATURE_CLIMBER) != 0, c.given == 1);
    }
}

TEST_F(CreatureTest, ClimberFloaterAndExploderSetTheirFlagOrFuseOnce) {
    struct Case {
        int button;
        // A pointer to member lets one loop check the flags for two skills and the fuse for the
        // third.
        int TrudClass::*field;
        int before, after;
    } cases[] = {
        {0, &TrudClass::flags, CREATURE_FACES_RIGHT, CREATURE_FACES_RIGHT | CREATURE_CLIMBER},
        {1, &TrudClass::flags, CREATURE_FACES_RIGHT, CREATURE_FACES_RIGHT | CREATURE_FLOATER},
        {2, &TrudClass::fuse, 0, 1},
    };
    for (const Case& c : cases) {
        selectedButton = static_cast<int8_t>(c.button);
        // Mask 0x07 allows buttons 0 to 2, so a later refusal comes from the flag or fuse already
        // being set and not from the mask.
        TrudClass faller(1, 0, CREATURE_FACES_RIGHT, 50, 50, STATE_FALLER, 0x07, 166);
        EXPECT_EQ(faller.AssignSkill(1), 1) << c.button;
        EXPECT_EQ(faller.*c.field, c.before) << "testing changes nothing";
        EXPECT_EQ(faller.AssignSkill(0), 1) << c.button;
        EXPECT_EQ(faller.*c.field, c.after) << c.button;
        EXPECT_EQ(faller.AssignSkill(1), 0) << "a second time " << c.button;
        EXPECT_EQ(faller.AssignSkill(0), 0) << "a second time " << c.button;
        EXPECT_EQ(faller.*c.field, c.after) << c.button;
    }
    // A fuse of -1 (dying) cannot be lit either.
    selectedButton = 2;
    TrudClass dying(1, -1, 0, 50, 50, STATE_FALLER, 0x07, 166);
    EXPECT_EQ(dying.AssignSkill(0), 0);
    EXPECT_EQ(dying.fuse, -1);
    // These three skills change the creature in place; none of them marks it for removal or makes
    // a successor.
    EXPECT_EQ(removalMarker, 0);
    EXPECT_EQ(creatureCount, 0);
}

TEST_F(CreatureTest, SkillsOutsideTheMaskAndNonSkillButtonsAreRefused) {
    // Buttons 0 to 2 are skills that need no ground. The rest, including a negative one, are no
    // skills at all and must be refused even with the Walker's full mask, before any of them is
    // used to pick a bit.
    for (int button : {0, 1, 2, 8, 9, 10, -1, 100}) {
        selectedButton = static_cast<int8_t>(button);
        TrudClass climber(1, 0, CREATURE_FACES_RIGHT, 50, 50, STATE_CLIMBER, 0x06, 170);
        TrudClass walker(2, 0, CREATURE_FACES_RIGHT, 50, 50, STATE_WALKER, 0xff, 158);
        TrudClass dying(3, -1, CREATURE_FACES_RIGHT, 50, 50, STATE_DROWNER, 0, 158);
        // Bit n of the mask allows button n. The Climber's 0x06 has bits 1 and 2, so it may still
        // become a floater or get a fuse but cannot receive the climbing skill.
        EXPECT_EQ(climber.AssignSkill(0), button == 1 || button == 2 ? 1 : 0) << button;
        EXPECT_EQ(walker.AssignSkill(0), button >= 0 && button <= 2 ? 1 : 0) << button;
        EXPECT_EQ(dying.AssignSkill(0), 0) << button;
        EXPECT_EQ(climber.flags & CREATURE_CLIMBER, 0);
        EXPECT_EQ(dying.flags, CREATURE_FACES_RIGHT);
    }
}

// Blocker, Builder, Basher, Miner and Digger on a Walker standing at
// (50, 50) on rock: what is refused (and with which effect), what the
// testing call leaves alone, and what the applying call makes.
TEST_F(CreatureTest, DiggingAndBuildingSkillsFollowTheirRules) {
    struct Case {
        const char* name;
        int button;
        int flags;
        // Each area is a single pixel at the point its rule examines. For a Basher that is three
        // columns ahead and four rows up, (53, 46) or (47, 46) by facing; for Miner and Digger it
        // is (50, 51), right under the feet.
        int areaType, left, top, right, bottom;   // areaType 0: none
        bool groundGone;                          // no rock under the feet
        // One cleared bit takes away one skill: 0xf7 lacks bit 3 for the Blocker, 0xdf bit 5 for
        // the Basher and 0x7f bit 7 for the Digger. Such a refusal is silent.
        int skillMask;
        bool fullAreaTable;
        int given;                                // 0 refused, else the new state
        // Steel answers with effect 4 and a one-way area against the direction of work with 17.
        // The Digger goes straight down, so one-way areas do not stop it.
        int effect;                               // played on the test and again on the apply
    } cases[] = {
        {"blocker on rock", 3, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xff, false, STATE_BLOCKER, 0},
        {"blocker in the air", 3, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, true, 0xff, false, 0, 0},
        {"blocker, area table full", 3, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xff, true, 0, 0},
        {"builder in the air", 4, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, true, 0xff, false, STATE_BUILDER, 0},
        {"basher", 5, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xff, false, STATE_BASHER, 0},
        {"basher, steel ahead right", 5, CREATURE_FACES_RIGHT, 4, 53, 46, 53, 46, false, 0xff, false, 0, 4},
        {"basher facing left, steel only behind", 5, 0, 4, 53, 46, 53, 46, false, 0xff, false, STATE_BASHER, 0},
        {"basher facing left, steel ahead", 5, 0, 4, 47, 46, 47, 46, false, 0xff, false, 0, 4},
        {"basher right into one-way left", 5, CREATURE_FACES_RIGHT, 5, 53, 46, 53, 46, false, 0xff, false, 0, 17},
        {"basher left with one-way left", 5, 0, 5, 47, 46, 47, 46, false, 0xff, false, STATE_BASHER, 0},
        {"basher left into one-way right", 5, 0, 6, 47, 46, 47, 46, false, 0xff, false, 0, 17},
        {"basher right with one-way right", 5, CREATURE_FACES_RIGHT, 6, 53, 46, 53, 46, false, 0xff, false, STATE_BASHER, 0},
        {"miner", 6, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xff, false, STATE_MINER, 0},
        {"miner on steel", 6, CREATURE_FACES_RIGHT, 4, 50, 51, 50, 51, false, 0xff, false, 0, 4},
        {"miner on one-way left", 6, 0, 5, 50, 51, 50, 51, false, 0xff, false, 0, 17},
        {"miner on one-way right", 6, CREATURE_FACES_RIGHT, 6, 50, 51, 50, 51, false, 0xff, false, 0, 17},
        {"miner, steel a pixel aside", 6, CREATURE_FACES_RIGHT, 4, 51, 51, 51, 51, false, 0xff, false, STATE_MINER, 0},
        {"digger", 7, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xff, false, STATE_DIGGER, 0},
        {"digger on steel", 7, CREATURE_FACES_RIGHT, 4, 50, 51, 50, 51, false, 0xff, false, 0, 4},
        {"digger on one-way", 7, CREATURE_FACES_RIGHT, 5, 50, 51, 50, 51, false, 0xff, false, STATE_DIGGER, 0},
        {"digger, mask without it", 7, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0x7f, false, 0, 0},
        {"basher, mask without it", 5, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xdf, false, 0, 0},
        {"blocker, mask without it", 3, CREATURE_FACES_RIGHT, 0, 0, 0, 0, 0, false, 0xf7, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        // Wipes the rock of the case before, so that the cases without ground really have none.
        Paint(0, 0, 960, 160, EMPTY);
        if (!c.groundGone) {
            Paint(0, 51, 960, 160);
        }
        if (c.areaType != 0) {
            AddArea(c.areaType, c.left, c.top, c.right, c.bottom);
        }
        if (c.fullAreaTable) {
            // Fills the table with entrance areas in a far corner. They add nothing to a probe, so
            // the Blocker is refused only because it has no entry left for its own area.
            while (areaCount < areaTableSize) {
                AddArea(1, 900, 0, 900, 0);
            }
        }
        plat::headless::ClearPlayedEffects();
        removalMarker = 0;
        selectedButton = static_cast<int8_t>(c.button);
        Spawn(STATE_WALKER, c.flags, 50, 50, 7);
        ASSERT_EQ(creatureCount, 1);
        TrudClass* walker = creatureTable[0];
        walker->skillMask = c.skillMask;

        // The testing call may play a refusal effect but must leave count, marker, flags and fuse
        // as they were, even when the skill could be given.
        EXPECT_EQ(walker->AssignSkill(1), c.given != 0 ? 1 : 0);
        EXPECT_EQ(creatureCount, 1);
        EXPECT_EQ(removalMarker, 0);
        EXPECT_EQ(walker->flags, c.flags);
        EXPECT_EQ(walker->fuse, 7);

        EXPECT_EQ(walker->AssignSkill(0), c.given != 0 ? 1 : 0);
        std::vector<int> effects;
        if (c.effect != 0) {
            // The same refusal is heard twice, once for the test and once for the apply.
            effects = {c.effect, c.effect};
        }
        EXPECT_EQ(Effects(), effects);
        if (c.given == 0) {
            EXPECT_EQ(creatureCount, 1);
            EXPECT_EQ(removalMarker, 0);
            continue;
        }
        // Unlike the first three skills, these replace the creature: the Walker is marked for
        // removal and a new object takes over its place, flags, fuse and serial.
        EXPECT_EQ(removalMarker, -1);
        ASSERT_EQ(creatureCount, 2);
        const TrudClass* made = creatureTable[1];
        EXPECT_EQ(made->state, c.given);
        EXPECT_EQ(made->x, 50);
        EXPECT_EQ(made->y, 50);
        EXPECT_EQ(made->flags, c.flags);
        EXPECT_EQ(made->fuse, 7);
        EXPECT_EQ(made->id, walker->id);
    }
    // The tables and the marker are shared globals, so the last case's creatures are cleared away
    // before the test ends.
    EmptyLevelTables();
    removalMarker = 0;
}

// ---- cursor, erase, draw -------------------------------------------------------------

TEST_F(CreatureTest, UnderTheCursorWithinEightColumnsSixRowsAboveAndFourteenBelow) {
    cursor.fieldX = 300;
    cursor.fieldY = 80;
    // The offsets run from the cursor to the creature's position, and the bounds are included:
    // (-8, -6) and (8, 14) still hit, one pixel further misses.
    struct Case {
        int dx, dy, under;
    } cases[] = {{0, 0, 1},   {-8, -6, 1}, {8, 14, 1},  {-9, 0, 0},
                 {9, 0, 0},   {0, -7, 0},  {0, 15, 0},  {8, -6, 1}};
    for (const Case& c : cases) {
        TrudClass t(1, 0, 0, 300 + c.dx, 80 + c.dy, STATE_WALKER, 0xff, 158);
        EXPECT_EQ(t.IsUnderCursor(), c.under) << c.dx << ", " << c.dy;
    }
}

// Draws small made-up frames whose parts have colours of their own, so a test can find by colour
// where a part landed. Sheet paints the sprite sheet, Box finds the bounds of what was drawn on
// the field, and Restored finds the bounds of what Erase brought back.
class CreatureDrawingTest : public CreatureTest {
protected:
    static constexpr uint8_t BODY = 50, EDGE = 51, SMALL = 60, DIGIT = 70, COVER = 200;

    void SetUp() override {
        CreatureTest::SetUp();
        // Frame 158: 8 x 11, hot spot (4, 10); its first column EDGE, one
        // transparent pixel at its top right corner.
        spriteFrames[158] = SpriteFrame{4, 10, 0, 0, 8, 11};
        // The body goes first, because the edge column and the transparent corner then overwrite
        // parts of it. Both features lie on one side only, which makes mirroring visible.
        Sheet(0, 0, 8, 11, BODY);
        Sheet(0, 0, 1, 11, EDGE);
        Sheet(7, 0, 8, 1, 241);
        // Frame 159: 4 x 5, hot spot (1, 4).
        spriteFrames[159] = SpriteFrame{1, 4, 10, 0, 14, 5};
        Sheet(10, 0, 14, 5, SMALL);
        // Countdown digits 20..24: 3 x 4, hot spot (1, 15), colours 70..74.
        for (int k = 0; k < 5; ++k) {
            // Digits are three columns wide and four apart, so digit 2 occupies columns 28 to 30
            // in colour 72. The empty column between them would expose a wrong source rectangle.
            spriteFrames[20 + k] = SpriteFrame{1, 15, 20 + 4 * k, 20, 23 + 4 * k, 24};
            Sheet(20 + 4 * k, 20, 23 + 4 * k, 24, static_cast<uint8_t>(DIGIT + k));
        }
    }

    void Sheet(int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                reader_test::Put(spriteSheet, x, y, colour);
            }
        }
    }

    // Bounding box (right and bottom exclusive) of the field pixels equal
    // to colour, or of all that differ from the empty colour when 0.
    plat::Rect Box(uint8_t colour = 0) {
        reader_test::Image field = reader_test::Capture(fieldSurface);
        // Starts inside out, so the first matching pixel sets all four sides. If nothing matches,
        // right stays 0, which the digit test reads as not drawn.
        plat::Rect box{960, 160, 0, 0};
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 960; ++x) {
                const uint8_t v = field.at(x, y);
                if (colour == 0 ? v != EMPTY : v == colour) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        return box;
    }

    // Turns a rectangle into an array, which EXPECT_EQ can compare and print.
    static std::array<int, 4> A(const plat::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

    // Terrain with a pattern, field covered, then Erase: returns the box of
    // pixels that came back; fails when any of them is not the terrain's.
    plat::Rect Restored(TrudClass& t) {
        for (int y = 0; y < 160; ++y) {
            // The colour changes with the row, from 10 to 16, so terrain copied back one row off
            // would be noticed. None of these equals COVER, so a restored pixel is always told
            // from an untouched one.
            Paint(0, y, 960, y + 1, static_cast<uint8_t>(10 + y % 7));
        }
        reader_test::Fill(fieldSurface, 960, 160, COVER);
        t.Erase();
        reader_test::Image field = reader_test::Capture(fieldSurface);
        plat::Rect box{960, 160, 0, 0};
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 960; ++x) {
                if (field.at(x, y) != COVER) {
                    EXPECT_EQ(field.at(x, y), 10 + y % 7);
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        return box;
    }
};

TEST_F(CreatureDrawingTest, DrawFacingRightPlacesTheFrameAtItsHotSpot) {
    TrudClass t(1, 0, CREATURE_FACES_RIGHT, 100, 50, STATE_WALKER, 0xff, 158);
    t.Draw();
    // The hot spot (4, 10) lands on (100, 50): left is 100 - 4 = 96, top 50 - 10 = 40, and the 8
    // by 11 frame ends before 104 and 51.
    EXPECT_EQ(A(Box()), (std::array{96, 40, 104, 51}));
    EXPECT_EQ(A(Box(EDGE)), (std::array{96, 40, 97, 51}));
    EXPECT_EQ(reader_test::Capture(fieldSurface).at(103, 40), EMPTY) << "transparent pixel";

    reader_test::Fill(fieldSurface, 960, 160, EMPTY);
    t.sprite = 159;   // a later frame of another size is drawn at its own size
    t.Draw();
    EXPECT_EQ(A(Box()), (std::array{99, 46, 103, 51}));
}

TEST_F(CreatureDrawingTest, DrawFacingLeftMirrorsEveryFrameIntoTheFirstFramesRectangle) {
    TrudClass t(1, 0, 0, 100, 50, STATE_WALKER, 0xff, 158);
    t.Draw();
    // Mirroring keeps the hot column on x = 100. The frame has three columns right of it, which
    // now lie on the left, so it starts at 97 and ends before 105.
    EXPECT_EQ(A(Box()), (std::array{97, 40, 105, 51}));
    EXPECT_EQ(A(Box(EDGE)), (std::array{104, 40, 105, 51}));
    EXPECT_EQ(reader_test::Capture(fieldSurface).at(97, 40), EMPTY) << "transparent pixel";

    reader_test::Fill(fieldSurface, 960, 160, EMPTY);
    // The 4 by 5 frame is stretched over the 8 by 11 rectangle of frame 158, the one the creature
    // was made with. Facing right, the same frame keeps its own size.
    t.sprite = 159;
    t.Draw();
    EXPECT_EQ(A(Box()), (std::array{97, 40, 105, 51}));
    EXPECT_EQ(A(Box(SMALL)), (std::array{97, 40, 105, 51}));
}

TEST_F(CreatureDrawingTest, EraseRestoresTheFirstFramesRectangleForEitherFacing) {
    TrudClass right(1, 0, CREATURE_FACES_RIGHT, 100, 50, STATE_WALKER, 0xff, 158);
    // Erase uses the size and hot spot kept from the first frame, so changing the shown sprite
    // must not alter the restored area.
    right.sprite = 159;   // the shown frame does not matter
    EXPECT_EQ(A(Restored(right)), (std::array{96, 40, 104, 51}));
    TrudClass left(1, 0, 0, 100, 50, STATE_WALKER, 0xff, 158);
    EXPECT_EQ(A(Restored(left)), (std::array{97, 40, 105, 51}));
    // Clamped at the field's edges, also when wholly outside.
    TrudClass corner(1, 0, CREATURE_FACES_RIGHT, 1, 3, STATE_WALKER, 0xff, 158);
    // Unclamped the rectangle runs from (-3, -7) to (5, 4); only the part inside the field is
    // restored.
    EXPECT_EQ(A(Restored(corner)), (std::array{0, 0, 5, 4}));
    TrudClass bottomRight(1, 0, 0, 958, 165, STATE_WALKER, 0xff, 158);
    // Facing left from 958 the rectangle covers 955 to 963 and rows 155 to 166, cut off at the
    // field's 960 and 160.
    EXPECT_EQ(A(Restored(bottomRight)), (std::array{955, 155, 960, 160}));
    TrudClass gone(1, 0, 0, -50, 300, STATE_WALKER, 0xff, 158);
    // The untouched starting box means that no pixel was restored.
    EXPECT_EQ(A(Restored(gone)), (std::array{960, 160, 0, 0}));
}

TEST_F(CreatureDrawingTest, FuseDigitCountsDownOverTheCreature) {
    struct Case {
        int fuse;
        int digit;   // -1: none drawn
    } cases[] = {{0, -1}, {1, 0}, {60, 0}, {61, 1}, {121, 2}, {240, 3}, {300, 4}, {301, -1}, {-1, -1}};
    // A fuse from 1 to 300 shows digit (fuse - 1) / 60 in whole numbers: 60 gives 0, 61 gives 1
    // and 300 gives 4. For 301 the result would be 5, which has no frame, and 0 and -1 show
    // nothing.
    for (const Case& c : cases) {
        reader_test::Fill(fieldSurface, 960, 160, EMPTY);
        TrudClass t(1, c.fuse, 0, 100, 50, STATE_WALKER, 0xff, 158);
        t.Draw();
        for (int k = 0; k < 5; ++k) {
            const plat::Rect box = Box(static_cast<uint8_t>(DIGIT + k));
            if (k == c.digit) {
                // Hot spot (1, 15) at (100, 50) gives left 99 and top 35. The creature faces left
                // here, yet the digit keeps its normal orientation.
                EXPECT_EQ(A(box), (std::array{99, 35, 102, 39})) << c.fuse;   // never mirrored
            } else {
                EXPECT_EQ(box.right, 0) << "fuse " << c.fuse << " digit " << k;
            }
        }
    }
}

TEST_F(CreatureDrawingTest, EraseAddsTheDigitRectangleOneLargerWheneverTheFuseIsNotZero) {
    // Includes -1, for which no digit is drawn: Erase looks only at whether the fuse is 0, not at
    // whether a digit was visible.
    for (int fuse : {1, 300, -1}) {
        TrudClass t(1, fuse, CREATURE_FACES_RIGHT, 100, 50, STATE_WALKER, 0xff, 159);
        const plat::Rect box = Restored(t);
        // Sprite (99..103, 46..51) and digit (99..103, 35..40) with a gap between.
        EXPECT_EQ(A(box), (std::array{99, 35, 103, 51})) << fuse;
        reader_test::Image field = reader_test::Capture(fieldSurface);
        // The digit itself covers columns 99 to 101 and rows 35 to 38. Row 39 and column 102 are
        // the extra one, while row 40 and column 103 must stay covered.
        EXPECT_NE(field.at(99, 39), COVER) << fuse;
        EXPECT_NE(field.at(102, 39), COVER) << fuse;
        EXPECT_EQ(field.at(99, 40), COVER) << fuse;
        EXPECT_EQ(field.at(103, 38), COVER) << fuse;
    }
    TrudClass unlit(1, 0, CREATURE_FACES_RIGHT, 100, 50, STATE_WALKER, 0xff, 159);
    EXPECT_EQ(A(Restored(unlit)), (std::array{99, 46, 103, 51}));
}

// ---- minimap and random numbers -----------------------------------------------------

TEST_F(CreatureTest, MinimapMarkAddsAndRemovesDotsInsideTheMapOnly) {
    // Captures the surface anew on each call, so every check sees the map after the latest mark.
    auto map = [] { return reader_test::Capture(minimapSurface); };
    reader_test::Put(minimapSurface, 13, 5, 99);   // (100, 35) -> (13, 5), not empty
    MinimapMark(100, 35, 0);
    EXPECT_EQ(map().at(13, 5), 99) << "only an empty dot becomes new terrain";
    // A field point maps to dot (3 + x / 10, 1 + y / 8) in whole numbers. (110, 35) gives (14, 5),
    // and so does (119, 39) below, the last field pixel of that dot.
    MinimapMark(110, 35, 0);
    EXPECT_EQ(map().at(14, 5), 249);
    MinimapMark(119, 39, 1);
    EXPECT_EQ(map().at(14, 5), EMPTY);

    reader_test::Fill(minimapSurface, 102, 22, 99);
    // Kind 0 adds a terrain dot and kind 1 removes one. Kind 2 removes three in a column, and the
    // dots beside and beyond them must stay.
    MinimapMark(200, 40, 2);   // (23, 6) and its neighbours above and below
    reader_test::Image m = map();
    EXPECT_EQ(m.at(23, 5), EMPTY);
    EXPECT_EQ(m.at(23, 6), EMPTY);
    EXPECT_EQ(m.at(23, 7), EMPTY);
    EXPECT_EQ(m.at(23, 4), 99);
    EXPECT_EQ(m.at(23, 8), 99);
    EXPECT_EQ(m.at(22, 6), 99);

    reader_test::Fill(minimapSurface, 102, 22, 99);
    // The map has a border: (0, 0) lands on dot (3, 1) and (959, 159) on (98, 20). The dot above
    // or below would lie in the border at row 0 or 21, which must keep its colour.
    MinimapMark(0, 0, 2);       // top row: nothing above
    MinimapMark(959, 159, 2);   // bottom row: nothing below
    m = map();
    EXPECT_EQ(m.at(3, 0), 99);
    EXPECT_EQ(m.at(3, 1), EMPTY);
    EXPECT_EQ(m.at(3, 2), EMPTY);
    EXPECT_EQ(m.at(98, 19), EMPTY);
    EXPECT_EQ(m.at(98, 20), EMPTY);
    EXPECT_EQ(m.at(98, 21), 99);

    reader_test::Fill(minimapSurface, 102, 22, 99);
    // Points just outside the field would map to dots such as (99, 7) or (2, 7), still on the
    // surface but in its border. They must be rejected by their coordinates, so the whole surface
    // is scanned for a change.
    for (auto [x, y] : {std::pair{960, 50}, {-10, 50}, {500, 160}, {500, -8}, {100000, 100000}}) {
        MinimapMark(x, y, 2);
    }
    m = map();
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 102; ++x) {
            ASSERT_EQ(m.at(x, y), 99) << x << ", " << y;
        }
    }
}

TEST(RandomNumbers, LinearCongruentialSequenceFromItsState) {
    ResetRandomNumbers();
    EXPECT_EQ(RandomState(), 1u);
    // From state 1 the next state is 1103515245 + 12345 = 1103527590. Its upper half, cut to 15
    // bits, is 16838, and the full state is kept for the next call.
    EXPECT_EQ(RandomNumber(), 16838);
    EXPECT_EQ(RandomNumber(), 5758);
    EXPECT_EQ(RandomNumber(), 10113);
    EXPECT_EQ(RandomState(), 662824084u);

    SetRandomState(0xffffffffu);
    // Unsigned arithmetic wraps modulo 2 to the 32nd; the generator has to wrap the same way for
    // its sequence to match.
    const uint32_t next = 0xffffffffu * 1103515245u + 12345u;
    EXPECT_EQ(RandomNumber(), static_cast<int>((next >> 16) & 0x7fff));
    EXPECT_EQ(RandomState(), next);
    for (int i = 0; i < 1000; ++i) {
        const int r = RandomNumber();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
    // The state is global, so it goes back to its start for whatever draws numbers next in the
    // same process.
    ResetRandomNumbers();
}

}  // namespace
