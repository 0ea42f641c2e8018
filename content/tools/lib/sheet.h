// The sprite sheet: packing the catalogue's records into the two bands,
// drawing every frame at its place, and the sprite list that tells the game
// where each frame lies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/catalogue.h"

namespace content {

constexpr int sheetWidth = 320;
constexpr int sheetHeight = 600;
constexpr int setBandTop = 0;       // rows 0..199: replaced by each level's set file
constexpr int setBandRows = 200;
constexpr int fixedBandTop = 200;   // rows 200..599: the same in every level
constexpr int fixedBandRows = 400;
constexpr int graphicSets = 5;      // sets 1..5
constexpr int frameGap = 1;         // pixels between neighbouring frames and records

int BandTop(Band band);
int BandRows(Band band);

// One row of frames on the sheet: frame first + k lies at
// (x + k * (width + 1), y), all with the same size and hot spot.
struct Placement {
    int first = 0, last = 0;
    int x = 0, y = 0;  // sheet coordinates of the first frame
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    Band band = Band::Fixed;
    std::string where;  // "file.cat:line" of the record it came from

    int Count() const { return last - first + 1; }
    int FrameX(int frame) const { return x + (frame - first) * (width + frameGap); }
    int SpanWidth() const { return Count() * (width + frameGap) - frameGap; }
};

// Shelf packing, band by band: records sorted by height (tallest first) and
// then by first frame number go onto the first shelf with room, or onto a new
// shelf below the last one. A record longer than the sheet is wide is split
// into consecutive records of as many frames as fit in a row. One pixel
// separates neighbours on a shelf and the shelves from each other. The result
// is ordered by first frame. Throws DataError naming the record for a frame
// too large for its band and for a band that overflows.
std::vector<Placement> PackCatalogue(const Catalogue& catalogue);

// Refuses (DataError naming the records) a frame that lies outside its
// band or the sheet, two frames whose rectangles overlap, and a frame placed
// twice.
void CheckPlacements(const std::vector<Placement>& placements);

// How full each band is after packing.
struct BandFill {
    int frames = 0;
    int records = 0;
    long framePixels = 0;  // pixels inside frames
    long spanPixels = 0;   // frames and the gaps between them in their rows
    int rowsUsed = 0;      // from the band's top to the bottom of its lowest shelf
};
BandFill MeasureBand(const std::vector<Placement>& placements, Band band);

// Draws one frame of a set into the canvas it is given (filled with CLEAR,
// the record's size); false when nothing draws that frame.
using FrameDrawer = std::function<bool(int frame, int set, art::Canvas& canvas)>;

// Palette entries that look the same under every set's palette: everything
// in the fixed band and in the menu and screen pictures keeps to these.
bool IsSharedColour(int colour);

// The whole 320 x 600 sheet as each set 1..5 shows it (index set - 1). The
// fixed band is drawn once with set 0 and is the same in all five; the set
// band is drawn for each set. Pixels no frame covers are CLEAR. Throws
// DataError naming the record for a frame without art, a drawing that fails
// or changes the canvas size, and a fixed-band frame using a colour that is
// not shared.
using SheetPixels = std::vector<uint8_t>;
std::array<SheetPixels, graphicSets> DrawSheets(const std::vector<Placement>& placements,
                                                const FrameDrawer& draw);

// "sprites.fil": a title word, one record per placement (9999 for a single
// frame, 9998 for a row), then the end code 9997.
std::string SpriteListText(const std::vector<Placement>& placements);

}  // namespace content
