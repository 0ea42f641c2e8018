/*
 * Turns one level record into the running state of the game. LoadLevel empties what the previous
 * level left, then reads the record from a single stream and uses each section as soon as it is
 * read: statistics go to globals, the map to the panel, items to objects and trigger areas, pixels
 * to the terrain. The set is loaded from inside the header read, through a hook, so the sprite
 * sheet is ready when one-way areas are textured at the end. A record that cannot be opened gives
 * 0, while a faulty one ends in FatalError.
 */
#include "levels/level_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "creatures/release_controller.h"
#include "levels/level_file.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/sprites.h"

namespace {

constexpr const char* msgMissingSet = "ERROR: Missing Set File";
constexpr const char* msgPanelLock = "This is bad, OK";
constexpr const char* msgTooMuchStuff = "Too Much Stuff";
constexpr const char* msgOutOfRam = "Out of RAM";

constexpr int panelPictureFrame = 71;
// The 96 x 20 map covers panel columns 216..311 and rows 17..36.
constexpr int mapLeft = 216;
constexpr int mapTop = 17;
// The furthest scroll leaves 320 of the 960 field columns to the right of it.
constexpr int32_t maxScrollX = 640;

constexpr int oneWayLeftTexture = 59;
constexpr int oneWayRightTexture = 60;
constexpr int textureWidth = 12;
constexpr int textureHeight = 14;
constexpr uint8_t transparentColour = 241;

// Closes its file however the scope is left, a fatal error included.
class FileCloser {
public:
    // Takes over the file, so nobody else may close it; nullptr is accepted.
    explicit FileCloser(std::FILE* file) : file_(file) {}
    ~FileCloser() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    // A copy would close the same file a second time.
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* file_;
};

// The hook of ReadLevelHeader. The global is set first because LoadSet takes its file name from
// it; the number has been checked to be 1..5, so it fits the int8_t.
void OnSetNumber(int number) {
    setNumber = static_cast<int8_t>(number);
    LoadSet();
}

void StoreStatistics(const LevelHeader& header) {
    // The copy length comes from the destination, so levelTitle must not be larger than the 40
    // bytes of the header's title. If it is smaller, the title is cut and the next line ends it.
    std::memcpy(levelTitle, header.title, sizeof(levelTitle));
    levelTitle[sizeof(levelTitle) - 1] = '\0';
    clockMinutes = header.clockMinutes;
    clockSeconds = header.clockSeconds;
    totalToRelease = header.totalToRelease;
    numberToSave = header.numberToSave;
    releaseRate = header.releaseRate;
    // The stored rate is both the starting rate and its lower limit.
    minReleaseRate = header.releaseRate;
    releasedCount = 0;
    savedCount = 0;
    std::memcpy(skillStock, header.skillStock, sizeof(skillStock));
    // A view byte above 160 would put the view past the field's right edge.
    scrollX = std::clamp(static_cast<int32_t>(header.view) * 4, int32_t{0}, maxScrollX);
}

// The map picture into the panel, then the panel display and the minimap.
void PlaceMap(const uint8_t (&map)[levelMapBytes]) {
    lockRecord.pixels = nullptr;
    if (plat::Failed(plat::SurfaceLock(panelSurface, &lockRecord, plat::DDLOCK_WAIT)) ||
        lockRecord.pixels == nullptr) {
        FatalError(msgPanelLock);
    }
    for (int index = 0; index < levelMapBytes; ++index) {
        int column = 0;
        int row = 0;
        // Index 505 is byte 25 of plane 1, so row 1 and column 4 * 1 + 1 = 5, which lands on panel
        // pixel (221, 18).
        LevelMapPosition(index, &column, &row);
        const int x = mapLeft + column;
        const int y = mapTop + row;
        if (x < lockRecord.width && y < lockRecord.height) {
            lockRecord.pixels[static_cast<size_t>(y) * lockRecord.pitch + x] = map[index];
        }
    }
    // The lock is released before the panel is copied and blitted, since both need the surface
    // unlocked.
    plat::SurfaceUnlock(panelSurface);
    CopySurface(5);
    blitRect = minimapFrameRect;
    plat::SurfaceBlt(minimapSurface, nullptr, panelSurface, &blitRect, plat::DDBLT_WAIT, nullptr);
}

// The table's capacity is not tested here; MakeObject does that before it constructs anything.
void AppendObject(ObjClass* object) {
    if (object == nullptr) {
        FatalError(msgOutOfRam);
    }
    objectTable[objectCount++] = object;
}

template <class Kind>
void MakeObject(int kind, int x, int y, int firstFrame, int lastFrame, int flags) {
    if (objectCount >= objectTableSize) {
        FatalError(msgTooMuchStuff);
    }
    // The nothrow form gives nullptr when memory runs out, which AppendObject reports, instead of
    // throwing.
    AppendObject(new (std::nothrow) Kind(kind, x, y, firstFrame, lastFrame, flags));
}

// The limit is tested before the area is made, so a full table allocates nothing.
void MakeArea(int type, int objectIndex, int left, int top, int right, int bottom) {
    if (areaCount >= areaTableSize) {
        FatalError(msgTooMuchStuff);
    }
    TriggerArea* area = MakeTriggerArea(type, objectIndex, left, top, right, bottom);
    if (area == nullptr) {
        FatalError(msgOutOfRam);
    }
    areaTable[areaCount++] = area;
}

// An area of the object just appended, offset from its corner (x, y).
void MakeObjectArea(int type, int x, int y, int left, int top, int right, int bottom) {
    // The area is tied to the last table entry, so this must directly follow the MakeObject call
    // of its object.
    MakeArea(type, objectCount - 1, x + left, y + top, x + right, y + bottom);
}

// The rectangle is the trigger area relative to the object's corner, with inclusive edges.
struct FireKind {
    int firstFrame, lastFrame;
    int left, top, right, bottom;
};
// Indexed by kind - 7.
constexpr FireKind fireKinds[3] = {
    {140, 143, 2, 2, 25, 11},
    {144, 151, 2, 2, 45, 16},
    {152, 157, 1, 11, 22, 24},
};

struct TrapKind {
    int firstFrame, lastFrame;
    int left, top, right, bottom;
};
// Indexed by kind - 10, so kind 12 takes frames 112..119.
constexpr TrapKind trapKinds[5] = {
    {92, 103, 12, 37, 15, 39},
    {104, 111, 8, 37, 11, 39},
    {112, 119, 8, 37, 11, 39},
    {120, 131, 6, 36, 10, 43},
    {132, 139, 7, 10, 12, 13},
};

int FrontFlag(uint8_t inFront) { return inFront != 0 ? OBJECT_IN_FRONT : 0; }

// What one item of the record makes: its object, its area, its entrance point.
void BuildItem(const LevelItem& item) {
    const int x = item.x;
    const int y = item.y;
    switch (item.type) {
    case ITEM_ENTRANCE:
        MakeObject<OpeningClass>(ITEM_ENTRANCE, x, y, 72, 79, FrontFlag(item.inFront));
        // Any other number still makes the object but sets no point. An entrance at (300, 40) sets
        // its point to (320, 48).
        if (item.entrance >= 1 && item.entrance <= 4) {
            releaseController.SetEntrance(item.entrance, x + 20, y + 8);
        }
        break;
    case ITEM_EXIT:
        MakeObject<ObjClass>(ITEM_EXIT, x, y, 80, 83,
                             FrontFlag(item.inFront) | (item.active != 0 ? OBJECT_ACTIVE : 0));
        // An inactive exit has its object but no trigger area.
        if (item.active != 0) {
            MakeObjectArea(AREA_EXIT, x, y, 14, 25, 17, 33);
        }
        break;
    case ITEM_WATER:
        MakeObject<ObjClass>(ITEM_WATER, x, y, 84, 91, FrontFlag(item.inFront));
        MakeObjectArea(AREA_WATER, x, y, 0, 5, 39, 39);
        break;
    case 4:
    case 5:
    case 6:
        // The corners are field positions as stored, not offsets, and areaType rather than the
        // item's type becomes the type of the area. No object belongs to it.
        MakeArea(item.areaType, 0, item.left, item.top, item.right, item.bottom);
        break;
    case 7:
    case 8:
    case 9:
        // The reader does not check the kind, and it indexes a table of three, so another kind
        // makes nothing. Kind 8 at (100, 50) takes frames 144..151 and the area (102, 52) to (145,
        // 66).
        if (item.kind >= ITEM_FIRE_FIRST && item.kind <= ITEM_FIRE_LAST) {
            const FireKind& fire = fireKinds[item.kind - ITEM_FIRE_FIRST];
            MakeObject<ObjClass>(item.kind, x, y, fire.firstFrame, fire.lastFrame,
                                 FrontFlag(item.inFront) | (item.mirrored != 0 ? OBJECT_MIRRORED : 0));
            MakeObjectArea(item.kind, x, y, fire.left, fire.top, fire.right, fire.bottom);
        }
        break;
    // The reader admits only types 1..14, so 10..14 arrive here. The kind is tested for the same
    // reason as above.
    default:
        if (item.kind >= ITEM_TRAP_FIRST && item.kind <= ITEM_TRAP_LAST) {
            const TrapKind& trap = trapKinds[item.kind - ITEM_TRAP_FIRST];
            MakeObject<TrapClass>(item.kind, x, y, trap.firstFrame, trap.lastFrame, 0);
            MakeObjectArea(item.kind, x, y, trap.left, trap.top, trap.right, trap.bottom);
        }
        break;
    }
}

// Paints the one-way texture over the solid terrain of every one-way area.
// The tile is aligned to the field, so neighbouring areas meet seamlessly.
void TextureOneWayAreas() {
    for (int a = 0; a < areaCount; ++a) {
        const TriggerArea& area = *areaTable[a];
        if (area.type != AREA_ONE_WAY_LEFT && area.type != AREA_ONE_WAY_RIGHT) {
            continue;
        }
        const SpriteFrame& tile =
            spriteFrames[area.type == AREA_ONE_WAY_LEFT ? oneWayLeftTexture : oneWayRightTexture];

        // A failed lock here is not fatal: the area keeps its plain terrain and the loop goes on.
        lockRecord.pixels = nullptr;
        if (plat::Failed(plat::SurfaceLock(terrainSurface, &lockRecord, plat::DDLOCK_WAIT)) ||
            lockRecord.pixels == nullptr) {
            continue;
        }
        // Two surfaces are locked at once, so the terrain's description is copied out of the
        // shared record and the sheet gets its own.
        const plat::SurfaceDesc terrain = lockRecord;
        plat::SurfaceDesc sheet{};
        if (plat::Failed(plat::SurfaceLock(spriteSheet, &sheet, plat::DDLOCK_WAIT)) ||
            sheet.pixels == nullptr) {
            // The terrain is already locked at this point and must not stay so for the next round.
            plat::SurfaceUnlock(terrainSurface);
            continue;
        }

        // Corners are inclusive, hence the - 1 in the limits: columns 950..970 become 950..959. An
        // area wholly outside ends up with right below left or bottom below top, and nothing is
        // painted.
        const int left = std::max(area.left, 0);
        const int top = std::max(area.top, 0);
        const int right = std::min({area.right, levelFieldWidth - 1, terrain.width - 1});
        const int bottom = std::min({area.bottom, levelFieldHeight - 1, terrain.height - 1});
        for (int y = top; y <= bottom; ++y) {
            uint8_t* row = terrain.pixels + static_cast<size_t>(y) * terrain.pitch;
            // The tile row depends on the field row alone: y = 30 takes tile row 2, wherever the
            // area starts. top is never negative, so neither is the remainder.
            const int sheetY = tile.top + y % textureHeight;
            if (sheetY < 0 || sheetY >= sheet.height) {
                continue;
            }
            const uint8_t* sheetRow = sheet.pixels + static_cast<size_t>(sheetY) * sheet.pitch;
            for (int x = left; x <= right; ++x) {
                // Empty pixels stay empty, so the texture adds no ground.
                if (row[x] == emptyColour) {
                    continue;
                }
                const int sheetX = tile.left + x % textureWidth;
                if (sheetX < 0 || sheetX >= sheet.width) {
                    continue;
                }
                const uint8_t colour = sheetRow[sheetX];
                if (colour != transparentColour) {
                    row[x] = colour;
                }
            }
        }
        plat::SurfaceUnlock(spriteSheet);
        plat::SurfaceUnlock(terrainSurface);
    }
}

}  // namespace

// Works from the global setNumber, so that must be set before the call; set 3 opens "wset3.d3a".
void LoadSet() {
    char name[32];
    std::snprintf(name, sizeof(name), "wset%d.d3a", static_cast<int>(setNumber));
    std::FILE* stream = std::fopen(name, "rb");
    if (stream == nullptr) {
        FatalError(msgMissingSet);
    }
    // Made after the null test and before the first read, so it also covers a failure while the
    // picture is read.
    FileCloser closer(stream);
    OpenD3a(stream, 1);
    ReadD3aPicture(stream, spriteSheet, 0, 0);
}

int LoadLevel() {
    // This comes before the items are read, because BuildItem gives its entrance points to the
    // same controller.
    releaseController.Reset();
    nextObjectSerial = 1;
    nextAreaSerial = 1;
    creatureSerial = 1;
    panelDirtyFlags = PANEL_ALL;
    selectedButton = 0;
    // Items are appended to these tables, so they are emptied first.
    EmptyLevelTables();

    ClearSurface(3);
    ClearSurface(5);
    ClearSurface(4);
    ClearSurface(6);
    // The panel picture goes down before PlaceMap writes the map over part of it.
    BlitSprite(panelPictureFrame, panelSurface, 0, 0, 0);
    CopySurface(5);

    std::FILE* stream = OpenLevelRecord(currentCategory, currentLevel);
    if (stream == nullptr) {
        // By now the tables are empty and the surfaces cleared, so the previous level is gone even
        // though no new one was loaded.
        return 0;
    }
    {
        // The inner block closes the file as soon as the record has been read, before the last
        // copy below.
        FileCloser closer(stream);

        LevelHeader header{};
        ReadLevelHeader(stream, currentCategory, currentLevel, OnSetNumber, &header);
        StoreStatistics(header);

        ReadLevelMapSize(stream);
        uint8_t map[levelMapBytes];
        ReadLevelMapPicture(stream, map);
        PlaceMap(map);

        const int items = ReadLevelItemCount(stream);
        for (int i = 0; i < items; ++i) {
            LevelItem item;
            ReadLevelItem(stream, &item);
            // Each item is built before the next is read, so table order follows record order, and
            // a bad item is found after the earlier ones exist.
            BuildItem(item);
        }

        ReadLevelPixelMarker(stream);
        ReadLevelTerrain(stream, terrainSurface);
        // This needs the finished area table and the decoded pixels, because it paints only where
        // terrain is present.
        TextureOneWayAreas();
    }

    // The copy waits until the terrain and its texture are both complete.
    CopySurface(3);
    return 1;
}
