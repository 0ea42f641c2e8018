// The graphics data of the game, built from the catalogue and the art code:
// "sprites.fil", "wset1.d3a".."wset5.d3a", "wpics.d3a", "wscreens.d3a", and
// preview pictures of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/d3a_writer.h"
#include "content/tools/lib/sheet.h"
#include "platform/headless/headless.h"

namespace content {

// Where the pictures come from. Game() uses the real art; tests put in their
// own catalogue folder and drawers.
struct GraphicsSources {
    std::string catalogueDir;
    FrameDrawer drawFrame;
    std::function<void(int set, art::Rgb palette[256])> setPalette;
    std::function<void(art::Canvas&)> menuPicture;       // "wpics.d3a"
    std::function<void(art::Canvas&)> screenBackground;  // "wscreens.d3a", first picture
    std::function<void(art::Canvas&)> endPicture;        // "wscreens.d3a", second picture

    static GraphicsSources Game(const std::string& catalogueDir);
};

struct OutputFile {
    std::string name;
    Bytes bytes;
};

struct PreviewImage {
    std::string name;
    plat::headless::Frame frame;
};

struct GraphicsBuild {
    std::vector<Placement> placements;
    std::vector<int> missingFrames;     // of 0..384, no catalogue record lists them
    std::vector<OutputFile> files;      // the data files, in the order of DataFileNames()
    std::vector<PreviewImage> previews; // in the order of PreviewFileNames()
    std::string report;                 // how full each band is, for people
};

// The data files and previews BuildGraphics makes, by name.
std::vector<std::string> DataFileNames();
std::vector<std::string> PreviewFileNames();

// Reads the catalogue, packs and draws the sheet and the pictures and codes
// the files. Throws DataError (naming the .cat file and line where there is
// one) for anything that would give the game broken data. Missing frames are
// only listed; the caller decides whether they are fatal.
GraphicsBuild BuildGraphics(const GraphicsSources& sources, bool withPreviews = true);

// Writes the data files into `dataDir` and the previews into `previewDir`
// (skipped when empty); both folders are made when missing. Throws DataError
// naming the file that could not be written.
void WriteGraphics(const GraphicsBuild& build, const std::string& dataDir,
                   const std::string& previewDir);

}  // namespace content
