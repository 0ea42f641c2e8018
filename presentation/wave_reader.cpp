/*
 * Reads one WAVE file out of a larger file by walking its RIFF chunks. ReadWaveAt opens the file
 * through RiffFile, checks the RIFF and WAVE marks at the offset, then uses Find twice, first for
 * the format and then for the samples. RiffFile's reads and seeks share one file position, so a
 * read carries on where the last call left it.
 */
#include "presentation/wave_reader.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian fields and chunk walking over one open file.
class RiffFile {
public:
    explicit RiffFile(const char* path) : file_(std::fopen(path, "rb")) {}
    ~RiffFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    // A copy would close the same file a second time.
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // The reading and seeking methods use the file without a null check, so this has to be asked
    // first.
    bool Open() const { return file_ != nullptr; }

    // Lands exactly on `position`, which must lie inside the file.
    bool Seek(long position) {
        if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0) return false;
        long size = std::ftell(file_);
        // fseek may accept a position past the end, so the size is compared here.
        if (position > size) return false;
        return std::fseek(file_, position, SEEK_SET) == 0 && std::ftell(file_) == position;
    }

    long Tell() { return std::ftell(file_); }

    long Size() {
        // The position is saved and put back, so asking for the size does not disturb the reading.
        long at = Tell();
        if (at < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
        long size = std::ftell(file_);
        return std::fseek(file_, at, SEEK_SET) == 0 ? size : -1;
    }

    bool Read(void* into, size_t bytes) {
        return std::fread(into, 1, bytes, file_) == bytes;
    }

    bool ReadU16(uint16_t& value) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        // The bytes 0x11 and 0x2B give 0x2B11, or 11025, whatever the byte order of the machine.
        value = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }

    bool ReadU32(uint32_t& value) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        return true;
    }

    bool ReadHeader(char id[4], uint32_t& size) { return Read(id, 4) && ReadU32(size); }

    // From the current position, walks the chunks that start before `end`
    // until one has the identifier `want`; leaves the file at its data.
    bool Find(const char* want, long end, uint32_t& size) {
        for (;;) {
            long at = Tell();
            if (at < 0 || at + 8 > end) return false;
            char id[4];
            if (!ReadHeader(id, size)) return false;
            if (std::memcmp(id, want, 4) == 0) return true;
            // Chunks are padded to an even length: one at 100 with size 5 is followed by the next
            // at 100 + 8 + 5 + 1 = 114.
            long next = at + 8 + static_cast<long>(size) + static_cast<long>(size & 1);
            if (next > end || !Seek(next)) return false;
        }
    }

private:
    std::FILE* file_;
};

}  // namespace

bool ReadWaveAt(const char* path, long offset, WaveData& out) {
    out = WaveData{};
    RiffFile file(path);
    if (!file.Open() || !file.Seek(offset)) return false;

    char id[4], form[4];
    uint32_t riffSize = 0;
    if (!file.ReadHeader(id, riffSize) || std::memcmp(id, "RIFF", 4) != 0) return false;
    if (!file.Read(form, 4) || std::memcmp(form, "WAVE", 4) != 0) return false;
    const long riffData = offset + 8;
    // The RIFF size counts from just after the size field: with offset 100 and size 50 the chunks
    // end at 158.
    const long riffEnd = riffData + static_cast<long>(riffSize);

    uint32_t size = 0;
    if (!file.Find("fmt ", riffEnd, size) || size < 16) return false;
    plat::WaveFormat& f = out.format;
    if (!file.ReadU16(f.formatTag) || !file.ReadU16(f.channels) || !file.ReadU32(f.samplesPerSec) ||
        !file.ReadU32(f.avgBytesPerSec) || !file.ReadU16(f.blockAlign) ||
        !file.ReadU16(f.bitsPerSample))
        return false;
    f.extraSize = 0;
    if (f.formatTag != plat::WAVE_FORMAT_PCM) {
        if (!file.ReadU16(f.extraSize)) return false;
        out.formatExtra.resize(f.extraSize);
        if (f.extraSize > 0 && !file.Read(out.formatExtra.data(), f.extraSize)) return false;
    }

    // The search starts again at the first chunk after the form type, so "data" may also stand
    // before "fmt ".
    if (!file.Seek(riffData + 4) || !file.Find("data", riffEnd, size)) return false;
    // A chunk that runs past the end of the file is corrupt; finding that
    // out before allocating keeps a wild size from asking for gigabytes.
    if (static_cast<long long>(file.Tell()) + size > file.Size()) return false;
    out.samples.resize(size);
    if (size > 0 && !file.Read(out.samples.data(), size)) return false;
    return true;
}
