// Music family: a command-string interface to a MIDI sequencer.
#pragma once

#include <cstdint>

namespace plat {

// Carries out one command string ("open temp.mid type sequencer alias
// MUSIC", "play MUSIC from 0", "status MUSIC mode", "stop MUSIC wait",
// "close MUSIC wait", "close all wait"). Answers 0 on success, another
// number on failure; a status reply ("playing" or "stopped") is copied into
// reply (size bytes, zero-terminated) when reply is not null. A failed
// command leaves the reply as it was.
uint32_t MusicCommand(const char* command, char* reply, int size);

// Failure answers, numbered as the sequencer's error codes.
constexpr uint32_t MUSICERR_UNRECOGNIZED_COMMAND = 261;   // not one of the forms above
constexpr uint32_t MUSICERR_INVALID_DEVICE_NAME = 263;    // no device open under that alias
constexpr uint32_t MUSICERR_CANNOT_LOAD = 266;            // no sequencer, no soundfont, bad file

}  // namespace plat
