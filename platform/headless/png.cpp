// Frames as RGB PNG files (libpng).
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/headless/headless.h"

namespace plat::headless {

// WritePng turns palette indices into packed 8-bit RGB and passes them to WriteRgbPng, which
// encodes them with libpng. Both refuse non-positive sizes and buffers too small for the picture
// before any file is created. True means libpng finished and the stream flushed without error.
bool WriteRgbPng(int width, int height, const std::vector<uint8_t>& rgb, const std::string& path) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp so nothing with a destructor lives across it.
    std::vector<png_bytep> rows(height);
    // The rows point into rgb without copying: at width 2, row 1 starts at byte 6. The const_cast
    // only suits libpng's signature; writing leaves the pixels unchanged.
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgb.data()) + static_cast<size_t>(y) * width * 3;
    // A libpng error in the calls below jumps back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here because the closing fclose result is discarded, which would hide a full disk.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

bool WritePng(const Frame& frame, const std::string& path) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    for (size_t i = 0; i < static_cast<size_t>(frame.width) * frame.height; ++i) {
        const PaletteEntry& e = frame.palette[frame.pixels[i]];
        rgb[i * 3] = e.red;
        rgb[i * 3 + 1] = e.green;
        rgb[i * 3 + 2] = e.blue;
    }
    return WriteRgbPng(frame.width, frame.height, rgb, path);
}

}  // namespace plat::headless
