// The sprite catalogue: every frame the game draws, with its size, hot spot
// and band of the sprite sheet, read from the .cat files of a folder.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A problem with the game data; the message names the file (and line) at
// fault. The data tools print it and stop.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Band { Set, Fixed };  // sheet rows 0..199 / 200..599
const char* BandName(Band band);

constexpr int frameSlots = 400;   // frame numbers 0..399
constexpr int gameFrameLast = 384;  // the game draws frames 0..384

struct CatalogueRecord {
    std::string file;  // name of the .cat file, without the folder
    int line = 0;
    int first = 0, last = 0;
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    Band band = Band::Fixed;
    std::string what;

    int Count() const { return last - first + 1; }
    // "interface.cat:12", for messages
    std::string Where() const;
};

struct Catalogue {
    std::vector<CatalogueRecord> records;  // in file order, files in name order
};

// Parses the text of one .cat file; `file` is the name used in messages.
// Throws DataError naming file and line for a malformed record, a frame
// outside 0..399, a size that cannot be a frame or a frame listed twice.
Catalogue ParseCatalogue(const std::string& text, const std::string& file);

// Reads every *.cat file of the folder in name order and checks that no frame
// is listed twice across them. A folder without .cat files gives an empty
// catalogue; a folder that cannot be read is a DataError.
Catalogue ReadCatalogueDir(const std::string& folder);

// Adds the records of `more` to `into`, refusing frames listed in both.
void MergeCatalogue(Catalogue& into, const Catalogue& more);

// Frame numbers of 0..gameFrameLast that no record lists, in order.
std::vector<int> MissingFrames(const Catalogue& catalogue);

// "3, 7..9, 12": a compact list of frame numbers for messages.
std::string FrameList(const std::vector<int>& frames);

}  // namespace content
