// A display device on the headless back end, and surfaces made through it,
// for tests that draw without running the whole start-up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "shell/display.h"
#include "shell/palette.h"

namespace reader_test {

// Open must run before the surfaces, clippers and palettes are made, and Close when the test is
// done. The program's display globals are shared with the code under test and are reset at both
// ends.
class TestDisplay {
public:
    // Call from SetUp (uses ASSERT).
    void Open() {
        plat::headless::Reset();
        ResetDisplayState();
        ResetPaletteState();
        // Set after the resets and before anything is drawn, since these tests do not go through
        // the start-up.
        lockRecord.size = 108;
        blitEffects.size = 100;
        window_ = plat::CreateGameWindow("wTrud", "The Game", &NoMessages);
        // A failed ASSERT leaves only Open, not the SetUp that called it.
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(plat::DirectDrawCreate(&device_), plat::DD_OK);
        // DirectDraw wants exclusive control of the window before the mode changes, so this call
        // comes first.
        ASSERT_EQ(plat::DeviceSetCooperativeLevel(device_, window_,
                                                  plat::DDSCL_FULLSCREEN | plat::DDSCL_EXCLUSIVE |
                                                      plat::DDSCL_ALLOWREBOOT),
                  plat::DD_OK);
        ASSERT_EQ(plat::DeviceSetDisplayMode(device_, 320, 200, 8, 0, 0), plat::DD_OK);
    }

    // The globals are reset before the back end, so they do not outlive the objects they point to.
    // The members keep their old pointers, so device() is of use again only after the next Open.
    void Close() {
        ResetDisplayState();
        ResetPaletteState();
        plat::headless::Reset();
    }

    // Returns null after a reported failure, so a caller that goes on to draw should check the
    // result.
    plat::Surface* MakeSurface(int width, int height) {
        plat::SurfaceRequest request{plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_CAPS,
                                     plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY,
                                     width, height, 0};
        plat::Surface* surface = nullptr;
        EXPECT_EQ(plat::DeviceCreateSurface(device_, request, &surface), plat::DD_OK);
        return surface;
    }

    // A clipper with the one rectangle (0, 0, width, height), attached.
    void AttachClipper(plat::Surface* surface, int width, int height) {
        plat::Clipper* clipper = nullptr;
        ASSERT_EQ(plat::DeviceCreateClipper(device_, 0, &clipper), plat::DD_OK);
        // The clip list is one block of memory: a header of 32 bytes, then one rectangle of 16.
        // The rectangle must directly follow the header, because only the header's address is
        // passed.
        struct {
            plat::RegionHeader header;
            plat::Rect rect;
        } region{{32, plat::RDH_RECTANGLES, 1, 16, {0, 0, width, height}}, {0, 0, width, height}};
        ASSERT_EQ(plat::ClipperSetClipList(clipper, &region.header, 0), plat::DD_OK);
        ASSERT_EQ(plat::SurfaceSetClipper(surface, clipper), plat::DD_OK);
    }

    // All entries start black. The palette is not attached to a surface, which is left to the
    // caller.
    plat::Palette* MakePalette() {
        plat::PaletteEntry entries[256] = {};
        plat::Palette* palette = nullptr;
        EXPECT_EQ(plat::DeviceCreatePalette(device_, plat::DDPCAPS_8BIT | plat::DDPCAPS_ALLOW256,
                                            entries, &palette),
                  plat::DD_OK);
        return palette;
    }

    plat::Device* device() const { return device_; }

private:
    static intptr_t NoMessages(plat::Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

    plat::Window* window_ = nullptr;
    plat::Device* device_ = nullptr;
};

// Pixels of a surface, row by row without padding.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    // The caller keeps x and y in range. The row is widened before the product so that it is not
    // computed in int.
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A snapshot: later drawing on the surface does not change an image already taken.
inline Image Capture(plat::Surface* surface) {
    plat::headless::Frame frame = plat::headless::CaptureSurface(surface);
    return Image{frame.width, frame.height, frame.pixels};
}

inline void Fill(plat::Surface* surface, int width, int height, uint8_t colour) {
    plat::SurfaceDesc desc{};
    desc.size = 108;
    ASSERT_EQ(plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
    for (int y = 0; y < height; ++y) {
        // Rows are pitch bytes apart, which may be more than the width, so the surface cannot be
        // filled in one go.
        std::memset(desc.pixels + static_cast<size_t>(y) * desc.pitch, colour, width);
    }
    plat::SurfaceUnlock(surface);
}

// Locks and unlocks for a single pixel, which suits small shapes. The surface must not be locked
// already.
inline void Put(plat::Surface* surface, int x, int y, uint8_t colour) {
    plat::SurfaceDesc desc{};
    desc.size = 108;
    ASSERT_EQ(plat::SurfaceLock(surface, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
    desc.pixels[static_cast<size_t>(y) * desc.pitch + x] = colour;
    plat::SurfaceUnlock(surface);
}

}  // namespace reader_test
