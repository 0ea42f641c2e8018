// The game's 24 sound effects, synthesised from the recipes in effects.cpp,
// and the packed "effect.bin" that holds them as RIFF WAVE files.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tools/lib/wave_writer.h"

namespace content {

constexpr int effectCount = 24;
constexpr int effectRate = 11025;  // 8-bit unsigned mono samples per second

// Byte offset of effect n (1..24) in "effect.bin"; index 0 is unused.
constexpr uint32_t effectOffsets[effectCount + 1] = {
    0,     0,     8026,  17314, 23458, 25026, 27046, 33144, 39582, 40782, 50704, 55462, 59188,
    69106, 69928, 72566, 78182, 82822, 87240, 91082, 99868, 105606, 110318, 112922, 113862};

// Bytes effect n may take up to the next effect's offset; 0 for the last,
// which ends the file and has no limit.
uint32_t EffectBudget(int n);

// One line on what effect n (1..24) sounds like.
const char* EffectDescription(int n);

// The samples of effect n (1..24): unsigned 8-bit, 128 is silence, starting
// and ending on silence.
std::vector<uint8_t> EffectSamples(int n);

// Effect n as a complete WAVE file.
Bytes EffectWave(int n);

// "effect.bin": the 24 WAVE files at their offsets, zero bytes in the gaps,
// ending right after effect 24. Empty, with `problem` set, if an effect
// outgrows its budget.
Bytes BuildEffectFile(std::string& problem);

}  // namespace content
