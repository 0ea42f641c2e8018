// Image archives. The header is checked tag by tag; only the palette is
// kept. Pictures are decoded column by column straight into the locked
// destination surface.
//
// Every byte is read with getc and checked: an archive that ends anywhere
// before its data is complete is fatal ("Failed to Load D3A"), so a missing
// end marker can never keep a loop running.

#include "shell/d3a.h"

#include <cstdint>
#include <cstring>

#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/palette.h"

namespace {

const char* const failedMessage = "Failed to Load D3A";

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;

// Releases the surface (when one is locked) before the fatal error, so the
// shutdown never meets a surface that is still locked.
[[noreturn]] void Fail(plat::Surface* locked) {
    if (locked != nullptr) {
        plat::SurfaceUnlock(locked);
    }
    FatalError(failedMessage);
}

int ReadByte(std::FILE* stream, plat::Surface* locked = nullptr) {
    int c = std::getc(stream);
    if (c == EOF) {
        Fail(locked);
    }
    return c;
}

void SkipBytes(std::FILE* stream, int count) {
    for (int i = 0; i < count; ++i) {
        ReadByte(stream);
    }
}

void ExpectTag(std::FILE* stream, const char* tag) {
    char read[5];
    for (char& c : read) {
        c = static_cast<char>(ReadByte(stream));
    }
    if (std::memcmp(read, tag, 5) != 0) {
        FatalError(failedMessage);
    }
}

// A stored 6-bit level v becomes (v + 1) * 4 - 1, kept in 8 bits.
uint8_t ConvertLevel(int v) { return static_cast<uint8_t>((v + 1) * 4 - 1); }

}  // namespace

int OpenD3a(std::FILE* stream, int applyPalette) {
    ExpectTag(stream, "<DP3>");
    ExpectTag(stream, "<PAL>");

    for (int i = 0; i < 256; ++i) {
        int red = ReadByte(stream);
        int green = ReadByte(stream);
        int blue = ReadByte(stream);
        if (applyPalette == 1) {
            workingPalette[i].red = targetPalette[i].red = ConvertLevel(red);
            workingPalette[i].green = targetPalette[i].green = ConvertLevel(green);
            workingPalette[i].blue = targetPalette[i].blue = ConvertLevel(blue);
        }
    }
    if (applyPalette == 1) {
        if (paletteObject != nullptr) {
            plat::PaletteSetEntries(paletteObject, 0, 0, 256, workingPalette);
        }
        std::memcpy(targetPalette, workingPalette, sizeof(targetPalette));
    }

    ExpectTag(stream, "<CLU>");
    SkipBytes(stream, 1024 * 4);
    ExpectTag(stream, "<GRA>");
    SkipBytes(stream, 39 * 4);
    ExpectTag(stream, "<ANI>");
    SkipBytes(stream, 4 + 1);
    int count = ReadByte(stream);
    SkipBytes(stream, count + 1);
    return 1;
}

int ReadD3aPicture(std::FILE* stream, plat::Surface* surface, int startColumn, int topRow) {
    // A surface that cannot be locked still has its picture read past, so
    // the stream ends up at the next picture either way.
    plat::Surface* locked = nullptr;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = pictureWidth, height = INT32_MAX;
    lockRecord.width = lockRecord.height = 0;
    lockRecord.pixels = nullptr;
    if (!plat::Failed(plat::SurfaceLock(surface, &lockRecord, plat::DDLOCK_WAIT)) &&
        lockRecord.pixels != nullptr) {
        locked = surface;
        pixels = lockRecord.pixels;
        pitch = lockRecord.pitch;
        // A lock that reports the surface size clips to it as well.
        if (lockRecord.width > 0 && lockRecord.width < width) {
            width = lockRecord.width;
        }
        if (lockRecord.height > 0) {
            height = lockRecord.height;
        }
    }

    // Rows past the picture's last row are read and dropped; so are rows
    // and columns that lie outside the surface.
    const int lastRow = topRow + pictureHeight - 1;
    auto put = [&](int x, int row, int colour) {
        if (pixels != nullptr && row <= lastRow && row >= 0 && row < height && x >= 0 &&
            x < width) {
            pixels[static_cast<intptr_t>(row) * pitch + x] = static_cast<uint8_t>(colour);
        }
    };

    for (int x = startColumn; x < pictureWidth; ++x) {
        int row = topRow + ReadByte(stream, locked);
        int mode = ReadByte(stream, locked);
        if (mode == 0) {
            for (;;) {
                int p = ReadByte(stream, locked);
                if (p == 1) {
                    break;
                }
                put(x, row, p);
                if (row <= lastRow) {  // past the last row the count stops growing
                    ++row;
                }
            }
        } else {
            while (mode != 255) {
                int colour = ReadByte(stream, locked);
                if (row <= lastRow) {
                    int end = row + mode - 1;
                    if (end > lastRow) {
                        end = lastRow;
                    }
                    for (int r = row; r <= end; ++r) {
                        put(x, r, colour);
                    }
                    row += mode;
                }
                mode = ReadByte(stream, locked);
            }
        }
    }

    if (locked != nullptr) {
        plat::SurfaceUnlock(locked);
    }
    return 1;
}

namespace {

// Closes the archive however the scope is left, a fatal error included.
class ArchiveCloser {
public:
    explicit ArchiveCloser(std::FILE* file) : file_(file) {}
    ~ArchiveCloser() { std::fclose(file_); }
    ArchiveCloser(const ArchiveCloser&) = delete;
    ArchiveCloser& operator=(const ArchiveCloser&) = delete;

private:
    std::FILE* file_;
};

}  // namespace

void ReadArchivePicture(const char* name, const char* missingMessage, plat::Surface* surface,
                        int count) {
    std::FILE* archive = std::fopen(name, "rb");
    if (archive == nullptr) {
        FatalError(missingMessage);
    }
    ArchiveCloser closer(archive);
    OpenD3a(archive, 0);
    for (int i = 0; i < count; ++i) {
        ReadD3aPicture(archive, surface, 0, 0);
    }
}
