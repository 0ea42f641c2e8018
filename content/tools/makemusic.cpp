// makemusic: composes the game's music from its description.
//
//   makemusic PIECES.txt MUSIC.bin [TRACK_DIR]
//
// Writes Music.bin (the 17 pieces back to back, each exactly its slot's
// length) and, with TRACK_DIR, every piece also as trackNN.mid for listening.
// Errors go to stderr and the exit code is 1.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "content/tools/lib/midi_composer.h"
#include "content/tools/lib/midi_reader.h"

using namespace content::midi;

namespace {

void Save(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw MidiError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: makemusic PIECES.txt MUSIC.bin [TRACK_DIR]\n", stderr);
        return 2;
    }
    std::string source = argv[1];
    try {
        std::ifstream in(source, std::ios::binary);
        if (!in) throw MidiError("cannot read the file");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<PiecePlan> pieces = ParsePieces(text.str());
        Bytes music = BuildMusicFile(pieces);
        Save(argv[2], music.data(), music.size());
        if (argc == 4) {
            size_t offset = 0;
            for (int n = 1; n <= musicTrackCount; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "/track%02d.mid", n);
                Save(std::string(argv[3]) + name, music.data() + offset, musicTrackLengths[n - 1]);
                offset += musicTrackLengths[n - 1];
            }
        }
    } catch (const MidiError& e) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), e.what());
        return 1;
    }
    return 0;
}
