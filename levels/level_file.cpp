// Level records: offsets of the built-in levels, file names, and the
// section readers. Every byte is read with getc and checked for the end of
// the file, so no reader goes past the end or waits for a terminator that
// never comes.

#include "levels/level_file.h"

#include <cstring>

#include "shell/display.h"
#include "shell/fatal_error.h"

namespace {

// Record offsets of levels 1..30 in "Fun.bin", "Tricky.bin", "Taxing.bin"
// and "Mayhem.bin". They belong to the shipped files: a rebuilt file needs
// its own table.
constexpr int32_t levelOffsets[4][levelsPerBuiltInFile] = {
    {0,       42612,   85093,   105473,  172098,  222440,  273325,  309263,
     373873,  419736,  507956,  561941,  609513,  649318,  698941,  771778,
     807791,  861167,  917149,  922467,  953450,  1000103, 1049557, 1088839,
     1121580, 1151108, 1184807, 1235526, 1291155, 1323158},
    {0,       56729,   70236,   121852,  171241,  212512,  259782,  304706,
     336401,  395486,  413210,  459726,  513223,  544377,  597274,  641184,
     662535,  694698,  712657,  776159,  802833,  862549,  896630,  934744,
     997337,  1038502, 1068474, 1093435, 1133846, 1162135},
    {0,       60719,   91737,   134425,  161980,  183336,  217186,  249799,
     286130,  330053,  367274,  396143,  451059,  476520,  514356,  546956,
     603682,  635300,  650568,  685225,  717033,  740726,  793652,  817988,
     850889,  899720,  921430,  964144,  1009722, 1032652},
    {0,       33047,   66596,   98769,   127445,  170060,  204161,  239805,
     296592,  334534,  363398,  430696,  499610,  569102,  601438,  668293,
     724526,  760272,  811108,  854008,  885127,  924413,  970379,  1013728,
     1038598, 1081453, 1146802, 1205458, 1235277, 1271442},
};

// Indexed by category - 1, in the same order as the rows of levelOffsets. Category 0 has no entry,
// because its names are made from the slot number.
const char* const builtInFileNames[4] = {"Fun.bin", "Tricky.bin", "Taxing.bin", "Mayhem.bin"};

// Messages of the checks, and of a section that ends early.
const char* const msgHeader = "ERROR: Invalid Level File (Header)";
const char* const msgVersion = "ERROR: Incorrect Version (must be v1.00)";
const char* const msgStats = "ERROR: Invalid Level File (Stats)";
const char* const msgCategory = "ERROR: Invalid Level File (Category)";
const char* const msgLevel = "ERROR: Invalid Level File (Level)";
const char* const msgSetNumber = "ERROR: Invalid Set Number";
const char* const msgChars = "ERROR: Invalid Level File (Chars)";
const char* const msgMap = "ERROR: Invalid Level File (Map)";
const char* const msgMapSize = "ERROR: Invalid Map Size";
const char* const msgNoItemList = "ERROR: No Item List";
const char* const msgTooManyItems = "ERROR: Too Many Items";
const char* const msgItemList = "ERROR: Invalid Item List";
const char* const msgNoPixelData = "ERROR: No Pixel Data";
const char* const msgSurface = "This is bad, OK";
const char* const msgSlotMap = "ERROR: Invalid File (map section)";

// One byte; the end of the file is fatal with the message of the section.
uint8_t ReadByte(std::FILE* stream, const char* message) {
    // The result stays an int until the test: EOF is negative, while a stored byte 255 is valid
    // data. Narrowing first would make the two alike.
    int c = std::getc(stream);
    if (c == EOF) {
        // No return follows a FatalError call in these readers; they count on it not coming back.
        // Otherwise EOF would go on below as the byte 255.
        FatalError(message);
    }
    return static_cast<uint8_t>(c);
}

// Reads three bytes and compares them with the marker, one by one.
bool ReadMarker(std::FILE* stream, const char* marker, const char* message) {
    // All three bytes are taken before any is compared, so a wrong marker still moves the stream
    // by three.
    uint8_t read[3];
    for (uint8_t& b : read) {
        b = ReadByte(stream, message);
    }
    return read[0] == static_cast<uint8_t>(marker[0]) &&
           read[1] == static_cast<uint8_t>(marker[1]) &&
           read[2] == static_cast<uint8_t>(marker[2]);
}

// A wrong marker and a file that ends inside it give the same message.
void ExpectMarker(std::FILE* stream, const char* marker, const char* message) {
    if (!ReadMarker(stream, marker, message)) {
        FatalError(message);
    }
}

// The three bytes are plain values, not characters: 1, 2, 5 give 125, while the text "125" (49,
// 50, 53) would give 5453. The largest result is 255 * 111 = 28305. Each byte has its own
// statement because the order of calls inside one expression is not fixed, and the digits could
// swap places.
int32_t ReadThreeDigits(std::FILE* stream, const char* message) {
    int32_t h = ReadByte(stream, message);
    int32_t t = ReadByte(stream, message);
    int32_t u = ReadByte(stream, message);
    return 100 * h + 10 * t + u;
}

// Reads the n + 1 title bytes into a zero-filled 40-byte buffer, so the
// title is a terminated string even when its stored end byte is not zero.
void ReadTitle(std::FILE* stream, int length, char (&title)[40], const char* message) {
    // The length must be at most 38 for a zero to remain behind the title. Both callers cap it at
    // 36, so at most bytes 0..36 are written and 37..39 stay zero.
    std::memset(title, 0, sizeof(title));
    for (int i = 0; i < length + 1; ++i) {
        title[i] = static_cast<char>(ReadByte(stream, message));
    }
}

}  // namespace

// ---- files and offsets ----------------------------------------------------------

int32_t LevelOffset(int category, int level) {
    // Both numbers count from 1 and the table from 0, so category 1, level 2 reads
    // levelOffsets[0][1], which is 42612.
    if (category < CATEGORY_FUN || category > CATEGORY_MAYHEM || level < 1 ||
        level > levelsPerBuiltInFile) {
        return noLevelOffset;
    }
    return levelOffsets[category - 1][level - 1];
}

void LevelFileName(int category, int level, char* name, std::size_t size) {
    // With no room at all, even the terminator of the empty name below would be written outside
    // the buffer.
    if (size == 0) {
        return;
    }
    if (category == CATEGORY_HOMEMADE) {
        std::snprintf(name, size, "HomeMade.%d", level);
    } else if (category >= CATEGORY_FUN && category <= CATEGORY_MAYHEM) {
        std::snprintf(name, size, "%s", builtInFileNames[category - 1]);
    } else {
        // OpenLevelRecord recognises an unknown category by this empty name.
        name[0] = '\0';
    }
}

std::FILE* OpenLevelRecord(int category, int level) {
    // The longest name is "HomeMade." with an 11-character int and the terminator, 21 bytes, so no
    // name is cut here.
    char name[32];
    LevelFileName(category, level, name, sizeof(name));
    if (name[0] == '\0') {
        return nullptr;
    }
    std::FILE* stream = std::fopen(name, "rb");
    if (stream == nullptr) {
        return nullptr;
    }
    // A home-made level has a file to itself and its record starts at byte 0, where the newly
    // opened stream already stands.
    if (category != CATEGORY_HOMEMADE) {
        // A seek past the end succeeds on its own; a file too short to hold
        // the record counts as a failed seek too.
        const long offset = LevelOffset(category, level);
        // The order matters: going to the end makes ftell give the file size, and the last seek
        // then sets the start of the record. The size must exceed the offset, so even the record
        // at offset 0 needs one byte. A failed ftell gives -1 and fails the comparison as well. An
        // unlisted level gets offset 9999999, which a shorter file cannot satisfy.
        const bool found = std::fseek(stream, 0, SEEK_END) == 0 &&
                           std::ftell(stream) > offset &&
                           std::fseek(stream, offset, SEEK_SET) == 0;
        if (!found) {
            std::fclose(stream);
            return nullptr;
        }
    }
    // The caller owns the stream and has to close it.
    return stream;
}

// ---- header and statistics --------------------------------------------------------

void ReadLevelHeader(std::FILE* stream, int category, int level, LevelSetHook onSet,
                     LevelHeader* header) {
    *header = LevelHeader{};

    ExpectMarker(stream, "<L>", msgHeader);                             // 1
    // The version is the byte value 1, not the character '1'.
    if (ReadByte(stream, msgHeader) != 1) {                             // 2
        FatalError(msgVersion);
    }
    ExpectMarker(stream, "<1>", msgStats);                              // 3
    header->category = ReadByte(stream, msgStats);
    if (header->category != category) {                                 // 4
        FatalError(msgCategory);
    }
    header->level = ReadByte(stream, msgStats);
    // A home-made record may carry a level number other than its slot; the header keeps the stored
    // one.
    if (category != CATEGORY_HOMEMADE && header->level != level) {      // 5
        FatalError(msgLevel);
    }
    header->setNumber = ReadByte(stream, msgStats);
    // The range is checked before the hook runs, because the hook picks the set file by this
    // number.
    if (header->setNumber < 1 || header->setNumber > 5) {               // 6
        FatalError(msgSetNumber);
    }
    // The stream stands at the title length byte while the hook runs, so the hook must leave this
    // stream alone.
    if (onSet != nullptr) {                                             // 7
        onSet(header->setNumber);
    }
    header->titleLength = ReadByte(stream, msgChars);
    // This limit also keeps ReadTitle inside the 40-byte title.
    if (header->titleLength < 1 || header->titleLength > levelTitleMax) {  // 8
        FatalError(msgChars);
    }
    ReadTitle(stream, header->titleLength, header->title, msgChars);

    // From here 14 bytes follow without a marker or a range check: two for the clock, three for
    // the release figures, eight skill stocks and the view. The signed fields turn a stored 200
    // into -56.
    header->clockMinutes = static_cast<int8_t>(ReadByte(stream, msgStats));
    header->clockSeconds = static_cast<int8_t>(ReadByte(stream, msgStats));
    header->totalToRelease = static_cast<int8_t>(ReadByte(stream, msgStats));
    header->numberToSave = static_cast<int8_t>(ReadByte(stream, msgStats));
    header->releaseRate = static_cast<int8_t>(ReadByte(stream, msgStats));
    for (int8_t& stock : header->skillStock) {
        stock = static_cast<int8_t>(ReadByte(stream, msgStats));
    }
    // The view stays unsigned, since useful values go up to 160 and would turn negative above 127
    // in an int8_t.
    header->view = ReadByte(stream, msgStats);
}

// ---- map -----------------------------------------------------------------------------

void ReadLevelMapSize(std::FILE* stream) {
    ExpectMarker(stream, "<2>", msgMap);                                // 9
    uint8_t width = ReadByte(stream, msgMap);
    uint8_t height = ReadByte(stream, msgMap);
    // The width counts bytes in a row of one plane: 24 bytes * 20 rows * 4 planes = 1920.
    // ReadLevelMapPicture takes that fixed number, so any other size would put every later section
    // out of step.
    if (width != 24 || height != 20) {                                  // 10
        FatalError(msgMapSize);
    }
}

// The array parameter is only a pointer, so the caller must provide the full levelMapBytes.
// Nothing is rearranged here; LevelMapPosition gives the place of each byte.
void ReadLevelMapPicture(std::FILE* stream, uint8_t map[levelMapBytes]) {
    for (int i = 0; i < levelMapBytes; ++i) {
        map[i] = ReadByte(stream, msgMap);
    }
}

// ---- items --------------------------------------------------------------------------

int ReadLevelItemCount(std::FILE* stream) {
    ExpectMarker(stream, "<3>", msgNoItemList);                         // 11
    uint8_t count = ReadByte(stream, msgNoItemList);
    // Both 0 and 100 are accepted; with 0 the pixel marker comes next.
    if (count > levelItemMax) {                                         // 12
        FatalError(msgTooManyItems);
    }
    return count;
}

void ReadLevelItem(std::FILE* stream, LevelItem* item) {
    *item = LevelItem{};
    const char* m = msgItemList;
    item->type = ReadByte(stream, m);
    const int type = item->type;
    // The type decides how many bytes follow, so after an unknown one the start of the next item
    // could not be found.
    if (type < ITEM_ENTRANCE || type > ITEM_TRAP_LAST) {                // 13
        FatalError(msgItemList);
    }

    // Item sizes differ, type byte included: an area takes 14 bytes, an entrance or exit 9, water
    // 8, types 7..9 take 10 and types 10..14 take 9. Reading one byte too few or too many would
    // shift all later items.
    if (type >= ITEM_AREA_FIRST && type <= ITEM_AREA_LAST) {
        item->left = ReadThreeDigits(stream, m);
        item->top = ReadThreeDigits(stream, m);
        item->right = ReadThreeDigits(stream, m);
        item->bottom = ReadThreeDigits(stream, m);
        item->areaType = ReadByte(stream, m);
        return;
    }

    item->x = ReadThreeDigits(stream, m);
    item->y = ReadThreeDigits(stream, m);
    if (type == ITEM_ENTRANCE) {
        item->entrance = ReadByte(stream, m);
        item->inFront = ReadByte(stream, m);
    } else if (type == ITEM_EXIT) {
        item->active = ReadByte(stream, m);
        item->inFront = ReadByte(stream, m);
    } else if (type == ITEM_WATER) {
        item->inFront = ReadByte(stream, m);
    } else if (type <= ITEM_FIRE_LAST) {
        // Types 1..6 are already handled, so the upper bound alone leaves 7..9. The kind is a byte
        // of its own, may differ from the type, and is not checked here.
        item->kind = ReadByte(stream, m);
        item->inFront = ReadByte(stream, m);
        item->mirrored = ReadByte(stream, m);
    } else {
        item->kind = ReadByte(stream, m);
        // Nothing uses this byte, but it must be consumed for the next item to start at its type.
        item->spare = ReadByte(stream, m);
    }
}

// ---- pixel data -----------------------------------------------------------------------

void ReadLevelPixelMarker(std::FILE* stream) {
    ExpectMarker(stream, "<4>", msgNoPixelData);                        // 14
}

// Each column starts with a row byte and a mode byte. Mode 0 means single colours down to a byte
// 1. Any other mode is already the length of the first run, followed by its colour and the next
// length, until a length of 255.
int DecodeLevelPixels(std::FILE* stream, uint8_t* pixels, int32_t pitch) {
    // Only the lower edge needs a test: rows come from bytes and never go negative, and x comes
    // from the column loop.
    auto put = [&](int x, int row, int colour) {
        if (row < levelFieldHeight) {
            pixels[static_cast<intptr_t>(row) * pitch + x] =
                colour == 0 ? emptyColour : static_cast<uint8_t>(colour);
        }
    };

    // Every step reads a byte, and the row stops growing once it is past
    // the field, so each column ends at its terminator or the end of data.
    for (int x = 0; x < levelFieldWidth; ++x) {
        int row = std::getc(stream);
        int mode = std::getc(stream);
        if (row == EOF || mode == EOF) {
            return 0;
        }
        if (mode == 0) {
            // The bytes 10, 0, 5, 0, 1 put colour 5 in row 10 and 6 in row 11, then end the
            // column. Colour 1 cannot be drawn in this mode, because it is the terminator; a run
            // can draw it.
            for (;;) {
                int colour = std::getc(stream);
                if (colour == EOF) {
                    return 0;
                }
                if (colour == 1) {
                    break;
                }
                put(x, row, colour);
                // Past the last row the colours are still read and dropped, so that the next
                // column starts at its own first byte.
                if (row < levelFieldHeight) {
                    ++row;
                }
            }
        } else {
            // The bytes 20, 3, 7, 2, 0, 255 put colour 7 in rows 20..22 and 6 in rows 23..24. A
            // mode of 255 is a column without runs. A later length of 0 draws nothing but still
            // has a colour byte.
            int length = mode;
            while (length != 255) {
                int colour = std::getc(stream);
                if (colour == EOF) {
                    return 0;
                }
                if (row < levelFieldHeight) {
                    // A run is clipped, not refused: length 20 from row 150 fills 150..159 and
                    // leaves row at 170, so the runs after it are only read.
                    for (int r = row; r < row + length && r < levelFieldHeight; ++r) {
                        put(x, r, colour);
                    }
                    row += length;
                }
                length = std::getc(stream);
                // EOF differs from 255, so the loop condition alone would take it for another run
                // length.
                if (length == EOF) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

void ReadLevelTerrain(std::FILE* stream, plat::Surface* terrain) {
    // lockRecord is shared, so a pointer from an earlier lock could still be in it and pass the
    // null test below.
    lockRecord.pixels = nullptr;
    if (plat::Failed(plat::SurfaceLock(terrain, &lockRecord, plat::DDLOCK_WAIT)) ||
        lockRecord.pixels == nullptr) {
        FatalError(msgSurface);
    }
    // The result is kept until after the unlock, so that short data does not leave the surface
    // locked when FatalError is called.
    int complete = DecodeLevelPixels(stream, lockRecord.pixels, lockRecord.pitch);
    plat::SurfaceUnlock(terrain);
    if (!complete) {
        FatalError(msgNoPixelData);
    }
}

// ---- slot info -------------------------------------------------------------------------

void ReadLevelSlotInfo(std::FILE* stream, int category, int slot, LevelSlotInfo* info) {
    *info = LevelSlotInfo{};
    // The longest text, an 11-character number with its 19 characters of message and the
    // terminator, takes 31 bytes. Slot 12 gives "12:Invalid Level File".
    char invalid[40];
    std::snprintf(invalid, sizeof(invalid), "%d:Invalid Level File", slot);

    // Layout: 0..2 "<L>", 3 version, 4..6 "<1>", 7 category, 8 level, 9 set number, 10 title
    // length.
    uint8_t head[11];
    for (uint8_t& b : head) {
        b = ReadByte(stream, invalid);
    }
    const bool valid = std::memcmp(head, "<L>", 3) == 0 && head[3] == 1 &&
                       std::memcmp(head + 4, "<1>", 3) == 0 && head[7] == category &&
                       head[8] == slot && head[10] >= 1 && head[10] <= levelTitleMax;
    if (!valid) {
        FatalError(invalid);
    }
    // This has to wait for the check above, because head[10] decides how many bytes go into the
    // title.
    ReadTitle(stream, head[10], info->title, invalid);

    // These 14 bytes are only skipped, but a file that ends among them already gets the message of
    // the map section.
    for (int i = 0; i < 14; ++i) {  // time limit .. view byte
        ReadByte(stream, msgSlotMap);
    }
    ExpectMarker(stream, "<2>", msgSlotMap);
    ReadByte(stream, msgSlotMap);  // the map size is not checked here
    ReadByte(stream, msgSlotMap);
    for (uint8_t& b : info->map) {
        b = ReadByte(stream, msgSlotMap);
    }
}
