// Image archives: the header with its palette, and picture decoding onto a
// surface at the three top rows the sprite sheet uses.

#include "shell/d3a.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "tests/display_fixture.h"
#include "tests/reader_support.h"

using namespace reader_test;

namespace {

// A picture holds one record per column, so a test picture needs exactly 320 of them, and
// BuildPicture loops to this width.
constexpr int sheetWidth = 320;
// Room for three pictures of 200 rows each, at top rows 0, 200 and 400.
constexpr int sheetHeight = 600;
constexpr uint8_t before = 77;  // what the surface holds before a picture
// One byte placed behind the data under test. Reading it back from the stream shows that the
// reader took all of its own bytes and none of the next item's.
constexpr uint8_t sentinel = 0xC3;

// The parts of a header that tests vary. The palette is 256 entries of red, green and blue, 768
// bytes, and must keep that length because the offsets used below count on it.
struct ArchiveFields {
    Bytes palette = Bytes(768, 0);
    // Written both as a count byte and as the number of bytes that follow it, so the two agree. Up
    // to 55 the following bytes stay below 255.
    int animationCount = 3;
};

// Header sections with skipped blocks full of bytes a careless reader
// would take for tags or end markers.
Bytes BuildHeader(const ArchiveFields& fields) {
    Bytes b;
    Append(b, "<DP3>");
    Append(b, "<PAL>");
    b.insert(b.end(), fields.palette.begin(), fields.palette.end());
    Append(b, "<CLU>");
    for (int i = 0; i < 4096; ++i) {
        // Modulo 7 leaves out the literal's closing null. Since 4096 is 585 * 7 + 1, the block
        // ends in a lone "<" right before the real tag, which a reader searching for tags would
        // trip over.
        b.push_back(static_cast<uint8_t>("<GRA>\x01\xff"[i % 7]));
    }
    Append(b, "<GRA>");
    for (int i = 0; i < 156; ++i) {
        // The same trap again: 156 is 31 * 5 + 1, so 31 whole "<ANI>" tags and a single "<" stand
        // before the real one.
        b.push_back(static_cast<uint8_t>("<ANI>"[i % 5]));
    }
    Append(b, "<ANI>");
    // A 255 stands ahead of the count byte, so a reader that took the first 255 for the end of the
    // section would leave the stream too early.
    Append(b, {1, 255, 2, 254, 9, fields.animationCount});
    for (int i = 0; i < fields.animationCount; ++i) {
        b.push_back(static_cast<uint8_t>(200 + i));
    }
    Append(b, {255});
    return b;
}

// A picture whose columns are empty ("0, 255") except the given ones.
Bytes BuildPicture(const std::map<int, Bytes>& columns) {
    // Records carry no column number, so they must follow each other from left to right without
    // gaps. A key outside 0 to 319 is silently left out.
    Bytes b;
    for (int x = 0; x < sheetWidth; ++x) {
        auto it = columns.find(x);
        if (it != columns.end()) {
            b.insert(b.end(), it->second.begin(), it->second.end());
        } else {
            Append(b, {0, 255});
        }
    }
    return b;
}

// Gives each test a fresh display and a sheet filled with 77, so that a pixel the decoder left
// alone can be told from one it painted.
class D3aTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.Open();
        // MakeSurface reports a failure but still returns, so the null check below is what keeps
        // Fill from locking a null surface.
        sheet = display.MakeSurface(sheetWidth, sheetHeight);
        ASSERT_NE(sheet, nullptr);
        Fill(sheet, sheetWidth, sheetHeight, before);
    }
    void TearDown() override { display.Close(); }

    ScratchDir dir;
    TestDisplay display;
    plat::Surface* sheet = nullptr;
};

// ---- header and palette --------------------------------------------------------------------

TEST_F(D3aTest, PaletteBecomesWorkingTargetAndPaletteObject) {
    // Follows the palette from the archive bytes through both global palettes to the colours the
    // sheet shows.
    ArchiveFields fields;
    for (int i = 0; i < 256; ++i) {
        // Red rises, green falls and blue runs on past 63, so mixed-up channels show. Entry 64,
        // for example, is 0, 63, 64.
        fields.palette[3 * i] = static_cast<uint8_t>(i % 64);
        fields.palette[3 * i + 1] = static_cast<uint8_t>(63 - i % 64);
        fields.palette[3 * i + 2] = static_cast<uint8_t>(i);  // past 63 too
        // The two palettes start with different flags. Only a load that keeps the working flags
        // and then copies whole entries to the target passes both checks below.
        workingPalette[i] = {9, 9, 9, static_cast<uint8_t>(i % 5)};
        targetPalette[i] = {8, 8, 8, 0xFF};
    }
    // The capture further down reads its colours through the sheet, so the palette object has to
    // be attached before the archive is opened.
    paletteObject = display.MakePalette();
    ASSERT_NE(paletteObject, nullptr);
    ASSERT_EQ(plat::SurfaceSetPalette(sheet, paletteObject), plat::DD_OK);

    Bytes bytes = BuildHeader(fields);
    bytes.push_back(sentinel);
    std::FILE* stream = StreamOf(bytes);
    EXPECT_EQ(OpenD3a(stream, 1), 1);
    EXPECT_EQ(std::getc(stream), sentinel) << "the stream stands at the first picture";
    std::fclose(stream);

    // Widens a level of 0 to 63 to a byte: 0 gives 3 and 63 gives 255. Larger levels wrap, as 64
    // gives 259, which is 3 in a byte.
    auto convert = [](int v) { return static_cast<uint8_t>(((v + 1) * 4 - 1) & 0xFF); };
    EXPECT_EQ(convert(0), 3);
    EXPECT_EQ(convert(63), 255);
    plat::headless::Frame shown = plat::headless::CaptureSurface(sheet);
    for (int i = 0; i < 256; ++i) {
        const plat::PaletteEntry& w = workingPalette[i];
        const plat::PaletteEntry& t = targetPalette[i];
        EXPECT_EQ(w.red, convert(i % 64)) << i;
        EXPECT_EQ(w.green, convert(63 - i % 64)) << i;
        EXPECT_EQ(w.blue, convert(i)) << i;
        EXPECT_EQ(w.flags, i % 5) << i;  // flags kept
        EXPECT_EQ(std::memcmp(&t, &w, sizeof(w)), 0) << i << ": target is a copy of working";
        EXPECT_EQ(shown.palette[i].red, w.red) << i;
        EXPECT_EQ(shown.palette[i].green, w.green) << i;
        EXPECT_EQ(shown.palette[i].blue, w.blue) << i;
    }
    // Fixed numbers, so that a mistake in the lambda above cannot hide the same mistake in the
    // loader.
    EXPECT_EQ(workingPalette[0].red, 3);
    EXPECT_EQ(workingPalette[64].blue, 3);     // 64 wraps like 0
    EXPECT_EQ(workingPalette[100].blue, 147);  // 403 modulo 256
}

// With flag 0 the palette bytes must still be read past, or the stream would not stand at the
// first picture. Neither the global palettes nor the palette object may change.
TEST_F(D3aTest, PaletteDroppedWithFlagZeroOrKeptWithoutPaletteObject) {
    ArchiveFields fields;
    for (int i = 0; i < 768; ++i) {
        fields.palette[i] = static_cast<uint8_t>(i % 64);
    }
    for (int i = 0; i < 256; ++i) {
        workingPalette[i] = {1, 2, 3, 4};
        targetPalette[i] = {5, 6, 7, 8};
    }
    Bytes bytes = BuildHeader(fields);
    bytes.push_back(sentinel);

    paletteObject = display.MakePalette();
    std::FILE* stream = StreamOf(bytes);
    // Taken after the palette object is made, so that only calls from OpenD3a itself count.
    const int setsBefore = plat::headless::CallCount("PaletteSetEntries");
    EXPECT_EQ(OpenD3a(stream, 0), 1);
    EXPECT_EQ(std::getc(stream), sentinel);
    std::fclose(stream);
    EXPECT_EQ(plat::headless::CallCount("PaletteSetEntries"), setsBefore);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(workingPalette[i].red, 1);
        EXPECT_EQ(workingPalette[i].flags, 4);
        EXPECT_EQ(targetPalette[i].blue, 7);
    }

    // No palette object yet: the palettes still take the archive's.
    paletteObject = nullptr;
    stream = StreamOf(bytes);
    EXPECT_EQ(OpenD3a(stream, 1), 1);
    std::fclose(stream);
    // Entry 1 starts at byte 3, so its green is byte 4 with level 4, and (4 + 1) * 4 - 1 is 19.
    EXPECT_EQ(workingPalette[1].green, 19);  // level 4
    EXPECT_EQ(targetPalette[1].green, 19);
}

// Damages one byte of a good header at a time. Flag 0 drops the palette but must not drop the tag
// checks, so both flags are tried.
TEST_F(D3aTest, WrongTagIsFatal) {
    const Bytes good = BuildHeader(ArchiveFields{});
    // Offsets of one byte inside each of the five tags.
    const size_t clu = 10 + 768, gra = clu + 5 + 4096, ani = gra + 5 + 156;
    // The tags start at 0, 5, 778, 4879 and 5040. The chosen bytes include first, middle and last
    // characters, so comparing only part of a tag would not pass.
    const size_t offsets[] = {0, 4, 5 + 2, clu + 1, gra + 3, ani + 4};
    for (int flag : {0, 1}) {
        for (size_t offset : offsets) {
            // Starts again from the good header, so exactly one byte is wrong in each round.
            Bytes bytes = good;
            bytes[offset] = 'x';
            std::FILE* stream = StreamOf(bytes);
            EXPECT_EQ(FatalMessageOf([&] { OpenD3a(stream, flag); }), "Failed to Load D3A")
                << "byte " << offset << ", flag " << flag;
            std::fclose(stream);
        }
    }
}

// Cuts the header at many lengths, each of which must end in the fatal message rather than in a
// half-read header.
TEST_F(D3aTest, HeaderEndingEarlyIsFatal) {
    ArchiveFields fields;
    fields.animationCount = 4;
    const Bytes bytes = BuildHeader(fields);
    // These lie on and around the section borders: 5 and 10 end the first two tags, 778 ends the
    // palette and 783 ends the third tag.
    std::vector<size_t> lengths = {0, 1, 4, 5, 9, 10, 11, 400, 777, 778, 779, 782, 783};
    for (size_t length = 783; length < bytes.size(); length += 211) {
        lengths.push_back(length);
    }
    // The section is 16 bytes long here. Taking 12 away cuts into its tag, 11 leaves just the tag,
    // and 1 removes only the closing 255.
    for (size_t back = 1; back <= 12; ++back) {  // the animation section, byte by byte
        lengths.push_back(bytes.size() - back);
    }
    for (size_t length : lengths) {
        std::FILE* stream = StreamOf(bytes, length);
        EXPECT_EQ(FatalMessageOf([&] { OpenD3a(stream, 1); }), "Failed to Load D3A")
            << "archive cut after " << length << " bytes";
        std::fclose(stream);
    }
    std::FILE* stream = StreamOf(bytes);
    // The whole header must pass, which shows that the failures above came from the cuts and not
    // from the data.
    EXPECT_EQ(FatalMessageOf([&] { OpenD3a(stream, 1); }), "(no fatal error)");
    std::fclose(stream);
}

// ---- pictures -----------------------------------------------------------------------------

// The columns of the decoding test, and the rows (from the picture's top)
// each one paints.
struct ColumnCase {
    int x;
    // The encoded record. The first byte is the number of rows to skip. A 0 after it starts
    // literal pixels that end at a 1, while anything else starts pairs of count and colour that
    // end at 255.
    Bytes bytes;
    // Rows missing here must keep the colour the sheet had before.
    std::map<int, int> painted;  // row of the picture -> colour
};

std::vector<ColumnCase> DecodingColumns() {
    std::vector<ColumnCase> cases;
    // literal column after a skip of 2; colour 0 is written like any other
    cases.push_back({0, {2, 0, 10, 11, 0, 12, 1}, {{2, 10}, {3, 11}, {4, 0}, {5, 12}}});
    // run column: 3 rows of 20, 2 of 21
    cases.push_back({1, {5, 3, 20, 2, 21, 255}, {{5, 20}, {6, 20}, {7, 20}, {8, 21}, {9, 21}}});
    // skips of 200 or more write nothing but consume the data
    cases.push_back({2, {200, 0, 30, 30, 1}, {}});
    cases.push_back({3, {250, 5, 31, 255}, {}});
    // a run of 254 from row 150 stops at row 199
    ColumnCase longRun{4, {150, 254, 40, 255}, {}};
    for (int r = 150; r < 200; ++r) longRun.painted[r] = 40;
    cases.push_back(longRun);
    // a literal column beginning with 1 is empty
    cases.push_back({5, {0, 0, 1}, {}});
    // a literal of 210 pixels: those past row 199 are dropped
    ColumnCase longLiteral{6, {0, 0}, {}};
    // The colours run from 100 to 199 and so never hit 1, which would end the literal before its
    // 210 pixels are out.
    for (int r = 0; r < 210; ++r) {
        longLiteral.bytes.push_back(static_cast<uint8_t>(100 + r % 100));
        if (r < 200) longLiteral.painted[r] = 100 + r % 100;
    }
    longLiteral.bytes.push_back(1);
    cases.push_back(longLiteral);
    // runs may hold colour 1; a run starting past the last row is dropped
    cases.push_back({7, {199, 1, 1, 3, 2, 255}, {{199, 1}}});
    // the last column
    ColumnCase last{319, {0, 200, 60, 255}, {}};
    for (int r = 0; r < 200; ++r) last.painted[r] = 60;
    cases.push_back(last);
    return cases;
}

TEST_F(D3aTest, PictureColumnsAtEachTopRow) {
    const std::vector<ColumnCase> columns = DecodingColumns();
    std::map<int, Bytes> picture;
    for (const ColumnCase& c : columns) picture[c.x] = c.bytes;
    Bytes bytes = BuildPicture(picture);
    bytes.push_back(sentinel);

    // The same bytes are drawn at each top row, so a decoder that clips against the sheet instead
    // of the picture's 200 rows would spill into the band below.
    for (int topRow : {0, 200, 400}) {
        Fill(sheet, sheetWidth, sheetHeight, before);
        std::FILE* stream = StreamOf(bytes);
        EXPECT_EQ(ReadD3aPicture(stream, sheet, 0, topRow), 1);
        EXPECT_EQ(std::getc(stream), sentinel) << "the stream stands at the next picture";
        std::fclose(stream);

        Image expected{sheetWidth, sheetHeight,
                       std::vector<uint8_t>(sheetWidth * sheetHeight, before)};
        for (const ColumnCase& c : columns) {
            for (auto [row, colour] : c.painted) {
                expected.at(c.x, topRow + row) = static_cast<uint8_t>(colour);
            }
        }
        Image got = Capture(sheet);
        // Image::at does not check its range, so the sizes must agree before the loop.
        ASSERT_EQ(got.width, sheetWidth);
        ASSERT_EQ(got.height, sheetHeight);
        for (int y = 0; y < sheetHeight; ++y) {
            for (int x = 0; x < sheetWidth; ++x) {
                // Stops at the first difference. Otherwise one shifted column could report
                // thousands of pixels.
                ASSERT_EQ(got.at(x, y), expected.at(x, y))
                    << "top row " << topRow << ", pixel " << x << "," << y;
            }
        }
    }
}

// The first picture paints rows 0 to 9 of column 0 and rows 3 to 6 of column 1. The second changes
// only row 5 of column 0, so skipped rows and empty columns must let the first picture show
// through.
TEST_F(D3aTest, SecondPictureDrawsOverTheFirst) {
    Bytes bytes = BuildPicture({{0, {0, 10, 5, 255}}, {1, {3, 4, 8, 255}}});
    Bytes second = BuildPicture({{0, {5, 0, 9, 1}}, {1, {0, 0, 1}}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    std::FILE* stream = StreamOf(bytes);
    ReadD3aPicture(stream, sheet, 0, 0);
    ReadD3aPicture(stream, sheet, 0, 0);
    EXPECT_EQ(std::getc(stream), EOF);
    std::fclose(stream);

    Image got = Capture(sheet);
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(got.at(0, y), y == 5 ? 9 : (y < 10 ? 5 : before)) << y;
        EXPECT_EQ(got.at(1, y), (y >= 3 && y < 7) ? 8 : before) << y;
    }
}

TEST_F(D3aTest, PictureEndingEarlyIsFatalAndUnlocksTheSurface) {
    Bytes bytes = BuildPicture({{0, {2, 0, 10, 11, 1}}, {1, {5, 3, 20, 2, 21, 255}},
                                {319, {0, 4, 60, 255}}});
    // Tries every length from 0 to one byte short of the whole, so the cut falls at each point of
    // both record forms and of the empty columns.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::FILE* stream = StreamOf(bytes, length);
        ASSERT_EQ(FatalMessageOf([&] { ReadD3aPicture(stream, sheet, 0, 0); }),
                  "Failed to Load D3A")
            << "picture cut after " << length << " bytes";
        std::fclose(stream);
        plat::SurfaceDesc desc{};
        desc.size = 108;
        // This lock succeeds only if the failed read gave its own lock back before it raised the
        // fatal error.
        ASSERT_EQ(plat::SurfaceLock(sheet, &desc, plat::DDLOCK_WAIT), plat::DD_OK) << length;
        plat::SurfaceUnlock(sheet);
    }
}

TEST_F(D3aTest, SurfaceThatCannotBeLockedStillConsumesThePicture) {
    Bytes bytes = BuildPicture({{0, {0, 0, 10, 11, 1}}});
    bytes.push_back(sentinel);
    // Makes the decoder's lock fail. It must still walk through all 320 records, because a
    // following picture is found only by reading past this one.
    plat::headless::InjectFault("SurfaceLock", 1, plat::DDERR_SURFACEBUSY);
    std::FILE* stream = StreamOf(bytes);
    EXPECT_EQ(ReadD3aPicture(stream, sheet, 0, 0), 1);
    EXPECT_EQ(std::getc(stream), sentinel);
    std::fclose(stream);
    EXPECT_EQ(Capture(sheet).at(0, 0), before);
}

}  // namespace
