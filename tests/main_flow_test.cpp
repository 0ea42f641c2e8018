// The play frame's own parts: pacing, the end on Escape, the sound and
// music keys, edge scrolling, the minimap and the button latch.

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

class PlayFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(Start(), 1);
        flowState = 0;
        nextFrameTime = plat::GetTickCount() + framePeriod;
    }
};

TEST(LevelMusicTrack, CyclesThroughTheFifteenLevelTracks) {
    struct Case {
        int category, level, track;
    };
    const Case cases[] = {{1, 1, 2}, {1, 16, 2}, {1, 2, 3}, {0, 1, 2}, {0, 15, 16}, {4, 30, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelMusicTrack(c.category, c.level), c.track) << c.category << "/" << c.level;
    }
}

TEST_F(PlayFrameTest, FramesKeepA16MillisecondScheduleAndCatchUpAfterALateOne) {
    const uint32_t start = plat::GetTickCount();
    PlayFrame();
    EXPECT_EQ(plat::GetTickCount(), start + 16);
    PlayFrame();
    EXPECT_EQ(plat::GetTickCount(), start + 32);

    hl::AdvanceClock(50);  // this frame is late by 50 ms
    PlayFrame();
    PlayFrame();
    PlayFrame();
    EXPECT_EQ(plat::GetTickCount(), start + 82);  // no waiting while behind
    PlayFrame();
    EXPECT_EQ(plat::GetTickCount(), start + 96);  // back on the schedule
    EXPECT_EQ(nextFrameTime, start + 112);
}

TEST_F(PlayFrameTest, EscapeEndsTheLevelButTheFrameStillPresents) {
    hl::SetKey(plat::DIK_ESCAPE, true);
    const int flips = hl::FlipCount();
    PlayFrame();
    EXPECT_EQ(flowState, 2);
    EXPECT_EQ(hl::FlipCount(), flips + 1);
}


TEST_F(PlayFrameTest, SoundAndMusicKeysToggleTheirFlagsOncePerPress) {
    KeyPress press;
    PressForOneRead(plat::DIK_S, press);
    PlayFrame();
    EXPECT_EQ(soundEnabled, 0);
    EXPECT_EQ(musicEnabled, 1);
    EXPECT_EQ(AnyKeyDown(), 0);

    PressForOneRead(plat::DIK_M, press);
    PlayFrame();
    EXPECT_EQ(musicEnabled, 0);

    // Music back on: the schedule starts again from now, so a late frame
    // is not followed by catch-up frames.
    PressForOneRead(plat::DIK_M, press);
    hl::AdvanceClock(100);
    const uint32_t late = plat::GetTickCount();
    PlayFrame();
    EXPECT_EQ(musicEnabled, 1);
    EXPECT_EQ(plat::GetTickCount(), late + 16);

    PressForOneRead(plat::DIK_S, press);
    PlayFrame();
    EXPECT_EQ(soundEnabled, 1);
}

TEST_F(PlayFrameTest, EdgeScrollingSpeedsUpAndStopsAtTheEnds) {
    cursor.x = 0;
    cursor.y = 80;
    // How far the view moves in each frame while the cursor rests there.
    std::vector<int32_t> steps;
    for (int frame = 1; frame <= 120; ++frame) {
        scrollX = 320;
        PlayFrame();
        steps.push_back(320 - scrollX);
    }
    EXPECT_EQ(steps[0], 2);
    EXPECT_EQ(steps[8], 2);
    EXPECT_EQ(steps[9], 3);    // speed 10
    EXPECT_EQ(steps[98], 11);
    EXPECT_EQ(steps[99], 12);  // speed 100 from the 100th frame on
    EXPECT_EQ(steps[119], 12);
    EXPECT_EQ(edgeScrollSpeed, 100);
    EXPECT_EQ(cursor.fieldX, scrollX);

    scrollX = 5;
    PlayFrame();
    EXPECT_EQ(scrollX, 0);
    PlayFrame();
    EXPECT_EQ(scrollX, 0);

    // Off the edge the speed drops back; on the right edge it scrolls right
    // up to 640.
    cursor.x = 100;
    PlayFrame();
    EXPECT_EQ(edgeScrollSpeed, 0);
    cursor.x = 319;
    PlayFrame();
    EXPECT_EQ(scrollX, 2);
    for (int frame = 0; frame < 200; ++frame) {
        PlayFrame();
    }
    EXPECT_EQ(scrollX, 640);
    EXPECT_EQ(cursor.fieldX, 640 + 319);

    // Below the field view the edges do not scroll.
    cursor.x = 0;
    cursor.y = 160;
    PlayFrame();
    EXPECT_EQ(scrollX, 640);
    EXPECT_EQ(edgeScrollSpeed, 0);
}

TEST_F(PlayFrameTest, MinimapClicksScrollAndDragsKeepScrolling) {
    struct Case {
        int32_t x, y;
        int32_t scroll;
    };
    const Case cases[] = {
        {231, 180, 0}, {216, 177, 0}, {260, 190, 290}, {295, 196, 640}, {311, 185, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        scrollX = 320;
        buttonLatch = 0;
        cursor.x = c.x;
        cursor.y = c.y;
        cursor.fieldY = c.y;
        cursor.leftButton = 1;
        PlayFrame();
        EXPECT_EQ(scrollX, c.scroll);
        EXPECT_EQ(buttonLatch, 2);
    }

    // Dragging along the minimap keeps scrolling.
    cursor.x = 241;
    PlayFrame();
    EXPECT_EQ(scrollX, 100);
    EXPECT_EQ(buttonLatch, 2);

    // Outside the minimap's rows nothing scrolls.
    cursor.y = 176;
    cursor.x = 290;
    PlayFrame();
    EXPECT_EQ(scrollX, 100);

    // Letting go clears the latch.
    cursor.leftButton = 0;
    PlayFrame();
    EXPECT_EQ(buttonLatch, 0);
}

TEST_F(PlayFrameTest, AHeldButtonThatWasUsedDoesNotScrollOnTheMinimap) {
    // A click on the field uses the button.
    cursor.x = cursor.fieldX = 100;
    cursor.y = cursor.fieldY = 50;
    cursor.leftButton = 1;
    PlayFrame();
    EXPECT_EQ(buttonLatch, 1);

    scrollX = 320;
    cursor.x = 231;
    cursor.y = cursor.fieldY = 180;
    PlayFrame();
    EXPECT_EQ(scrollX, 320);
    EXPECT_EQ(buttonLatch, 1);

    // The right button alone uses it too.
    cursor.leftButton = 0;
    PlayFrame();
    EXPECT_EQ(buttonLatch, 0);
    cursor.rightButton = 1;
    PlayFrame();
    EXPECT_EQ(buttonLatch, 1);
}

}  // namespace
