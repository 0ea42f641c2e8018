// The play tick on a small level: the hovered creature, pause, the clock,
// the palette rotation and the minimap; the skill click, the nuke step and
// the count-as-saved key.

#include <gtest/gtest.h>

#include <vector>

#include "creatures/play_tick.h"
#include "play_support.h"
#include "shell/palette.h"
#include "shell/sprites.h"
#include "tests/display_fixture.h"

using namespace play_test;
namespace hl = plat::headless;

namespace {

// Drives the play tick and the input actions that lean on it, on the flat level loaded by the base
// fixture. Tests write straight to the global game state, run Tick, and then read back the
// creature table, the panel flags, the palette and the surfaces. Tick also chooses the hovered
// creature, so it has to run before SkillClick or CountAsSavedKey, which start from that choice.
// Holding BUTTON_PAUSE during that tick keeps the placed creatures where they are. Tests that loop
// over creature piles empty the tables for each case, so that table indices start at 0 again.
class PlayTickTest : public PlayTest {};

// Counts matches in the back end's log of played effects. The log keeps growing, so a test calls
// ClearPlayedEffects just before the action it measures.
int CountEffect(int effect) {
    int n = 0;
    for (int played : hl::PlayedEffects()) {
        n += played == effect ? 1 : 0;
    }
    return n;
}

// ---- the hovered creature ----------------------------------------------------

TEST_F(PlayTickTest, HoverPicksTheHighestStateUnderThePointerThenTheHighestIndex) {
    struct Case {
        const char* name;
        std::vector<int> states;   // all at (300, 99), in table order
        int hovered;
    };
    // In the last case the screamer has the highest index, 2, yet the walker at 1 is expected:
    // state is compared first, and the index decides between equal states.
    const Case cases[] = {
        {"a faller over walkers", {STATE_WALKER, STATE_FALLER, STATE_WALKER}, 1},
        {"equal states: the last", {STATE_WALKER, STATE_WALKER}, 1},
        {"a walker over a climber and a screamer",
         {STATE_CLIMBER, STATE_WALKER, STATE_SCREAMER},
         1},
    };
    selectedButton = BUTTON_PAUSE;   // nobody moves; the hover still updates
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        for (int state : c.states) {
            Put(state, 300, 99);
        }
        // This faller gets the last index and no state in the pile outranks it, so a hover that
        // ignored position would choose it and fail each case.
        Put(STATE_FALLER, 600, 99);   // not under the pointer
        PointAtField(300, 95);
        // All three cases expect index 1. Without this reset the second and third would go from 1
        // to 1, and there would be no change of hover to raise PANEL_NAME.
        cursor.hoverCreature = -1;
        panelDirtyFlags = 0;
        Tick(1);
        EXPECT_EQ(cursor.hoverCreature, c.hovered);
        EXPECT_TRUE(panelDirtyFlags & PANEL_NAME);
    }

    // Leaving the last one asks for the name once, then no more.
    PointAtField(450, 40);
    panelDirtyFlags = 0;
    Tick(1);
    EXPECT_EQ(cursor.hoverCreature, -1);
    EXPECT_TRUE(panelDirtyFlags & PANEL_NAME);
    // The flag marks a change of hover, not its absence. The first tick went from 1 to -1; this
    // one stays at -1 and must leave the cleared flag alone.
    panelDirtyFlags = 0;
    Tick(1);
    EXPECT_FALSE(panelDirtyFlags & PANEL_NAME);
}

// ---- pause, release and the clock ----------------------------------------------

TEST_F(PlayTickTest, PauseHoldsReleaseAndClockButThePaletteTurnsAndTimeUpStillEnds) {
    // High enough that a creature is due at once: the first tick after the pause releases one. A
    // pause that failed to hold the release would therefore show up in creatureCount.
    releaseController.releaseTimer = 5000;   // the hatch has opened
    const int second = frameCounters.secondCounter;
    const int anim = frameCounters.animCounter;
    // The count also includes changes made before this point, so the test compares differences.
    const int paletteChanges = hl::PaletteChangeCount();
    selectedButton = BUTTON_PAUSE;
    // 200 ticks are more than three rounds of the 60-tick second counter, so a clock that still
    // ran could not end at 1:00 by chance.
    for (int t = 0; t < 200; ++t) {
        Tick(1);
    }
    EXPECT_EQ(creatureCount, 0);
    EXPECT_EQ(releasedCount, 0);
    EXPECT_EQ(releaseController.releaseTimer, 5000);
    EXPECT_EQ(frameCounters.secondCounter, second);
    EXPECT_EQ(frameCounters.animCounter, anim);
    EXPECT_EQ(clockMinutes, 1);
    EXPECT_EQ(clockSeconds, 0);
    // The counter starts at 1 and moves once per Tick(1), paused or not: 1 + 200 = 201.
    EXPECT_EQ(paletteCycleCounter, 201);
    EXPECT_EQ(hl::PaletteChangeCount() - paletteChanges, 25);   // counter 8, 16, ..., 200

    // Going on, the first creature comes out on the next tick.
    selectedButton = 0;
    Tick(1);
    EXPECT_EQ(releasedCount, 1);
    // Stops the test here if nothing came out, because the next check reads entry 0 of the table.
    ASSERT_EQ(creatureCount, 1);
    EXPECT_EQ(creatureTable[0]->state, STATE_FALLER);

    // 0:00 on the clock ends the level on a paused tick too.
    selectedButton = BUTTON_PAUSE;
    clockMinutes = 0;
    clockSeconds = 0;
    // Cleared first, so that the -2 checked below can only come from this tick.
    removalMarker = 0;
    Tick(1);
    EXPECT_EQ(removalMarker, -2);
}

TEST_F(PlayTickTest, TheClockStepsOncePerSixtyTicks) {
    struct Case {
        int secondCounter;   // before the tick
        int minutes, seconds;
        int minutesAfter, secondsAfter;
        bool timeUp;
    };
    // The tick moves the counter first and then tests it: 59 becomes 60 and takes a second off,
    // with 1:00 borrowing from the minutes to give 0:59. Going from 0:01 to 0:00 ends the level
    // within the same tick, not on the next one.
    const Case cases[] = {
        {59, 1, 0, 0, 59, false},   // the counter reaches 60: one second off
        {59, 0, 5, 0, 4, false},
        {59, 0, 1, 0, 0, true},
        {30, 0, 1, 0, 1, false},    // not on a multiple of 60
        {60, 2, 30, 2, 30, false},  // the counter goes round to 1
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: counter 59 at 1:00 reads 59100,
        // and counter 30 at 0:01 reads 30001.
        SCOPED_TRACE(c.secondCounter * 1000 + c.minutes * 100 + c.seconds);
        frameCounters.secondCounter = c.secondCounter;
        clockMinutes = static_cast<int8_t>(c.minutes);
        clockSeconds = static_cast<int8_t>(c.seconds);
        panelDirtyFlags = 0;
        removalMarker = 0;
        Tick(1);
        EXPECT_EQ(clockMinutes, c.minutesAfter);
        EXPECT_EQ(clockSeconds, c.secondsAfter);
        // The clock is redrawn just when a second came off, which here means the cases that start
        // at 59.
        EXPECT_EQ((panelDirtyFlags & PANEL_CLOCK) != 0, c.secondCounter == 59);
        EXPECT_EQ(removalMarker == -2, c.timeUp);
    }
}

// ---- palette rotation and the minimap ---------------------------------------------

TEST_F(PlayTickTest, FastForwardRotatesOnEveryTickOfAFrameButCountsFramesOnly) {
    // The frames of a fast-forward run: ticks 6..1 each.
    selectedButton = BUTTON_FAST_FORWARD;
    std::vector<int> rotations;
    for (int frame = 0; frame < 16; ++frame) {
        const int before = hl::PaletteChangeCount();
        // The argument is the number of ticks left in the frame. The tick called with 1 closes the
        // frame, and that is the one that moves the palette counter.
        for (int left = 6; left >= 1; --left) {
            Tick(left);
        }
        rotations.push_back(hl::PaletteChangeCount() - before);
    }
    // 96 ticks ran, but the counter moved once per frame: 1 + 16 = 17.
    EXPECT_EQ(paletteCycleCounter, 17);
    // The counter reaches 8 in frame 7 (one rotation, on its last tick) and
    // stays 8 for the first five ticks of frame 8.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0, 1, 5};
    EXPECT_EQ(rotations, expected);
    // The view frame's phase moves on once per rotating frame, not per tick.
    EXPECT_EQ(minimapFramePhase, 2);
}

TEST_F(PlayTickTest, ARotationMovesEntries243To246UpByOne) {
    for (int e = 243; e <= 246; ++e) {
        // Each entry carries its own index as red, so after the rotation the red value tells which
        // entry the colour came from.
        workingPalette[e] = {static_cast<uint8_t>(e), 0, static_cast<uint8_t>(e - 240), 0};
    }
    // The tick raises this to 8, a multiple of 8, which makes it a rotating tick.
    paletteCycleCounter = 7;
    Tick(1);
    // The four entries form a ring: 243 to 245 each move up one place, and the colour of 246 wraps
    // round to 243.
    EXPECT_EQ(workingPalette[243].red, 246);
    EXPECT_EQ(workingPalette[244].red, 243);
    EXPECT_EQ(workingPalette[245].red, 244);
    EXPECT_EQ(workingPalette[246].red, 245);
    // The working palette is just the game's copy; the captured screen proves that the rotated
    // colours were also sent to the display.
    const hl::Frame screen = hl::CaptureScreen();
    EXPECT_EQ(screen.palette[243].red, 246);
    EXPECT_EQ(screen.palette[246].red, 245);
}

TEST_F(PlayTickTest, TheMinimapShowsADotPerCreatureAndTheViewFrame) {
    struct Dot {
        int x, y;      // creature position
        int px, py;    // its dot on the panel
    };
    // The pairs fit px = 216 + x / 10 and py = 16 + (y + 8) / 8 in whole-number division. (123,
    // 99) gives 216 + 12 = 228 and 16 + 13 = 29. Slightly negative positions still land on the
    // edge of the map: x -1 gives 216 and y -3 gives 16.
    const Dot dots[] = {
        {123, 99, 228, 29}, {959, 159, 311, 36}, {5, -3, 216, 16}, {-1, 40, 216, 22},
    };
    selectedButton = BUTTON_PAUSE;
    for (const Dot& d : dots) {
        Put(STATE_FALLER, d.x, d.y);
    }
    Put(STATE_FALLER, 500, 400);   // far below the field: no dot anywhere
    scrollX = 300;
    paletteCycleCounter = 7;
    Tick(1);

    const reader_test::Image panel = reader_test::Capture(panelSurface);
    const reader_test::Image shown = reader_test::Capture(panelDisplaySurface);
    const reader_test::Image map = reader_test::Capture(minimapSurface);
    for (const Dot& d : dots) {
        EXPECT_EQ(panel.at(d.px, d.py), 252) << d.x << "," << d.y;
    }
    // The rest is the level's minimap ...
    EXPECT_EQ(panel.at(300, 20), map.at(300 - 213, 20 - 16));
    // ... under the view frame, frame 381 with its hot spot at (245, 16).
    const SpriteFrame& f = spriteFrames[381];
    const reader_test::Image sheet = reader_test::Capture(spriteSheet);
    int checked = 0;
    for (int row = f.top; row < f.bottom; ++row) {
        for (int col = f.left; col < f.right; ++col) {
            const int v = sheet.at(col, row);
            // Moves a sheet pixel to the panel so that the frame's hot spot falls on (245, 16).
            const int px = 245 - f.hotX + (col - f.left), py = 16 - f.hotY + (row - f.top);
            // Colour 241 is the sheet's key colour and is not drawn. The other limits are the
            // minimap's rectangle on the panel, columns 213 to 314 and rows 16 to 37, to which the
            // frame is clipped.
            if (v != 241 && px >= 213 && px < 315 && py >= 16 && py < 38) {
                EXPECT_EQ(panel.at(px, py), v) << px << "," << py;
                ++checked;
            }
        }
    }
    // Had every pixel been keyed out or clipped, the loop above would have compared nothing and
    // still passed.
    EXPECT_GT(checked, 0);
    // The display surface shows the same minimap.
    for (int y = 16; y < 38; ++y) {
        for (int x = 213; x < 315; ++x) {
            // An assertion, so that a wrong surface stops at its first bad pixel instead of
            // reporting up to 102 * 22 of them.
            ASSERT_EQ(shown.at(x, y), panel.at(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(minimapFramePhase, 1);
}

// ---- the skill click -----------------------------------------------------------------

TEST_F(PlayTickTest, TheClickChoosesTheCreatureThatTakesTheSkill) {
    struct Pile {
        int state, fuse, flags;
    };
    // Facing left has no flag of its own; it is the absence of CREATURE_FACES_RIGHT.
    constexpr int right = CREATURE_FACES_RIGHT, left = 0;
    struct Case {
        const char* name;
        std::vector<Pile> pile;   // all at (400, 99)
        int skill, filter;
        int chosen;               // -1: nobody takes it
    };
    // The hover takes the highest state, then the highest index, so the click often has to look
    // past it. In the first case index 1 is hovered but its fuse is already 5, so index 0 takes
    // the skill. A filter of -1 accepts left-facing creatures, 1 right-facing ones and 0 both.
    const Case cases[] = {
        {"the hovered one burns: another takes the fuse",
         {{STATE_WALKER, 0, right}, {STATE_WALKER, 5, right}}, 2, 0, 0},
        {"everybody burns", {{STATE_WALKER, 7, right}, {STATE_WALKER, 5, right}}, 2, 0, -1},
        {"a lower state that takes it wins over the hovered faller",
         {{STATE_FALLER, 0, right}, {STATE_WALKER, 0, right}}, 2, 0, 1},
        {"already a climber", {{STATE_WALKER, 0, right}, {STATE_WALKER, 0, right | CREATURE_CLIMBER}},
         0, 0, 0},
        {"left arrow: only left-facing", {{STATE_WALKER, 0, left}, {STATE_WALKER, 0, right}}, 2, -1, 0},
        {"right arrow: only right-facing", {{STATE_WALKER, 0, right}, {STATE_WALKER, 0, left}}, 2, 1, 0},
        {"left arrow, all face right", {{STATE_WALKER, 0, right}, {STATE_WALKER, 0, right}}, 2, -1, -1},
    };
    selectedButton = BUTTON_PAUSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        for (const Pile& p : c.pile) {
            Put(p.state, 400, 99, p.flags, p.fuse);
        }
        PointAtField(400, 95);
        selectedButton = BUTTON_PAUSE;
        Tick(1);
        ASSERT_NE(cursor.hoverCreature, -1);
        // While pause is selected the click uses the button saved here and makes it the selected
        // one again, even when nobody takes the skill.
        savedButton = c.skill;
        directionFilter = c.filter;
        skillStock[c.skill] = 3;
        hl::ClearPlayedEffects();
        panelDirtyFlags = 0;

        SkillClick();

        EXPECT_EQ(selectedButton, c.skill);   // the click ended the pause
        for (int i = 0; i < creatureCount; ++i) {
            const Pile& before = c.pile[i];
            // With chosen at -1 no index matches, so the whole pile must come through unchanged.
            const bool given = i == c.chosen;
            if (c.skill == 2) {
                EXPECT_EQ(creatureTable[i]->fuse, given ? 1 : before.fuse) << i;
            } else {
                EXPECT_EQ(creatureTable[i]->flags, given ? (before.flags | CREATURE_CLIMBER) : before.flags) << i;
            }
        }
        // A skill that nobody takes costs nothing: the stock stays at 3, and drops to 2 when one
        // is given.
        EXPECT_EQ(skillStock[c.skill], c.chosen == -1 ? 3 : 2);
        EXPECT_EQ(CountEffect(14), c.chosen == -1 ? 0 : 1);
        EXPECT_EQ((panelDirtyFlags & PANEL_STOCK) != 0, true);
        if (c.chosen != -1) {
            // The hover moves to the creature that took the skill, even if the tick had chosen
            // another.
            EXPECT_EQ(cursor.hoverCreature, c.chosen);
        }
    }
    // The last case leaves the filter at -1, and this global would otherwise still hold it after
    // the test.
    directionFilter = 0;
}

TEST_F(PlayTickTest, TheClickGivesNothingWithoutStockOrHoverOrASkill) {
    struct Case {
        const char* name;
        int selected, saved, stock;
        bool pointed;
    };
    // Each case spoils one condition and keeps the others good, so a failure points at the check
    // that is missing. In the nuke case the saved skill 2 is in stock and a walker is hovered, yet
    // the saved button must not be used.
    const Case cases[] = {
        {"no stock", 2, 2, 0, true},
        {"nobody under the pointer", 2, 2, 3, false},
        {"nuke selected", BUTTON_NUKE, 2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        Put(STATE_WALKER, 400, 99);
        PointAtField(c.pointed ? 400 : 700, 95);
        selectedButton = BUTTON_PAUSE;
        Tick(1);
        // Set after the paused tick, with no further tick, so the hover found above still stands
        // when the click comes.
        selectedButton = static_cast<int8_t>(c.selected);
        savedButton = c.saved;
        skillStock[2] = static_cast<int8_t>(c.stock);
        hl::ClearPlayedEffects();
        SkillClick();
        EXPECT_EQ(creatureTable[0]->fuse, 0);
        EXPECT_EQ(skillStock[2], c.stock);
        EXPECT_EQ(CountEffect(14), 0);
        EXPECT_EQ(selectedButton, c.selected);
    }
}

// A click with the Digger skill on a Walker replaces it by a Digger in the
// same place, with its serial kept; the stock drops and effect 14 plays.
TEST_F(PlayTickTest, ClickGivesADigger) {
    Put(STATE_WALKER, 400, 99);
    // Read before the click, because the creature in this slot is replaced by a new one.
    const int id = creatureTable[0]->id;
    PointAtField(400, 95);
    selectedButton = BUTTON_PAUSE;
    Tick(1);
    selectedButton = 7;   // Digger
    skillStock[7] = 2;
    hl::ClearPlayedEffects();
    SkillClick();
    // The Digger takes the Walker's slot; a count of 2 would mean that it was added beside it.
    ASSERT_EQ(creatureCount, 1);
    EXPECT_EQ(creatureTable[0]->state, STATE_DIGGER);
    EXPECT_EQ(creatureTable[0]->x, 400);
    EXPECT_EQ(creatureTable[0]->y, 99);
    EXPECT_EQ(creatureTable[0]->id, id);
    EXPECT_EQ(skillStock[7], 1);
    EXPECT_EQ(CountEffect(14), 1);
    EXPECT_EQ(removalMarker, 0);
}

// ---- nuke and count-as-saved --------------------------------------------------------

TEST_F(PlayTickTest, TheNukeLightsTheFirstUnlitCreatureEachStep) {
    // A fuse of 0 means unlit. Both 40 and -1 are passed over, so the first step lights index 0,
    // the second index 3, and the third finds nobody and returns 0.
    const int fuses[] = {0, 40, -1, 0};
    for (int fuse : fuses) {
        Put(STATE_WALKER, 300, 99, CREATURE_FACES_RIGHT, fuse);
    }
    EXPECT_EQ(NukeStep(), 1);
    EXPECT_EQ(creatureTable[0]->fuse, 1);
    EXPECT_EQ(creatureTable[3]->fuse, 0);
    EXPECT_EQ(NukeStep(), 1);
    EXPECT_EQ(creatureTable[3]->fuse, 1);
    EXPECT_EQ(NukeStep(), 0);
    EXPECT_EQ(creatureTable[1]->fuse, 40);
    EXPECT_EQ(creatureTable[2]->fuse, -1);

    EmptyLevelTables();
    EXPECT_EQ(NukeStep(), 0);
}

TEST_F(PlayTickTest, CountAsSavedTakesTheLowestStateUnlessItIsEnding) {
    struct Case {
        const char* name;
        std::vector<int> states;
        int chosen;
        bool counted;
    };
    // The hover picks the highest state, whereas this key goes down to the lowest. In the first
    // case the tick hovers the faller at 1 and the key moves to the walker at 0. With equal states
    // nothing is lower, so the hovered index 1 stays. A screamer or exploder can still be chosen
    // but is not counted.
    const Case cases[] = {
        {"a walker under a faller", {STATE_WALKER, STATE_FALLER}, 0, true},
        {"equal states: the hovered one stays", {STATE_WALKER, STATE_WALKER}, 1, true},
        {"a screamer is already ending", {STATE_FALLER, STATE_SCREAMER}, 1, false},
        {"an exploder alone", {STATE_EXPLODER}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        for (int state : c.states) {
            Put(state, 500, 99);
        }
        PointAtField(500, 95);
        selectedButton = BUTTON_PAUSE;
        Tick(1);
        // A counted case leaves 1 here, which would carry over into the next.
        savedCount = 0;
        panelDirtyFlags = 0;
        std::vector<int> before;
        for (int i = 0; i < creatureCount; ++i) {
            before.push_back(creatureTable[i]->fuse);
        }
        CountAsSavedKey();
        EXPECT_EQ(cursor.hoverCreature, c.chosen);
        EXPECT_EQ(savedCount, c.counted ? 1 : 0);
        EXPECT_EQ((panelDirtyFlags & PANEL_COUNTS) != 0, c.counted);
        for (int i = 0; i < creatureCount; ++i) {
            // Being counted sets the fuse to 301. Where the choice is refused, as with the
            // screamer, even the chosen creature keeps its old fuse.
            EXPECT_EQ(creatureTable[i]->fuse, i == c.chosen && c.counted ? 301 : before[i]) << i;
        }
    }
}

// ---- the act loop ----------------------------------------------------------------------

TEST_F(PlayTickTest, ACreatureThatLeavesTheFieldIsRemovedAndCounted) {
    // A faller below the field's bottom is removed by its own act.
    Put(STATE_WALKER, 300, 99);
    Put(STATE_FALLER, 500, 170);
    panelDirtyFlags = 0;
    // Allows up to five ticks instead of fixing the exact one on which the faller goes. Pause is
    // not selected here, since the creatures have to act.
    for (int t = 0; t < 5 && creatureCount == 2; ++t) {
        Tick(1);
    }
    ASSERT_EQ(creatureCount, 1);
    EXPECT_EQ(creatureTable[0]->state, STATE_WALKER);
    // The flags are not cleared inside the loop, so a request raised on any of its ticks is still
    // visible here.
    EXPECT_TRUE(panelDirtyFlags & PANEL_COUNTS);
}

}  // namespace
