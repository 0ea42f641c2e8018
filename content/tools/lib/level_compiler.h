// The level compiler: readable level sources (content/levels/*.lvl, the
// format is described in content/levels/README.md) turned into level
// records, the records read back through the game's own reader, and the
// packer that puts thirty records into a rated set's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "levels/level_file.h"

namespace content {

using Bytes = std::vector<uint8_t>;

// Every problem with a source, a record or a set: the message names the
// file and, for sources, the line ("levels/foo.lvl:12: unknown texture ...").
class LevelError : public std::runtime_error {
public:
    explicit LevelError(const std::string& message) : std::runtime_error(message) {}
};

// Runs `action`; a FatalError inside it (the game's readers report that
// way) becomes a LevelError "what: the game's reader refuses it: message".
void RunCatchingFatal(const std::string& what, const std::function<void()>& action);

constexpr int skillCount = 8;
// The skill names a source uses, in the order of the record's skill stock.
extern const char* const skillNames[skillCount];

// A 960 x 160 terrain, row by row; colour 6 is empty.
using Terrain = std::vector<uint8_t>;
Terrain EmptyTerrain();
inline uint8_t TerrainAt(const Terrain& terrain, int x, int y) {
    return terrain[static_cast<size_t>(y) * levelFieldWidth + x];
}

// One level as the compiler sees it: the statistics, the items in source
// order (as the reader will return them) and the terrain.
struct LevelDesign {
    std::string file;          // the source's name, for messages
    int slot = 0;              // HomeMade slot 1..96, 0 when the source names none
    std::string title;
    int setNumber = 1;
    int minutes = 0, seconds = 0;
    int release = 0, save = 0, rate = 0;
    int skills[skillCount] = {};
    int view = 0;              // the stored unit: scroll x at the start = view * 4
    std::vector<LevelItem> items;
    std::vector<int> itemLines;  // source line of each item
    Terrain terrain = EmptyTerrain();
};

// True when every character of the title is one the game's bitmap font has:
// letters, digits, space and : ! ? . , '
bool TitleCharactersValid(const std::string& title);

// Parses a source. `fileName` names it in messages; a slot is taken from a
// `slot` line or, failing that, from a name beginning "homemade_NN".
LevelDesign ParseLevelSource(const std::string& text, const std::string& fileName);
// Reads and parses a source file.
LevelDesign ReadLevelSource(const std::string& path);

// ---- the record --------------------------------------------------------------

// One column of 160 pixels (pixels[0], pixels[stride], ...) as pixel data:
// the leading empty rows become the start row, the trailing ones are left
// out, and of literal and run coding the shorter one is used (runs on a tie,
// and always when the column holds colour 1, which literal coding cannot
// hold). A column without terrain is "0, 255".
Bytes EncodeLevelColumn(const uint8_t* pixels, int stride);

// The 96 x 20 overview of a terrain in stored order (four planes): a map
// pixel stands for a 10 x 8 block and shows the colour most common among
// the block's solid pixels (the lowest index on a tie), or 6 when the block
// has none.
void DeriveLevelMap(const Terrain& terrain, uint8_t map[levelMapBytes]);

// The whole record. `category` 0..4 and `level` go into their bytes.
Bytes EncodeLevelRecord(const LevelDesign& design, int category, int level);

// ---- reading back ------------------------------------------------------------

struct DecodedLevel {
    LevelHeader header{};
    uint8_t map[levelMapBytes] = {};
    std::vector<LevelItem> items;
    Terrain terrain = EmptyTerrain();
    size_t length = 0;  // bytes the reader took, from the record's start
};

// Reads a record that starts at `offset` of `bytes` with the game's reader
// (ReadLevelHeader .. DecodeLevelPixels) as the loader would for
// `category` and `level`. A failed check throws LevelError with `what`, a
// colon and the game's message.
DecodedLevel ReadRecordThroughGame(const Bytes& bytes, size_t offset, int category, int level,
                                   const std::string& what);

// Reads the record back and compares everything with the design: header
// fields, map, items and the decoded terrain; also that the reader takes
// the record to its last byte. Throws LevelError naming `what`.
void VerifyLevelRecord(const Bytes& record, int category, int level, const LevelDesign& design,
                       const std::string& what);

// Compiles, verifies and returns a HomeMade record for the design's slot
// (or `slot` when it is not 0).
Bytes CompileHomeMade(const LevelDesign& design, int slot = 0);

// ---- rated sets ----------------------------------------------------------------

// The file of a rated set (category 1..4) from thirty records in level
// order: record k is placed at LevelOffset(category, k) with its category
// and level bytes set; the gaps are zero. Every record is read back at its
// place. A record longer than the room to the next level's offset is
// refused, naming the level, its length and the room; the thirtieth may be
// of any length.
Bytes PackRatedSet(int category, const std::vector<Bytes>& records);

// "fun", "tricky", "taxing", "mayhem" (any case) or "1".."4"; 0 when none.
int RatedCategoryNumber(const std::string& name);

// ---- files ------------------------------------------------------------------------

Bytes ReadBinaryFile(const std::string& path);     // throws LevelError
void WriteBinaryFile(const std::string& path, const Bytes& bytes);  // throws LevelError

}  // namespace content
