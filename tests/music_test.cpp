// Music: tracks copied out of "Music.bin" into "temp.mid", the command
// strings sent to the sequencer and the state they leave, the fatal file
// errors, and the music of a level in play.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/music_headless.h"
#include "presentation/music.h"
#include "tests/play_support.h"
#include "tests/shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

// The alias given here is the name that the other commands use, so they make sense only after a
// successful open. The "wait" in the stop and close strings makes those commands return when they
// are done, not before.
const std::string kOpen = "open temp.mid type sequencer alias MUSIC";
const std::string kPlay = "play MUSIC from 0";
const std::string kStatus = "status MUSIC mode";
const std::string kStop = "stop MUSIC wait";
const std::string kClose = "close MUSIC wait";

// A music file as long as the seventeen slots, each byte telling where it
// lies (no two neighbouring slots share a run), so a copy from the wrong
// place or of the wrong length shows.
std::string PatternMusicFile() {
    // Track 17 starts at byte 413104 and is 2654 bytes long, so the file ends exactly with it, at
    // 415758 bytes.
    std::string bytes(413104 + 2654, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A factor of 7 alone would repeat every 256 bytes, and a copy that was off by 256 would
        // look right. The second term breaks that: byte 0 is 0, but byte 256 is (1792 + 7 / 7) &
        // 0xff = 1.
        bytes[i] = static_cast<char>((i * 7 + i / 253) & 0xff);
    }
    return bytes;
}

std::string SlotBytes(const std::string& file, int track) {
    // The expected bytes come from the same slot table that the game uses, so this cannot show a
    // wrong table; the test of the slots does that. A track outside 1 to 17 makes substr throw, as
    // its offset lies past the end of the file.
    const MusicSlot slot = MusicTrackSlot(track);
    return file.substr(slot.offset, slot.length);
}

class MusicTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The game's own music state and the headless device are separate and both must be reset,
        // or one would start the test open while the other was closed.
        ResetMusicState();
        hl::ResetMusic();
    }
    void TearDown() override {
        ResetMusicState();
        hl::ResetMusic();
        ShellTest::TearDown();
    }
};

TEST(MusicSlots, TracksLieBackToBackAndOthersBeyondTheFile) {
    // The sum of the lengths so far is where the next track has to start, so a gap or an overlap
    // fails at the first track after it.
    long end = 0;
    for (int track = 1; track <= 17; ++track) {
        EXPECT_EQ(MusicTrackSlot(track).offset, end) << "track " << track;
        end += MusicTrackSlot(track).length;
    }
    EXPECT_EQ(MusicTrackSlot(17).length, 2654);
    EXPECT_EQ(MusicTrackSlot(14).length, 54914);
    for (int track : {0, 18, -1}) {
        // The offset is far past the 415758 bytes of the full file, so an unknown track cannot
        // point at another track's bytes.
        EXPECT_EQ(MusicTrackSlot(track).offset, 9999999) << "track " << track;
    }
}

TEST_F(MusicTest, TempMidHoldsExactlyTheTracksBytes) {
    const std::string file = PatternMusicFile();
    WriteFile("Music.bin", file);
    // Blocks of 100 and then single bytes: 1 is 165 blocks and 46 bytes,
    // 5 is 92 and 37, 16 is 157 and 50, the short last track 26 and 54.
    for (int track : {1, 5, 16, 17, 2}) {
        // Track 17 follows the longer 16 on purpose for the size check: 2654 bytes written over
        // 15750 would leave a tail if the file were not cut.
        ASSERT_EQ(LoadMusicTrack(track), 1);
        const std::string copied = ReadFile("temp.mid");
        EXPECT_EQ(copied.size(), static_cast<size_t>(MusicTrackSlot(track).length)) << track;
        EXPECT_TRUE(copied == SlotBytes(file, track)) << "track " << track;
        // Loading leaves the device open, and another load would not close it, so each round has
        // to stop before the next.
        StopMusic();
    }
    // Track 2 was copied last. Had the five copies been appended, the file would hold 60221 bytes.
    EXPECT_EQ(ReadFile("temp.mid").size(), 16034u);   // overwritten, not appended
}

// What each sequence of calls sends, in order, what the last call answers
// and the state it leaves.
enum class Op { Load, Play, Stop, KeepAlive, EndPiece, MusicOff, RefuseOpen };

TEST_F(MusicTest, CallsSendTheirCommandStringsAndFollowTheStateRules) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::string> commands;
        int lastAnswer;   // of the last Load, Play or KeepAlive; -1 when none
        int state;
    };
    using enum Op;
    // States are 0 for closed, 1 for opened and 2 for playing. An answer of 1 from the keep-alive
    // means that it had to start the piece; 0 means that it was left alone or that nothing was
    // open.
    const Case cases[] = {
        {"load opens", {Load}, {kOpen}, 1, 1},
        {"load and play", {Load, Play}, {kOpen, kPlay}, 1, 2},
        {"stop closes", {Load, Play, Stop}, {kOpen, kPlay, kStop, kClose}, 1, 0},
        {"stop of an opened track", {Load, Stop}, {kOpen, kStop, kClose}, 1, 0},
        {"stop while closed sends nothing", {Stop}, {}, -1, 0},
        {"play while closed", {Play}, {}, 0, 0},
        {"play after stop", {Load, Play, Stop, Play}, {kOpen, kPlay, kStop, kClose}, 0, 0},
        {"keep-alive while closed", {KeepAlive}, {}, 0, 0},
        {"keep-alive while playing", {Load, Play, KeepAlive}, {kOpen, kPlay, kStatus}, 0, 2},
        {"keep-alive after the end restarts",
         {Load, Play, EndPiece, KeepAlive},
         {kOpen, kPlay, kStatus, kPlay},
         1,
         2},
        {"restarted track plays on",
         {Load, Play, EndPiece, KeepAlive, KeepAlive},
         {kOpen, kPlay, kStatus, kPlay, kStatus},
         0,
         2},
        {"keep-alive of an opened track starts it", {Load, KeepAlive}, {kOpen, kStatus, kPlay}, 1, 2},
        {"a second load drops the state without closing", {Load, Play, Load}, {kOpen, kPlay, kOpen}, 1, 1},
        {"music off opens nothing", {MusicOff, Load}, {}, 1, 0},
        {"music off: play does nothing", {MusicOff, Load, Play}, {}, 0, 0},
        {"refused open", {RefuseOpen, Load}, {kOpen}, 0, 0},
        {"refused open: nothing plays or stops",
         {RefuseOpen, Load, Play, KeepAlive, Stop},
         {kOpen},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ResetMusicState();
        hl::ResetMusic();
        // A case may switch the music off, so the flag is set again before each one.
        musicEnabled = 1;
        // The content does not matter here, but the length does: the load must find the whole slot
        // of its track.
        WriteFile("Music.bin", std::string(413104 + 2654, 'x'));
        // Stop, EndPiece and the two switches leave this value as it is, so a case that ends in
        // Stop still expects the answer of the call before it.
        int answer = -1;
        for (Op op : c.ops) {
            switch (op) {
            case Load: answer = LoadMusicTrack(3); break;
            case Play: answer = PlayMusic(); break;
            case Stop: StopMusic(); break;
            case KeepAlive: answer = MusicKeepAlive(); break;
            case EndPiece: hl::EndMusicPiece(); break;
            case MusicOff: musicEnabled = 0; break;
            case RefuseOpen: hl::RefuseMusicOpen(true); break;
            }
        }
        EXPECT_EQ(hl::MusicCommands(), c.commands);
        EXPECT_EQ(answer, c.lastAnswer);
        EXPECT_EQ(musicState, c.state);
        // The game's state and the device must agree after each sequence, including a refused
        // open, which leaves both closed.
        EXPECT_EQ(hl::MusicDeviceOpen(), c.state != 0);
    }
    musicEnabled = 1;
}

TEST_F(MusicTest, WithMusicOffNoFileIsTouched) {
    musicEnabled = 0;
    WriteFile("temp.mid", "old");
    // Music that is switched off counts as success, so a caller does not mistake it for a failed
    // load.
    EXPECT_EQ(LoadMusicTrack(2), 1);   // even without "Music.bin"
    EXPECT_EQ(ReadFile("temp.mid"), "old");
    EXPECT_FALSE(FileExists("error.log"));
    musicEnabled = 1;
}

// "Music.bin" as a named pipe: it opens, but cannot be seeked.
void MakeUnseekableMusicFile(int* keepOpen) {
    // A pipe has no position, so seeking in it fails although opening it worked. That reaches the
    // error for a bad file and not the one for a missing file.
    ASSERT_EQ(mkfifo("Music.bin", 0600), 0);
    *keepOpen = open("Music.bin", O_RDWR);   // a writer, so the game's open does not block
    ASSERT_GE(*keepOpen, 0);
}

TEST_F(MusicTest, FileProblemsAreFatal) {
    struct Case {
        const char* message;
        void (*prepare)(int* keepOpen);
    };
    // The cases fail at three successive steps: opening the source, creating the copy, and seeking
    // to the slot. A directory named "temp.mid" blocks the second, and it needs a good "Music.bin"
    // so that the first step passes.
    const Case cases[] = {
        {"Unable to Load Background Music", [](int*) {}},
        {"Unable to Save Background Music",
         [](int*) {
             WriteFile("Music.bin", PatternMusicFile());
             std::filesystem::create_directory("temp.mid");
         }},
        {"Bad Music File!", MakeUnseekableMusicFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        ResetMusicState();
        hl::ResetMusic();
        // A negative value means that the case opened no pipe. When it did, the descriptor has to
        // stay open until the load has failed and is closed at the end of the round.
        int keepOpen = -1;
        c.prepare(&keepOpen);
        // Starting from the playing state gives the later check for 0 a meaning: the load has to
        // reset it before it fails.
        musicState = 2;
        EXPECT_THROW(LoadMusicTrack(4), ProgramEnd);
        EXPECT_EQ(ReadFile("error.log"), c.message);
        EXPECT_EQ(musicState, 0);
        // Nothing was opened, only the shutdown's "close all wait" went out.
        EXPECT_EQ(hl::MusicCommands(), std::vector<std::string>{"close all wait"});
        if (keepOpen >= 0) {
            close(keepOpen);
        }
    }
}

TEST_F(MusicTest, ShutDownDeletesTheTempFileAndClosesEverything) {
    WriteFile("Music.bin", PatternMusicFile());
    ASSERT_EQ(LoadMusicTrack(17), 1);
    ASSERT_EQ(PlayMusic(), 1);
    ASSERT_TRUE(FileExists("temp.mid"));
    ShutDown();
    // The second call finds the file already deleted and the device closed, and it must get
    // through without an error.
    ShutDown();
    EXPECT_FALSE(FileExists("temp.mid"));
    EXPECT_EQ(hl::MusicCommands(),
              (std::vector<std::string>{kOpen, kPlay, "close all wait", "close all wait"}));
    EXPECT_FALSE(hl::MusicDeviceOpen());
}

// ---- a level in play ---------------------------------------------------------------

class LevelMusicTest : public play_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        file_ = PatternMusicFile();
        WriteFile("Music.bin", file_);
        hl::ResetMusic();
    }
    void TearDown() override {
        // The hook holds a pointer to a member of this fixture, so it must be gone before the
        // fixture is. PressM removes it too, but not if the frame throws.
        hl::SetInputHook(nullptr, nullptr);
        hl::ReleaseAllKeys();
        PlayTest::TearDown();
        hl::ResetMusic();
    }

    // The M key held for the frame's own keyboard read only.
    void PressM() {
        presses_ = 0;
        hl::SetKey(plat::DIK_M, true);
        hl::SetInputHook(
            [](void* context) {
                // The hook counts the keyboard reads. At the first, M stays down and the frame
                // sees it; from the second on all keys are up, so code that reads again finds the
                // key released.
                if (++*static_cast<int*>(context) > 1) {
                    hl::ReleaseAllKeys();
                }
            },
            &presses_);
        PlayFrame();
        hl::SetInputHook(nullptr, nullptr);
    }

    // Frames until the hatch has opened and let the first creature out.
    static void UntilTheFirstRelease() {
        // The cap ends the loop if the hatch does not open. The assertion below leaves just this
        // helper, not the test that called it.
        for (int frame = 0; frame < 1000 && releasedCount == 0; ++frame) {
            PlayFrame();
        }
        ASSERT_EQ(releasedCount, 1);
    }

    std::string file_;
    int presses_ = 0;
};

TEST_F(LevelMusicTest, EachLevelCopiesItsTrack) {
    struct Case {
        int category, level, track;
    };
    // Levels share tracks in rounds of fifteen, starting at track 2: level 16 gives 15 mod 15 + 2
    // = 2, and level 30 gives 29 mod 15 + 2 = 16.
    const Case cases[] = {{1, 1, 2}, {1, 16, 2}, {0, 1, 2}, {1, 2, 3}, {4, 30, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.level);
        currentCategory = c.category;
        currentLevel = c.level;
        StartLevel();
        // Starting a level opens the track but does not play it; the tests below see it playing
        // once the first creature is out.
        EXPECT_EQ(musicState, 1);
        EXPECT_TRUE(ReadFile("temp.mid") == SlotBytes(file_, c.track));
        EndLevel();
    }
}

TEST_F(LevelMusicTest, MTwiceStopsAndRestartsTheTrackAtOnce) {
    currentCategory = 1;
    currentLevel = 17;   // track 3
    StartLevel();
    UntilTheFirstRelease();
    ASSERT_EQ(musicState, 2);
    ASSERT_EQ(hl::MusicCommands(), (std::vector<std::string>{kOpen, kPlay}));
    hl::ClearMusicCommands();

    PressM();
    EXPECT_EQ(musicEnabled, 0);
    EXPECT_EQ(musicState, 0);
    EXPECT_EQ(hl::MusicCommands(), (std::vector<std::string>{kStop, kClose}));
    hl::ClearMusicCommands();
    // With the old copy gone, the file found after the second press must have been written by it.
    std::filesystem::remove("temp.mid");

    // At 16 ms a frame, this puts the schedule more than twelve frames behind. If the restart did
    // not set it anew, the frame would not wait and the clock would stay at the time of the press.
    hl::AdvanceClock(200);
    const uint32_t pressed = plat::GetTickCount();
    PressM();
    EXPECT_EQ(musicEnabled, 1);
    EXPECT_EQ(musicState, 2);
    EXPECT_EQ(hl::MusicCommands(), (std::vector<std::string>{kOpen, kPlay}));
    EXPECT_TRUE(ReadFile("temp.mid") == SlotBytes(file_, 3));
    EXPECT_EQ(plat::GetTickCount(), pressed + 16);   // no catch-up frames after the restart
}

TEST_F(LevelMusicTest, APieceThatEndsStartsAgainWithin96Ticks) {
    StartLevel();
    UntilTheFirstRelease();
    ASSERT_EQ(musicState, 2);
    hl::EndMusicPiece();
    hl::ClearMusicCommands();
    // A run of 96 frames holds exactly one query. It finds the piece ended and plays it again, so
    // two commands go out; the next run sends the query alone.
    for (int frame = 0; frame < 96; ++frame) {
        PlayFrame();
    }
    EXPECT_EQ(hl::MusicCommands(), (std::vector<std::string>{kStatus, kPlay}));
    EXPECT_EQ(musicState, 2);

    // While it plays, the next query leaves it alone.
    hl::ClearMusicCommands();
    for (int frame = 0; frame < 96; ++frame) {
        PlayFrame();
    }
    EXPECT_EQ(hl::MusicCommands(), std::vector<std::string>{kStatus});
}

TEST_F(LevelMusicTest, WithoutASequencerTheLevelPlaysSilently) {
    // The refusal has to be in place before the level starts, because that is when the track is
    // opened.
    hl::RefuseMusicOpen(true);
    StartLevel();
    EXPECT_EQ(musicState, 0);
    UntilTheFirstRelease();
    // This is long enough for two queries, but with the state at 0 the keep-alive sends nothing,
    // so the failed open stays the one command in the list.
    for (int frame = 0; frame < 200; ++frame) {
        PlayFrame();
    }
    EXPECT_EQ(flowState, 0);
    EXPECT_EQ(musicState, 0);
    EXPECT_EQ(hl::MusicCommands(), std::vector<std::string>{kOpen});
    EXPECT_FALSE(FileExists("error.log"));
}

}  // namespace
