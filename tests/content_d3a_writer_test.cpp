// The archive writer, checked through the game's own reader: pictures come
// back pixel for pixel, palettes come back as the nearest values the 6-bit
// levels can show, and each column takes the shorter of the two codings.

#include "content/tools/lib/d3a_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shell/d3a.h"
#include "shell/palette.h"
#include "tests/display_fixture.h"
#include "tests/reader_support.h"

using namespace reader_test;

namespace {

constexpr int W = content::pictureWidth;
constexpr int H = content::pictureHeight;
// Marks pixels the reader did not write. The test of the kept colour relies on its picture not
// containing this value.
constexpr uint8_t before = 0xC3;  // what the surface holds before decoding

using Pixels = std::vector<uint8_t>;
using ColumnMaker = std::function<uint8_t(int x, int y)>;

Pixels MakePicture(const ColumnMaker& colour) {
    // Pixels are stored row by row, so one step down a column is W entries further on. The encoder
    // is given that distance as its stride.
    Pixels p(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) p[static_cast<size_t>(y) * W + x] = colour(x, y);
    }
    return p;
}

class D3aWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display must be open before a surface is made from it. The 600 rows hold three
        // pictures of 200 rows, one below the other.
        display.Open();
        sheet = display.MakeSurface(W, 600);
        // A fatal failure in SetUp skips the test body, so no test runs with a null surface.
        ASSERT_NE(sheet, nullptr);
        Fill(sheet, W, 600, before);
    }
    void TearDown() override { display.Close(); }

    // Writes the archive, opens it with the game's reader and decodes
    // `count` pictures at rows 0, 200, 400; returns the sheet. Checks that
    // the archive ends right after them.
    Image Decode(const content::Bytes& archive, int count, int applyPalette = 0) {
        std::FILE* stream = StreamOf(archive);
        std::string fatal = FatalMessageOf([&] {
            OpenD3a(stream, applyPalette);
            // With a count of 0 just the header is read, which is enough for a palette test.
            for (int i = 0; i < count; ++i) ReadD3aPicture(stream, sheet, 0, 200 * i);
        });
        EXPECT_EQ(fatal, "(no fatal error)");
        // Had the reader taken fewer bytes than the writer produced, some would be left here, even
        // if the pictures looked right.
        EXPECT_EQ(std::getc(stream), EOF) << "bytes left after the pictures";
        std::fclose(stream);
        return Capture(sheet);
    }

    ScratchDir dir;
    TestDisplay display;
    plat::Surface* sheet = nullptr;
    // Starts as all black; tests that are about pixels alone leave it so.
    art::Rgb palette[256] = {};
};

TEST_F(D3aWriterTest, HeaderSectionsAndSize) {
    // The three channels differ, so the bytes 63, 0, 31 also show that the order is red, green,
    // blue.
    for (int i = 0; i < 256; ++i) palette[i] = {255, 0, 128};
    content::Bytes header = content::D3aHeader(palette);
    ASSERT_EQ(header.size(), static_cast<size_t>(content::d3aHeaderSize));
    ASSERT_EQ(header.size(), 5052u);
    auto text = [&](size_t at) { return std::string(header.begin() + at, header.begin() + at + 5); };
    EXPECT_EQ(text(0), "<DP3>");
    EXPECT_EQ(text(5), "<PAL>");
    EXPECT_EQ(header[10], 63);
    EXPECT_EQ(header[11], 0);
    EXPECT_EQ(header[12], 31);
    // Each tag takes 5 bytes and the palette 256 * 3 = 768. The tags therefore start at 778, 4879
    // and 5040, and seven more bytes follow <ANI> to reach 5052.
    const size_t clu = 10 + 768, gra = clu + 5 + 4096, ani = gra + 5 + 156;
    EXPECT_EQ(text(clu), "<CLU>");
    EXPECT_EQ(text(gra), "<GRA>");
    EXPECT_EQ(text(ani), "<ANI>");
    // Steps over the two tags inside this stretch; the bodies of the sections after the palette
    // must be zero throughout.
    for (size_t at = clu + 5; at < header.size(); ++at) {
        if (at >= gra && at < gra + 5) continue;
        if (at >= ani && at < ani + 5) continue;
        ASSERT_EQ(header[at], 0) << "byte " << at;
    }
}

TEST_F(D3aWriterTest, PaletteLevels) {
    struct Case {
        int wanted, level;
    };
    // Shown values are 3, 7, 11, ... 255; halfway values go to the darker one.
    const Case cases[] = {{0, 0},   {3, 0},    {5, 0},    {6, 1},    {7, 1},   {9, 1},
                          {10, 2},  {127, 31}, {128, 31}, {129, 31}, {130, 32}, {252, 62},
                          {253, 62}, {254, 63}, {255, 63}};
    // Level n is shown as 4 * n + 3. So 129 lies midway between 127 (level 31) and 131 (level 32)
    // and takes 31, while 130 is nearer to 131 and takes 32.
    for (const Case& c : cases) {
        EXPECT_EQ(content::PaletteLevel(static_cast<uint8_t>(c.wanted)), c.level) << c.wanted;
    }
}

TEST_F(D3aWriterTest, PaletteComesBackAsNearestShownValues) {
    for (int i = 0; i < 256; ++i) {
        // Each channel goes through all 256 values: rising in red, falling in green and scattered
        // in blue, since 37 is odd and its multiples don't repeat within 256 steps.
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>((i * 37) & 0xFF)};
        // Set before loading, to show later that the reader changes the colours and leaves the
        // flags as they were.
        workingPalette[i].flags = static_cast<uint8_t>(i % 7);
    }
    content::Bytes archive = content::BuildD3a(palette, {});
    Decode(archive, 0, 1);

    // True when got is a value a level can show and no other such value is closer. The comparison
    // is strict, so either neighbour passes at a halfway value; PaletteLevels settles which one is
    // taken.
    auto nearest = [](int wanted, int got) {
        if (got % 4 != 3) return false;
        for (int shown = 3; shown <= 255; shown += 4) {
            if (std::abs(shown - wanted) < std::abs(got - wanted)) return false;
        }
        return true;
    };
    art::Rgb shown[256];
    content::ShownPalette(palette, shown);
    for (int i = 0; i < 256; ++i) {
        const plat::PaletteEntry& e = workingPalette[i];
        EXPECT_TRUE(nearest(palette[i].r, e.red)) << i << ": " << int(e.red);
        EXPECT_TRUE(nearest(palette[i].g, e.green)) << i << ": " << int(e.green);
        EXPECT_TRUE(nearest(palette[i].b, e.blue)) << i << ": " << int(e.blue);
        EXPECT_EQ(e.flags, i % 7);
        EXPECT_EQ(shown[i].r, e.red) << "ShownPalette agrees with the game, entry " << i;
        EXPECT_EQ(shown[i].g, e.green) << i;
        EXPECT_EQ(shown[i].b, e.blue) << i;
    }
}

// Every column of a picture made the same way, with the size one column
// must take when the shorter coding is chosen (literal: 3 + 200 bytes; runs:
// 2 + 2 per run).
TEST_F(D3aWriterTest, PicturesComeBackExactlyInTheShorterCoding) {
    struct Case {
        const char* name;
        ColumnMaker colour;
        int columnSize;
    };
    // Without colour 1 a column of 200 different pixels is coded literally in 203 bytes. A single
    // pixel of colour 1 rules that coding out and costs 2 + 2 * 200 = 402. Runs of two sit just on
    // the other side of the choice: 100 runs take 202 bytes, one less than literal. Runs of three
    // give 66 full runs and a last one of two rows, 67 in all.
    const Case cases[] = {
        {"one colour per column", [](int x, int) { return static_cast<uint8_t>(x); }, 4},
        {"all colour 1", [](int, int) { return uint8_t{1}; }, 4},
        {"all different, no colour 1",
         [](int x, int y) { return static_cast<uint8_t>(2 + (x + y) % 200); }, 203},
        {"all different with one colour 1",
         [](int x, int y) { return static_cast<uint8_t>(y == 100 ? 1 : 2 + (x + y) % 250); }, 402},
        {"two colours alternating", [](int x, int y) { return static_cast<uint8_t>(y % 2 ? 0 : 255); },
         203},
        {"runs of two", [](int x, int y) { return static_cast<uint8_t>((y / 2) % 2 ? x : 255 - x); },
         202},
        {"runs of three", [](int x, int y) { return static_cast<uint8_t>((y / 3) % 2 ? 7 : 1); },
         2 + 2 * 67},
        {"top and bottom halves", [](int x, int y) { return static_cast<uint8_t>(y < 100 ? 0 : 241); },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels picture = MakePicture(c.colour);
        content::Bytes archive = content::BuildD3a(palette, {picture.data(), picture.data(), picture.data()});
        // The exact size proves which coding was chosen, which the decoded pixels can't show. For
        // 4-byte columns it is 5052 + 3 * 320 * 4 = 8892.
        EXPECT_EQ(archive.size(), static_cast<size_t>(content::d3aHeaderSize + 3 * W * c.columnSize));
        Image got = Decode(archive, 3);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(got.at(x, y), picture[static_cast<size_t>(y % H) * W + x])
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(D3aWriterTest, RandomPicturesComeBackExactly) {
    std::mt19937 random(20240611);
    struct Case {
        const char* name;
        int colours;    // colours drawn from 0..colours-1 (0, 1, 2 ... include colour 1)
        int runChance;  // out of 16: the pixel repeats the one above
    };
    const Case cases[] = {{"noise of all colours", 256, 0},
                          {"few colours", 3, 4},
                          {"long runs", 256, 15},
                          {"mostly colour 1", 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixels> pictures(3, Pixels(static_cast<size_t>(W) * H));
        for (Pixels& p : pictures) {
            // Filled column by column because a pixel may repeat the one above it, which must
            // already be set.
            for (int x = 0; x < W; ++x) {
                for (int y = 0; y < H; ++y) {
                    uint8_t& px = p[static_cast<size_t>(y) * W + x];
                    // The top row has no pixel above, so it takes a fresh colour. A chance of 0
                    // never repeats and 15 repeats in 15 cases out of 16, giving long vertical
                    // runs.
                    if (y > 0 && static_cast<int>(random() % 16) < c.runChance) {
                        px = p[static_cast<size_t>(y - 1) * W + x];
                    } else {
                        px = static_cast<uint8_t>(random() % c.colours);
                    }
                }
            }
        }
        content::Bytes archive =
            content::BuildD3a(palette, {pictures[0].data(), pictures[1].data(), pictures[2].data()});
        Image got = Decode(archive, 3);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(got.at(x, y), pictures[y / H][static_cast<size_t>(y % H) * W + x])
                    << "at " << x << "," << y;
            }
        }
    }
}

// Bands of the 320 x 600 sprite sheet are coded straight from its rows.
TEST_F(D3aWriterTest, PicturesTakenFromTheRowsOfATallerSheet) {
    Pixels tall(static_cast<size_t>(W) * 600);
    // In any column the three bands differ at every row: 200 rows apart the values differ by 200
    // modulo 256, and 400 rows apart by 144. A band taken from the wrong place can't match by
    // chance.
    for (size_t i = 0; i < tall.size(); ++i) tall[i] = static_cast<uint8_t>((i * 7 + i / W) & 0xFF);
    // The bands are passed out of sheet order, so the archive must follow the order of the
    // pointers and not their position in memory.
    content::Bytes archive =
        content::BuildD3a(palette, {tall.data() + 400 * W, tall.data(), tall.data() + 200 * W}, W);
    Image got = Decode(archive, 3);
    const int source[3] = {400, 0, 200};
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(got.at(x, y), tall[static_cast<size_t>(source[y / H] + y % H) * W + x])
                << x << "," << y;
        }
    }
}

TEST_F(D3aWriterTest, RunsLongerThanTheLongestAreSplit) {
    // 600 rows split into 254 + 254 + 92. The coded column is a leading 0, one pair of length and
    // colour per run, and a closing 255, which is why a run can't be longer than 254.
    Pixels column(600, 9);
    content::Bytes coded = content::EncodeColumn(column.data(), 600, 1);
    EXPECT_EQ(coded, (content::Bytes{0, 254, 9, 254, 9, 92, 9, 255}));
}

// With a colour to keep, its rows at the top and bottom of a column are left
// as the surface held them; elsewhere it is written like any colour.
TEST_F(D3aWriterTest, KeptColourLeavesTopAndBottomRowsUntouched) {
    constexpr uint8_t keep = 7;
    // Column x keeps x % 50 rows at the top and x % 30 at the bottom; the
    // rows between hold the kept colour too, but never next to those edges.
    auto edge = [](int x, int y) { return x == 0 || y < x % 50 || y >= H - x % 30; };
    // Outside the edges the kept colour appears on each fifth row at most, and the other rows hold
    // 0..2. A kept pixel touching an edge would lengthen it and be left unwritten too, while the
    // check below expects it to be written, so inner rules those rows out.
    auto colour = [&](int x, int y) -> uint8_t {
        if (edge(x, y)) return keep;
        bool inner = !edge(x, y - 1) && !edge(x, y + 1) && y > 0 && y < H - 1;
        return static_cast<uint8_t>(inner && y % 5 == 0 ? keep : x % 3);
    };
    Pixels picture = MakePicture(colour);
    // Header and coded picture are joined by hand so that EncodePicture can be given the colour to
    // keep; the reader needs nothing between them.
    content::Bytes archive = content::D3aHeader(palette);
    content::Bytes coded = content::EncodePicture(picture.data(), W, keep);
    archive.insert(archive.end(), coded.begin(), coded.end());
    Image got = Decode(archive, 1);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            ASSERT_EQ(got.at(x, y), edge(x, y) ? before : picture[static_cast<size_t>(y) * W + x])
                << x << "," << y;
        }
    }
    // Column 0 consists of the kept colour from top to bottom. It still needs an entry, since the
    // reader expects one for each column, but that entry carries no pixels.
    content::Bytes empty = content::EncodeColumn(picture.data(), H, W, keep);
    EXPECT_EQ(empty.size(), 3u) << "a column of the kept colour only";
}

TEST_F(D3aWriterTest, WriteBytesReportsFailure) {
    // None of the bytes is zero, so the string literal below isn't cut short and compares in full.
    content::Bytes bytes{1, 2, 3};
    EXPECT_TRUE(content::WriteBytes("out.bin", bytes));
    EXPECT_EQ(ReadFile("out.bin"), std::string("\x01\x02\x03"));
    // A folder that doesn't exist is reported through the return value; it is neither created nor
    // answered with an exception.
    EXPECT_FALSE(content::WriteBytes("no/such/folder/out.bin", bytes));
}

}  // namespace
