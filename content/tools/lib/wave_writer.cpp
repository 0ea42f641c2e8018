// Writes RIFF WAVE files and packs them at fixed offsets.
#include "content/tools/lib/wave_writer.h"

#include <algorithm>

namespace content {

namespace {

// Little-endian header fields, written in order into a fixed-size header.
class Header {
public:
    // Reads exactly four characters. None of the writers checks for space, so the fields written
    // must fit in waveHeaderSize.
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) bytes_[at_++] = static_cast<uint8_t>(tag[i]);
    }
    void U16(uint32_t v) {
        bytes_[at_++] = static_cast<uint8_t>(v);
        bytes_[at_++] = static_cast<uint8_t>(v >> 8);
    }
    void U32(uint32_t v) {
        // Low half first: 0x12345678 is stored as 78 56 34 12.
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    const uint8_t* begin() const { return bytes_; }
    const uint8_t* end() const { return bytes_ + at_; }

private:
    uint8_t bytes_[waveHeaderSize] = {};
    int at_ = 0;
};

}  // namespace

Bytes WaveFile(const std::vector<uint8_t>& samples, int rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    // RIFF chunks are padded to an even length. The pad byte counts in the RIFF size but not in
    // the data size: 5 samples give 42 and 5, in a file of 50 bytes.
    const uint32_t pad = dataSize & 1;
    Header h;
    h.Tag("RIFF");
    h.U32(4 + 8 + 16 + 8 + dataSize + pad);
    h.Tag("WAVE");
    h.Tag("fmt ");
    h.U32(16);
    h.U16(1);                            // PCM
    h.U16(1);                            // one channel
    h.U32(static_cast<uint32_t>(rate));  // samples per second
    h.U32(static_cast<uint32_t>(rate));  // bytes per second
    h.U16(1);                            // block alignment
    h.U16(8);                            // bits per sample
    h.Tag("data");
    h.U32(dataSize);
    Bytes out(waveHeaderSize + dataSize + pad, 0);  // the pad byte stays 0
    std::copy(h.begin(), h.end(), out.begin());
    std::copy(samples.begin(), samples.end(), out.begin() + waveHeaderSize);
    return out;
}

// Check `problem` rather than the result for failure, since an empty list of files also returns no
// bytes.
Bytes PackAtOffsets(const std::vector<Bytes>& files, const std::vector<uint32_t>& offsets,
                    std::string& problem) {
    problem.clear();
    if (files.size() != offsets.size()) {
        problem = std::to_string(files.size()) + " files for " + std::to_string(offsets.size()) +
                  " offsets";
        return {};
    }
    Bytes out;
    for (size_t i = 0; i < files.size(); ++i) {
        // A file may start exactly where the previous one ends. The message counts files from 1,
        // so `i` names the previous file and i + 1 this one.
        if (offsets[i] < out.size()) {
            problem = "file " + std::to_string(i) + " ends at " + std::to_string(out.size()) +
                      ", after the offset " + std::to_string(offsets[i]) + " of file " +
                      std::to_string(i + 1);
            return {};
        }
        // The check above means this can only grow the buffer, filling the gap with zeros. Nothing
        // is added after the last file.
        out.resize(offsets[i], 0);
        out.insert(out.end(), files[i].begin(), files[i].end());
    }
    return out;
}

}  // namespace content
