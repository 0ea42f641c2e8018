// The results screen (the verdict, its texts, how it is left) and the end
// screen (its picture, its music, how it is left).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/music_headless.h"
#include "presentation/end_screen.h"
#include "presentation/music.h"
#include "presentation/results_screen.h"
#include "tests/screen_support.h"

using namespace screen_test;
namespace hl = plat::headless;

namespace {

// Checks the verdict chooser on its own, then runs the results and end screens with scripted input
// and compares what they leave on the screen image surface with pictures built by the test
// helpers. Drive feeds the key and button steps by shown-frame count and returns the frame of the
// last input read, which tells when a screen ended. The screen tests work on global level and
// music state, so they set what they need before a call. The last one also brings the program up
// again after a fatal error.
TEST(ChooseVerdict, TheFirstTestThatHoldsDecides) {
    // The shortfall is the number needed minus the number saved, so 0 is an exact hit and a
    // negative value means more were saved than needed.
    struct Case {
        int timeLeft, shortfall, saved, level;
        const char* first;
        const char* second;   // nullptr: a verdict of one line
    };
    // Several rows satisfy more than one test on purpose, to pin the order. With time 0, shortfall
    // 5 and nobody saved, the time verdict wins; with time left, nobody saved beats a shortfall of
    // 0. The shortfalls 4 and 5 sit on either side of the border between close and failed.
    const Case cases[] = {
        // Time ran out: before every other test, passed or not.
        {0, 3, 7, 1, "Time Ran Out.", "Next Time, Move Quicker."},
        {0, 0, 10, 3, "Time Ran Out.", "But You Still Made It."},
        {0, -2, 12, 3, "Time Ran Out.", "But You Still Made It."},
        {0, 5, 0, 2, "Time Ran Out.", "Next Time, Move Quicker."},
        // Nobody saved, with time left, even when nobody was needed.
        {45, 10, 0, 1, "Not A Single Trudgel Saved.", "I Hope You Nuked That Level."},
        {45, 0, 0, 3, "Not A Single Trudgel Saved.", "I Hope You Nuked That Level."},
        // Exactly as many as needed, by level number modulo 3.
        {30, 0, 10, 3, "Cuttin' It Close, eh Hotshot?", nullptr},
        {30, 0, 10, 4, "Right on target dude.", "Keep up the good work."},
        {30, 0, 10, 5, "What a beautiful display", "of Trudgel control."},
        // More than needed.
        {30, -1, 11, 6, "Nice Job, a Little Too Nice.", "Next Time Don't Save So Many."},
        {30, -20, 30, 7, "Absolutely Fabulous!", "You're Pretty Good."},
        {30, -1, 11, 8, "Cool Man!", "You Did A Fantastic Job."},
        // Short by 1 to 4, whatever the level.
        {30, 1, 9, 3, "You Were Close.", "Maybe You'll Make It Next Time."},
        {30, 4, 6, 5, "You Were Close.", "Maybe You'll Make It Next Time."},
        // Short by 5 or more, by level number modulo 3.
        {30, 5, 5, 9, "Darn, You Didn't Quite Make It.", "Next Time Don't Be So Stupid."},
        {30, 5, 5, 10, "You Really Screwed That One Up.", "Maybe You Should Ask For Help."},
        {30, 5, 5, 11, "Oops! You Didn't Save Enough.", "Time To Rethink You're Strategy."},
        {30, 60, 1, 30, "Darn, You Didn't Quite Make It.", "Next Time Don't Be So Stupid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time " << c.timeLeft << " short " << c.shortfall
                                          << " saved " << c.saved << " level " << c.level);
        const Verdict v = ChooseVerdict(c.timeLeft, c.shortfall, c.saved, c.level);
        ASSERT_NE(v.first, nullptr);
        EXPECT_STREQ(v.first, c.first);
        if (c.second == nullptr) {
            // A verdict of one line must leave the second pointer null, not point at an empty
            // text.
            EXPECT_EQ(v.second, nullptr);
        } else {
            ASSERT_NE(v.second, nullptr);
            EXPECT_STREQ(v.second, c.second);
        }
    }
}

using ResultsScreenTest = ScreenTest;

// Any key, pressed once the screen is up and let go 100 frames later.
const std::vector<Step> quickKey = {{0, Act::KeyDown, plat::DIK_SPACE},
                                    {100, Act::KeyUp, plat::DIK_SPACE}};

TEST_F(ResultsScreenTest, ShowsTheCountsAndTheVerdictOverTheBackground) {
    struct Case {
        int category, level, saved, total, needed, timeLeft;
        const char* title;
        std::vector<Line> lines;
    };
    // The first case has a shortfall of 10 - 10 = 0 at level 3, which gives a verdict of one line,
    // so nothing is drawn at y 95. The second has 60 - 2 = 58 but no time left, so the time
    // verdict takes both lines.
    const Case cases[] = {
        {0, 3, 10, 20, 10, 42, "Flat Box",
         {{0, "HomeMade Level 3"},
          {15, "Flat Box"},
          {40, "You Saved 10 out of 20."},
          {55, "You Needed 10."},
          {80, "Cuttin' It Close, eh Hotshot?"},
          {180, "Click To Continue"}}},
        {4, 30, 2, 80, 60, 0, "Last Of All",
         {{0, "Mayhem Level 30"},
          {15, "Last Of All"},
          {40, "You Saved 2 out of 80."},
          {55, "You Needed 60."},
          {80, "Time Ran Out."},
          {95, "Next Time, Move Quicker."},
          {180, "Click To Continue"}}},
    };
    // The music the level left playing is none of this screen's business.
    ASSERT_EQ(LoadMusicTrack(5), 1);
    ASSERT_EQ(PlayMusic(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        currentCategory = static_cast<int8_t>(c.category);
        currentLevel = static_cast<int8_t>(c.level);
        savedCount = static_cast<int8_t>(c.saved);
        totalToRelease = static_cast<int8_t>(c.total);
        numberToSave = static_cast<int8_t>(c.needed);
        // Clears the whole buffer, because the copy below writes no further than its terminator
        // and would leave the tail of a longer title behind it.
        std::memset(levelTitle, 0, sizeof(levelTitle));
        std::strcpy(levelTitle, c.title);
        // Forgets the commands from loading and playing the track, so that the list must stay
        // empty through the screen itself.
        hl::ClearMusicCommands();

        // The key goes up at frame 100, so an earlier end means the screen did not wait for it. A
        // screen that outlives the script gives -1 and fails here too.
        EXPECT_GE(Drive(quickKey, [&] { ResultsScreen(c.timeLeft, c.needed - c.saved); }), 100);
        // Captured before anything else, because the helpers that build the expected pictures draw
        // on this same surface.
        const Image shown = reader_test::Capture(screenImageSurface);
        EXPECT_EQ(FirstDifferentRow(shown, PictureWithLines(c.lines)), -1);
        // The bare background must differ, otherwise the comparison above could pass without any
        // text being drawn.
        EXPECT_NE(FirstDifferentRow(shown, ScreenPicture(1)), -1);
        EXPECT_TRUE(hl::MusicCommands().empty());
        EXPECT_EQ(musicState, 2);
    }
}

using EndScreenTest = ScreenTest;

TEST_F(EndScreenTest, ShowsTheSecondPictureWhileTrack17Plays) {
    int stateWhileShown = -1;
    std::string trackWhileShown;
    EXPECT_GE(Drive(quickKey, [] { EndScreen(); },
                    [&] {
                        // The hook runs at every input read, but the state is taken at the first
                        // one, while the screen is up and its track is playing. Afterwards the
                        // music is stopped, so it could not be checked then.
                        if (stateWhileShown < 0) {
                            stateWhileShown = musicState;
                            trackWhileShown = shell_test::ReadFile("temp.mid");
                        }
                    }),
              100);

    const Image shown = reader_test::Capture(screenImageSurface);
    EXPECT_EQ(FirstDifferentRow(shown, ScreenPicture(2)), -1);
    EXPECT_NE(FirstDifferentRow(shown, ScreenPicture(1)), -1);

    EXPECT_EQ(stateWhileShown, 2);
    const MusicSlot slot = MusicTrackSlot(17);
    const std::string music = shell_test::ReadFile("Music.bin");
    // Guards the slice below: an offset beyond the end would make substr throw, and a short file
    // would yield a cut-off track.
    ASSERT_GE(music.size(), static_cast<size_t>(slot.offset + slot.length));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary track data.
    EXPECT_TRUE(trackWhileShown == music.substr(slot.offset, slot.length));
    EXPECT_EQ(musicState, 0);
    EXPECT_FALSE(hl::MusicDeviceOpen());
}

// Both screens wait for a key or a button and for it to be let go.
TEST_F(ResultsScreenTest, BothScreensEndOnceTheKeyOrButtonIsLetGo) {
    struct Screen {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*show)();
    };
    const Screen screens[] = {{"results", [] { ResultsScreen(20, 0); }},
                              {"end", [] { EndScreen(); }}};
    struct Case {
        const char* name;
        std::vector<Step> script;
    };
    // In the case with two keys, A goes up at 150 while Return stays down until 200. A screen that
    // ended at the first key let go would stop near 150 and fail the lower bound.
    const Case cases[] = {
        {"key held from the start", {{0, Act::KeyDown, plat::DIK_A}, {200, Act::KeyUp, plat::DIK_A}}},
        {"two keys", {{100, Act::KeyDown, plat::DIK_A}, {100, Act::KeyDown, plat::DIK_RETURN},
                      {150, Act::KeyUp, plat::DIK_A}, {200, Act::KeyUp, plat::DIK_RETURN}}},
        {"left button", {{100, Act::LeftDown}, {200, Act::LeftUp}}},
        {"right button", {{100, Act::RightDown}, {200, Act::RightUp}}},
    };
    for (const Screen& screen : screens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            const long lastRead = Drive(c.script, screen.show);
            EXPECT_GE(lastRead, 200);
            // Allows ten shown frames between the final let-go at 200 and the last input read.
            EXPECT_LE(lastRead, 210);
        }
    }
}

TEST_F(ResultsScreenTest, AMissingScreensArchiveIsFatalForBothScreens) {
    struct Case {
        const char* name;
        void (*show)();
    };
    const Case cases[] = {{"results", [] { ResultsScreen(0, 1); }}, {"end", [] { EndScreen(); }}};
    // Kept in memory because the file is deleted for each case and has to be written back
    // afterwards.
    const std::string archive = shell_test::ReadFile("wscreens.d3a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("wscreens.d3a");
        // An old log would let a case pass on the message of the one before it.
        std::filesystem::remove("error.log");
        EXPECT_THROW(c.show(), ProgramEnd);
        EXPECT_EQ(shell_test::ReadFile("error.log"), "unable to open file");
        // Start again for the next case.
        shell_test::WriteFile("wscreens.d3a", archive);
        // The fatal error has ended the program as far as its state goes, so the error and play
        // state are cleared before start-up is run again.
        ResetFatalErrorState();
        play_test::ResetPlayState();
        ASSERT_EQ(StartUp(), 1);
    }
}

}  // namespace
