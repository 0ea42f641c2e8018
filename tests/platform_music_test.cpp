// The sequencer's command strings: how they are taken apart, and the
// headless sequencer that tests play against.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/music_parse.h"
#include "platform/headless/music_headless.h"
#include "platform/music.h"
#include "tests/shell_support.h"

namespace hl = plat::headless;
using plat::music::Verb;

namespace {

// Each accepted form has to match to its end: "play MUSIC from 0" is good while "play MUSIC from
// 10", which begins with the same text, is not. For close, the trailing "wait" may be left out.
TEST(MusicCommandParse, KnownFormsAndNearMisses) {
    struct Case {
        const char* command;
        Verb verb;
        const char* file;
        const char* alias;
    };
    const Case cases[] = {
        {"open temp.mid type sequencer alias MUSIC", Verb::Open, "temp.mid", "MUSIC"},
        {"play MUSIC from 0", Verb::Play, "", "MUSIC"},
        {"status MUSIC mode", Verb::Status, "", "MUSIC"},
        {"stop MUSIC wait", Verb::Stop, "", "MUSIC"},
        {"close MUSIC wait", Verb::Close, "", "MUSIC"},
        {"close MUSIC", Verb::Close, "", "MUSIC"},
        {"close all wait", Verb::CloseAll, "", ""},
        {"open temp.mid type waveaudio alias MUSIC", Verb::Invalid, "", ""},
        {"open temp.mid type sequencer", Verb::Invalid, "", ""},
        {"play MUSIC from 10", Verb::Invalid, "", ""},
        {"play MUSIC", Verb::Invalid, "", ""},
        {"status MUSIC length", Verb::Invalid, "", ""},
        {"stop MUSIC notify", Verb::Invalid, "", ""},
        {"pause MUSIC", Verb::Invalid, "", ""},
        {"", Verb::Invalid, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const plat::music::ParsedCommand parsed = plat::music::ParseMusicCommand(c.command);
        EXPECT_EQ(parsed.verb, c.verb);
        // File and alias mean something only for a recognised verb. The empty strings in the
        // Invalid rows are there to fill the table and are not compared.
        if (c.verb != Verb::Invalid) {
            EXPECT_EQ(parsed.file, c.file);
            EXPECT_EQ(parsed.alias, c.alias);
        }
    }
    // A null command is refused like an empty one, without being read.
    EXPECT_EQ(plat::music::ParseMusicCommand(nullptr).verb, Verb::Invalid);
}

TEST(MusicCommandParse, RepliesAreCutToTheBuffer) {
    // Filled with x and no terminator, so the checks below depend on CopyReply writing its own.
    // Five bytes leave room for "play" and the terminator; a size of 1 leaves room for the
    // terminator alone.
    char reply[5] = {'x', 'x', 'x', 'x', 'x'};
    plat::music::CopyReply("playing", reply, sizeof reply);
    EXPECT_STREQ(reply, "play");
    plat::music::CopyReply("stopped", reply, 1);
    EXPECT_STREQ(reply, "");
    plat::music::CopyReply("stopped", nullptr, 25);   // no buffer: nothing written
}

// Gives each test a reset sequencer and a temp.mid to open. Music is reset on both sides, so a
// device left open or a refusal left switched on does not carry over to another test. Teardown
// undoes the setup in reverse order, base class last.
class HeadlessSequencerTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        hl::ResetMusic();
        // Four bytes, the tag that starts a MIDI file, are enough here: the headless open succeeds
        // without a real piece behind it.
        shell_test::WriteFile("temp.mid", "MThd");
    }
    void TearDown() override {
        hl::ResetMusic();
        ShellTest::TearDown();
    }

    static std::string Status() {
        // Begins as "nothing", so a command that succeeds without writing a reply is not mistaken
        // for a real mode.
        char reply[25] = "nothing";
        EXPECT_EQ(plat::MusicCommand("status MUSIC mode", reply, sizeof reply), 0u);
        return reply;
    }
};

TEST_F(HeadlessSequencerTest, PlaysUntilThePieceEndsOrIsStopped) {
    EXPECT_EQ(plat::MusicCommand("open temp.mid type sequencer alias MUSIC", nullptr, 0), 0u);
    EXPECT_TRUE(hl::MusicDeviceOpen());
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(plat::MusicCommand("play MUSIC from 0", nullptr, 0), 0u);
    EXPECT_EQ(Status(), "playing");
    // Stands in for the piece running out. The device stays open, which is why the next play works
    // without another open.
    hl::EndMusicPiece();
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(plat::MusicCommand("play MUSIC from 0", nullptr, 0), 0u);
    EXPECT_EQ(Status(), "playing");
    EXPECT_EQ(plat::MusicCommand("stop MUSIC wait", nullptr, 0), 0u);
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(plat::MusicCommand("close MUSIC wait", nullptr, 0), 0u);
    EXPECT_FALSE(hl::MusicDeviceOpen());

    EXPECT_EQ(plat::MusicCommand("open temp.mid type sequencer alias MUSIC", nullptr, 0), 0u);
    EXPECT_EQ(plat::MusicCommand("play MUSIC from 0", nullptr, 0), 0u);
    // Sent while the piece is playing: it stops and closes the device without naming the alias.
    EXPECT_EQ(plat::MusicCommand("close all wait", nullptr, 0), 0u);
    EXPECT_FALSE(hl::MusicDeviceOpen());
    // The status command still succeeds with no device open and answers "stopped"; Status() itself
    // checks for the 0 result.
    EXPECT_EQ(Status(), "stopped");
}

TEST_F(HeadlessSequencerTest, RecordsEveryStringAndRefusesWhatItCannotOpen) {
    // The fixture never writes missing.mid, so this open fails for want of a file. The next one
    // fails although its file exists, because refusal is switched on.
    EXPECT_NE(plat::MusicCommand("open missing.mid type sequencer alias MUSIC", nullptr, 0), 0u);
    hl::RefuseMusicOpen(true);
    EXPECT_NE(plat::MusicCommand("open temp.mid type sequencer alias MUSIC", nullptr, 0), 0u);
    EXPECT_FALSE(hl::MusicDeviceOpen());
    hl::RefuseMusicOpen(false);
    EXPECT_EQ(plat::MusicCommand("open temp.mid type sequencer alias MUSIC", nullptr, 0), 0u);
    // "seek" is not among the known verbs, so it gets its own error code, yet it is recorded like
    // the rest.
    EXPECT_EQ(plat::MusicCommand("seek MUSIC to start", nullptr, 0),
              plat::MUSICERR_UNRECOGNIZED_COMMAND);
    // Strings are recorded whether or not they succeed. The two equal entries are the refused open
    // and the one that worked.
    EXPECT_EQ(hl::MusicCommands(), (std::vector<std::string>{
                                       "open missing.mid type sequencer alias MUSIC",
                                       "open temp.mid type sequencer alias MUSIC",
                                       "open temp.mid type sequencer alias MUSIC",
                                       "seek MUSIC to start",
                                   }));
    hl::ClearMusicCommands();
    EXPECT_TRUE(hl::MusicCommands().empty());
}

}  // namespace
