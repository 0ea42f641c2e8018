// Whole frames of play on a small level, driven by keys and mouse records:
// the rate buttons, the button strip, the skill and pause keys, the
// minimap drag, clicks on the field, the end tests, the level start with
// its music, and the outer loop from the first level to the quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "play_support.h"
#include "presentation/sound_effects.h"

using namespace play_test;
using shell_test::KeyPress;
using shell_test::PressForOneRead;
namespace hl = plat::headless;

namespace {

// Counts over the record of effects since it was last cleared, so callers clear it first when
// earlier sounds would blur the result.
int CountEffect(int effect) {
    int n = 0;
    for (int played : hl::PlayedEffects()) {
        n += played == effect ? 1 : 0;
    }
    return n;
}

// Runs a real level frame by frame. A test queues mouse records or sets keys, calls PlayFrame to
// let the game read them, and then looks at the game's global state and at the record of effects
// played.
class PlayLevelFrameTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartLevel();
        // It must come before any record is queued, since a mouse that is not acquired drops what
        // is sent to it.
        ReadMouse();   // the first read acquires the mouse
        queuedX_ = cursor.x;
        queuedY_ = cursor.y;
        // Starting a level plays an effect of its own, which would otherwise be counted by the
        // tests.
        hl::ClearPlayedEffects();
    }

    void TearDown() override {
        // Keys stay down until they are released, so a key left held by a test would still be down
        // afterwards.
        hl::ReleaseAllKeys();
        PlayTest::TearDown();
    }

    // Mouse records that move the pointer to screen position (x, y).
    static void MouseTo(int x, int y) {
        // Mouse records hold movement, not position, so the step is taken from where the records
        // already queued will end: from x 70 to 250 queues +180. Using cursor.x would count a move
        // twice if an earlier one had not been read yet.
        hl::QueueMouseRecord(plat::DIMOFS_X, x - queuedX_);
        hl::QueueMouseRecord(plat::DIMOFS_Y, y - queuedY_);
        queuedX_ = x;
        queuedY_ = y;
    }
    static void LeftButton(bool down) { hl::QueueMouseRecord(plat::DIMOFS_BUTTON0, down ? 0x80 : 0); }
    static void RightButton(bool down) { hl::QueueMouseRecord(plat::DIMOFS_BUTTON1, down ? 0x80 : 0); }

    // A press at (x, y) on one frame, the release on the next.
    static void Click(int x, int y) {
        // The move and the press are queued together, so one frame sees the press at the new
        // place. The release gets a frame of its own, so a following Click counts as a new press.
        MouseTo(x, y);
        LeftButton(true);
        PlayFrame();
        LeftButton(false);
        PlayFrame();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            PlayFrame();
        }
    }

    // Where the queued records leave the pointer.
    static inline int queuedX_ = 0, queuedY_ = 0;
};


// ---- level start and music ------------------------------------------------------

TEST_F(PlayLevelFrameTest, TheLevelStartSetsUpPlayAndOpensTheLevelsTrack) {
    EXPECT_EQ(flowState, 0);
    EXPECT_EQ(panelDirtyFlags, PANEL_ALL);
    EXPECT_EQ(releaseController.releaseTimer, 9999);
    EXPECT_EQ(musicState, 1);   // opened, silent until the first release

    selectedButton = 5;
    releaseController.releaseTimer = 1234;
    StartLevel();
    // The button selected when the level starts is carried into savedButton, while the release
    // timer is set afresh.
    EXPECT_EQ(savedButton, 5);
    EXPECT_EQ(releaseController.releaseTimer, 9999);
    EXPECT_EQ(CountEffect(12), 1);

    // The first creature out starts the music.
    releaseController.releaseTimer = 5000;
    // A timer of 5000 is enough for this frame to let a creature out, which takes the music from
    // state 1, open but silent, to 2.
    PlayFrame();
    EXPECT_EQ(releasedCount, 1);
    EXPECT_EQ(musicState, 2);

    // M twice: off, then the level's track from its start at once.
    KeyPress press;
    PressForOneRead(plat::DIK_M, press);
    PlayFrame();
    EXPECT_EQ(musicState, 0);
    PressForOneRead(plat::DIK_M, press);
    PlayFrame();
    EXPECT_EQ(musicState, 2);
    // Takes the input hook out while `press` still exists.
    hl::SetInputHook(nullptr, nullptr);

    // 0 is a valid creature index, so finding -1 afterwards shows that EndLevel cleared it.
    cursor.hoverCreature = 0;
    EndLevel();
    EXPECT_EQ(musicState, 0);
    EXPECT_EQ(cursor.hoverCreature, -1);
}

TEST_F(PlayLevelFrameTest, WithMusicSwitchedOffTheLevelOpensNoTrack) {
    musicEnabled = 0;
    StartLevel();
    EXPECT_EQ(musicState, 0);
    releaseController.releaseTimer = 5000;
    PlayFrame();
    // The release that started the music in the test above has no effect here, because no track
    // was opened.
    EXPECT_EQ(musicState, 0);
}

TEST_F(PlayLevelFrameTest, EffectsSoundOnlyWhileSoundIsOn) {
    PlayEffect(7);
    soundEnabled = 0;
    PlayEffect(8);
    soundEnabled = 1;
    // Effect 8 is lost, not held back: switching sound on again does not bring it out.
    EXPECT_EQ(hl::PlayedEffects(), std::vector<int>{7});
}

// ---- the end tests ------------------------------------------------------------------

TEST_F(PlayLevelFrameTest, TheLevelEndsOnThe22ndFrameWithEverybodyOut) {
    // With a creature still on the field nothing counts.
    releasedCount = totalToRelease;
    Put(STATE_WALKER, 300, 99);
    // 30 frames are more than the 22 needed, so the walker alone keeps the counter at 0.
    Frames(30);
    EXPECT_EQ(flowState, 0);
    EXPECT_EQ(allOutCounter, 0);

    EmptyLevelTables();
    // The count starts only now that the field is empty: after 21 frames play still goes on, and
    // the next one ends it.
    Frames(21);
    EXPECT_EQ(flowState, 0);
    PlayFrame();
    EXPECT_EQ(flowState, 2);
}

TEST_F(PlayLevelFrameTest, TheLevelEndsWhenTheClockRunsOut) {
    clockMinutes = 0;
    clockSeconds = 1;
    // At 59 the next frame completes a second, so the clock goes from 0:01 to 0:00 and the level
    // ends in that same frame.
    frameCounters.secondCounter = 59;
    PlayFrame();
    EXPECT_EQ(clockSeconds, 0);
    EXPECT_EQ(flowState, 2);
}

// ---- the rate buttons and the button strip -----------------------------------------

TEST_F(PlayLevelFrameTest, HeldRateButtonsStepEverySecondFrameWithinTheirLimits) {
    struct Case {
        const char* name;
        int x, rate;
        bool fastForward;
        int frames, rateAfter;
    };
    // At normal speed 10 frames make 5 steps, so 50 becomes 55; in fast forward they make 10,
    // giving 60. The limit rows run 30 frames, 15 steps, where 4 take 95 to 99 and 6 take 56 to
    // 50. The x values 0, 15, 16 and 31 try both edges of the two buttons.
    const Case cases[] = {
        {"up", 20, 50, false, 10, 55},
        {"up stops at 99", 31, 95, false, 30, 99},
        {"down stops at the level's rate", 0, 56, false, 30, 50},
        {"down", 15, 70, false, 10, 65},
        {"up in fast forward: every frame", 16, 50, true, 10, 60},
    };
    // The table takes 50 as its lower limit, so the test stops here if the level has another.
    ASSERT_EQ(minReleaseRate, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseRate = static_cast<int8_t>(c.rate);
        selectedButton = c.fastForward ? BUTTON_FAST_FORWARD : 0;
        MouseTo(c.x, 190);
        LeftButton(true);
        Frames(c.frames);
        EXPECT_EQ(releaseRate, c.rateAfter);
        // The rate buttons do not set the latch that makes other presses count once, which is why
        // holding them keeps stepping.
        EXPECT_EQ(buttonLatch, 0);
        LeftButton(false);
        PlayFrame();
    }
}

TEST_F(PlayLevelFrameTest, SecondClicksOnPauseAndFastForwardReturnToTheSkill) {
    struct Case {
        const char* name;
        int x;
        int first;
    };
    const Case cases[] = {{"pause", 168, BUTTON_PAUSE}, {"fast forward", 207, BUTTON_FAST_FORWARD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins by choosing a skill to return to. In the second row Exploder is already
        // selected, and the click still sounds effect 3 once.
        Click(70, 180);   // Exploder
        EXPECT_EQ(selectedButton, 2);
        EXPECT_EQ(CountEffect(3), 1);

        hl::ClearPlayedEffects();
        // The two clicks on the button are near the bottom and near the top of the strip, at y 199
        // and 175, and both must reach it.
        Click(c.x, 199);
        EXPECT_EQ(selectedButton, c.first);
        // The skill is parked here while pause or fast forward is selected, and the second click
        // takes it back. Effect 3 sounds for that return but not for the first click.
        EXPECT_EQ(savedButton, 2);
        EXPECT_EQ(CountEffect(3), 0);

        Click(c.x, 175);
        EXPECT_EQ(selectedButton, 2);
        EXPECT_EQ(CountEffect(3), 1);
        hl::ClearPlayedEffects();
    }
}

TEST_F(PlayLevelFrameTest, TheSecondNukeClickStopsReleasesAndLightsAFuseEveryFifthFrame) {
    Put(STATE_WALKER, 300, 99);
    Put(STATE_WALKER, 600, 99);
    // The first click only selects the nuke; nothing is started and releases are untouched.
    Click(184, 185);
    EXPECT_EQ(selectedButton, BUTTON_NUKE);
    EXPECT_EQ(nukeRunning, 0);
    EXPECT_EQ(releasedCount, 0);

    releaseController.releaseTimer = 40;
    Click(184, 185);
    EXPECT_EQ(selectedButton, BUTTON_NUKE);
    EXPECT_EQ(nukeRunning, 1);
    EXPECT_EQ(releaseController.releaseTimer, 9999);
    // Nobody is really let out here: the count is set to the total so that no more creatures will
    // come.
    EXPECT_EQ(releasedCount, totalToRelease);

    // Each new fuse comes on a frame whose secondCounter mod 5 is 1.
    std::vector<int> litOn;
    // The frame limit guards against a nuke that never ends. It leaves room for the three frames
    // that matter: two that light a fuse and one that finds nobody left to light.
    for (int frame = 0; frame < 20 && nukeRunning; ++frame) {
        int litBefore = 0, litAfter = 0;
        for (int i = 0; i < creatureCount; ++i) litBefore += creatureTable[i]->fuse != 0;
        PlayFrame();
        for (int i = 0; i < creatureCount; ++i) litAfter += creatureTable[i]->fuse != 0;
        // Comparing the number of lit fuses before and after the frame tells whether this very
        // frame lit one, so the counter can be recorded at that moment.
        if (litAfter > litBefore) {
            litOn.push_back(frameCounters.secondCounter % 5);
        }
    }
    EXPECT_EQ(litOn, (std::vector<int>{1, 1}));
    EXPECT_EQ(nukeRunning, 0);   // the next such frame found nobody left
    EXPECT_EQ(creatureCount, 2);
}

// ---- keys -----------------------------------------------------------------------------

TEST_F(PlayLevelFrameTest, DigitKeysSelectSkillsEvenWhilePausedAndTheLaterKeyWins) {
    selectedButton = BUTTON_PAUSE;
    savedButton = 1;
    const int anim = frameCounters.animCounter;
    hl::SetKey(plat::DIK_5, true);
    PlayFrame();
    // Digits count from 1 and buttons from 0, so key 5 selects button 4. The choice replaces pause
    // directly and leaves savedButton alone.
    EXPECT_EQ(selectedButton, 4);
    EXPECT_EQ(savedButton, 1);
    EXPECT_EQ(frameCounters.animCounter, anim);   // that frame was still paused
    EXPECT_EQ(CountEffect(3), 1);
    PlayFrame();   // held: nothing more
    EXPECT_EQ(CountEffect(3), 1);
    hl::ReleaseAllKeys();

    hl::SetKey(plat::DIK_2, true);
    hl::SetKey(plat::DIK_7, true);
    PlayFrame();
    EXPECT_EQ(selectedButton, 6);
    EXPECT_EQ(savedButton, 1);
    // One effect from the 5 and one each from the 2 and the 7: both keys are acted on, and the 7,
    // handled later, decides the selection.
    EXPECT_EQ(CountEffect(3), 3);
}

TEST_F(PlayLevelFrameTest, PTwicePausesAndReturnsToTheSkill) {
    selectedButton = 3;
    KeyPress press;
    PressForOneRead(plat::DIK_P, press);
    PlayFrame();
    EXPECT_EQ(selectedButton, BUTTON_PAUSE);
    EXPECT_EQ(savedButton, 3);
    EXPECT_EQ(CountEffect(3), 0);

    const int anim = frameCounters.animCounter;
    PlayFrame();
    // The counter stands still on the frame after the pause, which shows that play is frozen and
    // not just that the button changed.
    EXPECT_EQ(frameCounters.animCounter, anim);

    PressForOneRead(plat::DIK_P, press);
    PlayFrame();
    EXPECT_EQ(selectedButton, 3);
    EXPECT_EQ(CountEffect(3), 1);
    hl::SetInputHook(nullptr, nullptr);
}

// ---- mouse on the minimap and the field ------------------------------------------------

TEST_F(PlayLevelFrameTest, ADragFromTheMinimapOntoTheButtonsSelectsNothing) {
    selectedButton = 0;
    releaseRate = 60;
    MouseTo(250, 185);
    LeftButton(true);
    PlayFrame();
    EXPECT_EQ(scrollX, 190);
    // 2 marks a drag that began on the minimap. While it lasts, the held button does not act on
    // whatever it passes over.
    EXPECT_EQ(buttonLatch, 2);
    MouseTo(70, 185);   // Exploder
    PlayFrame();
    MouseTo(5, 185);    // rate down
    // Four frames on this button would normally take two steps, from 60 to 58, so an unchanged
    // rate proves that the drag is ignored.
    Frames(4);
    EXPECT_EQ(selectedButton, 0);
    EXPECT_EQ(releaseRate, 60);
    EXPECT_EQ(scrollX, 190);
    LeftButton(false);
    PlayFrame();
    EXPECT_EQ(buttonLatch, 0);

    // With the button released and the latch back at 0, the same spot selects its skill as usual.
    Click(70, 185);
    EXPECT_EQ(selectedButton, 2);
}

TEST_F(PlayLevelFrameTest, AFieldClickEndsFastForwardAndGivesTheSavedSkill) {
    const int walker = Put(STATE_WALKER, 200, 99);
    savedButton = 2;
    // The tick finds the hovered creature before the frame reads the
    // mouse: the second frame sees the pointer on the walker.
    selectedButton = BUTTON_PAUSE;
    // The creature stands at a level position, so the scroll offset is taken off to get the screen
    // position.
    MouseTo(200 - scrollX, 95);
    Frames(2);
    ASSERT_EQ(cursor.hoverCreature, walker);
    // Set directly, with savedButton already 2. The press below must therefore leave fast forward,
    // bring back skill 2 and give it to the walker, all in one frame.
    selectedButton = BUTTON_FAST_FORWARD;
    const int stock = skillStock[2];
    hl::ClearPlayedEffects();
    LeftButton(true);
    PlayFrame();
    EXPECT_EQ(selectedButton, 2);
    EXPECT_EQ(buttonLatch, 1);
    ASSERT_EQ(cursor.hoverCreature, walker);
    EXPECT_EQ(creatureTable[walker]->fuse, 1);
    EXPECT_EQ(skillStock[2], stock - 1);
    EXPECT_EQ(CountEffect(14), 1);

    // Held, the button gives nothing more.
    creatureTable[walker]->fuse = 0;
    PlayFrame();
    EXPECT_EQ(creatureTable[walker]->fuse, 0);
    LeftButton(false);
    PlayFrame();
}

TEST_F(PlayLevelFrameTest, TheRightButtonCountsAsSavedOnlyWithShiftCtrlAndTab) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool counted;
    };
    const Case cases[] = {
        {"all three", {plat::DIK_LSHIFT, plat::DIK_LCONTROL, plat::DIK_TAB}, true},
        {"without Tab", {plat::DIK_LSHIFT, plat::DIK_LCONTROL}, false},
        {"none", {}, false},
    };
    // Pausing keeps the walker under the pointer through all the rows. It also holds the fuse
    // still, so it can be compared with exactly 301 after two frames.
    selectedButton = BUTTON_PAUSE;
    const int walker = Put(STATE_WALKER, 200, 99);
    MouseTo(200 - scrollX, 95);
    Frames(2);
    ASSERT_EQ(cursor.hoverCreature, walker);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counted row leaves a fuse of 301 behind, which would fail the rows that expect 0.
        creatureTable[walker]->fuse = 0;
        savedCount = 0;
        for (int key : c.keys) {
            hl::SetKey(key, true);
        }
        RightButton(true);
        PlayFrame();
        PlayFrame();   // held: once per press
        EXPECT_EQ(savedCount, c.counted ? 1 : 0);
        EXPECT_EQ(creatureTable[walker]->fuse, c.counted ? 301 : 0);
        // The latch is set in every row, so a press that does not count is still used up.
        EXPECT_EQ(buttonLatch, 1);
        RightButton(false);
        hl::ReleaseAllKeys();
        // This frame reads the release and clears the latch; without it the next row's press would
        // be ignored.
        PlayFrame();
    }
}

TEST_F(PlayLevelFrameTest, ArrowKeysSetTheDirectionFilterRightWinning) {
    struct Case {
        bool left, right;
        int filter;
    };
    // The filter follows the keys as they are on each frame, with -1 for left and 1 for right.
    // When both are held the answer is 1, not a cancelled 0.
    const Case cases[] = {{false, false, 0}, {true, false, -1}, {false, true, 1}, {true, true, 1}};
    for (const Case& c : cases) {
        hl::SetKey(plat::DIK_LEFT, c.left);
        hl::SetKey(plat::DIK_RIGHT, c.right);
        PlayFrame();
        EXPECT_EQ(directionFilter, c.filter) << c.left << c.right;
    }
}

}  // namespace
