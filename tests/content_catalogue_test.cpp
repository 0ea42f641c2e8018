// The sprite catalogue: reading .cat files, packing the records into the two
// bands of the sheet, drawing the frames at their places, and the sprite
// list, read back through the game's own LoadSprites.

#include "content/tools/lib/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/tools/lib/sheet.h"
#include "shell/sprites.h"
#include "tests/reader_support.h"

using namespace reader_test;
using content::Band;
using content::Catalogue;
using content::DataError;
using content::Placement;

namespace {

// The message of the DataError the action throws, or "(no error)".
template <class Action>
std::string ErrorOf(Action&& action) {
    // A DataError alone is caught here. An exception of another type leaves the helper and fails
    // the test, so a wrong kind of error can't pass as the expected one.
    try {
        action();
    } catch (const DataError& e) {
        return e.what();
    }
    // The tables of cases also use this text as an expected message, so a case that must succeed
    // goes through the same comparison as one that must fail.
    return "(no error)";
}

// The name given here is what the expected messages begin with, as in "test.cat:2: ...".
Catalogue Parse(const std::string& text) { return content::ParseCatalogue(text, "test.cat"); }

// Loads the sprite list of the placements into the game's frame table.
void LoadIntoGame(const std::vector<Placement>& placements) {
    // The placements go through the text form and back, so the expectations on spriteFrames test
    // the written list as well as the positions. The frame table is global: each load replaces
    // what the test case before it put there.
    std::string text = content::SpriteListText(placements);
    std::FILE* stream = std::tmpfile();
    std::fputs(text.c_str(), stream);
    // Writing left the position at the end of the stream; without the rewind the reader would find
    // nothing to read.
    std::rewind(stream);
    ResetSprites();
    ASSERT_EQ(LoadSprites(stream), 1) << text;
    std::fclose(stream);
}

// ---- reading records ------------------------------------------------------------------------

TEST(CatalogueTest, RecordsAndComments) {
    // The five lines cover the loose parts of the format: a comment line, a blank line, leading
    // spaces, '|' with and without spaces around it, a trailing comment, and a line ending in
    // "\r\n".
    Catalogue c = Parse(
        "# heading comment\n"
        "\n"
        "  72 75 16 20 8 19 set | hatch opening; drawn per set\n"
        "71 71 320 40 0 0 fixed|the panel   # trailing comment\r\n"
        "5 5 4 6 -2 -1 fixed | a hot spot outside the frame\n");
    ASSERT_EQ(c.records.size(), 3u);
    const content::CatalogueRecord& hatch = c.records[0];
    EXPECT_EQ(hatch.line, 3);
    EXPECT_EQ(hatch.first, 72);
    EXPECT_EQ(hatch.last, 75);
    // Both ends belong to the range: 72..75 is 75 - 72 + 1 = 4 frames.
    EXPECT_EQ(hatch.Count(), 4);
    EXPECT_EQ(hatch.width, 16);
    EXPECT_EQ(hatch.height, 20);
    EXPECT_EQ(hatch.hotX, 8);
    EXPECT_EQ(hatch.hotY, 19);
    EXPECT_EQ(hatch.band, Band::Set);
    // The semicolon stays part of the description; the spaces next to the '|' do not.
    EXPECT_EQ(hatch.what, "hatch opening; drawn per set");
    EXPECT_EQ(hatch.Where(), "test.cat:3");
    EXPECT_EQ(c.records[1].band, Band::Fixed);
    // The comment, the spaces before it and the carriage return are all gone from the description.
    EXPECT_EQ(c.records[1].what, "the panel");
    // A hot spot may be negative or lie outside the frame, unlike the width and height, which must
    // be above zero.
    EXPECT_EQ(c.records[2].hotX, -2);
    EXPECT_EQ(c.records[2].hotY, -1);
}

TEST(CatalogueTest, BadRecordsNameFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string good = "1 1 4 4 0 0 fixed | fine\n";
    const Case cases[] = {
        {good + "2 2 4 4 0 0 | no band\n", "test.cat:2: expected 'first last width height hotX hotY band"},
        {good + "2 2 4 4 0 0 fixed extra | more\n", "test.cat:2: expected"},
        {"2 x 4 4 0 0 fixed | letters\n", "test.cat:1: last is not a whole number of at most four digits: 'x'"},
        {"2 2 4 4 0 1.5 fixed | fraction\n", "test.cat:1: hotY is not a whole number"},
        {"2 2 4 99999 0 0 fixed | huge\n", "test.cat:1: height is not a whole number"},
        {"398 400 4 4 0 0 fixed | past the table\n", "test.cat:1: frame 400 is outside 0..399"},
        {"-1 2 4 4 0 0 fixed | negative\n", "test.cat:1: frame -1 is outside 0..399"},
        {"9 8 4 4 0 0 fixed | backwards\n", "test.cat:1: first frame 9 is after last frame 8"},
        {"2 2 0 4 0 0 fixed | no width\n", "test.cat:1: frame size 0 x 4 is empty"},
        {"2 2 4 -3 0 0 fixed | negative height\n", "test.cat:1: frame size 4 x -3 is empty"},
        {"2 2 4 4 0 0 middle | band\n", "test.cat:1: band must be 'fixed' or 'set', not 'middle'"},
        {"2 2 4 4 0 0 fixed\n", "test.cat:1: missing '| what it shows'"},
        {"2 2 4 4 0 0 fixed |   \n", "test.cat:1: empty description"},
        {good + "# comment\n0 3 4 4 0 0 set | again\n",
         "test.cat:3: frame 1 listed twice (also at test.cat:1)"},
    };
    for (const Case& c : cases) {
        std::string got = ErrorOf([&] { Parse(c.text); });
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test. That is why some cases give just the beginning of a long message.
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.text << "gave: " << got;
    }
}

// Gives each test its own set of .cat files in the relative folder "cat". Googletest builds a new
// fixture object for each test.
class CatalogueDirTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        // Creating a folder that already exists is no error, so a test can call Write as often as
        // it likes.
        std::filesystem::create_directories("cat");
        WriteFile("cat/" + name, text);
    }
    ScratchDir dir;
};

// b.cat is written before a.cat, so the order of creation can't be mistaken for the order of
// names. notes.txt holds a line that would fail as a record; reading succeeds because files
// without the .cat ending are passed over.
TEST_F(CatalogueDirTest, FilesReadInNameOrderAndCheckedTogether) {
    Write("b.cat", "10 12 4 4 0 0 set | b\n");
    Write("a.cat", "# a\n1 1 4 4 0 0 fixed | a\n");
    Write("notes.txt", "not a catalogue\n");
    Catalogue c = content::ReadCatalogueDir("cat");
    ASSERT_EQ(c.records.size(), 2u);
    // The place names the file without its folder: "a.cat:2", not "cat/a.cat:2".
    EXPECT_EQ(c.records[0].Where(), "a.cat:2");
    EXPECT_EQ(c.records[1].Where(), "b.cat:1");

    // Frame 12 is the last of b.cat's range 10..12, so the clash shows up across files and inside
    // a range. The record read later gets the blame and the earlier one is named in brackets.
    Write("c.cat", "\n\n12 12 4 4 0 0 fixed | again\n");
    EXPECT_EQ(ErrorOf([] { content::ReadCatalogueDir("cat"); }),
              "c.cat:3: frame 12 listed twice (also at b.cat:1)");
    // Writing c.cat again removes the duplicate, which leaves the unknown band as the one fault in
    // the folder.
    Write("c.cat", "2 2 4 4 0 0 hidden | bad band\n");
    EXPECT_EQ(ErrorOf([] { content::ReadCatalogueDir("cat"); }),
              "c.cat:1: band must be 'fixed' or 'set', not 'hidden'");
    EXPECT_EQ(ErrorOf([] { content::ReadCatalogueDir("nowhere"); }),
              "nowhere: not a readable catalogue folder");

    // A folder that exists but holds no catalogue gives an empty result, while a folder that does
    // not exist is an error.
    std::filesystem::create_directories("empty");
    EXPECT_TRUE(content::ReadCatalogueDir("empty").records.empty());
}

TEST(CatalogueTest, MissingGameFrames) {
    // Frames 0..384 must be covered, although the table accepts numbers up to 399. With no records
    // the whole range is missing, and FrameList writes it as one run.
    EXPECT_EQ(content::FrameList(content::MissingFrames(Catalogue{})), "0..384");
    // The ranges leave holes at 101, 301 and 304. The last record shows that frames 385..399 may
    // be listed and have no effect on the result.
    Catalogue c = Parse(
        "0 100 4 4 0 0 fixed | a\n"
        "102 300 4 4 0 0 fixed | b\n"
        "302 303 4 4 0 0 fixed | c\n"
        "305 384 4 4 0 0 fixed | d\n"
        "385 399 4 4 0 0 fixed | beyond what the game draws\n");
    EXPECT_EQ(content::MissingFrames(c), (std::vector<int>{101, 301, 304}));
    // Two neighbours are enough for a range, as in 12..13; a frame standing alone is written as a
    // single number.
    EXPECT_EQ(content::FrameList({3, 7, 8, 9, 12, 13}), "3, 7..9, 12..13");
}

// ---- packing ----------------------------------------------------------------------------------

TEST(PackingTest, PlacesAsTheGameReadsThem) {
    // Expected values are given as corner and size. The game's table holds right and bottom edges
    // instead, so the comparison below subtracts.
    struct Frame {
        int frame, left, top, width, height, hotX, hotY;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Frame> frames;
    };
    // Frames in a row and shelves are one pixel apart. In the first case frame 3 takes columns
    // 0..19, so frame 7 starts at 21 and the pair at 42 and 51; the shelf is 9 high, so the next
    // starts at row 200 + 9 + 1 = 210. In the second, fifteen frames need 15 * 20 + 14 = 314
    // pixels and a sixteenth would need 335, so frame 115 opens the shelf at row 211. In the last,
    // the set band ends at row 199 and the fixed band starts at row 200, with no gap between them.
    const Case cases[] = {
        {"tallest first, then by frame; shorter records share a shelf",
         "10 11 8 5 0 0 fixed | pair\n"
         "7 7 20 9 0 0 fixed | tall\n"
         "3 3 20 9 1 2 fixed | tall with hot spot\n"
         "20 20 300 4 0 0 fixed | wide strip, next shelf\n"
         "30 30 5 9 2 3 set | in the set band\n",
         {{3, 0, 200, 20, 9, 1, 2},
          {7, 21, 200, 20, 9, 0, 0},
          {10, 42, 200, 8, 5, 0, 0},
          {11, 51, 200, 8, 5, 0, 0},
          {20, 0, 210, 300, 4, 0, 0},
          {30, 0, 0, 5, 9, 2, 3}}},
        {"a record longer than a row goes on following shelves",
         "100 129 20 10 3 9 fixed | thirty frames, fifteen to a row\n",
         {{100, 0, 200, 20, 10, 3, 9},
          {101, 21, 200, 20, 10, 3, 9},
          {114, 294, 200, 20, 10, 3, 9},
          {115, 0, 211, 20, 10, 3, 9},
          {129, 294, 211, 20, 10, 3, 9}}},
        {"frames that fill a row exactly",
         "40 55 19 6 0 0 set | sixteen frames, 319 pixels\n"
         "60 60 320 6 0 0 set | the whole width\n",
         {{40, 0, 0, 19, 6, 0, 0}, {55, 300, 0, 19, 6, 0, 0}, {60, 0, 7, 320, 6, 0, 0}}},
        {"bands of full height",
         "1 1 320 200 0 0 set | a whole set band\n"
         "2 2 320 400 0 0 fixed | a whole fixed band\n",
         {{1, 0, 0, 320, 200, 0, 0}, {2, 0, 200, 320, 400, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placement> placed = content::PackCatalogue(Parse(c.text));
        LoadIntoGame(placed);
        for (const Frame& f : c.frames) {
            const SpriteFrame& got = spriteFrames[f.frame];
            EXPECT_EQ(got.left, f.left) << f.frame;
            EXPECT_EQ(got.top, f.top) << f.frame;
            // The right and bottom edges are exclusive: a frame 20 wide at column 0 has right =
            // 20.
            EXPECT_EQ(got.right - got.left, f.width) << f.frame;
            EXPECT_EQ(got.bottom - got.top, f.height) << f.frame;
            EXPECT_EQ(got.hotX, f.hotX) << f.frame;
            EXPECT_EQ(got.hotY, f.hotY) << f.frame;
        }
    }
    // Clears the global table so that no frames of this test are left for the next one.
    ResetSprites();
}

// Many records of mixed sizes, in a shuffled file order: the frames the game
// reads lie inside their bands without touching, and the order of the
// records in the files changes nothing.
TEST(PackingTest, CrowdedBandsPackWithoutTouching) {
    // The seed is fixed, so the record sizes are the same on each run and a failure can be
    // repeated.
    std::mt19937 random(77);
    std::vector<std::string> lines;
    std::map<int, Band> bands;
    // Ranges follow each other without gaps, since the next one starts at last + 1, so frames
    // 0..384 are each listed once. The cap matters at the end: from frame 380 a count of 16 stops
    // at 384 instead of 395.
    for (int first = 0; first < 385;) {
        int count = 1 + static_cast<int>(random() % 16);
        int last = std::min(first + count - 1, 384);
        int width = 2 + static_cast<int>(random() % 24);
        int height = 2 + static_cast<int>(random() % 20);
        bool set = random() % 4 == 0;
        lines.push_back(std::to_string(first) + " " + std::to_string(last) + " " +
                        std::to_string(width) + " " + std::to_string(height) + " 1 1 " +
                        (set ? "set" : "fixed") + " | mixed\n");
        for (int f = first; f <= last; ++f) bands[f] = set ? Band::Set : Band::Fixed;
        first = last + 1;
    }
    // lines is captured by reference, so a second call after the shuffle returns the records in
    // their new order.
    auto join = [&] {
        std::string text;
        for (const std::string& l : lines) text += l;
        return text;
    };
    std::vector<Placement> placed = content::PackCatalogue(Parse(join()));
    std::shuffle(lines.begin(), lines.end(), random);
    std::vector<Placement> again = content::PackCatalogue(Parse(join()));
    // Must hold before the loop indexes both vectors with the same i.
    ASSERT_EQ(again.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(again[i].first, placed[i].first);
        EXPECT_EQ(again[i].x, placed[i].x) << placed[i].first;
        EXPECT_EQ(again[i].y, placed[i].y) << placed[i].first;
    }

    LoadIntoGame(placed);
    for (int a = 0; a < 385; ++a) {
        const SpriteFrame& f = spriteFrames[a];
        // The band remembered when the record was made gives the rows its frames may use: 0..199
        // for the set band, 200..599 for the fixed one, with bottom as an exclusive limit.
        int top = bands[a] == Band::Set ? 0 : 200, bottom = bands[a] == Band::Set ? 200 : 600;
        ASSERT_GE(f.left, 0) << a;
        ASSERT_LE(f.right, 320) << a;
        ASSERT_GE(f.top, top) << a;
        ASSERT_LE(f.bottom, bottom) << a;
        for (int b = a + 1; b < 385; ++b) {
            const SpriteFrame& g = spriteFrames[b];
            // One pixel apart at least: the rectangles grown by one do not meet.
            bool apart = f.right + 1 <= g.left || g.right + 1 <= f.left || f.bottom + 1 <= g.top ||
                         g.bottom + 1 <= f.top;
            ASSERT_TRUE(apart) << "frames " << a << " and " << b;
        }
    }
    ResetSprites();
}

TEST(PackingTest, RefusesWhatCannotBePlaced) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Two kinds of refusal are covered: a frame too large for its band even when empty, and a band
    // that fills up. Three frames of 200 x 99 can't share a shelf, so shelves start at rows 0 and
    // 100 and the third would start at 200. Three frames of 100 fit across (302 pixels), and seven
    // shelves of 50 need 7 * 50 + 6 = 356 of the 400 rows while an eighth would need 407. That
    // places 21 frames and leaves 22..24 as the first row without room.
    const Case cases[] = {
        {"1 1 4 4 0 0 fixed | ok\n2 2 321 5 0 0 fixed | too wide\n",
         "test.cat:2: frame 2 (321 x 5) cannot lie inside the fixed band, which is 320 x 400"},
        {"1 3 10 201 0 0 set | too tall\n",
         "test.cat:1: frames 1..3 (10 x 201) cannot lie inside the set band, which is 320 x 200"},
        {"1 1 10 401 0 0 fixed | too tall\n", "test.cat:1: frame 1 (10 x 401) cannot lie inside"},
        {"1 1 200 99 0 0 set | a\n2 2 200 99 0 0 set | b\n3 3 200 99 0 0 set | c\n",
         "test.cat:3: no room for frame 3 (200 x 99): the set band (200 rows) is full, its shelves "
         "already reach row 200"},
        {"1 40 100 50 0 0 fixed | forty frames of 100 x 50, room for 21\n",
         "test.cat:1: no room for frames 22..24 (100 x 50): the fixed band (400 rows) is full"},
    };
    for (const Case& c : cases) {
        std::string got = ErrorOf([&] { content::PackCatalogue(Parse(c.text)); });
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.text << "gave: " << got;
    }
}

TEST(PackingTest, CheckRefusesOverlapsAndStrayFrames) {
    // Builds a placement by hand, so the check can be given layouts that overlap or leave their
    // band. The position is that of the first frame; the others follow to its right, width + 1
    // apart.
    auto at = [](int first, int last, int x, int y, int w, int h, Band band, const char* where) {
        Placement p;
        p.first = first;
        p.last = last;
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;
        p.band = band;
        p.where = where;
        return p;
    };
    struct Case {
        const char* name;
        std::vector<Placement> placements;
        std::string message;
    };
    // In the first case frames 1..3 start at columns 0, 11 and 22, so frame 3 ends at 31 and
    // column 33 is free. Moving the other record to column 31 makes the two share that column. The
    // corner case shares the single pixel (9, 209). In the right edge case frame 2 covers columns
    // 311..320, one past the last column, 319.
    const Case cases[] = {
        {"apart by one pixel",
         {at(1, 3, 0, 0, 10, 10, Band::Set, "a:1"), at(4, 4, 33, 0, 5, 5, Band::Set, "a:2")},
         "(no error)"},
        {"corner overlap",
         {at(1, 1, 0, 200, 10, 10, Band::Fixed, "a:1"), at(2, 2, 9, 209, 5, 5, Band::Fixed, "b:7")},
         "b:7: frame 2 overlaps frame 1 of a:1"},
        {"third frame of a row reaches another record",
         {at(1, 3, 0, 0, 10, 10, Band::Set, "a:1"), at(4, 4, 31, 5, 5, 5, Band::Set, "a:2")},
         "a:2: frame 4 overlaps frame 3 of a:1"},
        {"set band frame below row 199",
         {at(1, 1, 0, 195, 10, 10, Band::Set, "a:1")},
         "a:1: outside the set band (rows 0..199): frame 1 at (0, 195), 10 x 10"},
        {"fixed band frame above row 200",
         {at(5, 6, 0, 199, 10, 10, Band::Fixed, "a:1")},
         "a:1: outside the fixed band (rows 200..599): frames 5..6 at (0, 199), 10 x 10"},
        {"row running off the right edge",
         {at(1, 2, 300, 0, 10, 10, Band::Set, "a:1")},
         "a:1: outside the set band (rows 0..199): frames 1..2 at (300, 0)"},
        {"placed twice",
         {at(1, 3, 0, 0, 10, 10, Band::Set, "a:1"), at(3, 3, 0, 300, 4, 4, Band::Fixed, "b:2")},
         "b:2: frame 3 placed twice (also by a:1)"},
    };
    for (const Case& c : cases) {
        std::string got = ErrorOf([&] { content::CheckPlacements(c.placements); });
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.name << " gave: " << got;
    }
}

// ---- drawing the sheet ----------------------------------------------------------------------

TEST(SheetTest, FramesDrawnAtTheirPlacesAndOnlyThere) {
    Catalogue c = Parse(
        "0 3 6 4 0 0 fixed | fixed row\n"
        "9 9 30 12 0 0 fixed | fixed single\n"
        "20 22 5 7 0 0 set | set row\n");
    std::vector<Placement> placed = content::PackCatalogue(c);
    std::map<std::pair<int, int>, int> calls;  // (frame, set) -> times drawn
    // Gives each pair of frame and set used here its own colour: fixed frames get 200..209 and set
    // frames 41..83, for example 11 + 20 + 10 = 41 for frame 20 in set 1. A frame drawn in the
    // wrong place or for the wrong set therefore shows up as a wrong pixel.
    auto colourOf = [](int frame, int set) {
        return static_cast<uint8_t>(set == 0 ? 200 + frame : 11 + frame + 10 * set);
    };
    content::FrameDrawer draw = [&](int frame, int set, art::Canvas& canvas) {
        ++calls[{frame, set}];
        // The corners are inclusive, so Width() - 2 stops one column short of the right edge.
        canvas.Fill(0, 0, canvas.Width() - 2, canvas.Height() - 1, colourOf(frame, set));
        return true;  // the last column stays CLEAR
    };
    std::array<content::SheetPixels, 5> sheets = content::DrawSheets(placed, draw);

    // Fixed frames are asked for once, as set 0, and set frames once for each of the sets 1..5: 5
    // + 15 = 20 calls. Comparing whole maps also catches a call that was not expected.
    std::map<std::pair<int, int>, int> expected;
    for (int f : {0, 1, 2, 3, 9}) expected[{f, 0}] = 1;
    for (int f : {20, 21, 22}) {
        for (int s = 1; s <= 5; ++s) expected[{f, s}] = 1;
    }
    EXPECT_EQ(calls, expected);

    LoadIntoGame(placed);
    for (int set = 1; set <= 5; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        const content::SheetPixels& sheet = sheets[set - 1];
        ASSERT_EQ(sheet.size(), 320u * 600u);
        // Maps each pixel to the frame whose rectangle in the game's table covers it, or -1. The
        // drawn sheets are thus checked against what the game will cut out, not against the
        // placements they were drawn from.
        std::vector<int> owner(sheet.size(), -1);
        for (int f : {0, 1, 2, 3, 9, 20, 21, 22}) {
            const SpriteFrame& r = spriteFrames[f];
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) owner[static_cast<size_t>(y) * 320 + x] = f;
            }
        }
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 320; ++x) {
                size_t i = static_cast<size_t>(y) * 320 + x;
                int f = owner[i];
                uint8_t want = art::CLEAR;
                // Fixed frames look the same in all five sheets, so their colour is taken for set
                // 0. CLEAR is expected between the frames and also in the last column of each
                // frame, which the drawer left alone.
                if (f >= 0 && x != spriteFrames[f].right - 1) want = colourOf(f, f >= 20 ? set : 0);
                ASSERT_EQ(sheet[i], want) << x << "," << y;
            }
        }
    }
    ResetSprites();
}

TEST(SheetTest, RefusesBadArt) {
    Catalogue c = Parse(
        "1 2 4 4 0 0 fixed | fixed\n"
        "5 6 4 4 0 0 set | set\n");
    std::vector<Placement> placed = content::PackCatalogue(c);
    struct Case {
        const char* name;
        content::FrameDrawer draw;
        std::string message;
    };
    // The messages show how a frame is reported: its record's place, its number and the set, with
    // 0 for the fixed band. An exception thrown while drawing is turned into a DataError that
    // names the frame.
    const Case cases[] = {
        {"no art in one set",
         [](int frame, int set, art::Canvas&) { return !(frame == 6 && set == 3); },
         "test.cat:2: frame 6 (set 3) has no art"},
        {"no art for a fixed frame", [](int frame, int, art::Canvas&) { return frame != 2; },
         "test.cat:1: frame 2 (set 0) has no art"},
        {"drawing throws",
         [](int frame, int, art::Canvas& canvas) {
             canvas.Paint(0, 0, {"x"}, "#=200");
             return true;
         },
         "test.cat:1: frame 1 (set 0): drawing failed: character not in legend: x"},
        {"fixed frame with a set colour",
         [](int frame, int set, art::Canvas& canvas) {
             // The last pixel of the 4 x 4 canvas is used, so a check that stopped early would
             // miss it.
             canvas.Set(3, 3, frame == 2 ? 57 : 200);
             return true;
         },
         "test.cat:1: frame 2 (set 0) uses colour 57, which differs between sets"},
        {"canvas replaced",
         [](int frame, int set, art::Canvas& canvas) {
             // The drawer gets the canvas by reference and can put another in its place. Here the
             // height still matches, so the width alone must be enough to refuse it.
             if (frame == 5) canvas = art::Canvas(8, 4);
             return true;
         },
         "test.cat:2: frame 5 (set 1) came back 8 x 4, not 4 x 4"},
        {"set colours in the set band are fine",
         [](int, int set, art::Canvas& canvas) {
             // Colour 57 was refused in a fixed frame above but is accepted when the frame is
             // drawn separately for each set.
             canvas.Set(0, 0, static_cast<uint8_t>(set == 0 ? 6 : 57));
             return true;
         },
         "(no error)"},
    };
    for (const Case& c : cases) {
        std::string got = ErrorOf([&] { content::DrawSheets(placed, c.draw); });
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.name << " gave: " << got;
    }
}

// ---- canvases the frames are drawn into ----------------------------------------------------

TEST(CanvasTest, PaintLegends) {
    struct Case {
        const char* legend;
        bool good;
        uint8_t hash;  // colour of '#' when good
    };
    // Colours run from 0 to 255, entries may come in any order and may have spaces around them.
    // "o=1" is well formed but fails because the picture uses '#', which it doesn't define.
    const Case cases[] = {
        {"#=231,o=226", true, 231}, {" #=0 , o=5", true, 0}, {"o=9,#=255", true, 255},
        {"#=256", false, 0},        {"#=", false, 0},        {"#=-1", false, 0},
        {"#=2x", false, 0},         {"#231", false, 0},      {"o=1", false, 0},
    };
    for (const Case& c : cases) {
        art::Canvas canvas(3, 2);
        bool thrown = false;
        try {
            canvas.Paint(0, 0, {"#.#", " o#"}, c.legend);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, !c.good) << c.legend;
        // After a refused legend the pixels are not looked at, so nothing is promised about them.
        if (c.good) {
            EXPECT_EQ(canvas.Get(0, 0), c.hash) << c.legend;
            EXPECT_EQ(canvas.Get(1, 0), art::CLEAR) << "'.' leaves the canvas alone";
            EXPECT_EQ(canvas.Get(0, 1), art::CLEAR) << "' ' leaves the canvas alone";
            EXPECT_EQ(canvas.Get(2, 1), c.hash) << c.legend;
        }
    }
}

TEST(CanvasTest, ShapesFarOutsideAreClipped) {
    art::Canvas canvas(4, 3, art::EMPTY);
    // The corners are given in reverse and must be put in order first. The fill then covers rows 1
    // and 2 and leaves row 0 alone. The distance between the two x values is 4000000000, more than
    // a 32-bit int can hold, so the shape has to be clipped before anything is counted in int.
    canvas.Fill(2000000000, 2000000000, -2000000000, 1, 200);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(canvas.Get(x, 0), art::EMPTY);
        EXPECT_EQ(canvas.Get(x, 1), 200);
        EXPECT_EQ(canvas.Get(x, 2), 200);
    }
    // The square of this radius is 10^18, which needs 64-bit arithmetic. The disc covers all
    // twelve pixels.
    canvas.Disc(1, 1, 1000000000, 210);
    for (uint8_t c : canvas.Pixels()) EXPECT_EQ(c, 210);
    canvas.Disc(-1000, -1000, 3, 220);  // wholly outside
    // Radius 0 still paints its centre. The neighbour at (2, 2) keeps 210, which shows that
    // neither this disc nor the one before it spread.
    canvas.Disc(3, 2, 0, 220);          // a single pixel
    EXPECT_EQ(canvas.Get(3, 2), 220);
    EXPECT_EQ(canvas.Get(2, 2), 210);
    EXPECT_EQ(canvas.Get(-1, 0), art::CLEAR) << "outside reads as CLEAR";
}

}  // namespace
