// makedata: builds the game's graphics data from the catalogue and the art.
//
//   makedata --catalogue DIR --data DIR [--previews DIR] [--strict]
//
// Writes "sprites.fil", "wset1.d3a".."wset5.d3a", "wpics.d3a" and
// "wscreens.d3a" into the data folder and, with --previews, contact sheets
// and pictures as PNG files. Prints how full each band of the sprite sheet
// is. Frames of 0..384 that no catalogue record lists are reported; with
// --strict they are an error. Any problem with the data ends the tool with a
// message naming the file (and line) at fault and exit status 1; a bad
// command line gives exit status 2.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "content/tools/lib/graphics_data.h"

namespace {

int Usage(const std::string& problem) {
    std::fprintf(stderr, "makedata: %s\n", problem.c_str());
    std::fprintf(stderr,
                 "usage: makedata --catalogue DIR --data DIR [--previews DIR] [--strict]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string catalogueDir, dataDir, previewDir;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return !into.empty();
        };
        if (arg == "--catalogue") {
            if (!value(catalogueDir)) return Usage("--catalogue needs a folder");
        } else if (arg == "--data") {
            if (!value(dataDir)) return Usage("--data needs a folder");
        } else if (arg == "--previews") {
            if (!value(previewDir)) return Usage("--previews needs a folder");
        } else if (arg == "--strict") {
            strict = true;
        } else {
            return Usage("unknown argument '" + arg + "'");
        }
    }
    if (catalogueDir.empty()) return Usage("no --catalogue folder given");
    if (dataDir.empty()) return Usage("no --data folder given");

    try {
        content::GraphicsBuild build =
            content::BuildGraphics(content::GraphicsSources::Game(catalogueDir), !previewDir.empty());
        if (!build.missingFrames.empty()) {
            std::string list = content::FrameList(build.missingFrames);
            if (strict) {
                std::fprintf(stderr, "makedata: no catalogue record lists frames %s\n", list.c_str());
                return 1;
            }
            std::fprintf(stderr, "makedata: warning: no catalogue record lists frames %s\n",
                         list.c_str());
        }
        content::WriteGraphics(build, dataDir, previewDir);
        std::fputs(build.report.c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
