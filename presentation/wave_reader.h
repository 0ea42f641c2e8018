// A RIFF WAVE reader for one WAVE file embedded in a bigger file at a known
// byte offset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound.h"

struct WaveData {
    plat::WaveFormat format{};          // as recorded in "fmt "
    std::vector<uint8_t> formatExtra;   // the extra format bytes (tag not PCM)
    std::vector<uint8_t> samples;       // the "data" chunk's bytes
};

// Reads the WAVE file that starts at `offset` of the file `path`: a "RIFF"
// chunk of form type "WAVE" holding a "fmt " chunk of 16 bytes or more and
// a "data" chunk, other chunks skipped. False when the file cannot be
// opened, the offset cannot be reached, a chunk is missing or malformed, or
// the file ends early.
bool ReadWaveAt(const char* path, long offset, WaveData& out);
