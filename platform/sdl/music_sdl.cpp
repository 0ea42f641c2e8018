// The sequencer on the SDL back end: SDL2_mixer's MIDI playback through
// FluidSynth with the TimGM6mb General MIDI soundfont, named explicitly so
// that what sounds never depends on a system default. Without FluidSynth or
// without the soundfont "open" fails: the game goes on silent, and one line
// on standard error says why.
//
// The mixer's audio device is shared with the sound effects. The mixer
// counts its opens, so the music takes one reference of its own (with the
// format already in use, or the effects' default format when nothing is
// open yet) at the first "open" and gives it back at "close all"; the
// effects' device is never closed from under them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/common/music_parse.h"
#include "platform/music.h"

namespace plat {

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct SdlMusic {
    bool audioHeld = false;    // our reference on the mixer's device
    std::string alias;         // empty while no piece is open
    Mix_Music* piece = nullptr;
    bool reported = false;     // the one line on standard error is written
};

SdlMusic& M() {
    static SdlMusic state;
    return state;
}

void Report(const std::string& why) {
    SdlMusic& m = M();
    if (!m.reported) {
        std::fprintf(stderr, "trudgel: no music: %s\n", why.c_str());
        m.reported = true;
    }
}

bool HoldAudio() {
    SdlMusic& m = M();
    if (m.audioHeld) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Report(std::string("no audio device (") + SDL_GetError() + ")");
        return false;
    }
    int rate = MIX_DEFAULT_FREQUENCY, channels = 2;
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&rate, &format, &channels);   // leaves the defaults when closed
    if (Mix_OpenAudio(rate, format, channels, 1024) != 0) {
        Report(std::string("no audio device (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.audioHeld = true;
    return true;
}

void ReleaseAudio() {
    SdlMusic& m = M();
    if (m.audioHeld) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.audioHeld = false;
    }
}

void FreePiece() {
    SdlMusic& m = M();
    if (m.piece != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(m.piece);
        m.piece = nullptr;
    }
    m.alias.clear();
}

uint32_t Open(const music::ParsedCommand& c) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(kSoundFont, error)) {
        Report(std::string("the soundfont ") + kSoundFont + " is missing");
        return MUSICERR_CANNOT_LOAD;
    }
    if (!HoldAudio()) {
        return MUSICERR_CANNOT_LOAD;
    }
    Mix_Init(MIX_INIT_MID);
    if (!Mix_HasMusicDecoder("FLUIDSYNTH")) {
        Report("SDL2_mixer has no FluidSynth MIDI sequencer");
        return MUSICERR_CANNOT_LOAD;
    }
    Mix_SetSoundFonts(kSoundFont);
    FreePiece();
    Mix_Music* piece = Mix_LoadMUS(c.file.c_str());
    if (piece == nullptr) {
        Report(c.file + " cannot be played (" + Mix_GetError() + ")");
        return MUSICERR_CANNOT_LOAD;
    }
    M().piece = piece;
    M().alias = c.alias;
    return 0;
}

}  // namespace

uint32_t MusicCommand(const char* command, char* reply, int size) {
    SdlMusic& m = M();
    const music::ParsedCommand c = music::ParseMusicCommand(command);
    switch (c.verb) {
    case music::Verb::Invalid:
        return MUSICERR_UNRECOGNIZED_COMMAND;
    case music::Verb::Open:
        return Open(c);
    case music::Verb::CloseAll:
        FreePiece();
        ReleaseAudio();
        return 0;
    default:
        break;
    }
    if (m.piece == nullptr || c.alias != m.alias) {
        return MUSICERR_INVALID_DEVICE_NAME;
    }
    switch (c.verb) {
    case music::Verb::Play:
        // Played once; starting it again begins at the top.
        if (Mix_PlayMusic(m.piece, 0) != 0) {
            return MUSICERR_CANNOT_LOAD;
        }
        return 0;
    case music::Verb::Status:
        music::CopyReply(Mix_PlayingMusic() ? "playing" : "stopped", reply, size);
        return 0;
    case music::Verb::Stop:
        Mix_HaltMusic();
        return 0;
    case music::Verb::Close:
        FreePiece();
        return 0;
    default:
        return MUSICERR_UNRECOGNIZED_COMMAND;
    }
}

}  // namespace plat
