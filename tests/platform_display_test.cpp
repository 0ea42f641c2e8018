// The display device family on the headless back end: modes, surfaces,
// blits with keys, mirroring, stretching and clipping, locks, flips,
// palettes, reference counts, injected faults and PNG frames.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace {

using namespace plat;
namespace hl = plat::headless;

intptr_t QuietProc(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

// The fixture supplies a window and a device at the exclusive level, but no display mode. Tests
// that create a primary surface must call SetMode first, while off-screen surfaces work without
// it.
class PlatformDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first: live object counts, call counts and pending faults are
        // shared by the whole back end, and the tests below compare them with exact numbers.
        hl::Reset();
        window = CreateGameWindow("wTrud", "The Game", QuietProc);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(DirectDrawCreate(&device), DD_OK);
        ASSERT_EQ(DeviceSetCooperativeLevel(device, window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
                  DD_OK);
    }

    // A failed ASSERT in a helper leaves the helper but not the calling test, so the test would
    // run on without a mode and fail again further down.
    void SetMode(int w, int h) { ASSERT_EQ(DeviceSetDisplayMode(device, w, h, 8, 0, 0), DD_OK); }

    // The caller gets the one reference to the new surface. Most tests do not release it and leave
    // that to the reset in the next SetUp; tests that count live surfaces must release it
    // themselves.
    Surface* Offscreen(int w, int h) {
        SurfaceRequest request{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                               DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, w, h, 0};
        Surface* s = nullptr;
        EXPECT_EQ(DeviceCreateSurface(device, request, &s), DD_OK);
        return s;
    }

    // Returns the result instead of asserting it, because some tests expect a refusal. A flipping
    // primary needs the count, FLIP and COMPLEX together; the malformed request test shows that
    // leaving out COMPLEX or the count is refused.
    Result MakePrimary(bool flipping, Surface** out) {
        SurfaceRequest request{DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY, 0, 0, 0};
        if (flipping) {
            request.flags |= DDSD_BACKBUFFERCOUNT;
            request.caps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            request.backBufferCount = 1;
        }
        return DeviceCreateSurface(device, request, out);
    }

    // Writes pixel(x, y) = f(x, y) through a lock (honouring the pitch).
    template <class F>
    void Paint(Surface* s, F f) {
        SurfaceDesc desc{108, 0, 0, 0, nullptr};
        ASSERT_EQ(SurfaceLock(s, &desc, DDLOCK_WAIT), DD_OK);
        // Rows start at y * pitch, not y * width, since a locked surface has padding at the end of
        // its rows. The cast keeps the low eight bits of what f returns.
        for (int y = 0; y < desc.height; ++y)
            for (int x = 0; x < desc.width; ++x)
                desc.pixels[y * desc.pitch + x] = static_cast<uint8_t>(f(x, y));
        ASSERT_EQ(SurfaceUnlock(s), DD_OK);
    }

    // A null rectangle means the whole surface. Success is asserted, so a test that expects a
    // failing fill has to call SurfaceBlt directly.
    void Fill(Surface* s, const Rect* r, uint8_t colour) {
        BltFx fx{100, 0, colour};
        ASSERT_EQ(SurfaceBlt(s, r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    // A captured frame is packed without padding, so row y starts at y * width, unlike in a locked
    // surface. y must be less than the frame's height, or the iterators run past the end.
    static std::vector<uint8_t> Row(Surface* s, int y) {
        hl::Frame f = hl::CaptureSurface(s);
        return std::vector<uint8_t>(f.pixels.begin() + y * f.width,
                                    f.pixels.begin() + (y + 1) * f.width);
    }

    // A clipper with the given rectangles, attached to `s`.
    Clipper* Clip(Surface* s, const std::vector<Rect>& rects) {
        // The list is one block of bytes: the header, then the rectangles directly behind it.
        // rects must not be empty, because front() supplies the header's last field; that is the
        // first rectangle, not the union of all of them.
        std::vector<uint8_t> block(sizeof(RegionHeader) + rects.size() * sizeof(Rect));
        RegionHeader header{32, RDH_RECTANGLES, static_cast<uint32_t>(rects.size()),
                            static_cast<uint32_t>(rects.size() * 16), rects.front()};
        std::memcpy(block.data(), &header, sizeof header);
        std::memcpy(block.data() + sizeof header, rects.data(), rects.size() * sizeof(Rect));
        Clipper* c = nullptr;
        EXPECT_EQ(DeviceCreateClipper(device, 0, &c), DD_OK);
        // block is freed when this helper returns, yet the clipper is used afterwards, so the clip
        // list must not depend on this memory staying valid.
        EXPECT_EQ(ClipperSetClipList(c, reinterpret_cast<RegionHeader*>(block.data()), 0), DD_OK);
        // The surface takes its own hold on the clipper, while the caller keeps the returned
        // reference and may release it at once.
        EXPECT_EQ(SurfaceSetClipper(s, c), DD_OK);
        return c;
    }

    Window* window = nullptr;
    // Used by the helpers that create objects. The reference test gives up this device at its end,
    // and a reset in the middle of a test drops it too, so no helper may use it after that.
    Device* device = nullptr;
};

// ---- modes and primary surfaces ---------------------------------------------------

TEST_F(PlatformDisplay, OnlyTheFourEightBitModesAreAccepted) {
    struct Case { int w, h, bpp; Result expected; } cases[] = {
        {320, 200, 8, DD_OK}, {640, 400, 8, DD_OK}, {320, 240, 8, DD_OK}, {640, 480, 8, DD_OK},
        {800, 600, 8, DDERR_INVALIDMODE}, {320, 200, 16, DDERR_INVALIDMODE},
        {200, 320, 8, DDERR_INVALIDMODE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSetDisplayMode(device, c.w, c.h, c.bpp, 0, 0), c.expected)
            << c.w << "x" << c.h << "x" << c.bpp;
    // The last accepted mode in the table is 640x480 and the refused ones follow it, so these
    // values also show that a refusal leaves the mode alone. Reordering the cases would change
    // what is checked here.
    EXPECT_EQ(hl::DisplayWidth(), 640);
    EXPECT_EQ(hl::DisplayHeight(), 480);

    hl::RefuseDisplayMode(320, 240);
    EXPECT_EQ(DeviceSetDisplayMode(device, 320, 240, 8, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(hl::DisplayWidth(), 640);  // the refused mode changed nothing
    // The refusal set up above is tied to its own size; another mode still goes through.
    EXPECT_EQ(DeviceSetDisplayMode(device, 320, 200, 8, 0, 0), DD_OK);
}

TEST_F(PlatformDisplay, ModeAndPrimaryNeedTheExclusiveLevel) {
    Device* other = nullptr;
    ASSERT_EQ(DirectDrawCreate(&other), DD_OK);
    Surface* s = nullptr;
    EXPECT_EQ(DeviceSetDisplayMode(other, 320, 200, 8, 0, 0), DDERR_NOEXCLUSIVEMODE);
    // Two separate conditions are told apart by their codes: the fixture's device has the level
    // but lacks a mode, while the second device lacks the level itself.
    EXPECT_EQ(MakePrimary(false, &s), DDERR_INVALIDMODE);  // level set, no mode yet
    SurfaceRequest request{DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0, 0, 0};
    EXPECT_EQ(DeviceCreateSurface(other, request, &s), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(s, nullptr);
}

TEST_F(PlatformDisplay, FlippingPrimaryHasOneBackBufferAndIsUnique) {
    SetMode(320, 200);
    Surface* primary = nullptr;
    ASSERT_EQ(MakePrimary(true, &primary), DD_OK);
    Surface* back = nullptr;
    ASSERT_EQ(SurfaceGetAttachedSurface(primary, DDSCAPS_BACKBUFFER, &back), DD_OK);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, primary);
    // The request for a primary carries no size, so the back buffer's 320 by 200 comes from the
    // display mode.
    EXPECT_EQ(hl::CaptureSurface(back).width, 320);
    EXPECT_EQ(hl::CaptureSurface(back).height, 200);

    Surface* second = nullptr;
    EXPECT_EQ(MakePrimary(false, &second), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // Once the first is gone a new (single) primary can be made; it has no back buffer.
    SurfaceRelease(back);
    // Fetching the back buffer added a reference of its own, so both releases are needed before
    // the surface count reaches zero and the place of the primary is free again.
    SurfaceRelease(primary);
    EXPECT_EQ(hl::LiveObjects("Surface"), 0);
    ASSERT_EQ(MakePrimary(false, &second), DD_OK);
    EXPECT_EQ(SurfaceGetAttachedSurface(second, DDSCAPS_BACKBUFFER, &back), DDERR_NOTFOUND);
}

TEST_F(PlatformDisplay, MalformedSurfaceRequestsAreRefused) {
    SetMode(320, 200);
    // Each request breaks one rule, and the code returned tells bad capabilities, such as FLIP
    // without COMPLEX or two kinds of memory, from bad parameters, such as a missing, zero or
    // unwanted size.
    struct Case { const char* name; SurfaceRequest request; Result expected; } cases[] = {
        {"flip without complex",
         {DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP, 0, 0, 1},
         DDERR_INVALIDCAPS},
        {"flip without a count",
         {DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0, 0},
         DDERR_INVALIDPARAMS},
        {"primary with a size",
         {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_PRIMARYSURFACE, 320, 200, 0},
         DDERR_INVALIDPARAMS},
        {"off-screen without a size", {DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 0, 0},
         DDERR_INVALIDPARAMS},
        {"off-screen of zero width",
         {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 0, 10, 0},
         DDERR_INVALIDPARAMS},
        {"both memories",
         {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
          DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 8, 8, 0},
         DDERR_INVALIDCAPS},
    };
    for (const Case& c : cases) {
        // A non-null marker that is not dereferenced. Starting from null would not show whether a
        // refused call clears the output pointer.
        Surface* s = reinterpret_cast<Surface*>(1);
        EXPECT_EQ(DeviceCreateSurface(device, c.request, &s), c.expected) << c.name;
        EXPECT_EQ(s, nullptr) << c.name;
    }
    EXPECT_EQ(hl::LiveObjects("Surface"), 0);
}

// ---- locks ---------------------------------------------------------------------------

TEST_F(PlatformDisplay, LockGivesPaddedPitchAndIsExclusive) {
    Surface* s = Offscreen(320, 4);
    SurfaceDesc desc{108, 0, 0, 0, nullptr};
    ASSERT_EQ(SurfaceLock(s, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(desc.width, 320);
    EXPECT_EQ(desc.height, 4);
    EXPECT_GT(desc.pitch, desc.width);  // code that ignores the pitch shows
    // Writes row 2, column 5 by way of the pitch. The packed capture below must show it at the
    // same place, and the pixel one row higher must still be 0.
    desc.pixels[2 * desc.pitch + 5] = 77;

    SurfaceDesc again{108, 0, 0, 0, nullptr};
    // The wait flag does not make a second lock block until the first ends; the call returns busy
    // at once. In a single thread a real wait could not finish.
    EXPECT_EQ(SurfaceLock(s, &again, DDLOCK_WAIT), DDERR_SURFACEBUSY);
    Surface* other = Offscreen(8, 8);
    // A locked surface can be neither the destination nor the source of a blit, so both directions
    // are tried. Code that draws has to unlock first.
    EXPECT_EQ(SurfaceBlt(s, nullptr, other, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(SurfaceBlt(other, nullptr, s, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(SurfaceUnlock(s), DD_OK);
    // Locks and unlocks must pair up: with no lock held, unlocking is an error, not a harmless
    // repeat.
    EXPECT_EQ(SurfaceUnlock(s), DDERR_GENERIC);

    EXPECT_EQ(Row(s, 2)[5], 77);
    EXPECT_EQ(Row(s, 1)[5], 0);
}

// ---- blits ---------------------------------------------------------------------------

TEST_F(PlatformDisplay, ColourFillCoversExactlyTheRectangle) {
    Surface* s = Offscreen(6, 4);
    Fill(s, nullptr, 3);
    // The right and bottom edges are exclusive: {1, 1, 4, 3} covers columns 1 to 3 and rows 1 to
    // 2, six pixels in all.
    Rect r{1, 1, 4, 3};
    Fill(s, &r, 9);
    hl::Frame f = hl::CaptureSurface(s);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(f.pixels[y * 6 + x], (x >= 1 && x < 4 && y >= 1 && y < 3) ? 9 : 3)
                << x << "," << y;
    // An empty rectangle draws nothing, wherever it is.
    Rect empty{10, 10, 10, 12};
    Fill(s, &empty, 1);
    EXPECT_EQ(hl::CaptureSurface(s).pixels, f.pixels);
}

TEST_F(PlatformDisplay, SourceColourKeyIsTransparentOnlyWhenAsked) {
    Surface* src = Offscreen(4, 1);
    Paint(src, [](int x, int) { return x % 2 ? 241 : 10 + x; });  // 10 241 12 241
    // The key is a range whose two ends are the same value. It is stored on the source surface,
    // but takes effect only in a blit that passes DDBLT_KEYSRC, which is why the second case
    // copies 241 like any other pixel.
    ASSERT_EQ(SurfaceSetColorKey(src, DDCKEY_SRCBLT, 241, 241), DD_OK);
    struct Case { uint32_t flags; std::vector<uint8_t> expected; } cases[] = {
        {DDBLT_WAIT | DDBLT_KEYSRC, {10, 5, 12, 5}},
        {DDBLT_WAIT, {10, 241, 12, 241}},
    };
    for (const Case& c : cases) {
        Surface* dst = Offscreen(4, 1);
        // Filling with 5 first makes the transparent places visible: source pixel 1 holds 241, so
        // with the key the destination keeps its 5 there.
        Fill(dst, nullptr, 5);
        ASSERT_EQ(SurfaceBlt(dst, nullptr, src, nullptr, c.flags, nullptr), DD_OK);
        EXPECT_EQ(Row(dst, 0), c.expected) << c.flags;
    }
}

TEST_F(PlatformDisplay, MirrorAndStretchMapNearestSourcePixels) {
    Surface* src = Offscreen(5, 1);
    Paint(src, [](int x, int) { return 1 + x; });  // 1 2 3 4 5
    BltFx mirror{100, DDBLTFX_MIRRORLEFTRIGHT, 0};
    // Without mirroring, column x of the target takes source column x * srcWidth / dstWidth,
    // rounded down. Squeezing 5 into 3 picks columns 0, 1 and 3, hence 1, 2, 4. Mirroring counts
    // that column from the right end.
    struct Case { const char* name; Rect dst; uint32_t flags; std::vector<uint8_t> expected; } cases[] = {
        {"copy", {0, 0, 5, 1}, 0, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0}},
        {"mirror", {0, 0, 5, 1}, DDBLT_DDFX, {5, 4, 3, 2, 1, 0, 0, 0, 0, 0}},
        {"double", {0, 0, 10, 1}, 0, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {"double mirrored", {0, 0, 10, 1}, DDBLT_DDFX, {5, 5, 4, 4, 3, 3, 2, 2, 1, 1}},
        {"halve", {2, 0, 5, 1}, 0, {0, 0, 1, 2, 4, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Surface* dst = Offscreen(10, 1);
        // The mirror effect is passed in all cases, but counts only where DDBLT_DDFX is set; the
        // plain cases show that it is otherwise ignored.
        ASSERT_EQ(SurfaceBlt(dst, &c.dst, src, nullptr, DDBLT_WAIT | c.flags, &mirror), DD_OK)
            << c.name;
        EXPECT_EQ(Row(dst, 0), c.expected) << c.name;
    }
}

TEST_F(PlatformDisplay, StretchDoublesTheScreenPicture) {
    Surface* picture = Offscreen(320, 200);
    // The value changes by 7 per column and 13 per row, so swapped axes or a shift by one pixel
    // would show up as wrong pixels.
    Paint(picture, [](int x, int y) { return (x * 7 + y * 13) & 0xFF; });
    Surface* big = Offscreen(640, 400);
    Rect all{0, 0, 640, 400};
    ASSERT_EQ(SurfaceBlt(big, &all, picture, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    hl::Frame f = hl::CaptureSurface(big);
    // Mismatches are added up and checked once, since a bad mapping could otherwise report up to
    // 256,000 separate failures.
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += f.pixels[y * 640 + x] != (((x / 2) * 7 + (y / 2) * 13) & 0xFF);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PlatformDisplay, ClipperCutsDestinationKeepingTheSourceMapping) {
    // A 10-wide sprite (values 1..10) drawn partly off the left or right edge
    // of a 12-wide clipped surface: what remains is what would be there unclipped.
    Surface* sprite = Offscreen(10, 2);
    Paint(sprite, [](int x, int) { return 1 + x; });
    BltFx mirror{100, DDBLTFX_MIRRORLEFTRIGHT, 0};
    // The mapping is fixed by the full rectangle before cutting. For {-5, 0, 15, 2} mirrored,
    // column 0 is 5 into a width of 20, so source column 5 * 10 / 20 = 2, mirrored to 7, which
    // holds 8. Mapping the cut rectangle instead would squeeze the sprite.
    struct Case { const char* name; Rect dst; uint32_t flags; std::vector<uint8_t> expected; } cases[] = {
        {"left edge", {-3, 0, 7, 2}, 0, {4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0}},
        {"left edge mirrored", {-3, 0, 7, 2}, DDBLT_DDFX, {7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0}},
        {"right edge mirrored", {8, 0, 18, 2}, DDBLT_DDFX, {0, 0, 0, 0, 0, 0, 0, 0, 10, 9, 8, 7}},
        {"left edge stretched mirrored", {-5, 0, 15, 2}, DDBLT_DDFX,
         {8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2}},
        // Cut at an odd column of the doubled picture: half a pair first.
        {"left edge stretched", {-5, 0, 15, 4}, 0, {3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}},
    };
    for (const Case& c : cases) {
        Surface* dst = Offscreen(12, 2);
        // The clipper is what permits these rectangles at all; without one, a destination that
        // reaches outside the surface is refused.
        Clip(dst, {{0, 0, 12, 2}});
        ASSERT_EQ(SurfaceBlt(dst, &c.dst, sprite, nullptr, DDBLT_WAIT | c.flags, &mirror), DD_OK)
            << c.name;
        EXPECT_EQ(Row(dst, 0), c.expected) << c.name;
        // Both sprite rows are alike, so the second row must match too, even where the doubled
        // height of 4 is cut down to 2.
        EXPECT_EQ(Row(dst, 1), c.expected) << c.name;
    }
}

TEST_F(PlatformDisplay, ClipListLimitsFillsAndBlitsToItsRectangles) {
    Surface* dst = Offscreen(8, 1);
    Clip(dst, {{0, 0, 2, 1}, {5, 0, 20, 5}});  // a gap at 2..4; the second reaches outside
    // Reaches past the surface on all sides. Columns 0 and 1 come from the first rectangle and 5
    // to 7 from the second, whose part beyond column 7 is dropped.
    Rect wide{-4, -1, 30, 3};
    Fill(dst, &wide, 7);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint8_t>{7, 7, 0, 0, 0, 7, 7, 7}));
}

TEST_F(PlatformDisplay, WithoutClipperRectanglesOutsideAreRefused) {
    Surface* src = Offscreen(4, 4);
    Fill(src, nullptr, 9);
    // Without a clipper nothing is cut to fit: a rectangle that sticks out or is inverted fails
    // the whole blit. An empty destination is the exception and succeeds, even when it lies
    // outside.
    struct Case { const char* name; Rect dst, srcRect; Result expected; } cases[] = {
        {"inside", {4, 4, 8, 8}, {0, 0, 4, 4}, DD_OK},
        {"destination off the left", {-1, 0, 3, 4}, {0, 0, 4, 4}, DDERR_INVALIDRECT},
        {"destination past the bottom", {0, 6, 4, 10}, {0, 0, 4, 4}, DDERR_INVALIDRECT},
        {"source past the right", {0, 0, 4, 4}, {1, 0, 5, 4}, DDERR_INVALIDRECT},
        {"inverted destination", {4, 0, 0, 4}, {0, 0, 4, 4}, DDERR_INVALIDRECT},
        {"empty destination outside", {20, 20, 20, 24}, {0, 0, 4, 4}, DD_OK},
    };
    for (const Case& c : cases) {
        Surface* dst = Offscreen(8, 8);
        EXPECT_EQ(SurfaceBlt(dst, &c.dst, src, &c.srcRect, DDBLT_WAIT, nullptr), c.expected)
            << c.name;
        hl::Frame f = hl::CaptureSurface(dst);
        int drawn = 0;
        for (uint8_t p : f.pixels) drawn += p == 9;
        // A 4 by 4 copy leaves 16 pixels of value 9. A refused blit must leave none, so it may not
        // draw the part that would have fitted.
        EXPECT_EQ(drawn, c.expected == DD_OK && c.dst.right > c.dst.left ? 16 : 0) << c.name;
    }
    // A clipper with no clip list yet cannot clip.
    Surface* dst = Offscreen(8, 8);
    Clipper* c = nullptr;
    ASSERT_EQ(DeviceCreateClipper(device, 0, &c), DD_OK);
    ASSERT_EQ(SurfaceSetClipper(dst, c), DD_OK);
    // This blit covers the surface exactly and would need no cutting, yet it still fails.
    // Attaching a clipper therefore obliges the caller to give it a list before drawing.
    EXPECT_EQ(SurfaceBlt(dst, nullptr, src, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
}

// ---- flips, palettes, capture ------------------------------------------------------------

TEST_F(PlatformDisplay, FlipShowsTheBackBufferThroughThePalette) {
    SetMode(320, 200);
    Surface* primary = nullptr;
    Surface* back = nullptr;
    ASSERT_EQ(MakePrimary(true, &primary), DD_OK);
    ASSERT_EQ(SurfaceGetAttachedSurface(primary, DDSCAPS_BACKBUFFER, &back), DD_OK);
    PaletteEntry entries[256] = {};
    entries[4] = {10, 20, 30, 0};
    Palette* palette = nullptr;
    ASSERT_EQ(DeviceCreatePalette(device, DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette), DD_OK);
    ASSERT_EQ(SurfaceSetPalette(primary, palette), DD_OK);

    Fill(back, nullptr, 4);
    // The front surface still has its initial 0 here, which also serves as the marker for the
    // check after the flip.
    EXPECT_EQ(hl::CaptureScreen().pixels[0], 0);  // not shown before the flip
    EXPECT_EQ(SurfaceGetFlipStatus(primary, DDGFS_CANFLIP), DD_OK);
    ASSERT_EQ(SurfaceFlip(primary, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(hl::FlipCount(), 1);
    hl::Frame screen = hl::CaptureScreen();
    ASSERT_EQ(screen.width, 320);
    ASSERT_EQ(screen.height, 200);
    EXPECT_EQ(screen.pixels[0], 4);
    // The last pixel of the screen, index 319 + 199 * 320 = 63999, shows together with the first
    // that the flip brought over the full picture.
    EXPECT_EQ(screen.pixels[319 * 1 + 199 * 320], 4);
    EXPECT_EQ(screen.palette[4].green, 20);
    // The back buffer now holds the previous front picture.
    EXPECT_EQ(hl::CaptureSurface(back).pixels[0], 0);
}

TEST_F(PlatformDisplay, PaletteChangesCountOnlyForThePrimarysPalette) {
    SetMode(320, 200);
    Surface* primary = nullptr;
    ASSERT_EQ(MakePrimary(false, &primary), DD_OK);
    PaletteEntry entries[256] = {};
    Palette* shown = nullptr;
    Palette* other = nullptr;
    ASSERT_EQ(DeviceCreatePalette(device, DDPCAPS_8BIT, entries, &shown), DD_OK);
    ASSERT_EQ(DeviceCreatePalette(device, DDPCAPS_8BIT, entries, &other), DD_OK);
    ASSERT_EQ(SurfaceSetPalette(primary, shown), DD_OK);

    PaletteEntry red{255, 0, 0, 0};
    ASSERT_EQ(PaletteSetEntries(other, 0, 7, 1, &red), DD_OK);
    // Still zero after two steps that do not count: attaching a palette to the primary, and
    // changing one that is not attached to it.
    EXPECT_EQ(hl::PaletteChangeCount(), 0);
    ASSERT_EQ(PaletteSetEntries(shown, 0, 7, 1, &red), DD_OK);
    EXPECT_EQ(hl::PaletteChangeCount(), 1);
    EXPECT_EQ(hl::CaptureScreen().palette[7].red, 255);
    EXPECT_EQ(hl::CaptureScreen().palette[6].red, 0);

    // Entries 250 to 256 would be touched, one past the last index 255. The call is refused as a
    // whole, as is the negative start below, and neither adds to the change count.
    EXPECT_EQ(PaletteSetEntries(shown, 0, 250, 7, entries), DDERR_INVALIDPARAMS);
    EXPECT_EQ(PaletteSetEntries(shown, 0, -1, 2, entries), DDERR_INVALIDPARAMS);
    EXPECT_EQ(hl::PaletteChangeCount(), 1);
}

TEST_F(PlatformDisplay, WrittenPngReadsBackWithTheFramesColours) {
    hl::Frame frame;
    frame.width = 3;
    frame.height = 2;
    // Entry 0 of the palette is not set here and is expected to be black, so the two rows read
    // black, orange, dark and then the reverse; a frame written upside down or mirrored would not
    // match.
    frame.pixels = {0, 1, 2, 2, 1, 0};
    frame.palette[1] = {200, 100, 50, 0};
    frame.palette[2] = {1, 2, 3, 0};
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("platform_png_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(hl::WritePng(frame, path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Asking for plain RGB makes libpng turn whatever the file stores into three bytes per pixel,
    // so the comparison checks the colours, not the palette indices. The buffer size depends on
    // this format, so it must be set before the vector is made.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    std::filesystem::remove(path);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0, 200, 100, 50, 1, 2, 3,
                                         1, 2, 3, 200, 100, 50, 0, 0, 0}));

    EXPECT_FALSE(hl::WritePng(hl::Frame{}, path));  // nothing to write
    EXPECT_FALSE(hl::WritePng(frame, "/nonexistent-dir/x.png"));
}

// ---- references and faults -----------------------------------------------------------------

TEST_F(PlatformDisplay, ReferencesKeepObjectsAliveUntilTheLastRelease) {
    Surface* s = Offscreen(4, 4);
    Surface* s3 = nullptr;
    ASSERT_EQ(SurfaceQueryInterface(s, 3, &s3), DD_OK);
    // The query hands out the same object with one more reference, so two releases are needed, and
    // the count stays at 1 after the first.
    EXPECT_EQ(s3, s);
    SurfaceRelease(s);
    EXPECT_EQ(hl::LiveObjects("Surface"), 1);
    // The error names the missing descriptor and not the object, which is how the test tells a
    // live surface from the stale one further down.
    EXPECT_EQ(SurfaceLock(s3, nullptr, 0), DDERR_INVALIDPARAMS);  // still a usable object
    SurfaceRelease(s3);
    EXPECT_EQ(hl::LiveObjects("Surface"), 0);
    SurfaceRelease(s3);  // a stale handle is ignored
    SurfaceDesc desc{108, 0, 0, 0, nullptr};
    EXPECT_EQ(SurfaceLock(s3, &desc, 0), DDERR_INVALIDOBJECT);

    // An attached palette or clipper lives as long as a surface holds it.
    Surface* t = Offscreen(4, 4);
    PaletteEntry entries[256] = {};
    Palette* palette = nullptr;
    ASSERT_EQ(DeviceCreatePalette(device, DDPCAPS_8BIT, entries, &palette), DD_OK);
    ASSERT_EQ(SurfaceSetPalette(t, palette), DD_OK);
    Clipper* clipper = Clip(t, {{0, 0, 4, 4}});
    // Gives up the test's own references, after which the surface's hold is the last one.
    // Releasing the surface must then free the palette and the clipper with it.
    PaletteRelease(palette);
    ClipperRelease(clipper);
    EXPECT_EQ(hl::LiveObjects("Palette"), 1);
    EXPECT_EQ(hl::LiveObjects("Clipper"), 1);
    SurfaceRelease(t);
    EXPECT_EQ(hl::LiveObjects("Palette"), 0);
    EXPECT_EQ(hl::LiveObjects("Clipper"), 0);

    // The back buffer outlives its primary while the game holds it.
    SetMode(320, 200);
    Surface* primary = nullptr;
    Surface* back = nullptr;
    ASSERT_EQ(MakePrimary(true, &primary), DD_OK);
    ASSERT_EQ(SurfaceGetAttachedSurface(primary, DDSCAPS_BACKBUFFER, &back), DD_OK);
    SurfaceRelease(primary);
    // The one left is the back buffer, kept by the reference that the attached-surface call handed
    // out. The primary is gone, which is why the screen capture below is empty.
    EXPECT_EQ(hl::LiveObjects("Surface"), 1);
    EXPECT_EQ(hl::CaptureScreen().width, 0);  // nothing on screen any more
    SurfaceRelease(back);
    EXPECT_EQ(hl::LiveObjects("Surface"), 0);

    Device* second = nullptr;
    ASSERT_EQ(DeviceQueryInterface2(device, &second), DD_OK);
    DeviceRelease(device);
    EXPECT_EQ(hl::LiveObjects("Device"), 1);
    DeviceRelease(second);
    // One release more than there are references: the count must stay at 0 and not fall below it.
    DeviceRelease(second);
    EXPECT_EQ(hl::LiveObjects("Device"), 0);
}

TEST_F(PlatformDisplay, InjectedFaultHitsExactlyTheChosenCall) {
    // The number says which call fails, counted from the moment of injection: here the first
    // creation works, the second fails and the third works again. Elsewhere in this test a 1 hits
    // the next call even though the same function ran before.
    hl::InjectFault("DeviceCreateSurface", 2, DDERR_OUTOFMEMORY);
    Surface* first = Offscreen(4, 4);
    SurfaceRequest request{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 4, 4, 0};
    Surface* failed = reinterpret_cast<Surface*>(1);
    EXPECT_EQ(DeviceCreateSurface(device, request, &failed), DDERR_OUTOFMEMORY);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(hl::LiveObjects("Surface"), 1);
    Surface* third = Offscreen(4, 4);
    EXPECT_NE(third, nullptr);
    // The failed creation is counted as well, so the call count is 3 while two surfaces are alive.
    EXPECT_EQ(hl::CallCount("DeviceCreateSurface"), 3);

    // A fault on an operation without a result makes it do nothing.
    hl::InjectFault("SurfaceRelease", 1, DDERR_GENERIC);
    // The faulted release returns nothing that would reveal the failure; it shows only in the
    // count, which stays at 2. The same pointer is still valid, so the second release takes
    // effect.
    SurfaceRelease(first);
    EXPECT_EQ(hl::LiveObjects("Surface"), 2);
    SurfaceRelease(first);
    EXPECT_EQ(hl::LiveObjects("Surface"), 1);

    // A faulted blit draws nothing; the next one works.
    Fill(third, nullptr, 1);
    hl::InjectFault("SurfaceBlt", 1, DDERR_SURFACEBUSY);
    BltFx fx{100, 0, 2};
    // Colour 2 differs from the 1 filled before, so the pixel tells whether the refused blit wrote
    // anything before it reported busy.
    EXPECT_EQ(SurfaceBlt(third, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
    EXPECT_EQ(Row(third, 0)[0], 1);
    EXPECT_EQ(SurfaceBlt(third, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(Row(third, 0)[0], 2);

    hl::InjectFault("CreateGameWindow", 1, DDERR_GENERIC);
    EXPECT_EQ(CreateGameWindow("wTrud", "The Game", QuietProc), nullptr);
    // The window still alive is the one from SetUp; the failed creation adds none.
    EXPECT_EQ(hl::LiveObjects("Window"), 1);

    // Reset forgets counts and pending faults.
    hl::InjectFault("DirectDrawCreate", 1, DDERR_GENERIC);
    // Drops the objects as well as the counters, with no release calls, so the fixture's device
    // and the surfaces above may not be used from here on. Creating a new device succeeds because
    // the fault waiting for it is gone too.
    hl::Reset();
    EXPECT_EQ(hl::CallCount("DeviceCreateSurface"), 0);
    EXPECT_EQ(hl::LiveObjects("Surface"), 0);
    Device* d = nullptr;
    EXPECT_EQ(DirectDrawCreate(&d), DD_OK);
}

}  // namespace
