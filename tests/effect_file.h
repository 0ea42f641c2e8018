// Small "effect.bin" files for tests: WAVE files built from parts, and a
// whole file of 24 tiny effects at the game's offsets.
#pragma once

#include <cstdint>
#include <string>

namespace effect_test {

inline std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16)); }

inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + U32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2) c += '\0';
    return c;
}

// The 16-byte format record: tag, channels, rate, bytes per second,
// alignment, bits.
inline std::string Fmt(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 11025,
                       uint16_t bits = 8) {
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

inline std::string Riff(const std::string& form, const std::string& chunks) {
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + form + chunks;
}

// A plain 8-bit mono 11025 Hz WAVE file holding `samples`.
inline std::string Wave(const std::string& samples) {
    return Riff("WAVE", Chunk("fmt ", Fmt()) + Chunk("data", samples));
}

inline const long kEffectOffsets[25] = {
    0,     0,     8026,  17314, 23458, 25026, 27046,  33144,  39582,  40782,  50704,  55462, 59188,
    69106, 69928, 72566, 78182, 82822, 87240, 91082,  99868,  105606, 110318, 112922, 113862,
};

// Effect n of the test file holds the samples {n, n, n, n}.
inline std::string EffectSamples(int n) { return std::string(4, static_cast<char>(n)); }

// A whole "effect.bin": effect n at its offset, zeros between them.
inline std::string TestEffectFile() {
    std::string file;
    for (int n = 1; n <= 24; ++n) {
        file.resize(static_cast<size_t>(kEffectOffsets[n]), '\0');
        file += Wave(EffectSamples(n));
    }
    return file;
}

}  // namespace effect_test
