// Building the playing field from a level record: statistics, the map on
// the panel and minimap, objects, areas and entrance points, the terrain
// with its one-way texture, and the failures.

#include "levels/level_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <typeinfo>
#include <vector>

#include "creatures/creature_factory.h"
#include "creatures/trud_class.h"
#include "field_support.h"

namespace {

using content::LevelDesign;
using field_test::EmptyLevel;
using field_test::FieldTest;
using field_test::PixelOf;
using field_test::SetTerrain;
namespace hl = plat::headless;

// Fills in the type byte and the position and leaves the other fields at LevelItem's defaults, so
// a test sets entrance, active, kind, inFront or mirrored itself when it needs them.
LevelItem Item(int type, int x, int y) {
    LevelItem item;
    item.type = static_cast<uint8_t>(type);
    item.x = x;
    item.y = y;
    return item;
}

// The two type numbers are separate: typeByte goes into the item's type field, while areaType is
// what the loaded TriggerArea is expected to carry. Right and bottom belong to the area, as the
// texture test shows by expecting arrows at x 60 for a right edge of 60.
LevelItem AreaItem(int typeByte, int areaType, int left, int top, int right, int bottom) {
    LevelItem item;
    item.type = static_cast<uint8_t>(typeByte);
    item.areaType = static_cast<uint8_t>(areaType);
    item.left = left;
    item.top = top;
    item.right = right;
    item.bottom = bottom;
    return item;
}

// Captures a whole surface as one packed vector, so a single comparison covers the full image; the
// 960 by 160 field must yield exactly 153600 bytes.
std::vector<uint8_t> Pixels(plat::Surface* surface) { return hl::CaptureSurface(surface).pixels; }

using LevelLoaderTest = FieldTest;

TEST_F(LevelLoaderTest, StoresTheStatisticsAndResetsThePlayState) {
    LevelDesign design = EmptyLevel("Counting Sheep");
    design.setNumber = 2;
    design.minutes = 3;
    design.seconds = 7;
    design.release = 40;
    design.save = 21;
    design.rate = 77;
    for (int i = 0; i < 8; ++i) {
        design.skills[i] = i + 1;
    }
    // The view counts in steps of four pixels, so 50 must come out as a scrollX of 200.
    design.view = 50;
    // From here to the load, the play state is filled with values that differ from the expected
    // ones, so a reset the loader skipped would show up as a leftover 9, 33 or 123.
    releasedCount = 9;
    savedCount = 4;
    selectedButton = 7;
    panelDirtyFlags = 0;
    nextObjectSerial = nextAreaSerial = creatureSerial = 33;
    releaseController.releaseTimer = 123;

    // LoadDesign returns 1 for a loaded level; on failure the loader's own fatalMessage is printed
    // with the assertion.
    ASSERT_EQ(LoadDesign(design, 5), 1) << fatalMessage;
    EXPECT_EQ(setNumber, 2);
    EXPECT_STREQ(levelTitle, "Counting Sheep");
    EXPECT_EQ(clockMinutes, 3);
    EXPECT_EQ(clockSeconds, 7);
    EXPECT_EQ(totalToRelease, 40);
    EXPECT_EQ(numberToSave, 21);
    EXPECT_EQ(releaseRate, 77);
    // The one rate in the record sets both the current release rate and its lower limit.
    EXPECT_EQ(minReleaseRate, 77);
    EXPECT_EQ(releasedCount, 0);
    EXPECT_EQ(savedCount, 0);
    EXPECT_EQ(selectedButton, 0);
    EXPECT_EQ(panelDirtyFlags, PANEL_ALL);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(skillStock[i], i + 1);
    }
    EXPECT_EQ(scrollX, 200);
    EXPECT_EQ(nextObjectSerial, 1);
    EXPECT_EQ(nextAreaSerial, 1);
    EXPECT_EQ(creatureSerial, 1);
    EXPECT_EQ(releaseController.releaseTimer, 0);
    EXPECT_EQ(releaseController.entranceCount, 0);
    // Unused entrance points are marked with -1 in both coordinates, since 0 would be a real
    // position.
    for (const EntrancePoint& point : releaseController.entrance) {
        EXPECT_EQ(point.x, -1);
        EXPECT_EQ(point.y, -1);
    }
    // The field is the terrain: nothing but empty ground here.
    EXPECT_EQ(Pixels(fieldSurface), std::vector<uint8_t>(960 * 160, 6));
}

TEST_F(LevelLoaderTest, ViewIsKeptInsideTheField) {
    // Pairs of view byte and expected scrollX. 160 * 4 = 640 is the last value that fits; 161 * 4
    // = 644 is cut back to 640, which leaves 320 pixels of the 960 wide field to the right of the
    // scroll position.
    const int cases[][2] = {{0, 0}, {1, 4}, {160, 640}, {161, 640}, {255, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        content::Bytes record = Record(EmptyLevel("View"));
        record[25 + 4] = static_cast<uint8_t>(c[0]);   // the view byte, title of 4
        WriteRecord(1, record);
        ASSERT_EQ(Load(), 1) << fatalMessage;
        EXPECT_EQ(scrollX, c[1]);
    }
}

TEST_F(LevelLoaderTest, MapGoesToThePanelAndTheMinimap) {
    content::Bytes record = Record(EmptyLevel("Map"));
    // The title's length moves everything behind it: the three letters of "Map" put the map at
    // byte 34, just as the four letters of "View" put the view byte at 29 in the test above.
    // Changing a title here means changing the offset too.
    const size_t mapStart = 31 + 3;
    struct Case {
        int index;           // stored map byte
        int colour;
        int panelX, panelY;  // where it lands on the panel
    };
    // The map is four planes of 480 bytes, 20 rows of 24 bytes. A byte lands at x = 216 + 4 *
    // column + plane and y = 17 + row. For 1919 that is plane 3, row 19, column 23, so x = 216 +
    // 92 + 3 = 311 and y = 36.
    const Case cases[] = {
        {0, 200, 216, 17},           // plane 0, row 0, byte 0
        {480, 201, 217, 17},         // plane 1, row 0, byte 0
        {480 + 24 * 2 + 5, 202, 237, 19},   // plane 1, row 2, byte 5
        {1919, 203, 311, 36},        // plane 3, row 19, byte 23
    };
    for (const Case& c : cases) {
        record[mapStart + c.index] = static_cast<uint8_t>(c.colour);
    }
    WriteRecord(1, record);
    ASSERT_EQ(Load(), 1) << fatalMessage;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PixelOf(panelSurface, c.panelX, c.panelY), c.colour);
        EXPECT_EQ(PixelOf(panelDisplaySurface, c.panelX, c.panelY), c.colour);
        // The minimap starts at panel position (213, 16), three pixels left of and one above the
        // map, so panel pixel (216, 17) is minimap pixel (3, 1).
        EXPECT_EQ(PixelOf(minimapSurface, c.panelX - 213, c.panelY - 16), c.colour);
    }
    // The minimap is the panel's rectangle (213, 16)-(315, 38) with its frame.
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 102; ++x) {
            ASSERT_EQ(PixelOf(minimapSurface, x, y), PixelOf(panelSurface, 213 + x, 16 + y));
        }
    }
    // Outside the map the panel shows its picture, frame 71 drawn at (0, 0).
    const SpriteFrame& panel = spriteFrames[71];
    EXPECT_EQ(PixelOf(panelSurface, 5, 5), PixelOf(spriteSheet, panel.left + 5, panel.top + 5));
    // Both panel surfaces have to agree in full after a load, not just at the probed map pixels.
    EXPECT_EQ(Pixels(panelDisplaySurface), Pixels(panelSurface));
}

TEST_F(LevelLoaderTest, ItemsMakeObjectsAreasAndEntrancesInOrder) {
    LevelDesign design = EmptyLevel("Stuff");
    auto add = [&](LevelItem item) { design.items.push_back(item); };
    // The hatches are added in the order 2, 1, 5, so that the entrance number, and not the item
    // order, has to decide which slot a hatch fills.
    LevelItem hatch2 = Item(1, 100, 10);
    hatch2.entrance = 2;
    add(hatch2);
    LevelItem hatch1 = Item(1, 300, 12);
    hatch1.entrance = 1;
    hatch1.inFront = 1;
    add(hatch1);
    LevelItem hatch5 = Item(1, 500, 14);
    hatch5.entrance = 5;
    add(hatch5);
    LevelItem exit = Item(2, 400, 100);
    exit.active = 1;
    add(exit);
    // Without the active flag an exit still becomes an object but gets no trigger area.
    LevelItem dummyExit = Item(2, 450, 100);
    dummyExit.inFront = 1;
    add(dummyExit);
    LevelItem water = Item(3, 600, 110);
    water.inFront = 1;
    add(water);
    add(AreaItem(4, 6, 10, 20, 30, 40));
    add(AreaItem(6, 4, 50, 60, 70, 80));
    // The type byte stays 8 while kind runs from 7 to 9, which shows that kind picks the object.
    // Mirrored and inFront go to different kinds so that their flags can be told apart.
    for (int kind = 7; kind <= 9; ++kind) {
        LevelItem fire = Item(8, 100 + 50 * kind, 50);
        fire.kind = static_cast<uint8_t>(kind);
        fire.mirrored = kind == 8;
        fire.inFront = kind == 9;
        add(fire);
    }
    // Kind 10 belongs to a trap, so with type byte 7 the item must be dropped without failing the
    // load. It has no row in either expected table, and later serials do not skip a number for it.
    LevelItem badFire = Item(7, 1, 1);
    badFire.kind = 10;
    add(badFire);
    for (int kind = 10; kind <= 14; ++kind) {
        LevelItem trap = Item(12, 50 * kind, 90);
        trap.kind = static_cast<uint8_t>(kind);
        // A non-zero spare byte must leave no trace: the trap rows below still expect flags of 0.
        trap.spare = 9;
        add(trap);
    }
    // The opposite mismatch: type byte 10 with the fire kind 7 is dropped as well.
    LevelItem badTrap = Item(10, 1, 1);
    badTrap.kind = 7;
    add(badTrap);
    ASSERT_EQ(LoadDesign(design), 1) << fatalMessage;

    struct ObjectRow {
        int kind, x, y, first, last, flags;
        bool opening, trap;
    };
    // Rows follow the item order. The two plain areas and the two mismatched items make no object,
    // which leaves 14 of the 18 items.
    const ObjectRow objects[] = {
        {1, 100, 10, 72, 79, 0, true, false},
        {1, 300, 12, 72, 79, OBJECT_IN_FRONT, true, false},
        {1, 500, 14, 72, 79, 0, true, false},
        {2, 400, 100, 80, 83, OBJECT_ACTIVE, false, false},
        {2, 450, 100, 80, 83, OBJECT_IN_FRONT, false, false},
        {3, 600, 110, 84, 91, OBJECT_IN_FRONT, false, false},
        {7, 450, 50, 140, 143, 0, false, false},
        {8, 500, 50, 144, 151, OBJECT_MIRRORED, false, false},
        {9, 550, 50, 152, 157, OBJECT_IN_FRONT, false, false},
        {10, 500, 90, 92, 103, 0, false, true},
        {11, 550, 90, 104, 111, 0, false, true},
        {12, 600, 90, 112, 119, 0, false, true},
        {13, 650, 90, 120, 131, 0, false, true},
        {14, 700, 90, 132, 139, 0, false, true},
    };
    ASSERT_EQ(objectCount, static_cast<int>(std::size(objects)));
    for (int i = 0; i < objectCount; ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i);
        const ObjClass& o = *objectTable[i];
        const ObjectRow& e = objects[i];
        EXPECT_EQ(o.kind, e.kind);
        EXPECT_EQ(o.x, e.x);
        EXPECT_EQ(o.y, e.y);
        EXPECT_EQ(o.firstFrame, e.first);
        EXPECT_EQ(o.lastFrame, e.last);
        EXPECT_EQ(o.frame, e.first);
        EXPECT_EQ(o.flags, e.flags);
        EXPECT_EQ(o.serial, i + 1);
        EXPECT_EQ(o.timer, 0);
        // The size comes from the object's first frame, whose right and bottom edges are
        // exclusive, so the plain difference is the width or height.
        EXPECT_EQ(o.width, spriteFrames[e.first].right - spriteFrames[e.first].left);
        EXPECT_EQ(o.height, spriteFrames[e.first].bottom - spriteFrames[e.first].top);
        // The pointer form of dynamic_cast gives null on a mismatch, so this checks the created
        // class in both directions: hatches must be OpeningClass and the other objects must not.
        EXPECT_EQ(dynamic_cast<const OpeningClass*>(&o) != nullptr, e.opening);
        EXPECT_EQ(dynamic_cast<const TrapClass*>(&o) != nullptr, e.trap);
    }
    // The slot after the last object stays null, so a walk over the table can stop there.
    EXPECT_EQ(objectTable[objectCount], nullptr);

    // Columns are type, serial, objectIndex and the rectangle. An object's rectangle is its
    // position plus offsets fixed by its kind: the exit at (400, 100) gives 414, 125, 417, 133,
    // which is +14, +25, +17, +33. Areas have serials of their own, and a plain area carries
    // objectIndex 0, the same number as the first object's index.
    const TriggerArea areas[] = {
        {2, 1, 3, 414, 125, 417, 133},   // the active exit only
        {3, 2, 5, 600, 115, 639, 149},
        {6, 3, 0, 10, 20, 30, 40},       // the last byte decides the type
        {4, 4, 0, 50, 60, 70, 80},
        {7, 5, 6, 452, 52, 475, 61},
        {8, 6, 7, 502, 52, 545, 66},     // mirrored keeps the offsets
        {9, 7, 8, 551, 61, 572, 74},
        {10, 8, 9, 512, 127, 515, 129},
        {11, 9, 10, 558, 127, 561, 129},
        {12, 10, 11, 608, 127, 611, 129},
        {13, 11, 12, 656, 126, 660, 133},
        {14, 12, 13, 707, 100, 712, 103},
    };
    ASSERT_EQ(areaCount, static_cast<int>(std::size(areas)));
    for (int i = 0; i < areaCount; ++i) {
        SCOPED_TRACE(testing::Message() << "area " << i);
        const TriggerArea& a = *areaTable[i];
        const TriggerArea& e = areas[i];
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.serial, e.serial);
        EXPECT_EQ(a.objectIndex, e.objectIndex);
        EXPECT_EQ(a.left, e.left);
        EXPECT_EQ(a.top, e.top);
        EXPECT_EQ(a.right, e.right);
        EXPECT_EQ(a.bottom, e.bottom);
    }

    // Three hatches were loaded, but the one with entrance number 5 is not counted and fills no
    // slot. Entrance number n goes to slot n - 1, at the hatch's position plus (20, 8): hatch 1 at
    // (300, 12) gives (320, 20).
    EXPECT_EQ(releaseController.entranceCount, 2);
    EXPECT_EQ(releaseController.entrance[0].x, 320);
    EXPECT_EQ(releaseController.entrance[0].y, 20);
    EXPECT_EQ(releaseController.entrance[1].x, 120);
    EXPECT_EQ(releaseController.entrance[1].y, 18);
    EXPECT_EQ(releaseController.entrance[2].x, -1);
    // Objects are not drawn by the loader.
    EXPECT_EQ(Pixels(fieldSurface), Pixels(terrainSurface));
}

TEST_F(LevelLoaderTest, HundredItemsFillHalfOfEachTable) {
    LevelDesign design = EmptyLevel("Crowded");
    for (int i = 0; i < 100; ++i) {
        design.items.push_back(Item(3, 9 * i, 100));
    }
    ASSERT_EQ(LoadDesign(design), 1) << fatalMessage;
    EXPECT_EQ(objectCount, 100);
    EXPECT_EQ(areaCount, 100);
    // The index counts from 0 and the serial from 1, so the hundredth area has index 99 and serial
    // 100.
    EXPECT_EQ(areaTable[99]->objectIndex, 99);
    EXPECT_EQ(areaTable[99]->serial, 100);
}

TEST_F(LevelLoaderTest, SecondLoadLeavesNothingOfTheFirst) {
    LevelDesign first = EmptyLevel("First");
    // The first level gets ground, a hatch, water, a steel area and two creatures, so that each
    // kind of leftover could be noticed after the second load.
    SetTerrain(first, 0, 100, 959, 159, 20);
    LevelItem hatch = Item(1, 100, 10);
    hatch.entrance = 1;
    first.items = {hatch, Item(3, 300, 100), AreaItem(4, 4, 0, 0, 5, 5)};
    ASSERT_EQ(LoadDesign(first, 1), 1) << fatalMessage;
    MakeCreature(STATE_FALLER, 0, 0, CREATURE_FACES_RIGHT, 120, 18);
    MakeCreature(STATE_FALLER, 0, 0, CREATURE_FACES_RIGHT, 120, 18);
    ASSERT_EQ(creatureCount, 2);
    releaseController.nextEntrance = 1;
    releaseController.releaseTimer = 9999;

    LevelDesign second = EmptyLevel("Second");
    // An exit that is not active makes one object and no area, so the area table has to be emptied
    // by the reset and not merely overwritten.
    second.items = {Item(2, 700, 50)};
    ASSERT_EQ(LoadDesign(second, 2), 1) << fatalMessage;
    EXPECT_EQ(creatureCount, 0);
    EXPECT_EQ(creatureTable[0], nullptr);
    ASSERT_EQ(objectCount, 1);
    EXPECT_EQ(objectTable[0]->kind, 2);
    EXPECT_EQ(objectTable[0]->serial, 1);
    EXPECT_EQ(objectTable[1], nullptr);
    EXPECT_EQ(areaCount, 0);
    // The null first entry matters beside the zero count: old pointers must not stay in the table.
    EXPECT_EQ(areaTable[0], nullptr);
    EXPECT_EQ(creatureSerial, 1);
    EXPECT_EQ(releaseController.entranceCount, 0);
    EXPECT_EQ(releaseController.entrance[0].x, -1);
    EXPECT_EQ(releaseController.nextEntrance, 0);
    EXPECT_EQ(releaseController.releaseTimer, 0);
    EXPECT_STREQ(levelTitle, "Second");
    EXPECT_EQ(Pixels(terrainSurface), std::vector<uint8_t>(960 * 160, 6));
    EXPECT_EQ(Pixels(fieldSurface), std::vector<uint8_t>(960 * 160, 6));
}

TEST_F(LevelLoaderTest, OneWayTextureCoversOnlySolidTerrainAndIsSeamless) {
    LevelDesign design = EmptyLevel("Arrows");
    const uint8_t ground = 20;
    SetTerrain(design, 0, 100, 959, 159, ground);
    // Two left areas side by side over ground and open space; a right area
    // reaching outside the field.
    design.items = {AreaItem(4, AREA_ONE_WAY_LEFT, 5, 90, 28, 120),
                    AreaItem(5, AREA_ONE_WAY_LEFT, 29, 90, 60, 120),
                    AreaItem(6, AREA_ONE_WAY_RIGHT, 900, 140, 999, 999),
                    AreaItem(4, AREA_STEEL, 200, 100, 300, 159)};
    ASSERT_EQ(LoadDesign(design), 1) << fatalMessage;
    const hl::Frame sheet = hl::CaptureSurface(spriteSheet);
    const hl::Frame terrain = hl::CaptureSurface(terrainSurface);
    // The expected texture tile is 12 by 14 pixels and is anchored to the field's origin, not to
    // the area's corner. At x = 5 the tile's column 5 is expected, and at x = 29 column 29 % 12 =
    // 5 again.
    auto sheetAt = [&](int frame, int x, int y) {
        const SpriteFrame& f = spriteFrames[frame];
        return sheet.pixels[static_cast<size_t>(f.top + y % 14) * sheet.width + f.left + x % 12];
    };
    auto terrainAt = [&](int x, int y) { return terrain.pixels[static_cast<size_t>(y) * 960 + x]; };

    int textured = 0, kept = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 960; ++x) {
            const bool solid = y >= 100;
            int frame = 0;
            if (x >= 5 && x <= 60 && y >= 90 && y <= 120) {
                frame = 59;
            } else if (x >= 900 && y >= 140) {
                frame = 60;
            }
            uint8_t expected = solid ? ground : 6;
            // Open space inside an area, such as rows 90 to 99 of the left ones, keeps its 6. The
            // steel area gets no frame, so its ground must stay as it was.
            if (solid && frame != 0) {
                const uint8_t tile = sheetAt(frame, x, y);
                if (tile != 241) {
                    expected = tile;
                    ++textured;
                } else {
                    ++kept;
                }
            }
            ASSERT_EQ(terrainAt(x, y), expected) << x << "," << y;
        }
    }
    // Guards against an empty proof: if the tile had no transparent or no visible pixels, one of
    // the two branches above would never have been tested.
    EXPECT_GT(textured, 0);
    EXPECT_GT(kept, 0);   // the tile's transparent pixels leave the ground as it was
    // Across the border of the two left areas the pattern repeats every 12.
    for (int y = 100; y <= 120; ++y) {
        for (int x = 17; x <= 28; ++x) {
            ASSERT_EQ(terrainAt(x, y), terrainAt(x + 12, y)) << x << "," << y;
        }
    }
    // The field must be copied from the terrain after the texture is applied, or the arrows would
    // be missing here.
    EXPECT_EQ(Pixels(fieldSurface), terrain.pixels);
}

TEST_F(LevelLoaderTest, MissingLevelFileGivesZeroAndAnEmptyField) {
    LevelDesign design = EmptyLevel("Gone Soon");
    SetTerrain(design, 0, 100, 959, 159, 20);
    design.items = {Item(3, 300, 100)};
    // A full level is loaded first, so that the emptiness checked below must come from the second
    // call.
    ASSERT_EQ(LoadDesign(design, 1), 1) << fatalMessage;

    // A missing level gives 0 and sets no fatal message, unlike the -1 of the failures below, so a
    // caller can tell the two apart.
    EXPECT_EQ(Load(50), 0);   // no such slot here
    EXPECT_EQ(fatalMessage, "");
    EXPECT_EQ(objectCount, 0);
    EXPECT_EQ(areaCount, 0);
    EXPECT_EQ(Pixels(terrainSurface), std::vector<uint8_t>(960 * 160, 6));
    EXPECT_EQ(Pixels(fieldSurface), std::vector<uint8_t>(960 * 160, 6));
    // The panel picture is still drawn although there is no level to show.
    const SpriteFrame& panel = spriteFrames[71];
    EXPECT_EQ(PixelOf(panelDisplaySurface, 5, 5), PixelOf(spriteSheet, panel.left + 5, panel.top + 5));
}

TEST_F(LevelLoaderTest, MissingSetFileIsFatal) {
    LevelDesign design = EmptyLevel("No Set");
    design.setNumber = 3;
    // The remove call returns false instead of throwing when the file does not exist, so the test
    // does not depend on it being there.
    std::filesystem::remove("wset3.d3a");
    EXPECT_EQ(LoadDesign(design), -1);
    EXPECT_EQ(fatalMessage, "ERROR: Missing Set File");
}

TEST_F(LevelLoaderTest, PanelThatWillNotLockIsFatal) {
    // LoadSet's own locks come first; the map's lock is the next one.
    const int before = hl::CallCount("SurfaceLock");
    LoadSet();
    const int setLocks = hl::CallCount("SurfaceLock") - before;
    WriteRecord(1, Record(EmptyLevel("Locked")));
    hl::InjectFault("SurfaceLock", setLocks + 1, plat::DDERR_SURFACEBUSY);
    EXPECT_EQ(Load(), -1);
    EXPECT_EQ(fatalMessage, "This is bad, OK");
}

TEST_F(LevelLoaderTest, RecordCutShortIsFatalWithoutReadingPastIt) {
    LevelDesign design = EmptyLevel("Short");
    SetTerrain(design, 0, 100, 959, 159, 20);
    design.items = {Item(3, 300, 100)};
    content::Bytes record = Record(design);
    // The last 200 bytes are taken off the end of the record, so its earlier parts stay intact and
    // the failure has to be reported as missing pixel data.
    record.resize(record.size() - 200);
    WriteRecord(1, record);
    EXPECT_EQ(Load(), -1);
    EXPECT_EQ(fatalMessage, "ERROR: No Pixel Data");
}

}  // namespace
