// Writes image archives.
#include "content/tools/lib/d3a_writer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace content {

namespace {

// Assembles an image archive in memory: D3aHeader lays down the tagged sections, then BuildD3a
// appends each picture as 320 separately coded columns. No column stores its length or position,
// so the end markers and the order of columns carry that information. Colours are reduced to 6-bit
// levels by PaletteLevel, and ShownPalette applies the same rounding for callers that need the
// resulting colours. Only WriteBytes touches the disk.
constexpr uint8_t literalMode = 0;
constexpr uint8_t literalEnd = 1;
constexpr uint8_t runEnd = 255;
// One below runEnd, because a length byte of 255 would read as the end of the column.
constexpr int longestRun = 254;
// The skip is stored in a single byte.
constexpr int longestSkip = 255;

// Copies exactly five characters and no terminating zero, so a tag must have at least five.
void Append(Bytes& bytes, const char* tag) {
    for (int i = 0; i < 5; ++i) {
        bytes.push_back(static_cast<uint8_t>(tag[i]));
    }
}

void AppendZeros(Bytes& bytes, int count) { bytes.insert(bytes.end(), count, 0); }

}  // namespace

// Level 0 gives 3 and level 63 gives 255; a higher level would not fit the byte.
uint8_t ShownValue(uint8_t level) { return static_cast<uint8_t>((level + 1) * 4 - 1); }

uint8_t PaletteLevel(uint8_t wanted) {
    int best = 0;
    for (int v = 1; v < 64; ++v) {
        // The strict comparison keeps the lower level on a tie: for 5, levels 0 (shown as 3) and 1
        // (shown as 7) are both 2 away, and 0 stays.
        if (std::abs(ShownValue(static_cast<uint8_t>(v)) - wanted) <
            std::abs(ShownValue(static_cast<uint8_t>(best)) - wanted)) {
            best = v;
        }
    }
    return static_cast<uint8_t>(best);
}

void ShownPalette(const art::Rgb wanted[256], art::Rgb shown[256]) {
    for (int i = 0; i < 256; ++i) {
        shown[i] = {ShownValue(PaletteLevel(wanted[i].r)), ShownValue(PaletteLevel(wanted[i].g)),
                    ShownValue(PaletteLevel(wanted[i].b))};
    }
}

Bytes D3aHeader(const art::Rgb palette[256]) {
    Bytes bytes;
    bytes.reserve(d3aHeaderSize);
    Append(bytes, "<DP3>");
    Append(bytes, "<PAL>");
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(PaletteLevel(palette[i].r));
        bytes.push_back(PaletteLevel(palette[i].g));
        bytes.push_back(PaletteLevel(palette[i].b));
    }
    Append(bytes, "<CLU>");
    AppendZeros(bytes, 4096);
    Append(bytes, "<GRA>");
    AppendZeros(bytes, 156);
    Append(bytes, "<ANI>");
    AppendZeros(bytes, 4);  // four unused bytes
    AppendZeros(bytes, 1);  // one unused byte
    AppendZeros(bytes, 1);  // count of the bytes that follow: none
    AppendZeros(bytes, 1);  // the closing byte
    return bytes;
}

Bytes EncodeColumn(const uint8_t* pixels, int height, int stride, int keep) {
    auto at = [&](int row) { return pixels[static_cast<size_t>(row) * stride]; };
    int top = 0;
    int bottom = height < 0 ? 0 : height;  // exclusive
    if (keep >= 0) {
        while (top < bottom && top < longestSkip && at(top) == keep) ++top;
        while (bottom > top && at(bottom - 1) == keep) --bottom;
    }
    // An untouched column still needs its three bytes, since the next column is found by position.
    // 200 rows of `keep` give 200, 0, 1.
    if (top == bottom) {
        return Bytes{static_cast<uint8_t>(top), literalMode, literalEnd};  // touches nothing
    }

    // This pass only measures. It must split runs exactly as the writing loop below does, or
    // runSize would not match the bytes produced.
    bool literalPossible = true;
    int runs = 0;
    for (int row = top; row < bottom;) {
        int length = 1;
        while (row + length < bottom && length < longestRun && at(row + length) == at(row)) {
            ++length;
        }
        for (int k = 0; k < length; ++k) {
            if (at(row + k) == literalEnd) literalPossible = false;
        }
        ++runs;
        row += length;
    }
    // Literal coding adds skip, mode and end bytes; run coding adds skip and end, plus two bytes
    // per run. Rows 5, 5, 5, 7 cost 3 + 4 = 7 as literal and 2 + 2 * 2 = 6 as runs, so runs win.
    int literalSize = 3 + (bottom - top);
    int runSize = 2 + 2 * runs;

    Bytes bytes;
    bytes.push_back(static_cast<uint8_t>(top));
    if (literalPossible && literalSize < runSize) {
        bytes.push_back(literalMode);
        for (int row = top; row < bottom; ++row) bytes.push_back(at(row));
        bytes.push_back(literalEnd);
        return bytes;
    }
    // No mode byte is needed: the first run length is at least 1 and so differs from literalMode.
    for (int row = top; row < bottom;) {
        int length = 1;
        while (row + length < bottom && length < longestRun && at(row + length) == at(row)) {
            ++length;
        }
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.push_back(at(row));
        row += length;
    }
    bytes.push_back(runEnd);
    return bytes;
}

Bytes EncodePicture(const uint8_t* rows, int stride, int keep) {
    Bytes bytes;
    for (int x = 0; x < pictureWidth; ++x) {
        // rows + x is the top pixel of column x; the stride then steps down the picture.
        Bytes column = EncodeColumn(rows + x, pictureHeight, stride, keep);
        bytes.insert(bytes.end(), column.begin(), column.end());
    }
    return bytes;
}

Bytes BuildD3a(const art::Rgb palette[256], const std::vector<const uint8_t*>& pictures,
               int stride) {
    Bytes bytes = D3aHeader(palette);
    for (const uint8_t* picture : pictures) {
        Bytes coded = EncodePicture(picture, stride);
        bytes.insert(bytes.end(), coded.begin(), coded.end());
    }
    return bytes;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
    if (!file) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return false;
    }
    // Flushing pushes buffered bytes out while a failure can still be returned; the file itself is
    // closed by the unique_ptr on every path.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace content
