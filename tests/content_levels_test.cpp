// The shipped sample levels (HomeMade.1 .. HomeMade.8 in the data
// directory): each passes every check of the game's reader and of the
// level-choice screen, together they use every object kind, area type and
// graphic set, and creatures land alive without making any level play
// itself. Also the level render's picture against the art it draws from.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/level_compiler.h"
#include "content/tools/lib/level_objects.h"
#include "content/tools/lib/level_render.h"
#include "content/tools/lib/level_walk.h"
#include "tests/reader_support.h"

using namespace content;
using reader_test::FatalMessageOf;
using reader_test::ScratchDir;
using reader_test::StreamOf;

namespace {

// Slots run from 1 to this number, and it is also the count of levels the first test requires, so
// adding a sample level means raising it here.
constexpr int sampleLevels = 8;
const std::string dataDir = TRUDGEL_DATA_DIR;

// One level as the game's reader delivers it. The terrain starts as a full empty field because the
// pixel decoder gets only a raw pointer into it and cannot make it grow.
struct Shipped {
    int slot = 0;
    LevelHeader header{};
    std::vector<LevelItem> items;
    Terrain terrain = EmptyTerrain();
};

// Every sample level read from the data directory with the game's reader,
// in the loader's order; a failed check fails the test with its message.
std::vector<Shipped> ReadShippedLevels() {
    std::vector<Shipped> levels;
    ScratchDir dir;  // error.log goes here, not into the data directory
    for (int slot = 1; slot <= sampleLevels; ++slot) {
        const std::string path = dataDir + "/HomeMade." + std::to_string(slot);
        if (!std::filesystem::exists(path)) {
            // A missing file is reported without stopping, so the remaining slots are still read.
            // The returned vector is then shorter and its index no longer matches the slot, which
            // is why each entry carries its own slot number.
            ADD_FAILURE() << path << " is missing: the sample levels are not built";
            continue;
        }
        const Bytes bytes = ReadBinaryFile(path);
        Shipped level;
        level.slot = slot;
        std::FILE* stream = StreamOf(bytes);
        int complete = 0;
        // The calls share one stream and must stay in the order of the record, as each starts
        // where the one before stopped. If a check ends the sequence early, complete keeps its 0
        // and the level fails on both the message and the flag.
        const std::string fatal = FatalMessageOf([&] {
            ReadLevelHeader(stream, CATEGORY_HOMEMADE, slot, nullptr, &level.header);
            ReadLevelMapSize(stream);
            // The map picture is read only to move the stream on to the item count; its contents
            // are not used.
            uint8_t map[levelMapBytes];
            ReadLevelMapPicture(stream, map);
            const int count = ReadLevelItemCount(stream);
            for (int i = 0; i < count; ++i) {
                LevelItem item;
                ReadLevelItem(stream, &item);
                level.items.push_back(item);
            }
            ReadLevelPixelMarker(stream);
            // Pixels go straight into the level's terrain, with levelFieldWidth as the distance
            // between rows.
            complete = DecodeLevelPixels(stream, level.terrain.data(), levelFieldWidth);
        });
        EXPECT_EQ(fatal, "(no fatal error)") << path;
        EXPECT_EQ(complete, 1) << path;
        EXPECT_EQ(std::getc(stream), EOF) << path << ": bytes after the pixel data";
        std::fclose(stream);

        // The level-choice screen's own checks: the level byte is the slot.
        std::FILE* slotStream = StreamOf(bytes);
        // The slot check needs a fresh stream from the start of the same bytes. What it fills in
        // is ignored; only the absence of a fatal error counts.
        LevelSlotInfo info;
        EXPECT_EQ(FatalMessageOf([&] { ReadLevelSlotInfo(slotStream, CATEGORY_HOMEMADE, slot, &info); }),
                  "(no fatal error)")
            << path;
        std::fclose(slotStream);
        // A level that failed a check is still added, perhaps only partly filled, so later tests
        // may report further failures for it.
        levels.push_back(level);
    }
    return levels;
}

TEST(ShippedLevelsTest, EachLoadsWithSensibleStatistics) {
    const std::vector<Shipped> levels = ReadShippedLevels();
    ASSERT_EQ(levels.size(), static_cast<size_t>(sampleLevels));
    for (const Shipped& level : levels) {
        const LevelHeader& h = level.header;
        const std::string what = "HomeMade." + std::to_string(level.slot);
        EXPECT_TRUE(std::filesystem::exists(dataDir + "/wset" + std::to_string(h.setNumber) + ".d3a"))
            << what << ": its set file";
        EXPECT_TRUE(TitleCharactersValid(h.title)) << what;
        // Minutes and seconds are judged together: a clock of 0:30 gives 30 and passes, 0:00
        // fails.
        EXPECT_GT(h.clockMinutes * 60 + h.clockSeconds, 0) << what;
        EXPECT_GE(h.releaseRate, 1) << what;
        EXPECT_LE(h.releaseRate, 99) << what;
        EXPECT_GT(h.numberToSave, 0) << what;
        EXPECT_LE(h.numberToSave, h.totalToRelease) << what;
        EXPECT_LE(h.view, 160) << what;
        int skills = 0;
        for (int8_t s : h.skillStock) {
            // The stock is taken as a signed byte, so a stored value of 200 would come out as -56
            // and fail here instead of adding to the sum.
            EXPECT_GE(s, 0) << what;
            skills += s;
        }
        EXPECT_GT(skills, 0) << what;
    }
}

TEST(ShippedLevelsTest, TogetherTheyUseEveryKindAreaAndSet) {
    const std::vector<Shipped> levels = ReadShippedLevels();
    std::set<int> kinds, areaTypes, sets;
    bool twoEntrances = false, inactiveExit = false;
    for (const Shipped& level : levels) {
        sets.insert(level.header.setNumber);
        // Counted afresh for each level, so two entrances must stand in the same level; one each
        // in two levels does not satisfy the test.
        int entrances = 0;
        for (const LevelItem& item : level.items) {
            if (item.type >= ITEM_AREA_FIRST && item.type <= ITEM_AREA_LAST) {
                areaTypes.insert(item.areaType);
            } else if (const ObjectKind* kind = ObjectOfItem(item)) {
                kinds.insert(kind->kind);
            }
            entrances += item.type == ITEM_ENTRANCE;
            inactiveExit = inactiveExit || (item.type == ITEM_EXIT && item.active == 0);
        }
        twoEntrances = twoEntrances || entrances >= 2;
    }
    // The sets are compared for equality, so a level that brings in a kind outside this list fails
    // the test just as a dropped kind does.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(areaTypes, (std::set<int>{AREA_STEEL, AREA_ONEWAY_LEFT, AREA_ONEWAY_RIGHT}));
    EXPECT_EQ(sets, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(twoEntrances);
    EXPECT_TRUE(inactiveExit);
}

TEST(ShippedLevelsTest, CreaturesLandAliveAndNeedSkillsToBeSaved) {
    for (const Shipped& level : ReadShippedLevels()) {
        const std::string what = "HomeMade." + std::to_string(level.slot);
        const std::vector<WalkTrace> traces = TraceEntrances(level.items, level.terrain);
        // This ends the whole test, so levels after one without an entrance are not traced.
        ASSERT_FALSE(traces.empty()) << what << ": no entrance point";
        for (const WalkTrace& t : traces) {
            const std::string trace = what + " entrance " + std::to_string(t.entrance) + ": " +
                                      DescribeWalk(t);
            EXPECT_GE(t.firstDrop, 1) << trace << " (released inside or on the ground)";
            // Landing is judged by the height of the first drop alone: 1 and 75 both pass, 0 and
            // 76 both fail.
            EXPECT_LE(t.firstDrop, 75) << trace;
            EXPECT_NE(t.end, WalkEnd::Saved) << trace << " (the level needs no skill)";
        }
    }
}

// ---- the render ---------------------------------------------------------------------

TEST(LevelRenderTest, ObjectsBehindOrInFrontOfTerrainAndOneWayTiles) {
    ScratchDir dir;
    if (!std::filesystem::exists(dataDir + "/sprites.fil")) {
        GTEST_SKIP() << "the graphics are not built";
    }
    // The rectangle's top is at y 80. The exit art, 34 rows from y 60, covers rows 60 to 93 and
    // the water art, 32 rows, covers 60 to 91, so both have a part in the open and a part across
    // the terrain.
    const std::string text = "title Render\nset 1\ntime 1:00\nrelease 1\nsave 1\nrate 1\n"
                             "entrance 500 20 1\n"
                             "exit 100 60\n"          // half sunk behind the terrain
                             "water 200 60 front\n"   // over the terrain
                             "oneway-left 400 90 430 100\n"
                             "texture " + art::TextureName(1, 0) + "\n"
                             "rect 0 80 600 159\n";
    // The text goes through parsing and encoding before it is rendered, while the expected terrain
    // below comes from the parsed design.
    const LevelDesign design = ParseLevelSource(text, "render.lvl");
    const Bytes record = EncodeLevelRecord(design, CATEGORY_HOMEMADE, 1);
    const plat::headless::Frame frame = RenderLevel(record, CATEGORY_HOMEMADE, 1, dataDir, "render.lvl");
    ASSERT_EQ(frame.width, levelFieldWidth * renderScale);
    ASSERT_GT(frame.height, levelFieldHeight * renderScale);
    auto shown = [&](int x, int y) {
        // Reads the top left pixel of the block that one field pixel becomes. This relies on the
        // field starting at the frame's first row, with the extra height below it.
        return frame.pixels[static_cast<size_t>(y * renderScale) * frame.width + x * renderScale];
    };
    // True on the one-pixel outline of a box, corners included. For 114, 85, 117, 93 the points
    // (114, 90) and (115, 85) are on it, (115, 90) is not.
    auto onEdge = [](int x, int y, int l, int t, int r, int b) {
        return (x == l || x == r) && y >= t && y <= b ? true : (y == t || y == b) && x >= l && x <= r;
    };

    // The same art drawn directly, as the reference for the picture. Where it is CLEAR, whatever
    // lies behind must show.
    art::Canvas exitArt(32, 34), waterArt(40, 32), tile(12, 14);
    ASSERT_TRUE(art::DrawFrame(80, 1, exitArt));
    ASSERT_TRUE(art::DrawFrame(84, 1, waterArt));
    ASSERT_TRUE(art::DrawFrame(ONEWAY_LEFT_FRAME, 1, tile));

    // These counts prove that both cases occurred; without them the loop could pass with no pixel
    // where art and terrain compete.
    int hidden = 0, visible = 0;
    for (int sy = 0; sy < exitArt.Height(); ++sy) {
        for (int sx = 0; sx < exitArt.Width(); ++sx) {
            const int x = 100 + sx, y = 60 + sy;
            // Pixels on the box outline are left out, as neither art nor terrain is expected
            // there.
            if (onEdge(x, y, 114, 85, 117, 93)) continue;
            const uint8_t terrain = TerrainAt(design.terrain, x, y);
            const uint8_t art = exitArt.Get(sx, sy);
            // Terrain wins over the art, and the art over the empty colour.
            const uint8_t want = terrain != emptyColour ? terrain : art != art::CLEAR ? art : emptyColour;
            EXPECT_EQ(shown(x, y), want) << "exit pixel " << sx << ", " << sy;
            hidden += terrain != emptyColour && art != art::CLEAR;
            visible += terrain == emptyColour && art != art::CLEAR;
        }
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(visible, 0);
    int overTerrain = 0;
    for (int sy = 0; sy < waterArt.Height(); ++sy) {
        for (int sx = 0; sx < waterArt.Width(); ++sx) {
            const int x = 200 + sx, y = 60 + sy;
            if (onEdge(x, y, 200, 65, 239, 99)) continue;
            const uint8_t art = waterArt.Get(sx, sy);
            // The reverse order of the exit: water art wins wherever it is not CLEAR, even over
            // terrain.
            const uint8_t want = art != art::CLEAR ? art : TerrainAt(design.terrain, x, y);
            EXPECT_EQ(shown(x, y), want) << "water pixel " << sx << ", " << sy;
            overTerrain += art != art::CLEAR && TerrainAt(design.terrain, x, y) != emptyColour;
        }
    }
    EXPECT_GT(overTerrain, 0);
    for (int y = 93; y < 100; ++y) {  // below the arrows on the top edge
        for (int x = 401; x < 430; ++x) {
            // The tile pattern is anchored to the field's origin, not to the area's corner: at
            // (401, 93) the tile pixel is (5, 9), not (1, 3).
            const uint8_t t = tile.Get(x % 12, y % 14);
            EXPECT_EQ(shown(x, y), t != art::CLEAR ? t : TerrainAt(design.terrain, x, y))
                << "one-way pixel " << x << ", " << y;
        }
    }
}

}  // namespace
