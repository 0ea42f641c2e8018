// Writes sound effects as RIFF WAVE files (8-bit unsigned mono PCM) and
// packs several of them into one file at fixed byte offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<uint8_t>;

constexpr int waveHeaderSize = 44;  // "RIFF" header, 16-byte "fmt " chunk, "data" header

// A complete RIFF WAVE file: "RIFF" size "WAVE", a 16-byte PCM "fmt " chunk
// (1 channel, `rate` samples and bytes per second, block alignment 1,
// 8 bits) and a "data" chunk holding the samples. An odd number of samples
// gets the pad byte RIFF asks for after the "data" chunk.
Bytes WaveFile(const std::vector<uint8_t>& samples, int rate);

// Lays the files end to end, file i starting at offsets[i], with zero bytes
// in between; the result ends right after the last file. Offsets must rise
// and every file must end at or before the next one's offset; otherwise
// `problem` names the first file that does not fit (counting from 1) and the
// result is empty.
Bytes PackAtOffsets(const std::vector<Bytes>& files, const std::vector<uint32_t>& offsets,
                    std::string& problem);

}  // namespace content
