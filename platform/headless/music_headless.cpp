// The sequencer on the headless back end: a model of one MIDI device that
// records what it is told.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/music_parse.h"
#include "platform/headless/music_headless.h"
#include "platform/music.h"

namespace plat {

namespace {

struct Sequencer {
    std::vector<std::string> commands;
    bool open = false;
    bool playing = false;
    bool refuseOpen = false;
};

Sequencer& State() {
    static Sequencer sequencer;
    return sequencer;
}

}  // namespace

// Like the real device in what it records and reports, but forgiving: a
// command for MUSIC answers success even while nothing is open, so tests
// may set the game's music state by hand.
uint32_t MusicCommand(const char* command, char* reply, int size) {
    Sequencer& s = State();
    s.commands.emplace_back(command != nullptr ? command : "");
    const music::ParsedCommand parsed = music::ParseMusicCommand(command);
    switch (parsed.verb) {
    case music::Verb::Invalid:
        return MUSICERR_UNRECOGNIZED_COMMAND;
    case music::Verb::Open: {
        std::error_code error;
        if (s.refuseOpen || !std::filesystem::is_regular_file(parsed.file, error)) {
            return MUSICERR_CANNOT_LOAD;
        }
        s.open = true;
        s.playing = false;
        return 0;
    }
    case music::Verb::Play:
        s.playing = true;
        return 0;
    case music::Verb::Status:
        music::CopyReply(s.playing ? "playing" : "stopped", reply, size);
        return 0;
    case music::Verb::Stop:
        s.playing = false;
        return 0;
    case music::Verb::Close:
    case music::Verb::CloseAll:
        s.open = false;
        s.playing = false;
        return 0;
    }
    return MUSICERR_UNRECOGNIZED_COMMAND;
}

namespace headless {
const std::vector<std::string>& MusicCommands() { return State().commands; }
void ClearMusicCommands() { State().commands.clear(); }
bool MusicDeviceOpen() { return State().open; }
void EndMusicPiece() { State().playing = false; }
void RefuseMusicOpen(bool refuse) { State().refuseOpen = refuse; }
void ResetMusic() { State() = Sequencer{}; }
}  // namespace headless

}  // namespace plat
