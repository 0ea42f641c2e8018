// The synthesised sound effects and "effect.bin": every effect is a complete
// 8-bit mono 11025 Hz WAVE file at its offset that ends before the next
// one, the game's reader gets the samples back, the effects are audible and
// start and end on silence, and the build is repeatable.

#include "content/sound/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "presentation/sound_effects.h"
#include "presentation/wave_reader.h"

namespace {

using content::Bytes;

const std::string builtFile = std::string(TRUDGEL_DATA_DIR) + "/effect.bin";

uint32_t U16At(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32At(const Bytes& b, size_t at) { return U16At(b, at) | U16At(b, at + 2) << 16; }
std::string TagAt(const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// What a strict walk over the chunks of the WAVE file at `offset` finds.
struct Walk {
    std::string problem;    // empty when the file is well formed
    size_t end = 0;         // first byte after the RIFF chunk
    uint32_t fmt[6] = {};   // tag, channels, rate, bytes per second, alignment, bits
    size_t dataAt = 0, dataSize = 0;
};

Walk WalkWave(const Bytes& b, size_t offset) {
    Walk w;
    if (offset + 12 > b.size()) return w.problem = "no room for the RIFF header", w;
    if (TagAt(b, offset) != "RIFF" || TagAt(b, offset + 8) != "WAVE") return w.problem = "not RIFF WAVE", w;
    w.end = offset + 8 + U32At(b, offset + 4);
    if (w.end > b.size()) return w.problem = "RIFF chunk runs past the file", w;
    bool fmt = false, data = false;
    for (size_t at = offset + 12; at < w.end;) {
        if (at + 8 > w.end) return w.problem = "chunk header past the RIFF chunk", w;
        const std::string id = TagAt(b, at);
        const size_t size = U32At(b, at + 4);
        if (at + 8 + size > w.end) return w.problem = "chunk '" + id + "' past the RIFF chunk", w;
        if (id == "fmt ") {
            if (size != 16) return w.problem = "fmt chunk of " + std::to_string(size) + " bytes", w;
            const size_t f = at + 8;
            const uint32_t fields[6] = {U16At(b, f),     U16At(b, f + 2),  U32At(b, f + 4),
                                        U32At(b, f + 8), U16At(b, f + 12), U16At(b, f + 14)};
            std::copy(std::begin(fields), std::end(fields), w.fmt);
            fmt = true;
        } else if (id == "data") {
            w.dataAt = at + 8;
            w.dataSize = size;
            data = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!fmt || !data) w.problem = "fmt or data chunk missing";
    return w;
}

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

constexpr uint32_t effectFormat[6] = {1, 1, 11025, 11025, 1, 8};

// ---- the WAVE writer and the packer ------------------------------------------------------

TEST(WaveWriterTest, WritesAWellFormedFileForAnyLengthWithThePadByteAfterOddData) {
    for (size_t count : {0u, 1u, 2u, 1001u}) {
        SCOPED_TRACE("samples " + std::to_string(count));
        std::vector<uint8_t> samples(count);
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
        const Bytes file = content::WaveFile(samples, 11025);
        ASSERT_EQ(file.size(), content::waveHeaderSize + count + count % 2);
        const Walk w = WalkWave(file, 0);
        ASSERT_EQ(w.problem, "");
        EXPECT_EQ(w.end, file.size());
        EXPECT_TRUE(std::equal(std::begin(effectFormat), std::end(effectFormat), w.fmt));
        EXPECT_EQ(w.dataAt, static_cast<size_t>(content::waveHeaderSize));
        ASSERT_EQ(w.dataSize, count);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), file.begin() + w.dataAt));
    }
}

TEST(WaveWriterTest, PacksAtTheOffsetsWithZeroGapsOrNamesTheFileThatDoesNotFit) {
    const std::vector<Bytes> files = {{1, 2, 3}, {4, 5}, {6}};
    struct Case {
        std::vector<uint32_t> offsets;
        Bytes packed;             // empty when it must fail
        std::string problemHas;   // part of the failure message
    } cases[] = {
        {{0, 5, 7}, {1, 2, 3, 0, 0, 4, 5, 6}, ""},
        {{2, 5, 9}, {0, 0, 1, 2, 3, 4, 5, 0, 0, 6}, ""},
        {{0, 3, 5}, {1, 2, 3, 4, 5, 6}, ""},           // each ends right at the next offset
        {{0, 2, 7}, {}, "file 1 ends at 3"},            // the first one byte too long
        {{0, 4, 5}, {}, "file 2 ends at 6"},
        {{0, 4}, {}, "3 files for 2 offsets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.offsets));
        std::string problem;
        const Bytes packed = content::PackAtOffsets(files, c.offsets, problem);
        EXPECT_EQ(packed, c.packed);
        if (c.problemHas.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problemHas), std::string::npos) << problem;
        }
    }
}

// ---- "effect.bin" as the build wrote it --------------------------------------------------------

class EffectFileTest : public testing::Test {
protected:
    static void SetUpTestSuite() { file_ = new Bytes(ReadAll(builtFile)); }
    static void TearDownTestSuite() {
        delete file_;
        file_ = nullptr;
    }
    static const Bytes& File() { return *file_; }

private:
    static Bytes* file_;
};
Bytes* EffectFileTest::file_ = nullptr;

TEST_F(EffectFileTest, EveryEffectIsAWaveFileAtItsOffsetEndingBeforeTheNextWithZerosBetween) {
    const Bytes& file = File();
    ASSERT_FALSE(file.empty()) << builtFile;
    for (int n = 1; n <= content::effectCount; ++n) {
        SCOPED_TRACE("effect " + std::to_string(n));
        const size_t at = content::effectOffsets[n];
        EXPECT_EQ(static_cast<long>(at), EffectOffset(n)) << "the game looks elsewhere";
        const Walk w = WalkWave(file, at);
        ASSERT_EQ(w.problem, "");
        EXPECT_TRUE(std::equal(std::begin(effectFormat), std::end(effectFormat), w.fmt));
        const size_t next = n < content::effectCount ? content::effectOffsets[n + 1] : file.size();
        if (n < content::effectCount) {
            EXPECT_LE(w.end, next);
            EXPECT_LE(w.end - at, content::EffectBudget(n));
        } else {
            EXPECT_EQ(w.end, file.size()) << "the file ends right after the last effect";
        }
        EXPECT_TRUE(std::all_of(file.begin() + w.end, file.begin() + next, [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(EffectFileTest, TheGamesReaderGetsBackEachEffectsSamplesAndFormat) {
    for (int n = 1; n <= content::effectCount; ++n) {
        SCOPED_TRACE("effect " + std::to_string(n));
        WaveData wave;
        ASSERT_TRUE(ReadWaveAt(builtFile.c_str(), EffectOffset(n), wave));
        EXPECT_EQ(wave.format.formatTag, 1);
        EXPECT_EQ(wave.format.channels, 1);
        EXPECT_EQ(wave.format.samplesPerSec, 11025u);
        EXPECT_EQ(wave.format.bitsPerSample, 8);
        EXPECT_EQ(wave.samples, content::EffectSamples(n));
    }
}

TEST_F(EffectFileTest, TheBuildIsRepeatableAndMatchesWhatTheRecipesMakeNow) {
    std::string problem;
    const Bytes first = content::BuildEffectFile(problem);
    ASSERT_EQ(problem, "");
    const Bytes second = content::BuildEffectFile(problem);
    EXPECT_TRUE(first == second) << "two builds differ";
    EXPECT_TRUE(first == File()) << "the file in the data folder is not what the recipes make";
}

// ---- how the effects sound -----------------------------------------------------------------------

// Audible, not clipped, and no click at either end: the first and last
// samples are silence and the neighbours stay close to it.
TEST(EffectSoundTest, EachEffectIsAudibleUnclippedAndStartsAndEndsOnSilence) {
    for (int n = 1; n <= content::effectCount; ++n) {
        SCOPED_TRACE(std::to_string(n) + ": " + content::EffectDescription(n));
        const std::vector<uint8_t> s = content::EffectSamples(n);
        ASSERT_GE(s.size(), 11025u * 40 / 1000) << "shorter than 40 ms";
        const auto [low, high] = std::minmax_element(s.begin(), s.end());
        const int peak = std::max(128 - *low, *high - 128);
        EXPECT_GE(peak, 50) << "too quiet to hear over the others";
        EXPECT_GT(*low, 0);
        EXPECT_LT(*high, 255);
        EXPECT_EQ(s.front(), 128);
        EXPECT_EQ(s.back(), 128);
        EXPECT_NEAR(s[1], 128, 8);
        EXPECT_NEAR(s[s.size() - 2], 128, 8);
    }
}

// Effects that are short events stay short, and no effect is a copy of
// another.
TEST(EffectSoundTest, EffectsDifferFromEachOtherAndTheQuickOnesStayQuick) {
    std::vector<std::vector<uint8_t>> all;
    for (int n = 1; n <= content::effectCount; ++n) all.push_back(content::EffectSamples(n));
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i + 1 << " and " << j + 1;
    }
    for (int n : {3, 8, 14, 23}) {  // selected skill, bang, skill given, brick
        EXPECT_LE(all[n - 1].size(), 11025u / 4) << "effect " << n << " is longer than 250 ms";
    }
}

}  // namespace
