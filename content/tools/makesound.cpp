// makesound: synthesises the game's sound effects.
//
//   makesound --data DIR [--wav DIR] [--quiet]
//
// Writes "effect.bin" into the data folder and prints each effect's size
// against the room it has. With --wav each effect is also written as its own
// file "effect_NN.wav", for listening. An effect that outgrows its room or
// a file that cannot be written ends the tool with exit status 1; a bad
// command line gives exit status 2.
#include <cstdio>
#include <string>

#include "content/sound/effects.h"
#include "content/tools/lib/d3a_writer.h"

namespace {

int Usage(const std::string& problem) {
    std::fprintf(stderr, "makesound: %s\n", problem.c_str());
    std::fprintf(stderr, "usage: makesound --data DIR [--wav DIR] [--quiet]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, wavDir;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return !into.empty();
        };
        if (arg == "--data") {
            if (!value(dataDir)) return Usage("--data needs a folder");
        } else if (arg == "--wav") {
            if (!value(wavDir)) return Usage("--wav needs a folder");
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            return Usage("unknown argument '" + arg + "'");
        }
    }
    if (dataDir.empty()) return Usage("no --data folder given");

    std::string problem;
    const content::Bytes file = content::BuildEffectFile(problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "makesound: %s\n", problem.c_str());
        return 1;
    }
    const std::string path = dataDir + "/effect.bin";
    if (!content::WriteBytes(path, file)) {
        std::fprintf(stderr, "makesound: cannot write %s\n", path.c_str());
        return 1;
    }
    for (int n = 1; n <= content::effectCount; ++n) {
        const content::Bytes wave = content::EffectWave(n);
        if (!quiet) {
            const uint32_t budget = content::EffectBudget(n);
            std::printf("effect %2d: %5zu bytes", n, wave.size());
            if (budget) std::printf(" of %5u", budget);
            std::printf("  %s\n", content::EffectDescription(n));
        }
        if (!wavDir.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/effect_%02d.wav", n);
            if (!content::WriteBytes(wavDir + name, wave)) {
                std::fprintf(stderr, "makesound: cannot write %s%s\n", wavDir.c_str(), name);
                return 1;
            }
        }
    }
    if (!quiet) std::printf("effect.bin: %zu bytes\n", file.size());
    return 0;
}
