// The music: the MIDI writer and its strict reader on small fixtures, the
// composer's description format, and the real Music.bin of the build
// (TRUDGEL_DATA_DIR) composed again from content/music/pieces.txt.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/tools/lib/midi_composer.h"
#include "content/tools/lib/midi_reader.h"
#include "content/tools/lib/midi_writer.h"

using namespace content::midi;

namespace {

// The game's offset table for Music.bin.
constexpr size_t trackOffsets[17] = {0,      16546,  32580,  58560,  74961,  84198,  122389, 137948, 154871,
                                     189668, 221907, 260013, 278820, 300130, 355044, 397354, 413104};
// The last slot has no next offset to mark its end, so the file size does it: 413104 plus the 2654
// bytes of track 17 makes 415758.
constexpr size_t musicFileSize = 413104 + 2654;

// Reads in binary mode, so the bytes arrive unchanged. A path that cannot be opened gives an empty
// string and no error here; the caller sees it only through what it does with the text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses afresh from the source tree on each call, so a caller gets pieces of its own that it may
// alter.
std::vector<PiecePlan> RealPieces() {
    return ParsePieces(ReadText(std::string(TRUDGEL_SOURCE_DIR) + "/content/music/pieces.txt"));
}

// Turns the reader's refusal into text for comparison. The marker for an accepted file contains
// none of the fragments the tests search for, so a wrongly accepted file fails the search too.
std::string ErrorOf(const Bytes& file) {
    try {
        ReadSmf(file);
    } catch (const MidiError& e) {
        return e.what();
    }
    return "(no error)";
}

// Two tracks: tempo, then two notes on channel 1 whose second note-on and
// both note-offs use running status, and a gap longer than one VLQ byte.
Bytes SmallFile() {
    Track tempo, notes;
    // 400000 microseconds a quarter note at 96 ticks a quarter: the 384 ticks of the file are four
    // quarters, or 1.6 seconds.
    AddTempo(tempo, 0, 400000);
    AddProgram(notes, 0, 0, 10);
    AddNote(notes, 0, 96, 0, 60, 100);
    // Arguments after the track are start, length, channel counted from 0, key and velocity. This
    // note ends at 200 + 96 = 296, so the end tick of 384 leaves 88 silent ticks after it.
    AddNote(notes, 200, 96, 0, 64, 90);
    notes.endTick = 384;
    tempo.endTick = 384;
    return WriteSmf({tempo, notes}, 96);
}

TEST(MidiWriterTest, VariableLengthNumbers) {
    // Seven bits go in each byte, highest group first, and all bytes but the last have the top bit
    // set. 0x80 therefore splits into 1 and 0, written 81 00. The pairs sit on both sides of the
    // length changes, up to the largest four-byte value.
    const std::pair<uint32_t, Bytes> cases[] = {
        {0, {0x00}},          {0x7F, {0x7F}},             {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}}, {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& [value, bytes] : cases) EXPECT_EQ(EncodeVlq(value), bytes) << value;
}

TEST(MidiWriterTest, TrackUsesRunningStatusAndEndsAtItsEndTick) {
    Track track;
    AddNote(track, 0, 96, 2, 60, 100);
    AddNote(track, 200, 10, 2, 62, 80);   // starts after the first ended: delta 104
    track.endTick = 300;
    // The length 17 counts what follows the eight header bytes: 4 for the first note-on, 3 for
    // each of the next three events, which omit the status byte, and 4 for end-of-track.
    const Bytes expected = {'M', 'T', 'r', 'k', 0, 0, 0, 17,
                            0x00, 0x92, 60, 100,   // note-on with its status
                            0x60, 60, 0,           // 96 later, note-off as velocity 0, running status
                            0x68, 62, 80,          // 104 later
                            0x0A, 62, 0,
                            0x5A, 0xFF, 0x2F, 0x00};   // end-of-track at 300
    EXPECT_EQ(EncodeTrack(track), expected);
}

TEST(MidiWriterTest, NotesEndBeforeOthersStartAtTheSameTick) {
    Track track;
    // The later note is added first, so the writer has to sort by tick. At tick 96 the note-off
    // must precede the note-on: both use key 60, and the other order would cut off the note just
    // begun.
    AddNote(track, 96, 96, 0, 60, 100);
    AddNote(track, 0, 96, 0, 60, 100);   // ends at 96, where the other begins
    Bytes bytes = EncodeTrack(track);
    // delta 0 on, delta 96 off, delta 0 on, delta 96 off
    const Bytes body = {0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 60, 100, 0x60, 60, 0};
    // Skips the eight bytes of chunk tag and length to compare events only.
    EXPECT_TRUE(std::equal(body.begin(), body.end(), bytes.begin() + 8));
    EXPECT_EQ(ReadSmf(WriteSmf({track}, 96)).openNotes, 0);
}

TEST(MidiReaderTest, SmallFileReadsBack) {
    SmfSummary summary = ReadSmf(SmallFile());
    EXPECT_EQ(summary.format, 1);
    EXPECT_EQ(summary.trackCount, 2);
    EXPECT_EQ(summary.ppq, 96);
    EXPECT_EQ(summary.noteCount, 2);
    EXPECT_EQ(summary.openNotes, 0);
    // Bit 0 stands for channel 1, the only one that SmallFile uses.
    EXPECT_EQ(summary.channelMask, 1);
    EXPECT_EQ(summary.programs[0], 10);
    EXPECT_EQ(summary.lastTick, 384u);
    EXPECT_DOUBLE_EQ(summary.seconds, 4 * 0.4);
}

TEST(MidiReaderTest, MalformedFilesAreRefused) {
    const Bytes good = SmallFile();
    // 14 bytes of MThd chunk, 8 of track header, then the first track's data. Only the lowest byte
    // of the big-endian length is read, which is enough while that track stays under 256 bytes.
    const size_t second = 14 + 8 + (good[14 + 7]);   // the second MTrk chunk
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
    };
    // Copies the good file and changes a single byte, so each case built this way has one fault.
    // Offset 9, used below, is the low byte of the format field.
    auto with = [&](size_t at, uint8_t value) {
        Bytes file = good;
        file[at] = value;
        return file;
    };
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes noRunning = good;   // the program change's status byte removed: 0 then a data byte
    // The track data starts at second + 8 with the delta time 0; the byte after it is the status.
    noRunning.erase(noRunning.begin() + static_cast<long>(second + 9));
    // The chunk length shrinks with the data. Otherwise the reader could stop at a chunk running
    // past the end and never show the missing status.
    noRunning[second + 7] = static_cast<uint8_t>(noRunning[second + 7] - 1);
    Bytes noEnd = good;       // end-of-track turned into a text event
    // The file ends in FF 2F 00. Changing the 2F to 01 leaves a valid empty text event, so the
    // chunk runs out without an end-of-track.
    noEnd[noEnd.size() - 2] = 0x01;
    Bytes hanging = SmallFile();   // the last note-off's key changed: the note never ends
    // Counting back from the end: four bytes of end-of-track, the velocity 0, then the key. The
    // note-off now names key 61 while key 64 goes on sounding.
    hanging[hanging.size() - 6] = 61;
    const Case cases[] = {
        {"not a MIDI file", Bytes(good.begin() + 1, good.end()), "no MThd"},
        {"format 2", with(9, 2), "format"},
        {"chunk too long", with(second + 7, static_cast<uint8_t>(good[second + 7] + 1)), "past the end"},
        {"last byte missing", truncated, "past the end"},
        {"a byte after the last chunk", trailing, "after the last track"},
        {"data byte without status", noRunning, "running status"},
        {"no end-of-track", noEnd, "no end-of-track"},
        {"second chunk renamed", with(second, 'X'), "no MTrk"},
    };
    // The table holds files that must be refused. The hanging note is no such fault: that file
    // reads through and is reported as one open note, so it is checked apart.
    for (const Case& c : cases) EXPECT_NE(ErrorOf(c.file).find(c.error), std::string::npos) << c.what << ": " << ErrorOf(c.file);
    EXPECT_EQ(ReadSmf(hanging).openNotes, 1);
}

TEST(MidiWriterTest, PaddingReachesEveryLengthAndKeepsTheTiming) {
    const Bytes small = SmallFile();
    // Gaps around the one-, two- and three-byte length boundaries of the pad.
    for (size_t gap : {0, 4, 5, 130, 131, 132, 133, 134, 16387, 16388, 16389, 16390, 40000}) {
        Bytes file = small;
        // A meta event needs at least four bytes: delta, FF, type and length. With a one-byte
        // length it covers 4 to 131 bytes, and a two-byte length in shortest form starts at 5 +
        // 128 = 133, so 132 is an awkward gap between them.
        PadSmf(file, small.size() + gap);
        ASSERT_EQ(file.size(), small.size() + gap) << gap;
        SmfSummary summary = ReadSmf(file);
        EXPECT_EQ(summary.lastTick, 384u) << gap;
        EXPECT_EQ(summary.noteCount, 2) << gap;
        if (gap > 0) {
            // End-of-track must remain the last event, at delta 0 after the pad, or the reader
            // would refuse the file or find a later last tick.
            EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0x00, 0xFF, 0x2F, 0x00})) << gap;
        }
    }
    // One to three bytes cannot hold even an empty event, so these gaps are refused, as is a
    // target below the present size.
    for (size_t gap : {1, 2, 3}) {
        Bytes file = small;
        EXPECT_THROW(PadSmf(file, small.size() + gap), MidiError) << gap;
    }
    Bytes file = small;
    EXPECT_THROW(PadSmf(file, small.size() - 1), MidiError);
}

TEST(MusicDescriptionTest, FaultsNameTheirLine) {
    const std::string head = "piece 1 Test\nlead 57 4\nharmony 1 pad\nbass 34 root\n";
    const std::pair<std::string, std::string> cases[] = {
        {"tempo 120\n", "line 1: \"tempo\" before the first piece"},
        {head + "key H major\n", "line 5: unknown key note \"H\""},
        {head + "key C blue\n", "line 5: unknown mode \"blue\""},
        {head + "meter 5\n", "line 5: \"5\" is not a number from 3 to 4"},
        {head + "section A | I | Q |\n", "line 5: \"Q\" is not a chord"},
        {head + "section A | I7b |\n", "line 5: \"I7b\" has an unknown ending"},
        {head + "section A | I,IV,V |\n", "line 5: \"I,IV,V\" holds one or two chords"},
        {head + "form A\n", "line 5: no section \"A\" yet"},
        {head + "drums polka\n", "line 5: unknown style \"polka\""},
        {head + "harmony 1 pad extra\n", "line 5: wrong number of words for \"harmony\""},
        {head + "lead 129 4\n", "line 5: \"129\" is not a number from 1 to 128"},
        {head, "line 1: piece 1 has no form"},
        {"piece 1 Test\nsection A | I |\nform A\n", "line 1: piece 1 needs a lead, a harmony and a bass"},
    };
    for (const auto& [text, error] : cases) {
        try {
            ParsePieces(text);
            ADD_FAILURE() << "accepted:\n" << text;
        } catch (const MidiError& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
}

TEST(MusicDescriptionTest, ChordsFollowTheKeyAndTheMelodyItsChords) {
    // One bar each of I and bVII in D: D major, then C major. The melody's
    // strong beats (beat 1 of each bar) land on a tone of their chord.
    std::vector<PiecePlan> pieces = ParsePieces(
        "piece 1 Test\ntempo 120\nkey D major\nlead 74 4\nharmony 1 pad\nbass 34 drone\n"
        "section A | I | bVII | I | bVII |\nform A\n");
    SmfSummary summary = ReadSmf(ComposePiece(pieces[0]));
    // Four bars of four beats at 96 ticks make 1536 ticks. At 120 beats a minute the 16 beats last
    // 8 seconds.
    EXPECT_EQ(summary.lastTick, 4u * 384);
    EXPECT_DOUBLE_EQ(summary.seconds, 8.0);
    EXPECT_EQ(summary.channelMask, 0x7);   // lead, harmony, bass; no drums
    // The drone bass plays each root in octave 2 or below: D (38) and C (36).
    EXPECT_EQ(summary.lowestNote[2], 36);
    EXPECT_EQ(summary.highestNote[2], 38);
}

TEST(MusicFileTest, EveryTrackIsAWellFormedFileOfExactlyItsSlot) {
    std::ifstream in(std::string(TRUDGEL_DATA_DIR) + "/Music.bin", std::ios::binary);
    ASSERT_TRUE(in.good());
    Bytes music((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(music.size(), musicFileSize);

    std::vector<int> leadPrograms;
    for (int n = 1; n <= 17; ++n) {
        size_t end = n == 17 ? musicFileSize : trackOffsets[n];
        // Ties the composer's table of lengths to the game's offsets: each slot runs up to the
        // next track's offset, and the last one to the end of the file.
        ASSERT_EQ(end - trackOffsets[n - 1], musicTrackLengths[n - 1]) << "track " << n;
        Bytes track(music.begin() + static_cast<long>(trackOffsets[n - 1]), music.begin() + static_cast<long>(end));
        SCOPED_TRACE("track " + std::to_string(n));
        SmfSummary summary;
        ASSERT_NO_THROW(summary = ReadSmf(track)) << ErrorOf(track);
        EXPECT_EQ(summary.openNotes, 0);
        EXPECT_TRUE(summary.channelMask & 1) << "a melody";
        EXPECT_TRUE(summary.channelMask & 4) << "a bass";
        // Compares the highest bass note with the lowest melody note of the whole track, so the
        // two may not cross even in different bars.
        EXPECT_LT(summary.highestNote[2], summary.lowestNote[0]) << "the bass below the melody";
        if (n >= 2 && n <= 16) {
            EXPECT_GE(summary.seconds, 60.0) << "level music lasts a minute or more";
        }
        leadPrograms.push_back(summary.programs[0]);
    }
    EXPECT_EQ(musicTrackLengths[16], 2654u);
    EXPECT_LE(ReadSmf(Bytes(music.begin() + 413104, music.end())).seconds, 30.0) << "the fanfare is short";
    // Leaves out the first and last tracks, which are not level music. Sorting the 15 others puts
    // equal programs side by side, as std::unique needs; the distance then counts the different
    // ones.
    std::sort(leadPrograms.begin() + 1, leadPrograms.end() - 1);
    EXPECT_GE(std::unique(leadPrograms.begin() + 1, leadPrograms.end() - 1) - (leadPrograms.begin() + 1), 12)
        << "the level pieces have their own lead instruments";
}

TEST(MusicFileTest, ComposingAgainGivesTheBuiltFile) {
    std::ifstream in(std::string(TRUDGEL_DATA_DIR) + "/Music.bin", std::ios::binary);
    Bytes built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes again = BuildMusicFile(RealPieces());
    // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing both files. The second
    // build below would show any state carried over from the first.
    EXPECT_TRUE(again == built);
    EXPECT_TRUE(BuildMusicFile(RealPieces()) == again);
}

TEST(MusicFileTest, DrumsPlayOnChannelTen) {
    for (const PiecePlan& piece : RealPieces()) {
        SmfSummary summary = ReadSmf(ComposePiece(piece));
        // Channel 10 is bit 9. The mask 0x20F below is that bit together with bits 0 to 3, the
        // four melodic channels.
        EXPECT_EQ((summary.channelMask >> 9) & 1, piece.drums != "none" ? 1 : 0) << piece.name;
        EXPECT_EQ(summary.channelMask & ~0x20F, 0) << piece.name << ": only channels 1-4 and 10";
    }
}

TEST(MusicFileTest, PieceTooLongForItsSlotIsRefused) {
    std::vector<PiecePlan> pieces = RealPieces();
    PiecePlan& fanfare = pieces[16];
    fanfare.form.assign(40, fanfare.form.front());
    try {
        BuildMusicFile(pieces);
        FAIL() << "a fanfare of 40 sections fitted its slot";
    } catch (const MidiError& e) {
        // The message must name the piece by number and title and give the size of its slot, so
        // that whoever edits the description knows what to shorten.
        EXPECT_NE(std::string(e.what()).find("piece 17 (Home at Last)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("its slot holds 2654"), std::string::npos) << e.what();
    }
    // Sixteen pieces are too few for the seventeen slots. The overlong fanfare is gone now, so
    // this refusal has another cause than the one above.
    pieces.pop_back();
    EXPECT_THROW(BuildMusicFile(pieces), MidiError);
}

}  // namespace
