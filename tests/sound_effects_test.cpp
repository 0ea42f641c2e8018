// Sound effects: the WAVE reader on good, truncated and malformed files;
// LoadEffects with its four failure messages; the sound steps of start-up
// and shutdown; PlayEffect's restart and the sound switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/sound_effects.h"
#include "presentation/wave_reader.h"
#include "tests/effect_file.h"
#include "tests/shell_support.h"

namespace {

using namespace effect_test;
using namespace shell_test;
namespace hl = plat::headless;

// A literal passed here becomes a std::string first and so ends at its first zero byte; sample
// data with zeros must come as a std::string built with its length.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class WaveReaderTest : public ShellTest {};

TEST_F(WaveReaderTest, ReadsTheDataOfWellFormedFilesWhateverTheirChunkOrder) {
    const std::string fmt = Chunk("fmt ", Fmt());
    const std::string data = Chunk("data", "abc");   // odd: padded
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"plain", Riff("WAVE", fmt + data)},
        {"data before fmt", Riff("WAVE", data + fmt)},
        {"other chunks skipped, odd ones padded",
         Riff("WAVE", Chunk("LIST", "xyz") + fmt + Chunk("fact", "1234") + data)},
        {"a longer fmt chunk", Riff("WAVE", Chunk("fmt ", Fmt() + "\0\0\0\0") + data)},
    };
    // SCOPED_TRACE puts the case name into each failure. The ASSERT below ends the whole test,
    // since the fields of a wave that was not read would say nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Behind 7 bytes of something else, to read at an offset.
        WriteFile("effect.bin", "garbage" + c.file);
        // Made anew for each case, so nothing from the previous file can satisfy the checks.
        WaveData wave;
        ASSERT_TRUE(ReadWaveAt("effect.bin", 7, wave));
        // Three bytes, not four: the padding after an odd chunk is no part of its data.
        EXPECT_EQ(wave.samples, Bytes("abc"));
        EXPECT_EQ(wave.format.formatTag, 1);
        EXPECT_EQ(wave.format.samplesPerSec, 11025u);
        // The plain format, tag 1, is expected to report no extra bytes.
        EXPECT_EQ(wave.format.extraSize, 0);
    }
}

TEST_F(WaveReaderTest, AnotherFormatKeepsItsExtraBytes) {
    // A 16-byte record for tag 2, two channels, 22050 Hz and 16 bits, followed by a count of 3 and
    // the three bytes it announces. The reader has to return both the count and the bytes.
    const std::string fmt = Fmt(2, 2, 22050, 16) + U16(3) + "xyz";
    WriteFile("effect.bin", Riff("WAVE", Chunk("fmt ", fmt) + Chunk("data", "\x01\x02")));
    WaveData wave;
    ASSERT_TRUE(ReadWaveAt("effect.bin", 0, wave));
    EXPECT_EQ(wave.format.formatTag, 2);
    EXPECT_EQ(wave.format.channels, 2);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.format.extraSize, 3);
    EXPECT_EQ(wave.formatExtra, Bytes("xyz"));
    EXPECT_EQ(wave.samples, Bytes("\x01\x02"));
}

TEST_F(WaveReaderTest, TruncatedOrMalformedFilesAreRefused) {
    const std::string fmt = Chunk("fmt ", Fmt());
    // Four data bytes need no padding, so cutting one byte off the end of this file removes a real
    // sample.
    const std::string good = Riff("WAVE", fmt + Chunk("data", "abcd"));
    struct Case {
        const char* name;
        std::string file;
        long offset;
    };
    // The cuts follow the layout: 12 bytes of RIFF header and form type, 8 of chunk header, then
    // the 16-byte format record. So 12 + 8 + 10 keeps 10 bytes of that record. The case with 40
    // announced extra bytes puts its data chunk first, so that the short format chunk is the only
    // thing missing. The two huge sizes lie just below the signed and unsigned 32-bit limits,
    // where adding a position to them could wrap around.
    const Case cases[] = {
        {"empty file", "", 0},
        {"offset beyond the end", good, static_cast<long>(good.size()) + 1},
        {"offset at the end", good, static_cast<long>(good.size())},
        {"cut inside the RIFF header", good.substr(0, 6), 0},
        {"cut inside the form type", good.substr(0, 10), 0},
        {"not RIFF", "RIFX" + good.substr(4), 0},
        {"not WAVE", Riff("AVI ", fmt + Chunk("data", "abcd")), 0},
        {"no fmt chunk", Riff("WAVE", Chunk("data", "abcd")), 0},
        {"fmt chunk under 16 bytes", Riff("WAVE", Chunk("fmt ", Fmt().substr(0, 14)) + Chunk("data", "ab")), 0},
        {"cut inside the fmt record", good.substr(0, 12 + 8 + 10), 0},
        {"no data chunk", Riff("WAVE", fmt + Chunk("LIST", "abcd")), 0},
        {"data chunk larger than the file", good.substr(0, good.size() - 1), 0},
        {"extra format bytes cut off",
         Riff("WAVE", Chunk("data", "ab") + Chunk("fmt ", Fmt(3) + U16(40) + "short")), 0},
        {"a chunk size pointing past the RIFF chunk",
         Riff("WAVE", "LIST" + U32(0x7FFFFFF0) + fmt + Chunk("data", "ab")), 0},
        {"a wild data size", Riff("WAVE", fmt + "data" + U32(0xFFFFFFF0u) + "ab"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("effect.bin", c.file);
        WaveData wave;
        EXPECT_FALSE(ReadWaveAt("effect.bin", c.offset, wave));
    }
    // A file that cannot be opened is refused with the same plain false as a damaged one.
    WaveData wave;
    EXPECT_FALSE(ReadWaveAt("no-such-file.bin", 0, wave));
}

// LoadEffects on a sound device made by hand, in an otherwise bare machine.
class LoadEffectsTest : public ShellTest {
protected:
    // LoadEffects makes its buffers on the global soundDevice, so the device has to exist before
    // any test body runs.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(plat::DirectSoundCreate(&soundDevice), plat::DS_OK);
    }
    // The reverse order of SetUp: the sound objects go first and the base fixture last.
    void TearDown() override {
        ShutDown();
        ShellTest::TearDown();
    }
    // LoadEffects' fatal message, "" when it loaded everything.
    static std::string Load() {
        // A fatal error arrives here as a ProgramEnd exception, and its text is then found in
        // error.log. Turning it into a return value lets a test compare success and each failure
        // in one line.
        try {
            LoadEffects();
        } catch (const ProgramEnd&) {
            return ReadFile("error.log");
        }
        return "";
    }
};

TEST_F(LoadEffectsTest, EveryEffectGetsABufferWithItsDataUnchanged) {
    WriteFile("effect.bin", TestEffectFile());
    ASSERT_EQ(Load(), "");
    // Effects are numbered from 1, in effectBuffers as well as in the headless device's own count
    // of buffers.
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(effectBuffers[n], nullptr);
        EXPECT_EQ(hl::SoundBufferSamples(n), Bytes(EffectSamples(n)));
        EXPECT_EQ(hl::SoundBufferFlags(n), 0xE2u);
    }
    // The loop would not notice a buffer made in excess; this count does.
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 24);
}

TEST_F(LoadEffectsTest, AnotherRecordedFormatStillLoadsAsEightBitMono) {
    std::string file = TestEffectFile();
    // Effect 1 claims 16-bit stereo 44100 Hz in a non-PCM format with two
    // extra bytes; its bytes go into the buffer as they are.
    const std::string odd =
        Riff("WAVE", Chunk("fmt ", Fmt(3, 2, 44100, 16) + U16(2) + "ZZ") + Chunk("data", "\x10\x20\x30\x40"));
    // Replaces as many bytes as it writes, 12 + 28 + 12 = 52, so the file keeps its length and the
    // later effects keep their offsets. What remains of the old effect 1 behind them is not read.
    file.replace(0, odd.size(), odd);
    WriteFile("effect.bin", file);
    ASSERT_EQ(Load(), "");
    // All four bytes come back as they were: the claimed 16-bit stereo leads to no conversion.
    EXPECT_EQ(hl::SoundBufferSamples(1), Bytes("\x10\x20\x30\x40"));
}

TEST_F(LoadEffectsTest, AShortFileFailsAtTheFirstEffectBeyondItsEnd) {
    const std::string full = TestEffectFile();
    struct Case {
        size_t length;
        int buffersMade;   // effects loaded before the failure
    };
    // A length of 8026 keeps bytes 0 to 8025, so effect 1 is whole and effect 2 begins exactly at
    // the end of the file. With 113862 + 20, effect 24 still has its RIFF header and the format
    // chunk's header, 12 + 8 bytes, but nothing of the record.
    const Case cases[] = {
        {0, 0},
        {30, 0},                       // inside effect 1
        {8026, 1},                     // ends where effect 2 starts
        {113862, 23},                  // effect 24 would start at the end
        {113862 + 20, 23},             // inside effect 24
        {full.size() - 1, 23},         // effect 24's data one byte short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The call counts checked below are per case, so each one starts from a new state and then
        // needs its own device.
        Fresh();
        ASSERT_EQ(plat::DirectSoundCreate(&soundDevice), plat::DS_OK);
        WriteFile("effect.bin", full.substr(0, c.length));
        EXPECT_EQ(Load(), "Unable To Load Sound");
        // A wave is read in full before its buffer is requested, so the effect that fails adds no
        // call to this count.
        EXPECT_EQ(hl::CallCount("SoundCreateBuffer"), c.buffersMade);
        // Buffers made before the failure must be released on the way out, and the device with
        // them.
        EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 0);
        EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 0);
    }
}

TEST_F(LoadEffectsTest, ADataChunkLargerThanTheRestOfTheFileFails) {
    std::string file = TestEffectFile();
    // Effect 3's data chunk claims more than everything after it.
    const size_t sizeField = static_cast<size_t>(kEffectOffsets[3]) + 12 + 24 + 4;
    // Confirms that the offset really lands behind the tag before four bytes are overwritten
    // there.
    ASSERT_EQ(file.substr(sizeField - 4, 4), "data");
    // The size of the whole file is always more than what is left after effect 3's header.
    file.replace(sizeField, 4, U32(static_cast<uint32_t>(file.size())));
    WriteFile("effect.bin", file);
    EXPECT_EQ(Load(), "Unable To Load Sound");
    // Effects 1 and 2 got their buffers; the third was refused while still being read.
    EXPECT_EQ(hl::CallCount("SoundCreateBuffer"), 2);
}

TEST_F(LoadEffectsTest, BufferFailuresHaveTheirOwnMessages) {
    struct Case {
        const char* op;
        int occurrence;
        const char* message;
    };
    // The occurrence picks the call that fails. As each effect makes one call of each kind, 24
    // strikes at the last effect, when 23 others are already loaded, and all of those must be
    // released too.
    const Case cases[] = {
        {"SoundCreateBuffer", 1, "Unable to Create Sound Buffer"},
        {"SoundCreateBuffer", 24, "Unable to Create Sound Buffer"},
        {"SoundBufferLock", 7, "Unable to Lock Sound"},
        {"SoundBufferUnlock", 24, "Unable to Unlock Sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.occurrence));
        Fresh();
        ASSERT_EQ(plat::DirectSoundCreate(&soundDevice), plat::DS_OK);
        WriteFile("effect.bin", TestEffectFile());
        hl::InjectFault(c.op, c.occurrence, plat::DSERR_OUTOFMEMORY);
        EXPECT_EQ(Load(), c.message);
        EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 0);
    }
    // An empty "data" chunk asks for a buffer of no bytes, which is refused.
    Fresh();
    ASSERT_EQ(plat::DirectSoundCreate(&soundDevice), plat::DS_OK);
    std::string file = TestEffectFile();
    // This is 12 + 24 + 8 = 44 bytes laid over the start of effect 5. The reader accepts the empty
    // chunk, which is why the message expected is the one about the buffer and not the one about
    // loading.
    const std::string empty = Riff("WAVE", Chunk("fmt ", Fmt()) + Chunk("data", ""));
    file.replace(static_cast<size_t>(kEffectOffsets[5]), empty.size(), empty);
    WriteFile("effect.bin", file);
    EXPECT_EQ(Load(), "Unable to Create Sound Buffer");
}

class SoundStartupTest : public ShellTest {
protected:
    // ShutDown also runs after tests that failed to start or have already shut down, so it must
    // cope with having nothing left to release.
    void TearDown() override {
        ShutDown();
        ShellTest::TearDown();
    }
};

TEST_F(SoundStartupTest, TheSoundDeviceFailuresAreFatalAndReleaseEverything) {
    struct Case {
        const char* op;
        const char* message;
    };
    const Case cases[] = {
        {"DirectSoundCreate", "ERROR: DirectSound Creation"},
        {"SoundSetCooperativeLevel", "ERROR: Sound Cooperative Level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Fresh();
        // Fails the first such call, before any effect is loaded; hence the count of 0 buffer
        // requests below.
        hl::InjectFault(c.op, 1, plat::DSERR_NODRIVER);
        EXPECT_EQ(Start(), -1);
        EXPECT_EQ(ReadFile("error.log"), c.message);
        EXPECT_EQ(hl::CallCount("SoundCreateBuffer"), 0);
        EXPECT_EQ(LiveObjectReport(), "");
        EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 0);
    }
    // Without "effect.bin" the device exists but the effects cannot load.
    Fresh();
    // The complete set is written first, so that the effects file is the only thing missing.
    WriteGameFiles();
    std::remove("effect.bin");
    // StartUp is called directly and lets ProgramEnd through, so it is caught here. The failure
    // line is reached only if start-up returns normally.
    try {
        StartUp();
        ADD_FAILURE() << "start-up went on without effects";
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(ReadFile("error.log"), "Unable To Load Sound");
    // The device was created before the effects were tried, and the fatal path has to give it
    // back.
    EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 0);
}

TEST_F(SoundStartupTest, StartUpLoadsAllEffectsAndShutDownReleasesThemOnce) {
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 1);
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 24);
    EXPECT_EQ(hl::SoundBufferSamples(24), Bytes(EffectSamples(24)));

    // Called twice on purpose: the second call must find the pointers cleared and release nothing.
    // The counts of 24 and 1 below would otherwise be higher.
    ShutDown();
    ShutDown();
    EXPECT_EQ(soundDevice, nullptr);
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(effectBuffers[n], nullptr) << n;
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 0);
    EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 0);
    EXPECT_EQ(hl::CallCount("SoundBufferRelease"), 24);
    EXPECT_EQ(hl::CallCount("SoundDeviceRelease"), 1);
}

TEST_F(SoundStartupTest, PlayEffectRewindsAndRestartsOnlyWhileSoundIsOn) {
    ASSERT_EQ(Start(), 1);
    using Play = hl::SoundPlay;

    // A buffer left part-way through starts again from its beginning, on
    // its own channel; another effect plays on another channel.
    ASSERT_EQ(plat::SoundBufferSetCurrentPosition(effectBuffers[5], 3), plat::DS_OK);
    PlayEffect(5);
    PlayEffect(5);
    PlayEffect(14);
    // Each entry is a channel and a start position. Channels count from 0, so effect 5 is on 4 and
    // effect 14 on 13. Without the rewind the first entry would be {4, 3}.
    EXPECT_EQ(hl::SoundPlays(), (std::vector<Play>{{4, 0}, {4, 0}, {13, 0}}));
    EXPECT_EQ(hl::PlayedEffects(), (std::vector<int>{5, 5, 14}));

    // Switched off, nothing plays, and nothing is kept for later.
    soundEnabled = 0;
    PlayEffect(3);
    soundEnabled = 1;
    // Still three in both lists: the call made with sound off was neither played nor reported.
    EXPECT_EQ(hl::SoundPlays().size(), 3u);
    EXPECT_EQ(hl::PlayedEffects().size(), 3u);
    // The fourth entry must be this effect. Were the silenced effect 3 kept for later, it would
    // show up here on channel 2.
    PlayEffect(24);
    EXPECT_EQ(hl::SoundPlays().back(), (Play{23, 0}));
    EXPECT_EQ(hl::SoundPlays().size(), 4u);
}

TEST_F(SoundStartupTest, WithoutBuffersPlayEffectOnlyReportsTheNumber) {
    // Fixtures that build the play state by hand have no effects loaded.
    PlayEffect(9);
    PlayEffect(0);   // not an effect: nothing to play
    // The request is reported even when there is no buffer to play, so tests without sound can
    // still check which effects were asked for.
    EXPECT_EQ(hl::PlayedEffects(), (std::vector<int>{9, 0}));
    EXPECT_TRUE(hl::SoundPlays().empty());
}

}  // namespace
