// Compares a dump of the X screen showing the game's window with the
// 320 x 200 picture the headless back end rendered for the same moment.
//
//   screen_compare SHOT EXPECTED.png [--report FILE.png]
//
// SHOT is what `xwd -root -silent` writes. The game's window shows its
// 320 x 200 picture scaled by the largest whole factor k that fits and
// centred on black; each game pixel is read at the centre of its k x k
// block and compared exactly with EXPECTED. --report writes the pixels so
// read as a 320 x 200 PNG.
//
// Exit 0: every pixel matches; 1: some differ (one line says how many and
// where the first is); 2: bad arguments or an input that cannot be read.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int gameWidth = 320;
constexpr int gameHeight = 200;
constexpr uint32_t largestSide = 32768;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
static_assert(sizeof(Rgb) == 3, "pixels are handed to libpng as packed RGB");

// A picture of RGB pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class InputError {
public:
    explicit InputError(std::string message) : message(std::move(message)) {}
    std::string message;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw InputError("cannot read " + path);
    return bytes;
}

// ---- X window dumps ----------------------------------------------------------

// The fields of an XWD header, in file order; each is a 32-bit big-endian
// number.
enum XwdField {
    headerSize, fileVersion, pixmapFormat, pixmapDepth, pixmapWidth, pixmapHeight, xOffset,
    byteOrder, bitmapUnit, bitmapBitOrder, bitmapPad, bitsPerPixel, bytesPerLine, visualClass,
    redMask, greenMask, blueMask, bitsPerRgb, colormapEntries, colourCount, windowWidth,
    windowHeight, windowX, windowY, windowBorderWidth, xwdFieldCount
};
constexpr uint32_t xwdVersion = 7;
constexpr uint32_t zPixmap = 2;
constexpr uint32_t xwdColourSize = 12;  // pixel, red, green, blue, flags, pad

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The value of `pixel` under `mask`, scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t top = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    return static_cast<uint8_t>(value * 255 / top);
}

Picture ReadXwd(const std::string& path) {
    const std::vector<uint8_t> file = ReadWholeFile(path);
    const std::string where = path + ": ";
    if (file.size() < xwdFieldCount * 4) throw InputError(where + "too short for an XWD header");
    uint32_t h[xwdFieldCount];
    for (int i = 0; i < xwdFieldCount; ++i) h[i] = BigEndian32(&file[i * 4]);

    if (h[fileVersion] != xwdVersion) throw InputError(where + "not an XWD file of version 7");
    if (h[headerSize] < xwdFieldCount * 4 || h[headerSize] > file.size())
        throw InputError(where + "bad header size");
    if (h[pixmapFormat] != zPixmap) throw InputError(where + "not a ZPixmap dump");
    if (h[bitsPerPixel] != 24 && h[bitsPerPixel] != 32)
        throw InputError(where + "unsupported " + std::to_string(h[bitsPerPixel]) + " bits per pixel");
    if (h[byteOrder] > 1) throw InputError(where + "bad byte order");
    const uint32_t width = h[pixmapWidth], height = h[pixmapHeight];
    if (width == 0 || height == 0 || width > largestSide || height > largestSide)
        throw InputError(where + "bad size " + std::to_string(width) + "x" + std::to_string(height));
    const uint32_t pixelBytes = h[bitsPerPixel] / 8;
    if (h[bytesPerLine] < uint64_t{width} * pixelBytes) throw InputError(where + "rows too short");
    if (h[redMask] == 0 || h[greenMask] == 0 || h[blueMask] == 0)
        throw InputError(where + "no colour masks (not a true-colour visual)");

    const uint64_t dataStart = uint64_t{h[headerSize]} + uint64_t{h[colourCount]} * xwdColourSize;
    const uint64_t dataSize = uint64_t{h[bytesPerLine]} * height;
    if (dataStart + dataSize > file.size()) throw InputError(where + "pixel data cut short");

    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    const bool msbFirst = h[byteOrder] == 1;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = file.data() + dataStart + uint64_t{y} * h[bytesPerLine];
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * pixelBytes;
            uint32_t pixel = 0;
            for (uint32_t i = 0; i < pixelBytes; ++i) {
                const uint32_t byte = p[i];
                pixel |= msbFirst ? byte << (8 * (pixelBytes - 1 - i)) : byte << (8 * i);
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = {
                Channel(pixel, h[redMask]), Channel(pixel, h[greenMask]), Channel(pixel, h[blueMask])};
        }
    }
    return picture;
}

// ---- PNG -----------------------------------------------------------------------

// Any PNG, as 8-bit RGB (libpng's simplified interface does the
// conversions and keeps its error handling to itself).
Picture ReadPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw InputError(path + ": not a readable PNG file (" + image.message + ")");
    if (image.width == 0 || image.height == 0 || image.width > largestSide ||
        image.height > largestSide) {
        png_image_free(&image);
        throw InputError(path + ": bad size");
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        throw InputError(path + ": broken PNG file (" + image.message + ")");
    return picture;
}

void WritePng(const Picture& picture, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr))
        throw InputError("cannot write " + path + ": " + image.message);
}

// ---- the comparison ------------------------------------------------------------

// The game picture as the window shows it: the largest whole scale that
// fits the screen, centred; each pixel read at the centre of its block.
Picture SampleGamePicture(const Picture& screen) {
    const int k = std::min(screen.width / gameWidth, screen.height / gameHeight);
    if (k < 1)
        throw InputError("screen of " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height) + " is smaller than the game's picture");
    const int left = (screen.width - gameWidth * k) / 2;
    const int top = (screen.height - gameHeight * k) / 2;
    Picture game;
    game.width = gameWidth;
    game.height = gameHeight;
    game.pixels.resize(gameWidth * gameHeight);
    for (int y = 0; y < gameHeight; ++y)
        for (int x = 0; x < gameWidth; ++x)
            game.pixels[y * gameWidth + x] = screen.At(left + x * k + k / 2, top + y * k + k / 2);
    return game;
}

std::string Colour(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

int Run(int argc, char** argv) {
    std::string shotPath, expectedPath, reportPath;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report" && i + 1 < argc) {
            reportPath = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && positional < 2) {
            (positional++ == 0 ? shotPath : expectedPath) = arg;
        } else {
            positional = -1;
            break;
        }
    }
    if (positional != 2) {
        std::fprintf(stderr, "usage: screen_compare SHOT EXPECTED.png [--report FILE.png]\n");
        return 2;
    }
    const Picture game = SampleGamePicture(ReadXwd(shotPath));
    if (!reportPath.empty()) WritePng(game, reportPath);
    const Picture expected = ReadPng(expectedPath);
    if (expected.width != gameWidth || expected.height != gameHeight)
        throw InputError(expectedPath + ": " + std::to_string(expected.width) + "x" +
                         std::to_string(expected.height) + ", not 320x200");

    long differ = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < gameHeight; ++y)
        for (int x = 0; x < gameWidth; ++x)
            if (!(game.At(x, y) == expected.At(x, y)) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differ == 0) return 0;
    std::printf("%ld pixels differ (first at %d,%d: got %s want %s)\n", differ, firstX, firstY,
                Colour(game.At(firstX, firstY)).c_str(), Colour(expected.At(firstX, firstY)).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const InputError& e) {
        std::fprintf(stderr, "screen_compare: %s\n", e.message.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screen_compare: %s\n", e.what());
        return 2;
    }
}
