// The graphics data: the builder run on a small catalogue with drawers of
// its own, and the real files of the build (TRUDGEL_DATA_DIR), read through
// the game's own readers.

#include "content/tools/lib/graphics_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/tools/lib/catalogue.h"
#include "content/tools/lib/preview.h"
#include "shell/d3a.h"
#include "shell/palette.h"
#include "shell/sprites.h"
#include "tests/display_fixture.h"
#include "tests/reader_support.h"

using namespace reader_test;
using content::Band;

namespace {

namespace fs = std::filesystem;

// SetUp fills both surfaces with this value, so a pixel that no picture has written still holds
// 0x5A, which is 90.
constexpr uint8_t before = 0x5A;

// Catches DataError alone; an exception of another type leaves the helper and fails the test by
// itself. A normal return gives "(no error)", so a caller comparing messages also notices when
// nothing was thrown.
template <class Action>
std::string ErrorOf(Action&& action) {
    try {
        action();
    } catch (const content::DataError& e) {
        return e.what();
    }
    return "(no error)";
}

// Success means that LoadSprites returned exactly 1; a file that cannot be opened gives false. The
// rectangles and hot spots land in the global spriteFrames, which the tests then read directly.
bool LoadSpriteFile(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "r");
    if (stream == nullptr) return false;
    int result = LoadSprites(stream);
    std::fclose(stream);
    return result == 1;
}

class GraphicsDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.Open();
        // 600 rows make three pictures of 200: rows 0 to 199 are the set band, rows 200 to 599 the
        // fixed band.
        sheet = display.MakeSurface(320, 600);
        screen = display.MakeSurface(320, 200);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use both
        // pointers without checking them again.
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(screen, nullptr);
        Fill(sheet, 320, 600, before);
        Fill(screen, 320, 200, before);
        // The sprite table is global and outlives a test, so it is cleared before and after each
        // one; otherwise frames loaded by one test could satisfy the checks of the next.
        ResetSprites();
    }
    void TearDown() override {
        ResetSprites();
        display.Close();
    }

    // Opens an archive with the game's reader and decodes `count` pictures:
    // onto the sprite sheet at rows 0, 200, 400 (applying the palette, as
    // the game does with set files), or onto the screen image all at row 0
    // (dropping it). Checks that nothing follows the last picture.
    void Decode(const std::string& path, int count, plat::Surface* onto) {
        // The target surface alone decides both the palette mode given to OpenD3a and the row of
        // each picture.
        bool toSheet = onto == sheet;
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        // An ASSERT here leaves only Decode, not the calling test, which goes on with the surface
        // as it was.
        ASSERT_NE(stream, nullptr) << path;
        std::string fatal = FatalMessageOf([&] {
            OpenD3a(stream, toSheet ? 1 : 0);
            // On the sheet, picture i starts at row 200 * i. On the screen each picture overwrites
            // the one before, so what remains after the call is the last picture, wherever it
            // covers the earlier ones.
            for (int i = 0; i < count; ++i) ReadD3aPicture(stream, onto, 0, toSheet ? 200 * i : 0);
        });
        EXPECT_EQ(fatal, "(no fatal error)") << path;
        EXPECT_EQ(std::getc(stream), EOF) << path << ": bytes after " << count << " pictures";
        std::fclose(stream);
    }

    // Members are destroyed in reverse order, so the folder is declared first to outlast the
    // display.
    ScratchDir dir;
    TestDisplay display;
    plat::Surface* sheet = nullptr;
    plat::Surface* screen = nullptr;
};

// ---- the builder on a small catalogue ----------------------------------------------------------

uint8_t FixedColour(int frame) { return static_cast<uint8_t>(200 + frame % 40); }
// Gives frame 10 a different colour in each set: 60, 90, 120, 150 and 180 for sets 1 to 5. These
// stay below the 200 to 239 of FixedColour, so a frame decoded from the wrong set or band shows up
// by its colour.
uint8_t SetColour(int frame, int set) { return static_cast<uint8_t>(20 + frame + 30 * set); }

// Writes the catalogue anew at each call. A catalogue line reads first frame, last frame, width,
// height, hot spot x and y, band; the first one therefore gives frames 0, 1 and 2 a size of 6 x 5
// and the hot spot (1, 4).
content::GraphicsSources SmallSources() {
    fs::create_directories("cat");
    WriteFile("cat/small.cat",
              "0 2 6 5 1 4 fixed | three small frames\n"
              "71 71 320 40 0 0 fixed | a panel\n"
              "10 10 8 8 4 7 set | a set object\n");
    content::GraphicsSources s;
    s.catalogueDir = "cat";
    // Fixed frames are asked for with set 0, set frames with the number of their set. Returning
    // true says that the frame has art; a false return makes the build fail.
    s.drawFrame = [](int frame, int set, art::Canvas& canvas) {
        canvas.Fill(0, 0, canvas.Width() - 1, canvas.Height() - 1,
                    set == 0 ? FixedColour(frame) : SetColour(frame, set));
        // One clear pixel in the top-left corner shows that transparency survives the way through
        // the archive, and marks where each frame begins.
        canvas.Set(0, 0, art::CLEAR);
        return true;
    };
    // Green carries the set number, at most 40 * 5 = 200, so a test can tell which set's palette
    // was applied. In the ramp, red and blue add up to 255; for set 1 the three parts of a ramp
    // colour therefore add up to 295.
    s.setPalette = [](int set, art::Rgb palette[256]) {
        for (int i = 0; i < 256; ++i) {
            palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(40 * set),
                          static_cast<uint8_t>(255 - i)};
        }
        palette[0] = {0, 0, 0};
        palette[250] = {255, 40, 40};
        palette[255] = {255, 255, 255};
    };
    // The three pictures use different colours, 210, 211 and 212, so that one pixel is enough to
    // tell which of them was decoded last.
    s.menuPicture = [](art::Canvas& c) { c.Fill(0, 0, 319, 199, 210); };
    s.screenBackground = [](art::Canvas& c) { c.Fill(0, 0, 319, 199, 211); };
    s.endPicture = [](art::Canvas& c) {
        c.Fill(0, 0, 319, 199, 212);
        // The diagonal passes through (50, 50) but not (100, 50), which lets a test check the line
        // and the plain ground separately.
        c.Line(0, 0, 199, 199, art::BLACK);
    };
    return s;
}

TEST_F(GraphicsDataTest, SmallCatalogueThroughTheGameReaders) {
    content::GraphicsBuild build = content::BuildGraphics(SmallSources());
    ASSERT_EQ(build.files.size(), content::DataFileNames().size());
    for (size_t i = 0; i < build.files.size(); ++i) {
        EXPECT_EQ(build.files[i].name, content::DataFileNames()[i]);
    }
    // The small catalogue lists frames 0 to 2, 10 and 71; the rest up to 384 count as missing.
    // They are collected in missingFrames and do not stop the build.
    EXPECT_EQ(content::FrameList(build.missingFrames), "3..9, 11..70, 72..384");
    EXPECT_NE(build.report.find("set band (320 x 200): 1 records, 1 frames, 64 frame pixels"),
              std::string::npos)
        << build.report;
    content::WriteGraphics(build, "data", "previews");

    // This has to come before the pixel checks, because expectFrame takes each frame's place on
    // the sheet from spriteFrames.
    ASSERT_TRUE(LoadSpriteFile("data/sprites.fil"));
    EXPECT_EQ(spriteFrames[71].right - spriteFrames[71].left, 320);
    EXPECT_EQ(spriteFrames[71].bottom - spriteFrames[71].top, 40);
    EXPECT_EQ(spriteFrames[1].hotX, 1);
    EXPECT_EQ(spriteFrames[1].hotY, 4);
    // Frame 10 is the only frame of the set band, so it is placed at the band's first row.
    EXPECT_EQ(spriteFrames[10].top, 0);

    // Right and bottom are exclusive, so the loops visit exactly the frame's own pixels. The
    // ASSERT ends this lambda at the first wrong pixel instead of reporting each one.
    auto expectFrame = [&](const Image& image, int frame, uint8_t colour) {
        const SpriteFrame& f = spriteFrames[frame];
        for (int y = f.top; y < f.bottom; ++y) {
            for (int x = f.left; x < f.right; ++x) {
                bool corner = x == f.left && y == f.top;
                ASSERT_EQ(image.at(x, y), corner ? art::CLEAR : colour)
                    << "frame " << frame << " at " << x << "," << y;
            }
        }
    };
    Decode("data/wset1.d3a", 3, sheet);
    Image first = Capture(sheet);
    for (int f : {0, 1, 2, 71}) expectFrame(first, f, FixedColour(f));
    expectFrame(first, 10, SetColour(10, 1));
    EXPECT_EQ(first.at(319, 0), art::CLEAR) << "unused sheet pixels";
    EXPECT_EQ(first.at(319, 599), art::CLEAR);
    // The colour passes through PaletteLevel and ShownValue on its way, so the 40 given by
    // setPalette comes back as 39.
    EXPECT_EQ(workingPalette[7].green, 39) << "set 1's palette";

    // Sets 2 to 5 have a single picture, the set band. The sheet is deliberately not cleared in
    // between: the rows from 200 on must still hold what set 1 put there.
    for (int set = 2; set <= 5; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        Decode("data/wset" + std::to_string(set) + ".d3a", 1, sheet);
        Image now = Capture(sheet);
        expectFrame(now, 10, SetColour(10, set));
        for (int y = 200; y < 600; ++y) {
            for (int x = 0; x < 320; ++x) ASSERT_EQ(now.at(x, y), first.at(x, y)) << x << "," << y;
        }
        EXPECT_EQ(workingPalette[7].green, content::ShownValue(content::PaletteLevel(40 * set)));
    }

    Decode("data/wpics.d3a", 1, screen);
    EXPECT_EQ(Capture(screen).at(100, 50), 210);
    // The preview and results screens read only the first picture.
    std::FILE* stream = std::fopen("data/wscreens.d3a", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FatalMessageOf([&] {
                  OpenD3a(stream, 0);
                  ReadD3aPicture(stream, screen, 0, 0);
              }),
              "(no fatal error)");
    std::fclose(stream);
    EXPECT_EQ(Capture(screen).at(100, 50), 211);
    Decode("data/wscreens.d3a", 2, screen);
    Image end = Capture(screen);
    EXPECT_EQ(end.at(100, 50), 212) << "the end picture over the background";
    EXPECT_EQ(end.at(50, 50), art::BLACK);

    for (const std::string& name : content::PreviewFileNames()) {
        EXPECT_TRUE(FileExists("previews/" + name)) << name;
    }
}

TEST_F(GraphicsDataTest, ContactSheetOutlinesAndNumbersFrames) {
    content::GraphicsBuild build = content::BuildGraphics(SmallSources());
    ASSERT_EQ(build.previews.size(), content::PreviewFileNames().size());
    const plat::headless::Frame& contact = build.previews[0].frame;
    EXPECT_EQ(build.previews[0].name, "sheet_set1.png");
    // The sheet of 320 x 600 is enlarged three times, which gives at least 960 x 1800; the palette
    // strip needs further rows below.
    ASSERT_GE(contact.width, 960);
    ASSERT_GE(contact.height, 1800);
    content::WriteGraphics(build, "data", "");
    ASSERT_TRUE(LoadSpriteFile("data/sprites.fil"));
    EXPECT_FALSE(FileExists("previews")) << "no preview folder asked for";

    auto at = [&](int x, int y) { return contact.pixels[static_cast<size_t>(y) * contact.width + x]; };
    auto rgb = [&](int x, int y) {
        const plat::PaletteEntry& e = contact.palette[at(x, y)];
        return std::vector<int>{e.red, e.green, e.blue};
    };
    const SpriteFrame& f = spriteFrames[10];  // 8 x 8 in the set band, drawn with SetColour(10, 1)
    const int s = content::contactScale;
    // The last enlarged pixel of the frame is looked at because the top-left corner is clear and
    // also carries the number.
    EXPECT_EQ(at(f.right * s - 1, f.bottom * s - 1), SetColour(10, 1)) << "art scaled 3x";
    // Right and bottom are exclusive, so the outline lies just outside the art. An 8-pixel frame
    // is 24 pixels high here, and 12 is its middle, away from the corners.
    uint8_t box = at(f.right * s, f.top * s + 12);
    EXPECT_EQ(at(f.left * s + 12, f.bottom * s), box) << "the same outline below";
    EXPECT_NE(box, SetColour(10, 1));
    EXPECT_GT(rgb(f.right * s, f.top * s + 12)[0], 200) << "a reddish outline";
    // The number "10" in the top-left corner: the first column of the "1"
    // glyph's stem, at the second font column.
    std::vector<int> digit = rgb(f.left * s + 2, f.top * s + 3);
    // In the palette of SmallSources for set 1, a ramp colour adds up to 295 and entry 250 to 335;
    // white, with 765, is what reaches 600.
    EXPECT_GE(digit[0] + digit[1] + digit[2], 600) << "light digits";
    // The band boundary runs across the whole sheet.
    uint8_t boundary = at(5, 599);
    // The set band ends at sheet row 200, which is row 600 here. Rows 599 and 600 must agree, so
    // the line is at least two pixels thick; steps of 37 sample it over the whole width.
    for (int x = 0; x < contact.width; x += 37) EXPECT_EQ(at(x, 600), boundary) << x;
    // The palette strip below shows every colour in order.
    for (int i = 0; i < 256; ++i) {
        bool found = false;
        // Each colour is sought in a column of its own, i * 3 + 1, at whichever row below the
        // sheet it appears. The last column is 766, well inside the width.
        for (int y = 1800; y < contact.height && !found; ++y) found = at(i * 3 + 1, y) == i;
        EXPECT_TRUE(found) << "colour " << i;
    }
}

// Each case starts from good sources and spoils one thing, so the message can be put down to that
// change.
TEST_F(GraphicsDataTest, BuildRefusesBadSources) {
    struct Case {
        const char* name;
        std::function<void(content::GraphicsSources&)> spoil;
        std::string message;
    };
    const Case cases[] = {
        {"picture with a set colour",
         [](content::GraphicsSources& s) {
             s.screenBackground = [](art::Canvas& c) { c.Set(17, 3, 57); };
         },
         "screen background: colour 57 at (17, 3) differs between sets"},
        {"picture drawing fails",
         [](content::GraphicsSources& s) {
             s.menuPicture = [](art::Canvas& c) { c.Paint(0, 0, {"q"}, ""); };
         },
         "menu picture: drawing failed: character not in legend: q"},
        {"catalogue error",
         [](content::GraphicsSources& s) {
             WriteFile("cat/zz.cat", "71 71 4 4 0 0 fixed | again\n");
         },
         "zz.cat:1: frame 71 listed twice (also at small.cat:2)"},
        {"frame without art",
         [](content::GraphicsSources& s) {
             s.drawFrame = [](int frame, int, art::Canvas&) { return frame != 71; };
         },
         "small.cat:2: frame 71 (set 0) has no art"},
    };
    for (const Case& c : cases) {
        content::GraphicsSources sources = SmallSources();
        c.spoil(sources);
        std::string got = ErrorOf([&] { content::BuildGraphics(sources); });
        // A result of 0 from rfind with start 0 means that the text begins with the expected
        // message; details may follow it.
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.name << " gave: " << got;
        // Only the catalogue case writes this file, but it would make each later build fail as
        // well. Removing a file that does not exist is no error.
        fs::remove("cat/zz.cat");
    }
    content::GraphicsBuild build = content::BuildGraphics(SmallSources(), false);
    // An ordinary file under the folder's name makes creating the folder fail.
    WriteFile("blocked", "a file where a folder should be");
    EXPECT_EQ(ErrorOf([&] { content::WriteGraphics(build, "blocked", ""); }),
              "blocked: cannot make the folder");
}

// ---- the real data of this build ----------------------------------------------------------

const std::string dataDir = TRUDGEL_DATA_DIR;
// The catalogue comes from the source tree, the files under dataDir from the build. Tests that use
// both fail when the built files do not match the catalogue.
const std::string catalogueDir = std::string(TRUDGEL_SOURCE_DIR) + "/content/catalogue";

TEST_F(GraphicsDataTest, RealSpriteListDefinesEveryFrameInItsBand) {
    content::Catalogue catalogue = content::ReadCatalogueDir(catalogueDir);
    EXPECT_EQ(content::FrameList(content::MissingFrames(catalogue)), "")
        << "frames the game draws but no catalogue record lists";
    ASSERT_TRUE(LoadSpriteFile(dataDir + "/sprites.fil"));

    // The index is the frame number, 0 to 399. Frames that no record lists stay false and are left
    // out of the overlap check, which compares only rectangles the catalogue asked for.
    bool listed[400] = {};
    for (const content::CatalogueRecord& r : catalogue.records) {
        for (int n = r.first; n <= r.last; ++n) {
            listed[n] = true;
            const SpriteFrame& f = spriteFrames[n];
            // The set band covers rows 0 to 199 and the fixed band rows 200 to 599, so the bottom
            // limit below is 200 or 600.
            int top = r.band == Band::Set ? 0 : 200;
            EXPECT_EQ(f.right - f.left, r.width) << n;
            EXPECT_EQ(f.bottom - f.top, r.height) << n;
            EXPECT_EQ(f.hotX, r.hotX) << n;
            EXPECT_EQ(f.hotY, r.hotY) << n;
            EXPECT_TRUE(f.left >= 0 && f.right <= 320 && f.top >= top &&
                        f.bottom <= top + (r.band == Band::Set ? 200 : 400))
                << "frame " << n << " outside the " << content::BandName(r.band) << " band";
        }
    }
    for (int a = 0; a < 400; ++a) {
        if (!listed[a]) continue;
        const SpriteFrame& f = spriteFrames[a];
        for (int b = a + 1; b < 400; ++b) {
            if (!listed[b]) continue;
            const SpriteFrame& g = spriteFrames[b];
            // With exclusive right and bottom edges, two frames that touch do not overlap: one
            // ending at column 12 and one starting there are apart.
            bool apart = f.right <= g.left || g.right <= f.left || f.bottom <= g.top ||
                         g.bottom <= f.top;
            EXPECT_TRUE(apart) << "frames " << a << " and " << b << " overlap";
        }
    }
    struct Convention {
        int frame, width, height, hotX, hotY;
        Band band;
    };
    const Convention conventions[] = {
        {71, 320, 40, 0, 0, Band::Fixed},  // the panel, drawn opaque at (0, 0)
        {59, 12, 14, 0, 0, Band::Set},     // one-way texture tiles, per set
        {60, 12, 14, 0, 0, Band::Set},
    };
    for (const Convention& c : conventions) {
        const SpriteFrame& f = spriteFrames[c.frame];
        EXPECT_EQ(f.right - f.left, c.width) << c.frame;
        EXPECT_EQ(f.bottom - f.top, c.height) << c.frame;
        if (c.frame == 71) {
            EXPECT_EQ(f.hotX, 0);
            EXPECT_EQ(f.hotY, 0);
        }
        // The top row alone tells the band: a fixed frame starts at row 200 or below, a set frame
        // above it.
        EXPECT_EQ(f.top >= 200, c.band == Band::Fixed) << c.frame;
    }
}

TEST_F(GraphicsDataTest, RealArchivesDecodeAndTheFixedBandIsShared) {
    Decode(dataDir + "/wset1.d3a", 3, sheet);
    Image first = Capture(sheet);
    for (int y = 200; y < 600; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The fixed band stays on the sheet while the palette changes with the set, so its
            // pixels may use only colours that are the same in all sets.
            ASSERT_TRUE(content::IsSharedColour(first.at(x, y)))
                << "colour " << int(first.at(x, y)) << " at " << x << "," << y;
        }
    }
    for (int set = 2; set <= 5; ++set) {
        // Decoding over the sheet of set 1 without clearing it shows that this archive touches the
        // first 200 rows only.
        Decode(dataDir + "/wset" + std::to_string(set) + ".d3a", 1, sheet);
        Image now = Capture(sheet);
        for (int y = 200; y < 600; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(now.at(x, y), first.at(x, y)) << "set " << set << " at " << x << "," << y;
            }
        }
    }
    Decode(dataDir + "/wpics.d3a", 1, screen);
    Decode(dataDir + "/wscreens.d3a", 2, screen);
    Image end = Capture(screen);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_NE(end.at(x, y), before) << "the end picture covers every row, " << x << "," << y;
        }
    }
}

TEST_F(GraphicsDataTest, RealDataIsWhatTheSourcesGiveEveryTime) {
    content::GraphicsSources sources = content::GraphicsSources::Game(catalogueDir);
    content::GraphicsBuild one = content::BuildGraphics(sources);
    // A second build from the same sources reveals output that depends on anything but the
    // sources, such as leftover state or an unstable order.
    content::GraphicsBuild two = content::BuildGraphics(sources);
    content::WriteGraphics(one, "one/data", "one/previews");
    content::WriteGraphics(two, "two/data", "two/previews");
    for (const std::string& name : content::DataFileNames()) {
        std::string built = ReadFile(dataDir + "/" + name);
        EXPECT_FALSE(built.empty()) << name;
        // EXPECT_TRUE with == keeps a failure from printing two whole binary files, as EXPECT_EQ
        // would do.
        EXPECT_TRUE(ReadFile("one/data/" + name) == built) << name << " differs from the build's";
        EXPECT_TRUE(ReadFile("two/data/" + name) == built) << name;
    }
    for (const std::string& name : content::PreviewFileNames()) {
        // Previews are compared between the two builds only; the built data folder is not
        // consulted for them.
        std::string a = ReadFile("one/previews/" + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == ReadFile("two/previews/" + name)) << name;
    }
}

}  // namespace
