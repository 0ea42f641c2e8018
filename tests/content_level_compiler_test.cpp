// The level compiler: sources to records read back with the game's reader,
// source errors, the column codings, the map, the rated-set packer, the
// title's font, terrain shapes, the one-way texture pass and walk traces.

#include "content/tools/lib/level_compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/level_objects.h"
#include "content/tools/lib/level_render.h"
#include "content/tools/lib/level_walk.h"
#include "shell/sprites.h"
#include "tests/reader_support.h"

using namespace content;
using reader_test::ScratchDir;
using reader_test::StreamOf;

namespace {

// Takes the name from the art of set 1, so the sources in these tests keep working when a texture
// is renamed.
std::string Texture(int index) { return art::TextureName(1, index); }

// A small level using every kind of statement.
std::string FullSource() {
    // The order matters in places: the set line must come before the texture line, and carve
    // removes only what the rect before it has laid down. The objects and areas make nine items in
    // all. There is no slot line, so the slot depends on the file name or on a line the caller
    // puts in front.
    return "# a test level\n"
           "title Test Level\n"
           "set 1\n"
           "time 4:30\n"
           "release 40\n"
           "save 20\n"
           "rate 60\n"
           "skills digger 3 builder 12 climber 1\n"
           "view 101\n"
           "entrance 95 10 1\n"
           "entrance 300 12 2 front\n"
           "exit 600 90 inactive\n"
           "exit 700 96 front\n"
           "water 400 120 front\n"
           "fire 8 200 100 mirrored\n"
           "trap 13 500 86\n"
           "steel 10 140 50 159\n"
           "oneway-right 800 100 850 159\n"
           "texture " + Texture(0) + "\n"
           "rect 0 130 959 159\n"
           "carve disc 480 145 10\n";
}

// Holds what the game's reader made of a record, so that it can be compared with the design. The
// braces zero the header and the map, and the terrain starts empty, so leftover memory cannot look
// like a correct result. A value of 1 in complete means that the pixel decoder got through all
// columns.
struct ReadBack {
    LevelHeader header{};
    uint8_t map[levelMapBytes]{};
    std::vector<LevelItem> items;
    Terrain terrain = EmptyTerrain();
    int complete = 0;
};

// ReadLevelHeader reports the set number through a function passed by address. RememberSet
// therefore has no object of its own and leaves the number in this variable.
int hookSet = 0;
void RememberSet(int set) { hookSet = set; }

// The record read with the game's reader functions, in the loader's order.
ReadBack ReadWithGameReader(const Bytes& record, int category, int level) {
    ReadBack r;
    std::FILE* stream = StreamOf(record);
    // Clearing the number first keeps a value from an earlier read from passing for this one.
    hookSet = 0;
    ReadLevelHeader(stream, category, level, &RememberSet, &r.header);
    // The calls share one stream and each goes on where the last one stopped. Leaving one out or
    // swapping two would make the rest read the wrong bytes.
    ReadLevelMapSize(stream);
    ReadLevelMapPicture(stream, r.map);
    const int count = ReadLevelItemCount(stream);
    for (int i = 0; i < count; ++i) {
        LevelItem item;
        ReadLevelItem(stream, &item);
        r.items.push_back(item);
    }
    ReadLevelPixelMarker(stream);
    r.complete = DecodeLevelPixels(stream, r.terrain.data(), levelFieldWidth);
    // Reaching the end exactly here shows that the writer and the reader agree on the length of
    // each part, not only on the values.
    EXPECT_EQ(std::getc(stream), EOF) << "bytes after the pixel data";
    std::fclose(stream);
    return r;
}

// ---- compile and read back -------------------------------------------------------

TEST(LevelCompilerTest, RecordPassesTheGameReaderWithEveryField) {
    ScratchDir dir;
    // The file name supplies slot 7, as FullSource has no slot line.
    const LevelDesign design = ParseLevelSource(FullSource(), "homemade_07_test.lvl");
    EXPECT_EQ(design.slot, 7);
    const Bytes record = CompileHomeMade(design);

    ReadBack r;
    // The record is read inside the lambda so that a fatal error of the reader comes back as text.
    // The ASSERT after it stops the test before a half-filled result is compared.
    const std::string fatal = reader_test::FatalMessageOf([&] { r = ReadWithGameReader(record, 0, 7); });
    ASSERT_EQ(fatal, "(no fatal error)");
    EXPECT_EQ(hookSet, 1);
    EXPECT_EQ(r.header.category, 0);
    EXPECT_EQ(r.header.level, 7);  // the slot, which the level choice checks
    EXPECT_STREQ(r.header.title, "Test Level");
    EXPECT_EQ(r.header.titleLength, 10);
    EXPECT_EQ(r.header.clockMinutes, 4);
    EXPECT_EQ(r.header.clockSeconds, 30);
    EXPECT_EQ(r.header.totalToRelease, 40);
    EXPECT_EQ(r.header.numberToSave, 20);
    EXPECT_EQ(r.header.releaseRate, 60);
    // The stock follows the game's order of skills: climber, floater, exploder, blocker, builder,
    // basher, miner, digger. So climber 1 is at index 0, builder 12 at index 4 and digger 3 at
    // index 7, whatever order the source line uses; skills it does not name are 0.
    const int8_t skills[8] = {1, 0, 0, 0, 12, 0, 0, 3};
    EXPECT_EQ(std::memcmp(r.header.skillStock, skills, 8), 0);
    EXPECT_EQ(r.header.view, 25);  // 101 pixels to the nearest 4

    // Two entrances, two exits, water, fire and a trap make seven objects, and the two areas bring
    // the count to nine. The items keep the order of the source lines, on which the indexes below
    // rely.
    ASSERT_EQ(r.items.size(), 9u);
    const LevelItem& e1 = r.items[0];
    EXPECT_EQ(e1.type, ITEM_ENTRANCE);
    EXPECT_EQ(e1.x, 95);
    EXPECT_EQ(e1.y, 10);
    EXPECT_EQ(e1.entrance, 1);
    // The flags are compared only with zero, so the test does not depend on which nonzero value
    // the record uses for a set flag.
    EXPECT_EQ(e1.inFront, 0);
    EXPECT_EQ(r.items[1].entrance, 2);
    EXPECT_NE(r.items[1].inFront, 0);
    EXPECT_EQ(r.items[2].type, ITEM_EXIT);
    EXPECT_EQ(r.items[2].active, 0);
    EXPECT_NE(r.items[3].active, 0);
    EXPECT_NE(r.items[3].inFront, 0);
    EXPECT_EQ(r.items[4].type, ITEM_WATER);
    EXPECT_NE(r.items[4].inFront, 0);
    const LevelItem& fire = r.items[5];
    EXPECT_EQ(fire.type, 8);
    // For fires and traps the number in the source is both the type and the kind: 8 and 8 here, 13
    // and 13 for the trap.
    EXPECT_EQ(fire.kind, 8);
    EXPECT_NE(fire.mirrored, 0);
    EXPECT_EQ(fire.inFront, 0);
    EXPECT_EQ(r.items[6].type, 13);
    EXPECT_EQ(r.items[6].kind, 13);
    EXPECT_EQ(r.items[6].y, 86);
    const LevelItem& steel = r.items[7];
    EXPECT_EQ(steel.areaType, AREA_STEEL);
    EXPECT_EQ(steel.left, 10);
    EXPECT_EQ(steel.top, 140);
    EXPECT_EQ(steel.right, 50);
    EXPECT_EQ(steel.bottom, 159);
    EXPECT_EQ(r.items[8].areaType, AREA_ONEWAY_RIGHT);

    // Three-digit numbers hold one decimal digit per byte: x 95 is 0, 9, 5.
    const size_t firstItem = 1955 + design.title.size();
    // The title has a variable length, so the first item moves with it: 1955 + 10 = 1965 for "Test
    // Level".
    EXPECT_EQ(record[firstItem], ITEM_ENTRANCE);
    EXPECT_EQ(record[firstItem + 1], 0);
    EXPECT_EQ(record[firstItem + 2], 9);
    EXPECT_EQ(record[firstItem + 3], 5);

    EXPECT_EQ(r.complete, 1);
    EXPECT_TRUE(r.terrain == design.terrain);
    // This is the centre of the carved disc. The next check looks at row 129, just above the
    // floor, which starts at row 130.
    EXPECT_EQ(TerrainAt(r.terrain, 480, 145), emptyColour);
    EXPECT_EQ(TerrainAt(r.terrain, 100, 129), emptyColour);
    // A texture is looked up by field position, not by the corner of the shape, so the expected
    // colour can be computed from x and y alone.
    EXPECT_EQ(TerrainAt(r.terrain, 100, 140), art::TextureColour(1, 0, 100, 140));
    uint8_t map[levelMapBytes];
    // The map is not written in the source; it is worked out from the terrain. Deriving it again
    // must give the same bytes that the reader found in the record.
    DeriveLevelMap(design.terrain, map);
    EXPECT_EQ(std::memcmp(map, r.map, levelMapBytes), 0);
}

TEST(LevelCompilerTest, SlotFromTheNameOrASlotLine) {
    struct Case {
        const char* name;
        const char* slotLine;
        int slot;
    } cases[] = {
        {"homemade_07_hills.lvl", "", 7},
        {"levels/homemade_96_last.lvl", "", 96},
        {"homemade_3.lvl", "", 3},
        {"other.lvl", "", 0},
        {"other.lvl", "slot 12\n", 12},
        {"homemade_05_x.lvl", "slot 12\n", 12},
    };
    for (const Case& c : cases) {
        // The slot line goes in front of the source. In the last case it gives 12 although the
        // name says 05, so the line wins over the name. A name without a number gives 0, and
        // folders before the name do not matter.
        const LevelDesign d = ParseLevelSource(std::string(c.slotLine) + FullSource(), c.name);
        EXPECT_EQ(d.slot, c.slot) << c.name << " " << c.slotLine;
    }
    ScratchDir dir;
    // Without a slot the source still parses, but it cannot become a home-made record, because the
    // slot is written there as the level number.
    EXPECT_THROW(CompileHomeMade(ParseLevelSource(FullSource(), "other.lvl")), LevelError);
}

// ---- source errors -----------------------------------------------------------------

std::string ErrorOf(const std::string& text, const std::string& name = "t.lvl") {
    // The design itself is thrown away; only the message counts. Errors other than LevelError are
    // not caught and fail the test.
    try {
        ParseLevelSource(text, name);
    } catch (const LevelError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(LevelSourceErrorTest, EachMistakeNamesFileLineAndWhat) {
    // The base source, line by line; each case replaces lines or appends
    // some (from line 11 on).
    const std::vector<std::string> base = {
        "title Test", "set 1",   "time 5:00", "release 10", "save 5", "rate 50",
        "entrance 100 20 1", "exit 600 96", "texture " + Texture(0), "rect 0 130 959 159",
    };
    // The base must parse without an error; otherwise a case could fail through the base and not
    // through its own change.
    ASSERT_EQ(ErrorOf([&] {
                  std::string t;
                  for (const std::string& l : base) t += l + "\n";
                  return t;
              }()),
              "(no error)");
    std::string manyWaters;
    for (int i = 0; i < 99; ++i) manyWaters += "water 10 10\n";

    struct Case {
        // The key is the line number counted from 1. Taking a line out means putting a comment in
        // its place, so that the lines after it keep their numbers. Errors about something missing
        // can only be known at the end and name the last line, 10 for the bare base.
        std::map<int, std::string> replace;
        std::string append;
        std::string expected;  // the message starts with this
    } cases[] = {
        {{{9, "texture brik"}}, "", "t.lvl:9: unknown texture 'brik' (set 1 has: " + Texture(0)},
        {{}, "bogus 1 2\n", "t.lvl:11: unknown keyword 'bogus'"},
        {{{1, "title Dig-Down"}},
         "",
         "t.lvl:1: title character '-' is not in the game's font (letters, digits, space and : ! ? "
         ". , ')"},
        {{{1, "title " + std::string(37, 'A')}}, "", "t.lvl:1: title must be 1..36 characters long, not 37"},
        {{{1, "title"}}, "", "t.lvl:1: title must be 1..36 characters long, not 0"},
        {{{5, "# no save"}}, "", "t.lvl:10: no 'save' line"},
        {{}, "set 2\n", "t.lvl:11: second 'set' line (the first is on line 2)"},
        {{{7, "entrance 1000 20 1"}}, "", "t.lvl:7: entrance x must be 0..999, not 1000"},
        {{{7, "entrance 100 20 5"}}, "", "t.lvl:7: entrance number must be 1..4, not 5"},
        {{{7, "entrance 100 20"}}, "", "t.lvl:7: 'entrance' takes x y number [front]"},
        {{}, "entrance 300 20 3\n", "t.lvl:11: entrance 3 without entrance 2: the game would never use it"},
        {{}, "entrance 300 20 1\n", "t.lvl:11: entrance 1 given twice (first on line 7)"},
        {{{7, "# no entrance"}}, "", "t.lvl:10: no entrance 1"},
        {{{8, "exit 600 96 inactive"}}, "", "t.lvl:10: no active exit: no creature could be saved"},
        {{{8, "exit 600 96 frnt"}}, "", "t.lvl:8: unknown word 'frnt' after 'exit' (it takes: inactive, front)"},
        {{{8, "exit 600 96 front front"}}, "", "t.lvl:8: 'front' given twice"},
        {{{5, "save 11"}}, "", "t.lvl:10: save (11) is more than release (10)"},
        {{{3, "time 0:00"}}, "", "t.lvl:3: time must be more than 0:00"},
        {{{3, "time 5:60"}}, "", "t.lvl:3: time seconds must be 0..59, not 60"},
        {{{3, "time 300"}}, "", "t.lvl:3: time must be minutes:seconds, e.g. 5:00, not '300'"},
        {{{6, "rate 100"}}, "", "t.lvl:6: rate must be 1..99, not 100"},
        {{{6, "rate fast"}}, "", "t.lvl:6: rate must be a whole number, not 'fast'"},
        {{{6, "rate 12345678901"}}, "", "t.lvl:6: rate must be 1..99, not 12345678901"},
        {{{4, "release 0"}}, "", "t.lvl:4: release must be 1..100, not 0"},
        {{}, "view 700\n", "t.lvl:11: view must be 0..640, not 700"},
        {{}, "skills digger 2 flier 1\n",
         "t.lvl:11: unknown skill 'flier' (skills are: climber, floater, exploder, blocker, builder, "
         "basher, miner, digger)"},
        {{}, "skills digger 2\nskills digger 1\n", "t.lvl:12: skill 'digger' given twice (first on line 11)"},
        {{}, "skills digger\n", "t.lvl:11: 'skills' takes pairs of a skill name and a count"},
        {{}, "skills miner 100\n", "t.lvl:11: miner count must be 0..99, not 100"},
        {{}, "steel 50 10 40 20\n", "t.lvl:11: steel rectangle has its corners the wrong way round"},
        {{}, "oneway-left 1 2 3\n", "t.lvl:11: 'oneway-left' takes an inclusive rectangle: left top right bottom"},
        {{{2, "# set later"}}, "set 1\n", "t.lvl:9: 'texture' before the 'set' line: terrain needs the set's textures"},
        {{}, "polygon 0 0 10 10\n", "t.lvl:11: 'polygon' takes three or more points x y x y x y ..."},
        {{}, "line 0 0 0 10 10\n", "t.lvl:11: line width must be 1..100, not 0"},
        {{}, "carve ellipse 10 10 -3 4\n", "t.lvl:11: ellipse radii must not be negative"},
        {{}, "rect 0 0 5000 10\n", "t.lvl:11: rect coordinate must be -1000..2000, not 5000"},
        {{}, "carve star 1 2 3\n", "t.lvl:11: unknown shape 'star' (shapes are: rect, disc, ellipse, polygon, line)"},
        {{}, "fire 6 10 10\n", "t.lvl:11: fire kind must be 7..9, not 6"},
        {{}, "fire 7 10 10 mirrored front sideways\n",
         "t.lvl:11: unknown word 'sideways' after 'fire' (it takes: front, mirrored)"},
        {{}, "trap 15 10 10\n", "t.lvl:11: trap kind must be 10..14, not 15"},
        {{}, manyWaters, "t.lvl:109: more than 100 objects and areas"},
        {{}, "slot 97\n", "t.lvl:11: slot must be 1..96, not 97"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < base.size(); ++i) {
            // Base lines are indexed from 0 and the replacements from 1, hence i + 1.
            auto it = c.replace.find(static_cast<int>(i + 1));
            text += (it == c.replace.end() ? base[i] : it->second) + "\n";
        }
        text += c.append;
        const std::string message = ErrorOf(text);
        // Only the beginning is compared, so an expected text may stop early, as the one for the
        // unknown texture does before the rest of the list of names.
        EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << "got: " << message;
    }

    std::string text;
    for (const std::string& l : base) text += l + "\n";
    EXPECT_EQ(ErrorOf(text, "levels/homemade_97_far.lvl"),
              "levels/homemade_97_far.lvl:1: the file name gives slot 97, slots are 1..96");
    EXPECT_EQ(ErrorOf(text, "homemade_123_x.lvl"),
              "homemade_123_x.lvl:1: the file name gives slot 123, slots are 1..96");
}

TEST(LevelSourceErrorTest, FileThatCannotBeReadIsNamed) {
    ScratchDir dir;
    try {
        ReadLevelSource("missing.lvl");
        // Reached only when nothing was thrown; without it the test would pass on a missing file
        // that is silently accepted.
        FAIL() << "no error";
    } catch (const LevelError& e) {
        EXPECT_STREQ(e.what(), "missing.lvl: cannot open the level source");
    }
    // The length is given because the text has a zero byte inside: built from the plain literal,
    // the string would end after "title A". The file gets all nine bytes, and the reader must
    // refuse it.
    reader_test::WriteFile("binary.lvl", std::string("title A\0B", 9));
    EXPECT_THROW(ReadLevelSource("binary.lvl"), LevelError);
}

// ---- title font ------------------------------------------------------------------------

TEST(LevelTitleTest, OnlyTheGameFontsCharacters) {
    // The title with the two UTF-8 bytes is written as two literals because a hex escape takes in
    // all hex digits that follow, and the "b" and "e" of "ber" are such digits.
    struct Case {
        const char* title;
        bool valid;
    } cases[] = {
        {"Dig Down!", true},  {"It's 5:00, go? Go.", true}, {"ABCXYZ abcxyz 0189", true},
        {"a-b", false},       {"snow_man", false},          {"tab\there", false},
        {"\xc3\x9c" "ber", false}, {"(hi)", false},          {"semi;colon", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitleCharactersValid(c.title), c.valid) << c.title;
    }
    // The record writer refuses a bad title however the design was made.
    ScratchDir dir;
    LevelDesign design = ParseLevelSource(FullSource(), "t.lvl");
    // Changing the parsed design directly goes around the checks of the source parser, so the
    // error must come from EncodeLevelRecord. The second title has 37 characters, one over the
    // limit of 36.
    design.title = "Bad_Title";
    EXPECT_THROW(EncodeLevelRecord(design, 0, 1), LevelError);
    design.title = std::string(37, 'A');
    EXPECT_THROW(EncodeLevelRecord(design, 0, 1), LevelError);
}

// ---- pixel data codings --------------------------------------------------------------------

// A column of 160 pixels, empty except the given rows.
std::vector<uint8_t> Column(const std::map<int, uint8_t>& rows) {
    // Each row starts as emptyColour, so the map needs to name only the solid rows; their numbers
    // must lie between 0 and 159.
    std::vector<uint8_t> column(levelFieldHeight, emptyColour);
    for (const auto& [row, colour] : rows) column[row] = colour;
    return column;
}

// A column starts with its first solid row. In the run coding, pairs of length and colour follow,
// closed by 255. In the literal coding a 0 stands where the first length would be, then come the
// plain pixels, closed by 1. Colour 1 would end a literal too early, so a column that contains it
// is written in runs even when that is longer.
TEST(LevelColumnTest, ShorterCodingAndColourOneAlwaysInRuns) {
    std::map<int, uint8_t> alternating, withOne, gap, full;
    // For ten alternating pixels the literal takes 13 bytes and runs would take 22. With colour 1
    // in place of 21 the 22 bytes must be accepted.
    for (int r = 100; r < 110; ++r) alternating[r] = r % 2 ? 21 : 20;
    for (int r = 100; r < 110; ++r) withOne[r] = r % 2 ? 1 : 20;
    // Rows 13 and 14 are empty between solid ones. Runs take 8 bytes here, a literal of the six
    // rows would take 9.
    gap = {{10, 7}, {11, 7}, {12, 7}, {15, 7}};
    // One colour from row 50 to 159 is a single run of 110 and needs 4 bytes, where a literal
    // would need more than 110.
    for (int r = 50; r < 160; ++r) full[r] = 30;

    struct Case {
        const char* what;
        std::map<int, uint8_t> rows;
        Bytes expected;
    } cases[] = {
        {"literal shorter", alternating, {100, 0, 20, 21, 20, 21, 20, 21, 20, 21, 20, 21, 1}},
        {"runs shorter", full, {50, 110, 30, 255}},
        {"colour 1 forces runs", withOne,
         {100, 1, 20, 1, 1, 1, 20, 1, 1, 1, 20, 1, 1, 1, 20, 1, 1, 1, 20, 1, 1, 255}},
        {"empty rows inside are runs of 0", gap, {10, 3, 7, 2, 0, 1, 7, 255}},
        {"no terrain", {}, {0, 255}},
        {"one pixel on the last row", {{159, 9}}, {159, 1, 9, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> column = Column(c.rows);
        // A single pixel on row 159 would take 4 bytes in either coding; the expected bytes show
        // that runs are chosen on a tie.
        const Bytes coded = EncodeLevelColumn(column.data(), 1);
        EXPECT_EQ(coded, c.expected) << c.what;

        // The game's decoder gives the column back, as the first of 960.
        Bytes data = coded;
        // The decoder wants all 960 columns before it reports success, so 959 empty ones, coded as
        // 0 and 255, follow the column under test.
        for (int x = 1; x < levelFieldWidth; ++x) data.insert(data.end(), {0, 255});
        Terrain decoded = EmptyTerrain();
        std::FILE* stream = StreamOf(data);
        EXPECT_EQ(DecodeLevelPixels(stream, decoded.data(), levelFieldWidth), 1) << c.what;
        std::fclose(stream);
        for (int row = 0; row < levelFieldHeight; ++row) {
            EXPECT_EQ(TerrainAt(decoded, 0, row), column[row]) << c.what << " row " << row;
        }
    }
}

// ---- the map ------------------------------------------------------------------------------

TEST(LevelMapDerivationTest, MostCommonSolidColourPerBlockInPlanes) {
    Terrain t = EmptyTerrain();
    // The terrain is stored row by row. One map entry stands for a block 10 pixels wide and 8
    // high, which makes 96 x 20 entries for the field of 960 x 160.
    auto put = [&](int x, int y, uint8_t c) { t[static_cast<size_t>(y) * levelFieldWidth + x] = c; };
    // Block (0, 0): 30 of colour 21 and 30 of colour 20, 20 empty: the tie
    // goes to the lower index.
    for (int i = 0; i < 60; ++i) put(i % 10, i / 10, i < 30 ? 21 : 20);
    // Block (1, 0): 3 of colour 30, 5 of colour 40, the rest empty.
    for (int i = 0; i < 3; ++i) put(10 + i, 0, 30);
    // Colour 40 must win with 5 pixels against 3, although 72 of the 80 pixels in the block are
    // empty: empty pixels do not take part in the count.
    for (int i = 0; i < 5; ++i) put(10 + i, 7, 40);
    // Block (5, 0), plane 1 byte 1: a single solid pixel in its last corner.
    put(59, 7, 50);
    // Block (95, 19): the field's last corner.
    put(959, 159, 77);

    uint8_t map[levelMapBytes];
    DeriveLevelMap(t, map);
    EXPECT_EQ(map[0], 20);               // plane 0, row 0, byte 0: map (0, 0)
    // Map column x is stored in plane x % 4 at byte x / 4 of its row. A plane has 20 rows of 24
    // bytes, 480 in all. Column 1 is therefore the first byte of plane 1, and column 5 the byte
    // after it.
    EXPECT_EQ(map[480], 40);             // plane 1, row 0, byte 0: map (1, 0)
    EXPECT_EQ(map[480 + 1], 50);         // plane 1, row 0, byte 1: map (5, 0)
    EXPECT_EQ(map[960], emptyColour);    // plane 2: map (2, 0) has no terrain
    // Column 95 is in plane 3 at byte 23, and row 19 starts at 19 * 24 = 456; the index is 1440 +
    // 456 + 23 = 1919, the last byte of the map.
    EXPECT_EQ(map[3 * 480 + 19 * 24 + 23], 77);  // map (95, 19)
    EXPECT_EQ(map[24], emptyColour);     // plane 0, row 1: map (0, 1)
}

// ---- rated sets -----------------------------------------------------------------------------

Bytes SmallRecord(int number) {
    // Every record is encoded as category 0, level 1. The packer has to put in the real numbers,
    // and the title tells which record was found at an offset.
    LevelDesign d = ParseLevelSource(FullSource(), "t.lvl");
    d.title = "Level " + std::to_string(number);
    return EncodeLevelRecord(d, 0, 1);
}

// A record far longer than any room between two offsets: every column
// literal (a checkerboard of two colours).
Bytes LargeRecord() {
    LevelDesign d = ParseLevelSource(FullSource(), "t.lvl");
    d.title = "Large";
    for (int y = 0; y < levelFieldHeight; ++y)
        for (int x = 0; x < levelFieldWidth; ++x)
            d.terrain[static_cast<size_t>(y) * levelFieldWidth + x] = (x + y) % 2 ? 20 : 21;
    // In a checkerboard no two neighbours in a column are alike, so runs would cost two bytes a
    // pixel and the literal is chosen. With at least 160 bytes for each of 960 columns the record
    // is longer than 150,000 bytes.
    return EncodeLevelRecord(d, 0, 1);
}

TEST(RatedSetPackerTest, RecordsAtTheGameOffsetsWithCategoryAndLevel) {
    ScratchDir dir;
    std::vector<Bytes> records;
    for (int level = 1; level <= 30; ++level) records.push_back(SmallRecord(level));
    // Index 29 is level 30. No record comes after it, so its length is not bounded by a next
    // offset.
    records[29] = LargeRecord();  // the last level has no limit
    ASSERT_GT(records[29].size(), 100000u);

    const Bytes packed = PackRatedSet(CATEGORY_TAXING, records);
    // The packed set must be on disk under this name before the loop, because OpenLevelRecord
    // finds the file by itself from the category.
    reader_test::WriteFile("Taxing.bin", packed);
    for (int level = 1; level <= 30; ++level) {
        std::FILE* stream = OpenLevelRecord(CATEGORY_TAXING, level);
        ASSERT_NE(stream, nullptr) << level;
        LevelHeader header;
        const std::string fatal = reader_test::FatalMessageOf(
            [&] { ReadLevelHeader(stream, CATEGORY_TAXING, level, nullptr, &header); });
        std::fclose(stream);
        EXPECT_EQ(fatal, "(no fatal error)") << level;
        // SmallRecord wrote category 0 and level 1, so these two values show that the packer
        // replaced them.
        EXPECT_EQ(header.category, CATEGORY_TAXING);
        EXPECT_EQ(header.level, level);
        EXPECT_STREQ(header.title, level == 30 ? "Large" : ("Level " + std::to_string(level)).c_str());
    }
    // The set ends with the last record, without padding behind it.
    EXPECT_EQ(packed.size(), static_cast<size_t>(LevelOffset(CATEGORY_TAXING, 30)) + records[29].size());
    EXPECT_EQ(packed[LevelOffset(CATEGORY_TAXING, 2) - 1], 0);  // the gap before level 2
}

TEST(RatedSetPackerTest, RefusesARecordLongerThanItsRoom) {
    ScratchDir dir;
    std::vector<Bytes> records;
    for (int level = 1; level <= 30; ++level) records.push_back(SmallRecord(level));
    // Index 4 is level 5. Its room is the distance from its own offset to that of level 6, and the
    // message must state both lengths.
    records[4] = LargeRecord();
    const size_t room = LevelOffset(CATEGORY_FUN, 6) - LevelOffset(CATEGORY_FUN, 5);
    try {
        PackRatedSet(CATEGORY_FUN, records);
        FAIL() << "no error";
    } catch (const LevelError& e) {
        EXPECT_EQ(std::string(e.what()), "Fun level 5: the record of " +
                                             std::to_string(records[4].size()) +
                                             " bytes is longer than its " + std::to_string(room) +
                                             " bytes of room before level 6");
    }
    records.pop_back();
    EXPECT_THROW(PackRatedSet(CATEGORY_FUN, records), LevelError);  // 29 records
    records.push_back(Bytes{'<', 'L', '>', 1, '<', '1', '>', 0, 1, 9});  // set 9
    EXPECT_THROW(PackRatedSet(CATEGORY_FUN, records), LevelError);
}

// Names are matched without regard to case, and the digit of a category is accepted too. The
// result 0 means that the word is not a rated category, which holds for "homemade" and for 5, one
// past the last.
TEST(RatedSetPackerTest, CategoryNames) {
    EXPECT_EQ(RatedCategoryNumber("fun"), 1);
    EXPECT_EQ(RatedCategoryNumber("Tricky"), 2);
    EXPECT_EQ(RatedCategoryNumber("TAXING"), 3);
    EXPECT_EQ(RatedCategoryNumber("4"), 4);
    EXPECT_EQ(RatedCategoryNumber("homemade"), 0);
    EXPECT_EQ(RatedCategoryNumber("5"), 0);
}

// ---- terrain shapes ----------------------------------------------------------------------------

TEST(LevelTerrainTest, ShapesAddCarveAndPaintInOrder) {
    const std::string text = "title Shapes\nset 1\ntime 1:00\nrelease 1\nsave 1\nrate 1\n"
                             "entrance 0 0 1\nexit 900 0\n"
                             "texture " + Texture(0) + "\n"
                             "rect 10 10 20 20\n"              // inclusive corners
                             "carve rect 15 10 15 20\n"        // a one-column slot
                             "texture " + Texture(1) + "\n"
                             "paint rect 0 20 100 40\n"        // recolours row 20 only
                             "polygon 100 100 140 100 100 140\n"
                             "line 3 200 50 260 50\n"
                             "texture steel\n"
                             "disc 400 80 5\n"
                             "ellipse 500 80 10 0\n";
    const LevelDesign d = ParseLevelSource(text, "t.lvl");
    const Terrain& t = d.terrain;
    // Compares a pixel with the texture colour at the same field position; a negative index
    // chooses steel.
    auto is = [&](int x, int y, int texture) {
        const uint8_t want = texture < 0 ? art::SteelTexture(1, x, y) : art::TextureColour(1, texture, x, y);
        return TerrainAt(t, x, y) == want;
    };
    EXPECT_TRUE(is(10, 10, 0));
    // Row 19 is the last one above the painted area, so it must keep the first texture although
    // row 20 right below has the second.
    EXPECT_TRUE(is(20, 19, 0));
    // Corners are inclusive: the rectangle covers columns 10 to 20, so 21 and 9 are the first
    // empty ones on either side.
    EXPECT_EQ(TerrainAt(t, 21, 15), emptyColour);
    EXPECT_EQ(TerrainAt(t, 9, 15), emptyColour);
    EXPECT_EQ(TerrainAt(t, 15, 12), emptyColour);  // carved
    EXPECT_TRUE(is(14, 20, 1));                    // painted
    EXPECT_EQ(TerrainAt(t, 15, 20), emptyColour);  // paint adds nothing
    EXPECT_EQ(TerrainAt(t, 50, 30), emptyColour);
    EXPECT_TRUE(is(101, 101, 1));                  // inside the triangle
    // The long side of the triangle runs where x + y = 240. The point (120, 118) adds up to 238
    // and is inside; (130, 130) adds up to 260 and is outside.
    EXPECT_TRUE(is(120, 118, 1));
    EXPECT_EQ(TerrainAt(t, 130, 130), emptyColour);  // beyond its long side
    // A width of 3 around row 50 covers rows 49 to 51, so row 52 stays empty. The round end
    // reaches column 199, one before the start of the line.
    EXPECT_TRUE(is(230, 51, 1));                   // the line is 3 wide
    EXPECT_EQ(TerrainAt(t, 230, 52), emptyColour);
    EXPECT_TRUE(is(199, 50, 1));                   // round end
    EXPECT_TRUE(is(400, 75, -1));
    // The distance from the centre decides for the disc of radius 5: 16 + 4 = 20 is within 25,
    // while (405, 85) gives 25 + 25 = 50 and stays empty.
    EXPECT_TRUE(is(404, 82, -1));
    EXPECT_EQ(TerrainAt(t, 405, 85), emptyColour);
    EXPECT_TRUE(is(490, 80, -1));                  // a flat ellipse is one row
    EXPECT_EQ(TerrainAt(t, 500, 81), emptyColour);
}

// ---- the one-way texture pass ----------------------------------------------------------------

TEST(OneWayTextureTest, SolidPixelsTakeTheFieldAlignedTileExceptTransparent) {
    // Tiles on a small sheet: frame 59 at (0, 0), frame 60 at (20, 0); each
    // pixel says where it lies in the tile; (0, 0) of each tile is 241.
    std::vector<uint8_t> sheet(320 * 600, 241);
    // The pass finds its tiles through the global spriteFrames, so the table is cleared, filled
    // with just these two frames, and cleared again at the end.
    ResetSprites();
    spriteFrames[ONEWAY_LEFT_FRAME] = SpriteFrame{0, 0, 0, 0, 12, 14};
    // The last four numbers are left, top, right and bottom, with right and bottom exclusive: 20
    // to 32 and 0 to 14 make a tile of 12 x 14.
    spriteFrames[ONEWAY_RIGHT_FRAME] = SpriteFrame{0, 0, 20, 0, 32, 14};
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 12; ++x) {
            if (x == 0 && y == 0) continue;
            // The left tile uses the values 100 to 147 and the right one 50 to 61, so a result
            // also tells which tile it came from. The row enters only as y % 4.
            sheet[y * 320 + x] = static_cast<uint8_t>(100 + x + 12 * (y % 4));
            sheet[y * 320 + 20 + x] = static_cast<uint8_t>(50 + x);
        }
    }
    Terrain t = EmptyTerrain();
    auto put = [&](int x, int y, uint8_t c) { t[static_cast<size_t>(y) * levelFieldWidth + x] = c; };
    for (int x = 10; x <= 40; ++x) put(x, 20, 9);  // solid row across both left areas
    // 24 is twice the tile width and 28 twice its height, so this pixel falls on the transparent
    // corner of the tile.
    put(24, 28, 9);                                // solid at a tile corner
    put(70, 30, 9);                                // under the right area
    put(200, 30, 9);                               // outside every area
    // The rectangles are inclusive and the two left areas touch at columns 25 and 26. The steel
    // area covers the pixel at (200, 30), which must nevertheless keep its colour 9.
    const std::vector<TriggerArea> areas = {
        {AREA_ONEWAY_LEFT, 10, 10, 25, 40, 0},
        {AREA_ONEWAY_LEFT, 26, 10, 40, 40, 1},
        {AREA_STEEL, 190, 0, 210, 50, 2},
        {AREA_ONEWAY_RIGHT, 60, 25, 80, 35, 3},
    };
    ApplyOneWayTextures(t, areas, sheet.data());

    for (int x = 10; x <= 40; ++x) {  // one tile pattern across the two areas
        // The tile is laid out from the field's origin, not from the corner of the area. Row 20 is
        // tile row 6, and 6 % 4 = 2 adds 24. At x = 26, the first column of the second area, tile
        // column 2 gives 126; counted from the area's corner it would be column 0 and 124.
        EXPECT_EQ(TerrainAt(t, x, 20), 100 + x % 12 + 12 * (20 % 14 % 4)) << x;
    }
    EXPECT_EQ(TerrainAt(t, 24, 28), 9);            // tile pixel (0, 0) is 241
    EXPECT_EQ(TerrainAt(t, 24, 27), emptyColour);  // open space stays open
    // Column 70 is tile column 10, so the right tile gives 60.
    EXPECT_EQ(TerrainAt(t, 70, 30), 50 + 70 % 12);
    EXPECT_EQ(TerrainAt(t, 200, 30), 9);           // steel gets no texture
    ResetSprites();
}

// ---- walk traces -------------------------------------------------------------------------------

TEST(WalkTraceTest, FallsStepsWallsAndEnds) {
    // The faller comes to rest on the row above the ground. Released at row 20 over ground at row
    // 60 it stops at 59, hence the drop of 39 in most cases; 75 and 76 are the two sides of the
    // splat limit.
    struct Case {
        const char* what;
        std::string terrain;  // shapes after the header
        std::string objects;
        WalkEnd end;
        int firstDrop;
    } cases[] = {
        // Released at (100, 20): ground at row 96 is a fall of 75, row 97 of 76.
        {"75 pixels and walks between walls", "rect 0 96 300 100\nrect 0 0 5 100\nrect 300 0 305 100\n",
         "", WalkEnd::Wanders, 75},
        {"76 pixels splat, the fall reported", "rect 0 97 959 100\n", "", WalkEnd::Splatted, 76},
        {"exit", "rect 0 60 959 100\n", "exit 200 26\n", WalkEnd::Saved, 39},
        {"inactive exit", "rect 0 60 400 100\n", "exit 200 26 inactive\n", WalkEnd::FellOut, 39},
        {"water", "rect 0 60 200 100\n", "water 201 60\n", WalkEnd::Drowned, 39},
        {"fire", "rect 0 60 959 100\n", "fire 9 150 35\n", WalkEnd::Burned, 39},
        {"trap", "rect 0 60 959 100\n", "trap 11 150 20\n", WalkEnd::Trapped, 39},
    };
    for (const Case& c : cases) {
        // The parser demands an active exit, so every case has one at (900, 0), far from the walk;
        // the objects of a case are added to it. Terrain comes last because shapes need the
        // texture line before them.
        const std::string text = "title T\nset 1\ntime 1:00\nrelease 1\nsave 1\nrate 1\n"
                                 "entrance 80 12 1\nexit 900 0\n" + c.objects +
                                 "texture " + Texture(0) + "\n" + c.terrain;
        const LevelDesign d = ParseLevelSource(text, "t.lvl");
        const std::vector<WalkTrace> traces = TraceEntrances(d.items, d.terrain);
        // There is one trace per entrance. The check is fatal because the lines below read the
        // first one.
        ASSERT_EQ(traces.size(), 1u) << c.what;
        // The description of the walk is printed on a mismatch, which shows where it went and not
        // only how it ended.
        EXPECT_EQ(traces[0].end, c.end) << c.what << ": " << DescribeWalk(traces[0]);
        EXPECT_EQ(traces[0].firstDrop, c.firstDrop) << c.what;
    }
}

TEST(WalkTraceTest, StepHeightDecidesWhichWayItLeaves) {
    // With a 6-pixel step it walks on and drops off the right edge; with 7
    // it turns and drops off the left one.
    const std::string head = "title T\nset 1\ntime 1:00\nrelease 1\nsave 1\nrate 1\n"
                             "entrance 80 12 1\nexit 900 0\ntexture " + Texture(0) +
                             "\nrect 0 60 959 100\n";
    // The floor's top is row 60, so a step with its top at row 54 is 6 pixels high and one at row
    // 53 is 7.
    const LevelDesign six = ParseLevelSource(head + "rect 150 54 959 59\n", "t.lvl");
    const LevelDesign seven = ParseLevelSource(head + "rect 150 53 959 59\n", "t.lvl");
    const WalkTrace a = TraceEntrances(six.items, six.terrain)[0];
    const WalkTrace b = TraceEntrances(seven.items, seven.terrain)[0];
    EXPECT_EQ(a.end, WalkEnd::FellOut);
    // The field's columns are 0 to 959, so 960 and -1 are the first positions outside on the right
    // and on the left.
    EXPECT_EQ(a.x, 960);
    EXPECT_EQ(b.end, WalkEnd::FellOut);
    EXPECT_EQ(b.x, -1);
    // The step begins at column 150; a walk that turns there gets no further right than 149.
    EXPECT_EQ(b.maxX, 149);
}

}  // namespace
