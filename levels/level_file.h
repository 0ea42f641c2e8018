// Level records: where each level lies in its file, and a reader that takes
// a record apart section by section in record order.
//
// A record is: "<L>", version, "<1>", category, level, set number, title
// length n, n + 1 title bytes, the statistics, "<2>", map size 24 x 20, the
// 1920 map bytes, "<3>", item count, the items, "<4>", the pixel data.
//
// The loader calls the readers in that order on one stream:
//   ReadLevelHeader -> ReadLevelMapSize -> ReadLevelMapPicture ->
//   ReadLevelItemCount -> ReadLevelItem (count times) ->
//   ReadLevelPixelMarker -> DecodeLevelPixels or ReadLevelTerrain.
// Every check is made right after its bytes are read; a failed check goes
// to FatalError with its message and nothing further is read. The checks,
// in record order:
//    1 "<L>"                      "ERROR: Invalid Level File (Header)"
//    2 version 1                  "ERROR: Incorrect Version (must be v1.00)"
//    3 "<1>"                      "ERROR: Invalid Level File (Stats)"
//    4 category being loaded      "ERROR: Invalid Level File (Category)"
//    5 level being loaded         "ERROR: Invalid Level File (Level)" (not in category 0)
//    6 set number 1..5            "ERROR: Invalid Set Number"
//    7 the set file opens         "ERROR: Missing Set File" (the loader's set hook)
//    8 title length 1..36         "ERROR: Invalid Level File (Chars)"
//    9 "<2>"                      "ERROR: Invalid Level File (Map)"
//   10 map size 24 x 20           "ERROR: Invalid Map Size"
//   11 "<3>"                      "ERROR: No Item List"
//   12 item count at most 100     "ERROR: Too Many Items"
//   13 each item type 1..14       "ERROR: Invalid Item List"
//   14 "<4>"                      "ERROR: No Pixel Data"
//
// A record that ends early (end of file inside a section) is never read
// past its end. It is fatal with the message of the section that was cut
// short:
//   "<L>" and the version              "ERROR: Invalid Level File (Header)"
//   "<1>", category, level, set number "ERROR: Invalid Level File (Stats)"
//   title length and title bytes       "ERROR: Invalid Level File (Chars)"
//   time limit .. view byte            "ERROR: Invalid Level File (Stats)"
//   "<2>", map size, map picture       "ERROR: Invalid Level File (Map)"
//   "<3>", item count                  "ERROR: No Item List"
//   any byte of an item                "ERROR: Invalid Item List"
//   "<4>" and the pixel data           "ERROR: No Pixel Data"
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/display.h"

// ---- files and offsets ----------------------------------------------------------

// Categories as stored in a record's category byte.
constexpr int CATEGORY_HOMEMADE = 0;
constexpr int CATEGORY_FUN = 1;
constexpr int CATEGORY_TRICKY = 2;
constexpr int CATEGORY_TAXING = 3;
constexpr int CATEGORY_MAYHEM = 4;

constexpr int levelsPerBuiltInFile = 30;
constexpr int homeMadeSlots = 96;
constexpr int32_t noLevelOffset = 9999999;

// Byte offset of a built-in level's record in its file: category 1..4 and
// level 1..30; any other pair gives 9999999.
int32_t LevelOffset(int category, int level);

// The level file of a category: "Fun.bin", "Tricky.bin", "Taxing.bin",
// "Mayhem.bin", or for category 0 "HomeMade.%d" with the slot number. An
// unknown category gives an empty name. The name is cut to fit `size`.
void LevelFileName(int category, int level, char* name, std::size_t size);

// Opens a level's file for binary reading and, for a built-in category,
// seeks to the level's record. nullptr when the file does not open or the
// seek fails, which includes a file that ends at or before the record's
// offset (not an error: the caller goes back to the menu).
std::FILE* OpenLevelRecord(int category, int level);

// ---- header and statistics (checks 1 to 8) -----------------------------------------

constexpr int levelTitleMax = 36;

struct LevelHeader {
    uint8_t category;
    uint8_t level;
    uint8_t setNumber;        // 1..5
    uint8_t titleLength;      // 1..36
    char title[40];           // the n + 1 title bytes as stored, zero-filled behind
    int8_t clockMinutes;
    int8_t clockSeconds;
    int8_t totalToRelease;
    int8_t numberToSave;
    int8_t releaseRate;       // also the minimum release rate
    int8_t skillStock[8];     // Climber, Floater, Exploder, Blocker, Builder, Basher, Miner, Digger
    uint8_t view;             // scroll x at the start = view * 4
};

// Called right after the set number has been checked (check 6), before the
// title length is read; the loader opens the set file there (check 7,
// "ERROR: Missing Set File").
using LevelSetHook = void (*)(int setNumber);

// Reads "<L>" .. the view byte. `category` and `level` are those being
// loaded; the level byte is not checked for category 0. `onSet` may be
// nullptr.
void ReadLevelHeader(std::FILE* stream, int category, int level, LevelSetHook onSet,
                     LevelHeader* header);

// ---- map (checks 9 and 10) -----------------------------------------------------------

constexpr int levelMapWidth = 96;    // map pixels
constexpr int levelMapHeight = 20;
constexpr int levelMapBytes = 1920;

// Reads "<2>" and the map size, which must be 24 x 20.
void ReadLevelMapSize(std::FILE* stream);

// Reads the 1920 map bytes in stored order (four planes of 20 rows of 24).
void ReadLevelMapPicture(std::FILE* stream, uint8_t map[levelMapBytes]);

// Where stored map byte `index` (0..1919) belongs in the 96 x 20 map:
// byte i of row r of plane p is map pixel (4 i + p, r).
inline void LevelMapPosition(int index, int* column, int* row) {
    const int plane = index / 480;
    const int inPlane = index % 480;
    *row = inPlane / 24;
    *column = 4 * (inPlane % 24) + plane;
}

// ---- items (checks 11 to 13) -------------------------------------------------------------

constexpr int levelItemMax = 100;

// Item type bytes.
constexpr int ITEM_ENTRANCE = 1;
constexpr int ITEM_EXIT = 2;
constexpr int ITEM_WATER = 3;
constexpr int ITEM_AREA_FIRST = 4;   // 4..6: a trigger area without an object
constexpr int ITEM_AREA_LAST = 6;
constexpr int ITEM_FIRE_FIRST = 7;   // 7..9
constexpr int ITEM_FIRE_LAST = 9;
constexpr int ITEM_TRAP_FIRST = 10;  // 10..14
constexpr int ITEM_TRAP_LAST = 14;

// One item as stored. Only the fields of its type are read; the others
// are 0. Three-digit numbers are 100 h + 10 t + u, digits not checked.
// Flag bytes are kept as stored; they count as set when not 0.
struct LevelItem {
    uint8_t type = 0;                   // 1..14
    int32_t x = 0, y = 0;               // types 1..3 and 7..14: top-left of the sprite
    int32_t left = 0, top = 0;          // types 4..6: inclusive corners
    int32_t right = 0, bottom = 0;
    uint8_t areaType = 0;               // types 4..6: the area's type
    uint8_t entrance = 0;               // type 1: entrance number (1..4 sets a point)
    uint8_t active = 0;                 // type 2
    uint8_t inFront = 0;                // types 1, 2, 3, 7..9
    uint8_t kind = 0;                   // types 7..14: object kind (the seventh byte)
    uint8_t mirrored = 0;               // types 7..9
    uint8_t spare = 0;                  // types 10..14: read and ignored
};

// Reads "<3>" and the item count (at most 100); returns the count.
int ReadLevelItemCount(std::FILE* stream);

// Reads one item: its type byte (1..14) and the bytes of its type.
void ReadLevelItem(std::FILE* stream, LevelItem* item);

// ---- pixel data (check 14) -------------------------------------------------------------

constexpr int levelFieldWidth = 960;
constexpr int levelFieldHeight = 160;
constexpr uint8_t emptyColour = 6;

// Reads "<4>".
void ReadLevelPixelMarker(std::FILE* stream);

// Decodes the 960 columns of pixel data into a 960 x 160 image whose row r
// starts at pixels + r * pitch. A colour byte 0 is stored as 6. Only the
// rows a column covers are written: the caller fills the image with 6
// first, so the rows no column reaches stay empty. Writes past row 159 are
// dropped. Returns 1 when all 960 columns were read, 0 when the data ended
// first (what was decoded stays). Reads nothing after column 959.
int DecodeLevelPixels(std::FILE* stream, uint8_t* pixels, int32_t pitch);

// Locks the terrain surface through the lock record, decodes the pixel data
// into it and unlocks it. Data that ends early is fatal ("ERROR: No Pixel
// Data", after the unlock); a surface that cannot be locked is fatal ("This
// is bad, OK"). Does not fill the surface with 6 first.
void ReadLevelTerrain(std::FILE* stream, plat::Surface* terrain);

// ---- slot info ------------------------------------------------------------------------------

// What the level-choice screen shows of a level.
struct LevelSlotInfo {
    char title[40];           // as in LevelHeader
    uint8_t map[levelMapBytes];  // stored order, see LevelMapPosition
};

// Reads the header, the title and the map of level `slot` of `category`
// for the level-choice screen, with that screen's checks: the first 11
// bytes ("<L>", version 1, "<1>", the category, the level byte equal to
// `slot` in every category, title length 1..36) or the title failing or
// ending early give "%d:Invalid Level File" with the slot; the map marker
// "<2>" missing, or the record ending before the end of the map, give
// "ERROR: Invalid File (map section)". The set number and the map size are
// not checked.
void ReadLevelSlotInfo(std::FILE* stream, int category, int slot, LevelSlotInfo* info);
