// Building the graphics data files and their previews.
#include "content/tools/lib/graphics_data.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "content/tools/lib/preview.h"

namespace content {

namespace {

// Builds the game's graphics files and their previews in memory, then writes them out as a
// separate step. BuildGraphics packs the catalogue once, and those placements feed the report, the
// sprite list, the sheets of all sets and the contact sheets. The three full-screen pictures are
// coded with the palette of set 1, which is why DrawPicture accepts only colours shared by all
// sets. WriteGraphics needs a finished build, so a DataError during building leaves the disk
// untouched.
std::string Percent(long part, long whole) {
    char text[32];
    // Multiplying by 100.0 first makes the division floating point: 1 of 8 gives "12.5%". An empty
    // whole counts as 0.
    std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

// Both percentages are shares of the same area, the band's full width times its rows, so they can
// be compared directly.
std::string BandLine(const std::vector<Placement>& placements, Band band) {
    BandFill fill = MeasureBand(placements, band);
    long area = static_cast<long>(sheetWidth) * BandRows(band);
    return std::string(BandName(band)) + " band (" + std::to_string(sheetWidth) + " x " +
           std::to_string(BandRows(band)) + "): " + std::to_string(fill.records) + " records, " +
           std::to_string(fill.frames) + " frames, " + std::to_string(fill.framePixels) +
           " frame pixels (" + Percent(fill.framePixels, area) + "), " +
           std::to_string(fill.spanPixels) + " with the gaps in their rows (" +
           Percent(fill.spanPixels, area) + "); shelves reach row " +
           std::to_string(fill.rowsUsed) + " of " + std::to_string(BandRows(band)) + "\n";
}

// One of the 320 x 200 pictures, refused when it leaves its size or uses a
// colour that is not the same under every set.
art::Canvas DrawPicture(const std::function<void(art::Canvas&)>& draw, const std::string& name) {
    art::Canvas canvas(pictureWidth, pictureHeight, art::BLACK);
    // Failures in a drawer become a DataError that names the picture. This includes a drawer that
    // was never set, as calling an empty std::function throws std::bad_function_call.
    try {
        draw(canvas);
    } catch (const std::exception& e) {
        throw DataError(name + ": drawing failed: " + e.what());
    }
    // The drawer holds the canvas by reference and could replace it. The size must be right before
    // the scan below and before the encoder, which reads a fixed 320 x 200 pixels.
    if (canvas.Width() != pictureWidth || canvas.Height() != pictureHeight) {
        throw DataError(name + ": came back " + std::to_string(canvas.Width()) + " x " +
                        std::to_string(canvas.Height()) + ", not 320 x 200");
    }
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            uint8_t c = canvas.Get(x, y);
            // The scan goes row by row and stops at the first colour refused, so the message gives
            // the topmost such pixel.
            if (!IsSharedColour(c)) {
                throw DataError(name + ": colour " + std::to_string(c) + " at (" +
                                std::to_string(x) + ", " + std::to_string(y) +
                                ") differs between sets; pictures may use only 0, 6, 10 and "
                                "200..255");
            }
        }
    }
    return canvas;
}

}  // namespace

// Only stores the functions; nothing is read or drawn until BuildGraphics runs.
GraphicsSources GraphicsSources::Game(const std::string& catalogueDir) {
    GraphicsSources sources;
    sources.catalogueDir = catalogueDir;
    sources.drawFrame = art::DrawFrame;
    sources.setPalette = art::SetPalette;
    sources.menuPicture = art::DrawMenuPicture;
    sources.screenBackground = art::DrawScreenBackground;
    sources.endPicture = art::DrawEndPicture;
    return sources;
}

// BuildGraphics spells these names out itself, so a new or renamed file must be changed in both
// places and keep the same order.
std::vector<std::string> DataFileNames() {
    return {"sprites.fil", "wset1.d3a", "wset2.d3a", "wset3.d3a",
            "wset4.d3a",   "wset5.d3a", "wpics.d3a", "wscreens.d3a"};
}

// The order follows the preview section of BuildGraphics: three images for each set, then the
// three pictures.
std::vector<std::string> PreviewFileNames() {
    std::vector<std::string> names;
    for (int set = 1; set <= graphicSets; ++set) {
        std::string n = std::to_string(set);
        names.push_back("sheet_set" + n + ".png");
        names.push_back("setband_set" + n + "_1x.png");
        names.push_back("setband_set" + n + "_2x.png");
    }
    names.push_back("menu_picture.png");
    names.push_back("screen_background.png");
    names.push_back("end_picture.png");
    return names;
}

GraphicsBuild BuildGraphics(const GraphicsSources& sources, bool withPreviews) {
    GraphicsBuild build;
    Catalogue catalogue = ReadCatalogueDir(sources.catalogueDir);
    // Gaps do not stop the build; they are passed on for the caller to judge.
    build.missingFrames = MissingFrames(catalogue);
    // Placements are shared by all sets, so one "sprites.fil" fits every sheet.
    build.placements = PackCatalogue(catalogue);
    build.report = BandLine(build.placements, Band::Set) + BandLine(build.placements, Band::Fixed);

    std::array<SheetPixels, graphicSets> sheets = DrawSheets(build.placements, sources.drawFrame);
    art::Canvas menu = DrawPicture(sources.menuPicture, "menu picture");
    art::Canvas background = DrawPicture(sources.screenBackground, "screen background");
    art::Canvas end = DrawPicture(sources.endPicture, "end picture");

    art::Rgb palettes[graphicSets][256];
    for (int set = 1; set <= graphicSets; ++set) {
        // Cleared first, so entries that setPalette leaves alone are black instead of
        // indeterminate. Sets count from 1, the array from 0.
        for (art::Rgb& entry : palettes[set - 1]) entry = {0, 0, 0};
        sources.setPalette(set, palettes[set - 1]);
    }

    build.files.push_back({"sprites.fil", {}});
    std::string list = SpriteListText(build.placements);
    build.files.back().bytes.assign(list.begin(), list.end());
    for (int set = 1; set <= graphicSets; ++set) {
        const uint8_t* sheet = sheets[set - 1].data();
        // These pointers reach into `sheets`, which must stay alive and unchanged until BuildD3a
        // has coded them.
        std::vector<const uint8_t*> pictures{sheet + setBandTop * sheetWidth};
        // The fixed band is stored once, in "wset1.d3a". It is two pictures high, so it goes in as
        // two entries after the set band, the second starting 200 rows below the first.
        if (set == 1) {
            pictures.push_back(sheet + fixedBandTop * sheetWidth);
            pictures.push_back(sheet + (fixedBandTop + pictureHeight) * sheetWidth);
        }
        build.files.push_back(
            {"wset" + std::to_string(set) + ".d3a", BuildD3a(palettes[set - 1], pictures, sheetWidth)});
    }
    // The default stride of 320 fits here because DrawPicture has checked the canvas width.
    build.files.push_back({"wpics.d3a", BuildD3a(palettes[0], {menu.Pixels().data()})});
    build.files.push_back(
        {"wscreens.d3a", BuildD3a(palettes[0], {background.Pixels().data(), end.Pixels().data()})});

    if (withPreviews) {
        for (int set = 1; set <= graphicSets; ++set) {
            art::Rgb shown[256];
            // Previews use the colours left after rounding to 6-bit levels, not those asked for: a
            // wanted 100 becomes level 24 and shows as 99.
            ShownPalette(palettes[set - 1], shown);
            const SheetPixels& sheet = sheets[set - 1];
            std::string n = std::to_string(set);
            build.previews.push_back(
                {"sheet_set" + n + ".png", ContactSheet(sheet, build.placements, shown)});
            for (int scale : {1, 2}) {
                // Starts at the sheet's first row and takes setBandRows rows, so the fixed band
                // stays out of this image.
                build.previews.push_back(
                    {"setband_set" + n + "_" + std::to_string(scale) + "x.png",
                     ScaledImage(sheet.data(), sheetWidth, setBandRows, scale, shown)});
            }
        }
        art::Rgb shown[256];
        // Set 1 again, to match the palette stored with these pictures.
        ShownPalette(palettes[0], shown);
        build.previews.push_back({"menu_picture.png", ScaledImage(menu.Pixels().data(), pictureWidth,
                                                                 pictureHeight, 1, shown)});
        build.previews.push_back({"screen_background.png",
                                  ScaledImage(background.Pixels().data(), pictureWidth,
                                              pictureHeight, 1, shown)});
        build.previews.push_back({"end_picture.png", ScaledImage(end.Pixels().data(), pictureWidth,
                                                                pictureHeight, 1, shown)});
    }
    return build;
}

// Data files go first, then previews. The first failure throws and leaves the files already
// written in place.
void WriteGraphics(const GraphicsBuild& build, const std::string& dataDir,
                   const std::string& previewDir) {
    namespace fs = std::filesystem;
    auto makeDir = [](const std::string& dir) {
        std::error_code error;
        fs::create_directories(dir, error);
        // The result of create_directories is not used; what counts is whether the folder exists
        // afterwards, so one that was already there is accepted.
        if (!fs::is_directory(dir, error)) {
            throw DataError(dir + ": cannot make the folder");
        }
    };
    makeDir(dataDir);
    for (const OutputFile& file : build.files) {
        std::string path = (fs::path(dataDir) / file.name).string();
        if (!WriteBytes(path, file.bytes)) {
            throw DataError(path + ": cannot be written");
        }
    }
    if (previewDir.empty()) return;
    // A build made without previews still gets this folder, but nothing is written into it.
    makeDir(previewDir);
    for (const PreviewImage& preview : build.previews) {
        std::string path = (fs::path(previewDir) / preview.name).string();
        if (!plat::headless::WritePng(preview.frame, path)) {
            throw DataError(path + ": cannot be written");
        }
    }
}

}  // namespace content
