// Level records: offsets and names, every check with its message and the
// point where reading stops, records cut short at every byte, the item
// layouts and the pixel-data decoder.

#include "levels/level_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/display.h"
#include "tests/display_fixture.h"
#include "tests/reader_support.h"

using namespace reader_test;

namespace {

// ---- a valid record, built field by field ------------------------------------------------

struct RecordFields {
    // Reads that ask for (CATEGORY_TRICKY, 7) depend on these two defaults, because a stored
    // category or level that differs from the requested one is fatal there.
    int category = CATEGORY_TRICKY;
    int level = 7;
    int setNumber = 3;
    std::string title = "Dig Down";
    Bytes stats = {4, 30, 50, 40, 55};  // minutes, seconds, total, to save, rate
    // The last value is above 127 on purpose: the header keeps stock as signed bytes, so 200 must
    // come back as 200 - 256 = -56.
    Bytes skills = {1, 2, 3, 4, 5, 6, 7, 200};
    int view = 40;
    // Coordinates are stored as three decimal digits, one per byte, so 1, 2, 3 is x 123 and 0, 9,
    // 5 is y 95. The entrance takes 9 bytes and the area 14; the table of failed checks counts on
    // the second item starting 9 bytes after the first.
    std::vector<Bytes> items = {
        {ITEM_ENTRANCE, 1, 2, 3, 0, 9, 5, 2, 1},
        {ITEM_AREA_FIRST, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 6},
    };
    Bytes pixels;  // empty: every column "0, 255"
};

// A built record with the offsets that move with the title and item lengths, so a test can damage
// one chosen byte without counting through the whole record.
struct Record {
    Bytes bytes;
    long mapStart = 0;     // offset of "<2>"
    long itemsStart = 0;   // offset of the first item's type byte
    long pixelStart = 0;   // offset of "<4>"
};

// Fills the map with values that differ from byte to byte: 3, 10, 17 and so on, wrapping from 255
// at index 36 to 6 at index 37. As 7 is odd, no value repeats within 256 bytes, so a map read one
// byte early or late fails the comparison.
Bytes MapPattern() {
    Bytes map(levelMapBytes);
    for (int i = 0; i < levelMapBytes; ++i) {
        map[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return map;
}

// Gives each column a start row of 0 and at once the end byte 255, so nothing is painted. Two
// bytes a column make 1920 bytes for the 960 columns.
Bytes EmptyPixelData() {
    Bytes pixels;
    for (int x = 0; x < levelFieldWidth; ++x) {
        Append(pixels, {0, 255});
    }
    return pixels;
}

// Lays the sections out back to back without checking any value, so tests can build records the
// reader must refuse. With a title of n bytes, the title length sits at offset 10, the end byte at
// 11 + n, the statistics at 12 + n, the map marker at 26 + n, the map at 31 + n, the item-list
// marker at 1951 + n and the first item at 1955 + n. Tests use these offsets as plain numbers, so
// a change in the order here must be carried into them.
Record Build(const RecordFields& fields) {
    Record r;
    Bytes& b = r.bytes;
    Append(b, "<L>");
    Append(b, {1});
    Append(b, "<1>");
    Append(b, {fields.category, fields.level, fields.setNumber,
               static_cast<int>(fields.title.size())});
    Append(b, fields.title);
    // The title's stored end byte, which the length byte does not count.
    Append(b, {0});
    b.insert(b.end(), fields.stats.begin(), fields.stats.end());
    b.insert(b.end(), fields.skills.begin(), fields.skills.end());
    Append(b, {fields.view});
    r.mapStart = static_cast<long>(b.size());
    Append(b, "<2>");
    // The map's width and height as stored. 24 x 20 is the size of one of the map's four planes,
    // and 4 x 480 gives the 1920 map bytes that follow.
    Append(b, {24, 20});
    Bytes map = MapPattern();
    b.insert(b.end(), map.begin(), map.end());
    Append(b, "<3>");
    // The count is a single byte, so 255 items is the longest list a record can announce.
    Append(b, {static_cast<int>(fields.items.size())});
    r.itemsStart = static_cast<long>(b.size());
    for (const Bytes& item : fields.items) {
        b.insert(b.end(), item.begin(), item.end());
    }
    r.pixelStart = static_cast<long>(b.size());
    Append(b, "<4>");
    Bytes pixels = fields.pixels.empty() ? EmptyPixelData() : fields.pixels;
    b.insert(b.end(), pixels.begin(), pixels.end());
    return r;
}

// ---- a field to decode into, as the loader sets it up ---------------------------------

class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.Open();
        terrain = display.MakeSurface(levelFieldWidth, levelFieldHeight);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null surface.
        ASSERT_NE(terrain, nullptr);
    }
    void TearDown() override { display.Close(); }

    void FillTerrain(uint8_t colour) { Fill(terrain, levelFieldWidth, levelFieldHeight, colour); }

    // Captures the whole surface to read one pixel, which suits a few probes but not a loop over
    // the field.
    uint8_t TerrainAt(int x, int y) { return Capture(terrain).at(x, y); }

    // Everything the loader takes from a record, read in record order.
    struct Parsed {
        LevelHeader header{};
        uint8_t map[levelMapBytes]{};
        std::vector<LevelItem> items;
    };
    // Calls the readers in the order of the sections. None of them seeks to its section, so each
    // must start exactly where the one before it stopped. When a check fails, `parsed` holds just
    // what was read up to then.
    void ReadRecord(std::FILE* stream, int category, int level, Parsed* parsed,
                    LevelSetHook onSet = nullptr) {
        ReadLevelHeader(stream, category, level, onSet, &parsed->header);
        ReadLevelMapSize(stream);
        ReadLevelMapPicture(stream, parsed->map);
        // A count above 100 is fatal inside this call, so the loop below never starts on such a
        // list.
        int count = ReadLevelItemCount(stream);
        for (int i = 0; i < count; ++i) {
            LevelItem item;
            ReadLevelItem(stream, &item);
            parsed->items.push_back(item);
        }
        ReadLevelPixelMarker(stream);
        // The decoder writes only the rows a column covers and leaves the others as they were, so
        // the surface has to be emptied first or older pixels would show through.
        FillTerrain(emptyColour);
        ReadLevelTerrain(stream, terrain);
    }

    ScratchDir dir;
    TestDisplay display;
    plat::Surface* terrain = nullptr;
};

// The set hook receives nothing but the set number, so what it sees is passed to the tests through
// these globals. They outlive a test: set the call count to 0 before each read that checks it.
int setHookCalls = 0;
int setHookNumber = 0;
long setHookPosition = 0;
// Must point to the open stream before the read starts, because the hook asks it for its position.
std::FILE* setHookStream = nullptr;

// Runs in the middle of ReadLevelHeader. The position it notes shows how far the header had been
// read at that moment: 10 means the set number at offset 9 is taken and the title length at offset
// 10 is not.
void RecordSetHook(int setNumber) {
    ++setHookCalls;
    setHookNumber = setNumber;
    setHookPosition = std::ftell(setHookStream);
}

// Raises its fatal error from inside the hook, so a test can see that the header reader goes no
// further.
void MissingSetHook(int) { FatalError("ERROR: Missing Set File"); }

// ---- offsets and names ---------------------------------------------------------------------

TEST(LevelOffsetTest, TableEntriesAndOtherPairs) {
    // Samples from each category, then pairs outside categories 1 to 4 or levels 1 to 30. Those
    // all give 9999999, and so does category 0, whose levels lie in files of their own.
    struct Case {
        int category, level;
        int32_t offset;
    } cases[] = {
        {1, 1, 0},        {1, 2, 42612},    {1, 30, 1323158}, {2, 2, 56729},
        {2, 30, 1162135}, {3, 15, 514356},  {3, 29, 1009722}, {4, 2, 33047},
        {4, 30, 1271442}, {4, 12, 430696},  {0, 1, 9999999},  {5, 1, 9999999},
        {-1, 1, 9999999}, {1, 0, 9999999},  {1, 31, 9999999}, {4, -3, 9999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelOffset(c.category, c.level), c.offset)
            << "category " << c.category << " level " << c.level;
    }
}

TEST(LevelOffsetTest, RecordsOfEachFileFollowOneAnother) {
    for (int category = 1; category <= 4; ++category) {
        // Starts at 2 because each level is compared with the one before it. Strict order catches
        // two swapped or equal entries that the samples above would not touch.
        for (int level = 2; level <= 30; ++level) {
            EXPECT_LT(LevelOffset(category, level - 1), LevelOffset(category, level))
                << "category " << category << " level " << level;
        }
    }
}

TEST(LevelFileNameTest, NamesByCategory) {
    // Only category 0 puts the level into the name; for 1 to 4 the level makes no difference. A
    // category outside 0 to 4 gives an empty name.
    struct Case {
        int category, level;
        const char* name;
    } cases[] = {
        {0, 1, "HomeMade.1"}, {0, 96, "HomeMade.96"}, {1, 5, "Fun.bin"},   {2, 1, "Tricky.bin"},
        {3, 30, "Taxing.bin"}, {4, 2, "Mayhem.bin"},  {5, 1, ""},          {-1, 1, ""},
    };
    for (const Case& c : cases) {
        // The old text makes the empty-name cases count: a function that left the buffer alone
        // would fail them.
        char name[32] = "stale";
        LevelFileName(c.category, c.level, name, sizeof(name));
        EXPECT_STREQ(name, c.name) << "category " << c.category;
    }
    // Six bytes hold five characters and the terminator, so "HomeMade.12" is cut to "HomeM" and
    // not written past the end.
    char small[6];
    LevelFileName(0, 12, small, sizeof(small));
    EXPECT_STREQ(small, "HomeM");
}

TEST(OpenLevelRecordTest, SeeksToTheRecordOrGivesUpQuietly) {
    ScratchDir dir;
    Bytes fun(50000, 'x');
    // 42612 is where level 2 of this category starts. The other bytes are 'x', so reading 'F'
    // proves the seek landed on the exact byte.
    fun[42612] = 'F';
    WriteFile("Fun.bin", fun);
    // A home-made file holds one record from its first byte on, so a single byte is enough for it
    // to open.
    WriteFile("HomeMade.7", std::string("H"));

    std::FILE* stream = OpenLevelRecord(CATEGORY_FUN, 2);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::getc(stream), 'F');
    std::fclose(stream);

    stream = OpenLevelRecord(CATEGORY_HOMEMADE, 7);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::getc(stream), 'H');
    std::fclose(stream);

    // A file too short for the record gives up as quietly as a missing one.
    EXPECT_EQ(OpenLevelRecord(CATEGORY_FUN, 3), nullptr);
    // Level 31 has the offset 9999999, far behind the end of the 50000-byte file, so it fails in
    // the same way as level 3.
    EXPECT_EQ(OpenLevelRecord(CATEGORY_FUN, 31), nullptr);
    EXPECT_EQ(OpenLevelRecord(CATEGORY_HOMEMADE, 8), nullptr);
    EXPECT_EQ(OpenLevelRecord(CATEGORY_MAYHEM, 1), nullptr);
    EXPECT_EQ(OpenLevelRecord(9, 1), nullptr);
    // A fatal error would have left this log; giving up has to be a plain null result.
    EXPECT_FALSE(FileExists("error.log"));
}

// ---- a valid record ------------------------------------------------------------------------

TEST_F(LevelFileTest, ValidRecordGivesEveryField) {
    RecordFields fields;
    Record record = Build(fields);
    record.bytes.push_back(0xEE);  // whatever follows the pixel data is not read
    std::FILE* stream = StreamOf(record.bytes);
    Parsed parsed;
    setHookCalls = 0;
    // The hook reads the position of this stream, so it must be set before ReadRecord runs.
    setHookStream = stream;
    ReadRecord(stream, CATEGORY_TRICKY, 7, &parsed, &RecordSetHook);
    EXPECT_EQ(std::getc(stream), 0xEE);
    std::fclose(stream);

    const LevelHeader& h = parsed.header;
    EXPECT_EQ(h.category, CATEGORY_TRICKY);
    EXPECT_EQ(h.level, 7);
    EXPECT_EQ(h.setNumber, 3);
    EXPECT_EQ(h.titleLength, 8);
    EXPECT_STREQ(h.title, "Dig Down");
    EXPECT_EQ(h.clockMinutes, 4);
    EXPECT_EQ(h.clockSeconds, 30);
    EXPECT_EQ(h.totalToRelease, 50);
    EXPECT_EQ(h.numberToSave, 40);
    EXPECT_EQ(h.releaseRate, 55);
    const int8_t stock[8] = {1, 2, 3, 4, 5, 6, 7, -56};  // signed bytes
    EXPECT_EQ(std::memcmp(h.skillStock, stock, 8), 0);
    EXPECT_EQ(h.view, 40);

    Bytes map = MapPattern();
    EXPECT_EQ(std::memcmp(parsed.map, map.data(), levelMapBytes), 0);

    ASSERT_EQ(parsed.items.size(), 2u);
    EXPECT_EQ(parsed.items[0].type, ITEM_ENTRANCE);
    EXPECT_EQ(parsed.items[0].x, 123);
    EXPECT_EQ(parsed.items[0].y, 95);
    EXPECT_EQ(parsed.items[1].areaType, 6);

    // The set hook ran once, with the set number, before the title length.
    EXPECT_EQ(setHookCalls, 1);
    EXPECT_EQ(setHookNumber, 3);
    // Offset 10 is the title length, the first byte not yet read when the hook runs.
    EXPECT_EQ(setHookPosition, 10);
    EXPECT_FALSE(FileExists("error.log"));
}

TEST_F(LevelFileTest, TitleLimitsAndEndByte) {
    // The length must be 1 to 36. The cases take both ends and the first length beyond; length 0
    // is in the table of failed checks, since it is made by changing a byte.
    struct Case {
        size_t length;
        bool accepted;
    } cases[] = {{1, true}, {36, true}, {37, false}};
    for (const Case& c : cases) {
        RecordFields fields;
        fields.title = std::string(c.length, 'A');
        Record record = Build(fields);
        std::FILE* stream = StreamOf(record.bytes);
        Parsed parsed;
        std::string message =
            FatalMessageOf([&] { ReadRecord(stream, fields.category, fields.level, &parsed); });
        std::fclose(stream);
        if (c.accepted) {
            EXPECT_EQ(message, "(no fatal error)") << c.length;
            EXPECT_EQ(std::string(parsed.header.title), fields.title);
        } else {
            EXPECT_EQ(message, "ERROR: Invalid Level File (Chars)") << c.length;
        }
    }

    // A stored end byte that is not zero is kept; the buffer still ends.
    RecordFields fields;
    fields.title = std::string(36, 'B');
    Record record = Build(fields);
    // Offset 11 is the first title byte, so 11 + 36 is the end byte. With 'Z' kept there, the text
    // is 37 characters long and the terminator has to come after it, so the title buffer needs
    // room for 38 bytes.
    record.bytes[11 + 36] = 'Z';
    std::FILE* stream = StreamOf(record.bytes);
    LevelHeader header;
    ReadLevelHeader(stream, fields.category, fields.level, nullptr, &header);
    std::fclose(stream);
    EXPECT_EQ(std::string(header.title), std::string(36, 'B') + "Z");
}

TEST_F(LevelFileTest, HomeMadeAcceptsAnyLevelByte) {
    RecordFields fields;
    fields.category = CATEGORY_HOMEMADE;
    fields.level = 12;
    Record record = Build(fields);
    std::FILE* stream = StreamOf(record.bytes);
    Parsed parsed;
    // The record says level 12 and the read asks for 5. For the home-made category this passes and
    // the header keeps the stored 12; ReadLevelSlotInfo, by contrast, refuses a record whose level
    // is not the slot's.
    EXPECT_EQ(FatalMessageOf([&] { ReadRecord(stream, CATEGORY_HOMEMADE, 5, &parsed); }),
              "(no fatal error)");
    std::fclose(stream);
    EXPECT_EQ(parsed.header.level, 12);
}

TEST_F(LevelFileTest, ItemListOfNoItemsAndOfOneHundred) {
    // Both ends of the accepted range; 101 is refused in the table of failed checks.
    for (int count : {0, 100}) {
        RecordFields fields;
        fields.items.assign(count, Bytes{ITEM_WATER, 0, 1, 0, 0, 2, 0, 1});
        Record record = Build(fields);
        std::FILE* stream = StreamOf(record.bytes);
        Parsed parsed;
        EXPECT_EQ(FatalMessageOf(
                      [&] { ReadRecord(stream, fields.category, fields.level, &parsed); }),
                  "(no fatal error)")
            << count;
        std::fclose(stream);
        EXPECT_EQ(parsed.items.size(), static_cast<size_t>(count));
    }
}

// ---- each check: its message and where reading stops ------------------------------------

TEST_F(LevelFileTest, EachFailedCheckGivesItsMessageAndStopsThere) {
    RecordFields base;
    const long n = static_cast<long>(base.title.size());
    // Taken from the unchanged record: 1955 + 8 = 1963 for the items and 1963 + 9 + 14 = 1986 for
    // the pixel marker. They hold for the byte changes in the table because those never change the
    // record's length.
    const long items = Build(base).itemsStart;
    const long pixels = Build(base).pixelStart;
    using FieldChange = std::function<void(RecordFields&)>;
    using ByteChange = std::function<void(Bytes&)>;
    // Each case sets one of the two changes and leaves the other null. The stopping point pins how
    // much is read before the check: a marker is read whole, so a wrong first byte still stops at
    // 3, and the map size is judged after both bytes, so a wrong width at 29 + n stops at 31 + n.
    struct Case {
        const char* name;
        FieldChange fields;   // a field of the record, or
        ByteChange bytes;  // a byte of the built record
        const char* message;
        long stopsAt;  // bytes read when the check fails
    } cases[] = {
        {"header marker", nullptr, [](Bytes& b) { b[0] = '['; },
         "ERROR: Invalid Level File (Header)", 3},
        {"header marker last byte", nullptr, [](Bytes& b) { b[2] = ')'; },
         "ERROR: Invalid Level File (Header)", 3},
        {"version", nullptr, [](Bytes& b) { b[3] = 2; },
         "ERROR: Incorrect Version (must be v1.00)", 4},
        {"statistics marker", nullptr, [](Bytes& b) { b[5] = '2'; },
         "ERROR: Invalid Level File (Stats)", 7},
        {"category", [](RecordFields& s) { s.category = CATEGORY_TAXING; }, nullptr,
         "ERROR: Invalid Level File (Category)", 8},
        {"level", [](RecordFields& s) { s.level = 8; }, nullptr,
         "ERROR: Invalid Level File (Level)", 9},
        {"set number 0", [](RecordFields& s) { s.setNumber = 0; }, nullptr,
         "ERROR: Invalid Set Number", 10},
        {"set number 6", [](RecordFields& s) { s.setNumber = 6; }, nullptr,
         "ERROR: Invalid Set Number", 10},
        {"title length 0", nullptr, [](Bytes& b) { b[10] = 0; },
         "ERROR: Invalid Level File (Chars)", 11},
        {"title length 37", nullptr, [](Bytes& b) { b[10] = 37; },
         "ERROR: Invalid Level File (Chars)", 11},
        {"map marker", nullptr, [n](Bytes& b) { b[27 + n] = '3'; },
         "ERROR: Invalid Level File (Map)", 29 + n},
        {"map width", nullptr, [n](Bytes& b) { b[29 + n] = 23; }, "ERROR: Invalid Map Size",
         31 + n},
        {"map height", nullptr, [n](Bytes& b) { b[30 + n] = 21; }, "ERROR: Invalid Map Size",
         31 + n},
        {"item-list marker", nullptr, [n](Bytes& b) { b[1953 + n] = '?'; },
         "ERROR: No Item List", 1954 + n},
        {"item count 101",
         [](RecordFields& s) { s.items.assign(101, Bytes{ITEM_WATER, 0, 0, 0, 0, 0, 0, 0}); },
         nullptr, "ERROR: Too Many Items", 1955 + n},
        {"item count 255",
         [](RecordFields& s) { s.items.assign(255, Bytes{ITEM_WATER, 0, 0, 0, 0, 0, 0, 0}); },
         nullptr, "ERROR: Too Many Items", 1955 + n},
        {"item type 0", nullptr, [items](Bytes& b) { b[items] = 0; },
         "ERROR: Invalid Item List", items + 1},
        {"item type 15 in the second item", nullptr, [items](Bytes& b) { b[items + 9] = 15; },
         "ERROR: Invalid Item List", items + 10},
        {"pixel-data marker", nullptr, [pixels](Bytes& b) { b[pixels + 1] = '5'; },
         "ERROR: No Pixel Data", pixels + 3},
    };
    for (const Case& c : cases) {
        RecordFields fields = base;
        // A std::function made from nullptr is empty and tests false; calling it would throw.
        if (c.fields) {
            c.fields(fields);
        }
        // Field changes must come before this call and byte changes after it, since Build writes a
        // new record from the fields.
        Record record = Build(fields);
        if (c.bytes) {
            c.bytes(record.bytes);
        }
        std::FILE* stream = StreamOf(record.bytes);
        Parsed parsed;
        // Always asks for the base category and level, not those in `fields`. Otherwise a changed
        // category would match the request and the mismatch cases would pass the check.
        EXPECT_EQ(FatalMessageOf([&] { ReadRecord(stream, CATEGORY_TRICKY, 7, &parsed); }),
                  c.message)
            << c.name;
        EXPECT_EQ(std::ftell(stream), c.stopsAt) << c.name;
        std::fclose(stream);
    }
}

TEST_F(LevelFileTest, SetHookRunsAfterTheSetCheckOnly) {
    // A bad set number is reported before the hook could run.
    RecordFields fields;
    // Sets 1 to 5 are accepted, so 9 fails before the hook's turn.
    fields.setNumber = 9;
    Record record = Build(fields);
    std::FILE* stream = StreamOf(record.bytes);
    setHookCalls = 0;
    setHookStream = stream;
    LevelHeader header;
    EXPECT_EQ(FatalMessageOf([&] {
                  ReadLevelHeader(stream, fields.category, fields.level, &RecordSetHook, &header);
              }),
              "ERROR: Invalid Set Number");
    EXPECT_EQ(setHookCalls, 0);
    std::fclose(stream);

    // A set file that fails to open stops the reading before the title.
    fields.setNumber = 5;
    record = Build(fields);
    stream = StreamOf(record.bytes);
    EXPECT_EQ(FatalMessageOf([&] {
                  ReadLevelHeader(stream, fields.category, fields.level, &MissingSetHook, &header);
              }),
              "ERROR: Missing Set File");
    // The set number at offset 9 was read, but not the title length after it.
    EXPECT_EQ(std::ftell(stream), 10);
    std::fclose(stream);
}

// ---- records cut short ----------------------------------------------------------------------

TEST_F(LevelFileTest, RecordCutShortAnywhereIsFatalWithItsSectionMessage) {
    RecordFields fields;
    fields.title = "Ab";
    // One item of each layout, 9, 9, 8, 14, 10 and 9 bytes long, so the cuts fall inside every
    // kind. They take 59 bytes, from offset 1957 to 2016.
    fields.items = {
        {ITEM_ENTRANCE, 0, 1, 0, 0, 2, 0, 1, 0},
        {ITEM_EXIT, 0, 3, 0, 0, 2, 0, 1, 1},
        {ITEM_WATER, 0, 4, 0, 1, 2, 0, 0},
        {5, 0, 0, 1, 0, 0, 1, 0, 0, 9, 0, 0, 9, 5},
        {ITEM_FIRE_FIRST, 1, 0, 0, 0, 5, 0, 7, 1, 0},
        {ITEM_TRAP_LAST, 2, 0, 0, 0, 5, 0, 11, 0},
    };
    // A few columns of both codings ahead of the empty ones.
    Append(fields.pixels, {10, 3, 0, 2, 7, 255});
    Append(fields.pixels, {0, 0, 5, 0, 9, 1});
    for (int x = 2; x < levelFieldWidth; ++x) {
        // A column that ends before its first run is empty whatever its start row is.
        Append(fields.pixels, {150, 255});
    }
    Record record = Build(fields);
    const long n = 2;
    const long itemsEnd = record.pixelStart;

    // Gives the message for a record whose first absent byte is at offset `length`. A byte that is
    // absent is reported by its section, not as a wrong value: without the version byte at offset
    // 3 the message is the header's, not the version's. With n = 2, a cut at 13 loses the title's
    // end byte and gives (Chars), while a cut at 14 loses the first statistic and gives (Stats).
    auto expected = [&](long length) -> std::string {
        if (length < 4) return "ERROR: Invalid Level File (Header)";
        if (length < 10) return "ERROR: Invalid Level File (Stats)";
        if (length < 12 + n) return "ERROR: Invalid Level File (Chars)";
        if (length < 26 + n) return "ERROR: Invalid Level File (Stats)";
        if (length < 1951 + n) return "ERROR: Invalid Level File (Map)";
        if (length < 1955 + n) return "ERROR: No Item List";
        if (length < itemsEnd) return "ERROR: Invalid Item List";
        return "ERROR: No Pixel Data";
    };

    const long total = static_cast<long>(record.bytes.size());
    for (long length = 0; length < total; ++length) {
        std::FILE* stream = StreamOf(record.bytes, static_cast<size_t>(length));
        Parsed parsed;
        std::string message =
            FatalMessageOf([&] { ReadRecord(stream, fields.category, fields.level, &parsed); });
        std::fclose(stream);
        // Stops at the first wrong message; the loop makes several thousand cuts, and one mistake
        // could otherwise repeat for a long stretch of them.
        ASSERT_EQ(message, expected(length)) << "record cut after " << length << " bytes";
    }

    // The uncut record must read without error, which shows that the failures above come from the
    // cuts and not from the record.
    std::FILE* stream = StreamOf(record.bytes);
    Parsed parsed;
    EXPECT_EQ(FatalMessageOf([&] { ReadRecord(stream, fields.category, fields.level, &parsed); }),
              "(no fatal error)");
    std::fclose(stream);
}

TEST_F(LevelFileTest, TerrainIsUnlockedWhenThePixelDataEndsEarly) {
    Bytes data = {10, 3, 0, 2, 7, 255, 0, 0, 5};  // second column never ends
    std::FILE* stream = StreamOf(data);
    FillTerrain(emptyColour);
    EXPECT_EQ(FatalMessageOf([&] { ReadLevelTerrain(stream, terrain); }), "ERROR: No Pixel Data");
    std::fclose(stream);
    // What was decoded stays, and the surface can be locked again.
    EXPECT_EQ(TerrainAt(0, 13), 7);
    // The second column starts at row 0 with a first length of 0, so its bytes are single pixels
    // and the 5 was already written when the data ran out.
    EXPECT_EQ(TerrainAt(1, 0), 5);
    // Locking succeeds only if ReadLevelTerrain released its own lock before it raised the fatal
    // error.
    EXPECT_EQ(plat::SurfaceLock(terrain, &lockRecord, plat::DDLOCK_WAIT), plat::DD_OK);
    plat::SurfaceUnlock(terrain);
}

TEST_F(LevelFileTest, TerrainThatCannotBeLockedIsFatal) {
    // Set after the fixture has made the surface and just before the read, so that it hits the
    // lock ReadLevelTerrain takes.
    plat::headless::InjectFault("SurfaceLock", 1, plat::DDERR_SURFACEBUSY);
    // The data is complete, so the message can only come from the lock.
    Bytes data = EmptyPixelData();
    std::FILE* stream = StreamOf(data);
    EXPECT_EQ(FatalMessageOf([&] { ReadLevelTerrain(stream, terrain); }), "This is bad, OK");
    std::fclose(stream);
}

// ---- items ----------------------------------------------------------------------------------

TEST(LevelItemTest, EachTypeReadsItsFields) {
    // Each expected item names just the fields its layout stores. The others are compared as well,
    // so the reader must also clear what a type does not use.
    struct Case {
        Bytes bytes;  // the item, type byte first
        LevelItem expected;
    } cases[] = {
        {{1, 1, 2, 3, 0, 9, 5, 4, 1},
         {.type = 1, .x = 123, .y = 95, .entrance = 4, .inFront = 1}},
        {{2, 9, 9, 9, 0, 0, 0, 1, 0}, {.type = 2, .x = 999, .y = 0, .active = 1}},
        {{3, 0, 4, 0, 1, 2, 0, 7}, {.type = 3, .x = 40, .y = 120, .inFront = 7}},
        {{4, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 6},
         {.type = 4, .left = 10, .top = 20, .right = 30, .bottom = 40, .areaType = 6}},
        {{6, 0, 0, 0, 0, 0, 0, 9, 5, 9, 1, 5, 9, 4},
         {.type = 6, .right = 959, .bottom = 159, .areaType = 4}},
        {{8, 0, 5, 0, 0, 6, 0, 7, 1, 1},
         {.type = 8, .x = 50, .y = 60, .inFront = 1, .kind = 7, .mirrored = 1}},
        {{9, 0, 0, 1, 0, 0, 2, 42, 0, 0}, {.type = 9, .x = 1, .y = 2, .kind = 42}},
        {{12, 3, 0, 0, 1, 0, 0, 99, 17}, {.type = 12, .x = 300, .y = 100, .kind = 99, .spare = 17}},
        // digits are not checked: 0, 12, 0 is 120 and 2, 55, 9 is 759
        {{14, 0, 12, 0, 2, 55, 9, 14, 0}, {.type = 14, .x = 120, .y = 759, .kind = 14}},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        // A byte behind the item: finding it next in the stream proves that the layout's full
        // length was read and nothing more.
        bytes.push_back(0xAB);
        std::FILE* stream = StreamOf(bytes);
        // Every field starts with a value that no case expects, so a field the reader skips shows
        // up as a mismatch.
        LevelItem item{0x5A, 0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A,
                       0x5A, 0x5A,   0x5A,   0x5A,   0x5A,   0x5A,   0x5A};  // all stale
        ReadLevelItem(stream, &item);
        const LevelItem& e = c.expected;
        const std::string name = "type " + std::to_string(c.bytes[0]);
        EXPECT_EQ(item.type, e.type) << name;
        EXPECT_EQ(item.x, e.x) << name;
        EXPECT_EQ(item.y, e.y) << name;
        EXPECT_EQ(item.left, e.left) << name;
        EXPECT_EQ(item.top, e.top) << name;
        EXPECT_EQ(item.right, e.right) << name;
        EXPECT_EQ(item.bottom, e.bottom) << name;
        EXPECT_EQ(item.areaType, e.areaType) << name;
        EXPECT_EQ(item.entrance, e.entrance) << name;
        EXPECT_EQ(item.active, e.active) << name;
        EXPECT_EQ(item.inFront, e.inFront) << name;
        EXPECT_EQ(item.kind, e.kind) << name;
        EXPECT_EQ(item.mirrored, e.mirrored) << name;
        EXPECT_EQ(item.spare, e.spare) << name;
        EXPECT_EQ(std::getc(stream), 0xAB) << name << ": item length";
        std::fclose(stream);
    }
}

// ---- map ------------------------------------------------------------------------------------

TEST(LevelMapTest, StoredBytesByPlaneRowAndColumn) {
    // The map is stored as four planes of 480 bytes, each with 20 rows of 24. A byte's column is
    // four times its place in the row plus its plane. Index 1440 + 24 * 5 + 2 is plane 3, row 5,
    // place 2, which gives column 2 * 4 + 3 = 11.
    struct Case {
        int index, column, row;
    } cases[] = {
        {0, 0, 0}, {1, 4, 0}, {23, 92, 0}, {24, 0, 1}, {479, 92, 19},
        {480, 1, 0}, {960, 2, 0}, {1440 + 24 * 5 + 2, 11, 5}, {1919, 95, 19},
    };
    for (const Case& c : cases) {
        int column = -1, row = -1;
        LevelMapPosition(c.index, &column, &row);
        EXPECT_EQ(column, c.column) << c.index;
        EXPECT_EQ(row, c.row) << c.index;
    }
}

// ---- pixel data -------------------------------------------------------------------------------

class PixelDecodeTest : public ::testing::Test {
protected:
    // Leaves 40 padding bytes after each row of 960. A decoder that stepped from row to row by the
    // field's width instead of the pitch would put its pixels in the wrong places.
    static constexpr int32_t pitch = 1000;  // wider than the field, as a surface may be
    // Must stay a colour that no test column paints, or a stray write of it would go unnoticed.
    static constexpr uint8_t guard = 0xEE;

    // The 960 columns: the given ones first, then empty ones.
    static Bytes Columns(std::initializer_list<Bytes> given) {
        Bytes data;
        int count = 0;
        for (const Bytes& column : given) {
            data.insert(data.end(), column.begin(), column.end());
            ++count;
        }
        // Pads to the full width, because the decoder reads on until it has all 960 columns. Each
        // given entry must therefore be exactly one whole column with its end byte.
        for (; count < levelFieldWidth; ++count) {
            Append(data, {0, 255});
        }
        return data;
    }

    // Decodes into a field filled with 6, with guard bytes in the row
    // padding and after the last row.
    int Decode(const Bytes& data) {
        // Two extra rows below the field stay all guard, to catch writes past the bottom.
        image.assign(static_cast<size_t>(pitch) * (levelFieldHeight + 2), guard);
        for (int y = 0; y < levelFieldHeight; ++y) {
            // Covers only the 960 field bytes of the row, so the 40 after them keep the guard
            // value.
            std::memset(&image[static_cast<size_t>(y) * pitch], emptyColour, levelFieldWidth);
        }
        std::FILE* stream = StreamOf(data);
        int result = DecodeLevelPixels(stream, image.data(), pitch);
        // Taken before the stream closes; tests compare it with the data size to see that every
        // byte was consumed.
        position = std::ftell(stream);
        std::fclose(stream);
        return result;
    }

    // Does no range check, because the guard test needs to reach the padding and the two rows
    // below the field.
    uint8_t At(int x, int y) const { return image[static_cast<size_t>(y) * pitch + x]; }

    void ExpectGuardsIntact() const {
        for (int y = 0; y < levelFieldHeight + 2; ++y) {
            // Rows of the field are checked from column 960 on, the two extra rows from column 0.
            int from = y < levelFieldHeight ? levelFieldWidth : 0;
            for (int x = from; x < pitch; ++x) {
                ASSERT_EQ(At(x, y), guard) << "written outside the field at " << x << "," << y;
            }
        }
    }

    // Rows 0..159 of column x.
    std::vector<int> Column(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < levelFieldHeight; ++y) {
            rows.push_back(At(x, y));
        }
        return rows;
    }

    std::vector<uint8_t> image;
    long position = 0;
};

TEST_F(PixelDecodeTest, BothCodingsAsInTheExamples) {
    // A column is its start row followed by pairs of length and colour up to 255. A first length
    // of 0 selects the other coding instead: one colour per row until the byte 1. In both, colour
    // 0 is written as the empty colour 6.
    Bytes data = Columns({
        {10, 3, 0, 2, 7, 255},  // rows 10..12 colour 0 -> 6, rows 13..14 colour 7
        {0, 0, 5, 0, 9, 1},     // rows 0, 1, 2: 5, 6, 9
        {20, 2, 9, 0, 4, 3, 8, 255},  // a later run of length 0 paints nothing
        {0, 255},               // a column with no terrain
    });
    ASSERT_EQ(Decode(data), 1);
    EXPECT_EQ(position, static_cast<long>(data.size()));

    std::vector<int> first(levelFieldHeight, emptyColour);
    first[13] = first[14] = 7;
    EXPECT_EQ(Column(0), first);

    std::vector<int> second(levelFieldHeight, emptyColour);
    // Row 1 keeps the empty colour, since the stored 0 between 5 and 9 is turned into 6.
    second[0] = 5;
    second[2] = 9;
    EXPECT_EQ(Column(1), second);

    std::vector<int> third(levelFieldHeight, emptyColour);
    // Length 2 paints rows 20 and 21, the length of 0 neither moves the row nor changes the
    // coding, and length 3 then paints rows 22 to 24. Zero selects single pixels only as a
    // column's first length.
    third[20] = third[21] = 9;
    third[22] = third[23] = third[24] = 8;
    EXPECT_EQ(Column(2), third);

    EXPECT_EQ(Column(3), std::vector<int>(levelFieldHeight, emptyColour));
    ExpectGuardsIntact();
}

TEST_F(PixelDecodeTest, ColumnsReachingBelowTheFieldAreClipped) {
    Bytes literal = {157, 0};
    for (int i = 0; i < 300; ++i) {  // more pixels than the field has rows
        // Values run from 20 to 219, so none is the byte 1, which would end the column early.
        literal.push_back(static_cast<uint8_t>(20 + i % 200));
    }
    literal.push_back(1);
    // The first column's run of 254 starts at row 150 and shows in ten rows; the next would start
    // at row 404. The last two columns start below row 159 in either coding, so they paint
    // nothing.
    Bytes data = Columns({
        {150, 254, 8, 254, 9, 255},  // rows 150..159, then a run wholly below
        literal,                     // rows 157..159
        {200, 5, 9, 255},            // starts below the field
        {255, 0, 9, 1},
    });
    // The last column runs to the bottom too.
    data.resize(data.size() - 2);
    // Replaces the last empty column, which the line above took off. A run of 254 from row 0
    // covers all 160 rows of column 959.
    Append(data, {0, 254, 44, 255});

    ASSERT_EQ(Decode(data), 1);
    // Clipped pixels must still be read from the stream, or the rest of a column would be taken
    // for the start of the next.
    EXPECT_EQ(position, static_cast<long>(data.size()));
    for (int y = 0; y < levelFieldHeight; ++y) {
        EXPECT_EQ(At(0, y), y >= 150 ? 8 : emptyColour) << y;
        // Of the 300 pixels only the first three fall inside: 20, 21 and 22 in rows 157 to 159.
        EXPECT_EQ(At(1, y), y >= 157 ? 20 + (y - 157) : emptyColour) << y;
        EXPECT_EQ(At(959, y), 44) << y;
    }
    EXPECT_EQ(Column(2), std::vector<int>(levelFieldHeight, emptyColour));
    EXPECT_EQ(Column(3), std::vector<int>(levelFieldHeight, emptyColour));
    ExpectGuardsIntact();
}

TEST_F(PixelDecodeTest, DataEndingEarlyStopsWithWhatWasDecoded) {
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"nothing", {}},
        {"start row only", {0}},
        {"literal without its end", {0, 0, 7, 7, 7}},
        {"run without its colour", {0, 3}},
        {"run without the next length", {0, 3, 7}},
        {"a column short of 960", Columns({})},
    };
    // Index 5 is the last case of the table. Without its final two bytes it holds 959 whole
    // columns, so the data ends neatly between columns and must still count as too short.
    cases[5].data.resize(cases[5].data.size() - 2);
    for (const Case& c : cases) {
        // 0 reports data that ended early; a complete field gives 1.
        EXPECT_EQ(Decode(c.data), 0) << c.name;
        EXPECT_EQ(position, static_cast<long>(c.data.size())) << c.name;
        ExpectGuardsIntact();
    }
    // The partial literal column was written as far as it went.
    Decode({0, 0, 7, 0, 9});
    // The bytes after the two leading zeros go to rows 0, 1 and 2 as 7, 6 and 9.
    EXPECT_EQ(At(0, 0), 7);
    EXPECT_EQ(At(0, 1), emptyColour);
    EXPECT_EQ(At(0, 2), 9);
}

// ---- slot info ------------------------------------------------------------------------------

TEST(LevelSlotInfoTest, ReadsTitleAndMapWithItsOwnChecks) {
    ScratchDir dir;
    RecordFields base;
    base.category = CATEGORY_HOMEMADE;
    base.level = 7;
    const long n = static_cast<long>(base.title.size());
    // Faults up to the title give a message that starts with the slot number; from the statistics
    // to the end of the map they give the map-section message. With n = 8, keeping 1951 + n bytes
    // holds the whole map and passes, while one byte fewer loses its last byte and fails.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> mutate;
        size_t keep;  // bytes of the record kept
        const char* message;
    } cases[] = {
        {"valid", [](Bytes&) {}, SIZE_MAX, "(no fatal error)"},
        {"set number and map size unchecked",
         [n](Bytes& b) { b[9] = 9; b[29 + n] = 0; b[30 + n] = 0; }, SIZE_MAX, "(no fatal error)"},
        {"map only, nothing after it", [](Bytes&) {}, static_cast<size_t>(1951 + n),
         "(no fatal error)"},
        {"level byte not the slot", [](Bytes& b) { b[8] = 8; }, SIZE_MAX, "7:Invalid Level File"},
        {"header marker", [](Bytes& b) { b[1] = 'X'; }, SIZE_MAX, "7:Invalid Level File"},
        {"version", [](Bytes& b) { b[3] = 0; }, SIZE_MAX, "7:Invalid Level File"},
        {"category", [](Bytes& b) { b[7] = 1; }, SIZE_MAX, "7:Invalid Level File"},
        {"title length 37", [](Bytes& b) { b[10] = 37; }, SIZE_MAX, "7:Invalid Level File"},
        {"cut in the header", [](Bytes&) {}, 9, "7:Invalid Level File"},
        {"cut in the title", [](Bytes&) {}, 14, "7:Invalid Level File"},
        {"map marker", [n](Bytes& b) { b[28 + n] = '}'; }, SIZE_MAX,
         "ERROR: Invalid File (map section)"},
        {"cut in the statistics", [](Bytes&) {}, 25, "ERROR: Invalid File (map section)"},
        {"cut in the map", [](Bytes&) {}, static_cast<size_t>(1950 + n),
         "ERROR: Invalid File (map section)"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's change does not reach the next.
        Bytes bytes = Build(base).bytes;
        // Called without a test, so a case that changes nothing needs an empty function here, not
        // nullptr.
        c.mutate(bytes);
        std::FILE* stream = StreamOf(bytes, c.keep);
        LevelSlotInfo info;
        EXPECT_EQ(FatalMessageOf([&] { ReadLevelSlotInfo(stream, CATEGORY_HOMEMADE, 7, &info); }),
                  c.message)
            << c.name;
        std::fclose(stream);
        // Title and map are compared only after a successful read; a failed one may have filled
        // just part of them.
        if (std::string(c.message) == "(no fatal error)") {
            EXPECT_STREQ(info.title, "Dig Down") << c.name;
            Bytes map = MapPattern();
            EXPECT_EQ(std::memcmp(info.map, map.data(), levelMapBytes), 0) << c.name;
        }
    }
}

}  // namespace
