// The display device family in memory: device, display mode, surfaces with
// lock, colour key, clipper and palette, the blitter and the flip. The back
// end only shows the primary surface and may refuse modes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/common/backend.h"
#include "platform/common/objects.h"
#include "platform/display.h"

namespace plat {
namespace {

// The one record of the display. primary does not own its surface: the pointer is set when a
// primary surface is created and cleared when that surface is freed.
struct DisplayState {
    int width = 0, height = 0;   // the last mode set (reported until a reset)
    bool modeActive = false;     // a mode is set and not restored
    Surface* primary = nullptr;
    int flips = 0;
    int paletteChanges = 0;
};

// A local static is built on first use, so the state is ready even for a call made during static
// initialisation elsewhere.
DisplayState& D() {
    static DisplayState state;
    return state;
}

// Opens the functions that return a Result: when detail::Enter reports a fault for the named call,
// the function ends with it before touching any object. Functions that return nothing call
// detail::Enter themselves.
#define PLAT_ENTER(op)                        \
    if (auto fault = detail::Enter(op)) {     \
        return *fault;                        \
    }

// Both limits are needed: 16384 by 16384 passes the side limit but has four times the pixels
// allowed, while 8192 by 8192 is exactly at the pixel limit and passes.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr uint8_t kPadding = 0xCD;   // bytes between a row's end and the pitch

// The overloads pick the kind from the pointer's type, so callers can turn a dead handle into an
// error code.
bool Live(const Device* d) { return detail::IsLive(d, Kind::Device); }
bool Live(const Surface* s) { return detail::IsLive(s, Kind::Surface); }
bool Live(const Clipper* c) { return detail::IsLive(c, Kind::Clipper); }
bool Live(const Palette* p) { return detail::IsLive(p, Kind::Palette); }

// Rows are padded past their width so that code ignoring the pitch shows.
int PitchFor(int width) { return (width + 16 + 15) & ~15; }

Surface* MakeSurface(int width, int height, uint32_t caps) {
    auto* s = new Surface;
    s->width = width;
    s->height = height;
    // The pitch is a multiple of 16 and leaves 16 to 31 padding bytes: width 320 gives 336, width
    // 321 gives 352.
    s->pitch = PitchFor(width);
    s->caps = caps;
    s->memory.assign(static_cast<size_t>(s->pitch) * height, 0);
    for (int y = 0; y < height; ++y) std::memset(s->Row(y) + width, kPadding, s->pitch - width);
    detail::Register(s);
    return s;
}

void ReleaseClipper(Clipper* c);
void ReleasePalette(Palette* p);

// Takes a surface out of every link before retiring it. Its references to clipper, palette and
// back buffer are given up, and objects that others still hold live on.
void FreeSurface(Surface* s) {
    if (D().primary == s) {
        // Cleared before the back end is told, so that asking for the primary during the call
        // finds none.
        D().primary = nullptr;
        backend::PrimaryChanged(backend::Change::Gone);
    }
    if (s->clipper) ReleaseClipper(s->clipper);
    if (s->palette) ReleasePalette(s->palette);
    s->clipper = nullptr;
    s->palette = nullptr;
    Surface* back = s->backBuffer;
    s->backBuffer = nullptr;
    if (back && Live(back)) {
        // Cutting the link back first keeps the nested FreeSurface from reaching into the front
        // surface, which is itself being freed.
        back->frontOf = nullptr;
        if (--back->refs <= 0) FreeSurface(back);
    }
    // For a back buffer that is freed before its front surface: the front must not keep a pointer
    // to it.
    if (s->frontOf && Live(s->frontOf) && s->frontOf->backBuffer == s) s->frontOf->backBuffer = nullptr;
    detail::Retire(s);
}

void ReleaseClipper(Clipper* c) {
    if (!Live(c)) return;
    if (--c->refs <= 0) detail::Retire(c);
}

void ReleasePalette(Palette* p) {
    if (!Live(p)) return;
    if (--p->refs <= 0) detail::Retire(p);
}

bool IsPrimary(const Surface* s) { return s == D().primary; }

// Only changes to the primary are visible. Drawing into a back buffer or an offscreen surface
// stays unreported until a flip or a blit brings it to the primary.
void Drew(const Surface* s) {
    if (IsPrimary(s)) backend::PrimaryChanged(backend::Change::Draw);
}

Rect Whole(const Surface* s) { return Rect{0, 0, s->width, s->height}; }
// Inverted and empty differ: a rectangle from x 10 to 10 is empty and makes a blit succeed without
// drawing, one from 10 to 5 is inverted and makes it fail.
bool Inverted(const Rect& r) { return r.right < r.left || r.bottom < r.top; }
bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const Rect& r, const Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s->width && r.bottom <= s->height;
}
// Rectangles that do not overlap give an empty or inverted result, so the caller has to test it
// with Empty.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The parts of the destination rectangle that may be written: the clip
// list's rectangles (within the surface) when a clipper is attached, else
// the rectangle itself, which must then lie inside the surface.
Result DestinationPieces(Surface* dst, const Rect& d, std::vector<Rect>& pieces) {
    // The caller reuses the vector, so pieces of an earlier blit must go first.
    pieces.clear();
    Clipper* c = dst->clipper;
    if (c == nullptr || !Live(c)) {
        if (!Inside(d, dst)) return DDERR_INVALIDRECT;
        pieces.push_back(d);
        return DD_OK;
    }
    // A clipper without a list is an error, whereas a list with no rectangles is valid and simply
    // lets nothing be drawn.
    if (!c->hasList) return DDERR_NOCLIPLIST;
    // With a clipper the rectangle may reach past the surface: x -10 to 50 against a clip
    // rectangle from 0 to 320 leaves 0 to 50.
    Rect bounds = Intersect(d, Whole(dst));
    for (const Rect& r : c->rects) {
        Rect piece = Intersect(bounds, r);
        if (!Empty(piece)) pieces.push_back(piece);
    }
    return DD_OK;
}

}  // namespace

namespace detail {
int DisplayWidth() { return D().width; }
int DisplayHeight() { return D().height; }
Surface* Primary() { return D().primary; }
int FlipCount() { return D().flips; }
int PaletteChangeCount() { return D().paletteChanges; }
// Forgets the primary without freeing it; releasing that surface later no longer reports it as
// gone.
void ResetDisplay() { D() = DisplayState{}; }
}  // namespace detail

// ---- device -------------------------------------------------------------------

Result DirectDrawCreate(Device** out) {
    // Cleared before the fault check, so the caller gets a null pointer on every failure. The
    // other functions with an out parameter do the same.
    if (out) *out = nullptr;
    PLAT_ENTER("DirectDrawCreate");
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    auto* d = new Device;
    detail::Register(d);
    *out = d;
    return DD_OK;
}

Result DeviceQueryInterface2(Device* device, Device** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("DeviceQueryInterface2");
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    // Both interfaces are the same object, so the caller owes one DeviceRelease for each pointer
    // it received.
    ++device->refs;
    *out = device;
    return DD_OK;
}

void DeviceRelease(Device* device) {
    if (detail::Enter("DeviceRelease")) return;
    if (!Live(device)) return;
    if (--device->refs > 0) return;
    // The last release undoes the display mode only if this device set one and it is still active,
    // so a mode already restored is not restored twice.
    if (device->modeSet && D().modeActive) {
        D().modeActive = false;
        backend::RestoreDisplayMode();
    }
    detail::Retire(device);
}

Result DeviceSetCooperativeLevel(Device* device, Window* window, uint32_t flags) {
    PLAT_ENTER("DeviceSetCooperativeLevel");
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    bool fullscreen = flags & DDSCL_FULLSCREEN, exclusive = flags & DDSCL_EXCLUSIVE;
    // Full screen and exclusive must be given together or not at all, and exclusive also needs a
    // live window.
    if (fullscreen != exclusive) return DDERR_INVALIDPARAMS;
    if (exclusive && !detail::IsLive(window, Kind::Window)) return DDERR_INVALIDPARAMS;
    device->window = window;
    device->level = flags;
    return DD_OK;
}

Result DeviceSetDisplayMode(Device* device, int width, int height, int bitsPerPixel,
                            int refreshRate, uint32_t flags) {
    PLAT_ENTER("DeviceSetDisplayMode");
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    // The cooperative level has to be set to exclusive before any mode can be chosen.
    if (!(device->level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (bitsPerPixel != 8) return DDERR_INVALIDMODE;
    static constexpr int kModes[4][2] = {{320, 200}, {640, 400}, {320, 240}, {640, 480}};
    bool known = false;
    for (const auto& m : kModes) known = known || (m[0] == width && m[1] == height);
    if (!known || detail::ModeRefused(width, height)) return DDERR_INVALIDMODE;
    if (D().primary && D().primary->locked) return DDERR_SURFACEBUSY;
    // The back end is asked last and the state changes only after it agrees, so a refused mode
    // leaves the previous size and flags as they were.
    Result r = backend::SetDisplayMode(width, height);
    if (Failed(r)) return r;
    D().width = width;
    D().height = height;
    D().modeActive = true;
    device->modeSet = true;
    return DD_OK;
}

Result DeviceRestoreDisplayMode(Device* device) {
    PLAT_ENTER("DeviceRestoreDisplayMode");
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    // Having nothing to restore counts as success. The width and height of the last mode are kept.
    if (device->modeSet && D().modeActive) {
        D().modeActive = false;
        backend::RestoreDisplayMode();
    }
    device->modeSet = false;
    return DD_OK;
}

Result DeviceCreateSurface(Device* device, const SurfaceRequest& request, Surface** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("DeviceCreateSurface");
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    // The caps field counts only when its flag is set; otherwise the request is treated as having
    // none.
    uint32_t caps = (request.flags & DDSD_CAPS) ? request.caps : 0;
    if ((caps & DDSCAPS_VIDEOMEMORY) && (caps & DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDCAPS;
    // A back buffer cannot be requested alone; it is made together with its primary surface below.
    if (caps & DDSCAPS_BACKBUFFER) return DDERR_INVALIDCAPS;
    bool hasCount = request.flags & DDSD_BACKBUFFERCOUNT;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (caps & DDSCAPS_OFFSCREENPLAIN) return DDERR_INVALIDCAPS;
        // The primary takes its size from the display mode, so a request that names one is
        // refused.
        if (request.flags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        bool flip = caps & DDSCAPS_FLIP, complex = caps & DDSCAPS_COMPLEX;
        if (flip != complex) return DDERR_INVALIDCAPS;
        // A flipping primary must state its back buffer count and a plain one must not; each
        // mistake has its own error code. The next two checks leave one as the only valid count.
        if (hasCount != flip) return flip ? DDERR_INVALIDPARAMS : DDERR_INVALIDCAPS;
        if (flip && request.backBufferCount < 1) return DDERR_INVALIDPARAMS;
        if (flip && request.backBufferCount > 1) return DDERR_UNSUPPORTED;
        // The order of these checks decides which error a caller sees: no level set, level not
        // exclusive, no active mode, then a primary that already exists.
        if (device->level == 0) return DDERR_NOCOOPERATIVELEVELSET;
        if (!(device->level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
        if (!D().modeActive) return DDERR_INVALIDMODE;
        if (D().primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        Surface* primary = MakeSurface(D().width, D().height, caps);
        if (flip) {
            // The back buffer has the primary's size, which lets a flip exchange their memory. It
            // inherits the remaining caps, such as video memory, but not the primary, flip and
            // complex bits.
            Surface* back = MakeSurface(D().width, D().height,
                                        (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                                  DDSCAPS_COMPLEX)) | DDSCAPS_BACKBUFFER);
            primary->backBuffer = back;  // the chain's own reference
            back->frontOf = primary;
        }
        // Set before the back end is told, so it can already find the new surface when it shows
        // the picture.
        D().primary = primary;
        *out = primary;
        backend::PrimaryChanged(backend::Change::Draw);
        return DD_OK;
    }

    // From here on the request is for an offscreen surface, which has no flip chain and must name
    // both width and height.
    if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX) || hasCount) return DDERR_INVALIDCAPS;
    if ((request.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if (request.width <= 0 || request.height <= 0) return DDERR_INVALIDPARAMS;
    // The product is formed in 64 bits. Sizes above the limits are reported as lack of memory, not
    // as bad parameters.
    if (request.width > kMaxSide || request.height > kMaxSide ||
        int64_t{request.width} * request.height > kMaxPixels)
        return DDERR_OUTOFMEMORY;
    *out = MakeSurface(request.width, request.height, caps | DDSCAPS_OFFSCREENPLAIN);
    return DD_OK;
}

Result DeviceCreateClipper(Device* device, uint32_t flags, Clipper** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("DeviceCreateClipper");
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    auto* c = new Clipper;
    detail::Register(c);
    *out = c;
    return DD_OK;
}

Result DeviceCreatePalette(Device* device, uint32_t caps, const PaletteEntry* entries,
                           Palette** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("DeviceCreatePalette");
    // The table must hold 256 entries. They are copied, so the caller may reuse its own
    // afterwards.
    if (out == nullptr || entries == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(device)) return DDERR_INVALIDOBJECT;
    if (!(caps & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    auto* p = new Palette;
    std::copy(entries, entries + 256, p->entries);
    detail::Register(p);
    *out = p;
    return DD_OK;
}

// ---- surfaces -------------------------------------------------------------------

Result SurfaceQueryInterface(Surface* surface, int version, Surface** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("SurfaceQueryInterface");
    if (out == nullptr || (version != 2 && version != 3)) return DDERR_INVALIDPARAMS;
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    // Versions 2 and 3 are the same surface with one more reference, which needs its own
    // SurfaceRelease.
    ++surface->refs;
    *out = surface;
    return DD_OK;
}

Result SurfaceGetAttachedSurface(Surface* surface, uint32_t caps, Surface** out) {
    if (out) *out = nullptr;
    PLAT_ENTER("SurfaceGetAttachedSurface");
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    // The caps must equal the back buffer bit exactly; with any further bit set nothing is found.
    if (caps != DDSCAPS_BACKBUFFER) return DDERR_NOTFOUND;
    Surface* back = surface->backBuffer;
    if (back == nullptr || !Live(back)) return DDERR_NOTFOUND;
    // The caller's reference comes on top of the chain's own, so the caller has to release it, and
    // a back buffer still held outlives its primary.
    ++back->refs;
    *out = back;
    return DD_OK;
}

void SurfaceRelease(Surface* surface) {
    if (detail::Enter("SurfaceRelease")) return;
    if (!Live(surface)) return;
    if (--surface->refs <= 0) FreeSurface(surface);
}

Result SurfaceLock(Surface* surface, SurfaceDesc* desc, uint32_t flags) {
    PLAT_ENTER("SurfaceLock");
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    // Locks do not nest. While one is held, blits to or from the surface and flips are refused as
    // well.
    if (surface->locked) return DDERR_SURFACEBUSY;
    surface->locked = true;
    desc->width = surface->width;
    desc->height = surface->height;
    desc->pitch = surface->pitch;
    // Hands out the surface's own memory, not a copy. Rows are pitch bytes apart, so callers must
    // step by pitch and not by width.
    desc->pixels = surface->memory.data();
    return DD_OK;
}

Result SurfaceUnlock(Surface* surface) {
    PLAT_ENTER("SurfaceUnlock");
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    if (!surface->locked) return DDERR_GENERIC;
    surface->locked = false;
    // Writes through the pixel pointer cannot be seen, so every unlock of the primary counts as
    // drawing, even if the caller only read.
    Drew(surface);
    return DD_OK;
}

Result SurfaceBlt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect,
                  uint32_t flags, const BltFx* fx) {
    PLAT_ENTER("SurfaceBlt");
    if (!Live(dst)) return DDERR_INVALIDOBJECT;
    if (dst->locked) return DDERR_SURFACEBUSY;
    // A null rectangle stands for the whole surface, here and for the source below.
    const Rect d = dstRect ? *dstRect : Whole(dst);
    if (Inverted(d)) return DDERR_INVALIDRECT;
    // Kept between calls to save allocations, so blits must not run on two threads at once.
    static std::vector<Rect> pieces;

    // A fill ignores the source surface and uses only the low byte of the colour: 0x1FF fills with
    // 0xFF.
    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr) return DDERR_INVALIDPARAMS;
        if (Empty(d)) return DD_OK;
        if (Result r = DestinationPieces(dst, d, pieces); Failed(r)) return r;
        const uint8_t colour = static_cast<uint8_t>(fx->fillColor);
        for (const Rect& p : pieces)
            for (int y = p.top; y < p.bottom; ++y)
                std::memset(dst->Row(y) + p.left, colour, p.right - p.left);
        Drew(dst);
        return DD_OK;
    }

    if (src == nullptr) return DDERR_INVALIDPARAMS;
    if (!Live(src)) return DDERR_INVALIDOBJECT;
    if (src->locked) return DDERR_SURFACEBUSY;
    if ((flags & DDBLT_DDFX) && fx == nullptr) return DDERR_INVALIDPARAMS;
    // Mirroring left to right is the only effect known; any other bit fails instead of being
    // dropped.
    if ((flags & DDBLT_DDFX) && (fx->fx & ~DDBLTFX_MIRRORLEFTRIGHT)) return DDERR_UNSUPPORTED;
    const bool mirror = (flags & DDBLT_DDFX) && (fx->fx & DDBLTFX_MIRRORLEFTRIGHT);
    // Asking for the key on a surface that has none gives a plain copy, not an error.
    const bool keyed = (flags & DDBLT_KEYSRC) && src->hasKey;
    const Rect s = srcRect ? *srcRect : Whole(src);
    if (Inverted(s)) return DDERR_INVALIDRECT;
    // Must come before the mapping below, which divides by the target's width and height.
    if (Empty(d) || Empty(s)) return DD_OK;
    // Clipping applies to the target only; a source rectangle must lie wholly inside its surface.
    if (!Inside(s, src)) return DDERR_INVALIDRECT;
    if (Result r = DestinationPieces(dst, d, pieces); Failed(r)) return r;

    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;

    // Blitting a surface onto itself: read from a copy of the source.
    std::vector<uint8_t> copy;
    const uint8_t* srcBase = src->memory.data();
    // Without the copy, overlapping rectangles would read pixels that this blit has already
    // overwritten.
    if (src == dst) {
        copy = src->memory;
        srcBase = copy.data();
    }
    const int srcPitch = src->pitch;
    const uint8_t low = src->keyLow, high = src->keyHigh;

    // Nearest-neighbour mapping from the whole (unclipped) destination
    // rectangle, so a clipped piece shows the same pixels it would unclipped.
    // The doubled display modes stretch by exactly two: each source pixel
    // becomes a pair, and each source row two equal rows.
    const bool doubleWide = !keyed && !mirror && dw == 2 * sw;
    static std::vector<int> column;
    for (const Rect& p : pieces) {
        // Holds the source column for each target column of the piece, worked out once and used
        // for all its rows.
        column.resize(p.right - p.left);
        for (int x = p.left; x < p.right; ++x) {
            // Stretching 320 columns to 640 maps target column 5 to 5 * 320 / 640 = 2. Mirrored,
            // the count runs back from the last column: in a source from 10 to 14, offset 0 reads
            // column 13.
            int t = static_cast<int>(int64_t{x - d.left} * sw / dw);
            column[x - p.left] = mirror ? s.right - 1 - t : s.left + t;
        }
        // Starts anew for each piece, because a row written for another piece covers other
        // columns.
        int previousRow = -1;
        const uint8_t* previousTo = nullptr;
        for (int y = p.top; y < p.bottom; ++y) {
            // With 200 rows stretched to 400, target rows 6 and 7 both read source row 3, so the
            // second can be copied from the first.
            int sy = s.top + static_cast<int>(int64_t{y - d.top} * sh / dh);
            const uint8_t* from = srcBase + static_cast<size_t>(sy) * srcPitch;
            uint8_t* to = dst->Row(y) + p.left;
            const int n = p.right - p.left;
            if (!keyed && sy == previousRow) {
                // Without a key a row depends on its source row only.
                std::memcpy(to, previousTo, n);
                continue;
            }
            if (!keyed && !mirror && sw == dw) {
                std::memcpy(to, from + column[0], n);
            } else if (keyed) {
                for (int i = 0; i < n; ++i) {
                    uint8_t v = from[column[i]];
                    // Both ends of the key range are transparent; the target keeps its old pixel
                    // there.
                    if (v < low || v > high) to[i] = v;
                }
            } else if (doubleWide) {
                const uint8_t* sp = from + column[0];
                int i = 0;
                // A clipped piece can begin on the second half of a pair. At offset 3 the first
                // pixel is the second copy of source column 1, and whole pairs start with column
                // 2.
                if ((p.left - d.left) & 1) {
                    to[i++] = *sp++;
                }
                for (; i + 1 < n; i += 2) {
                    const uint8_t v = *sp++;
                    to[i] = v;
                    to[i + 1] = v;
                }
                // An odd number of pixels left over ends the piece on the first half of a pair.
                if (i < n) to[i] = *sp;
            } else {
                // Other stretches, shrinks and mirrored copies without a key go pixel by pixel
                // through the column table.
                for (int i = 0; i < n; ++i) to[i] = from[column[i]];
            }
            previousRow = sy;
            previousTo = to;
        }
    }
    Drew(dst);
    return DD_OK;
}

Result SurfaceFlip(Surface* primary, uint32_t flags) {
    PLAT_ENTER("SurfaceFlip");
    if (!Live(primary)) return DDERR_INVALIDOBJECT;
    Surface* back = primary->backBuffer;
    if (back == nullptr || !Live(back)) return DDERR_NOFLIPHW;
    if (primary->locked || back->locked) return DDERR_SURFACEBUSY;
    // The memory changes places, not the surfaces: both pointers keep their roles, and the back
    // buffer afterwards holds the picture shown before. Pixel pointers from an earlier lock now
    // belong to the other surface.
    primary->memory.swap(back->memory);
    if (IsPrimary(primary)) {
        ++D().flips;
        backend::PrimaryChanged(backend::Change::Flip);
    }
    return DD_OK;
}

Result SurfaceGetFlipStatus(Surface* primary, uint32_t flags) {
    PLAT_ENTER("SurfaceGetFlipStatus");
    // Flips complete at once, so any live surface can always flip "now"
    // (a caller polling this never waits forever).
    if (!Live(primary)) return DDERR_INVALIDOBJECT;
    return DD_OK;
}

Result SurfaceSetColorKey(Surface* surface, uint32_t flags, uint8_t low, uint8_t high) {
    PLAT_ENTER("SurfaceSetColorKey");
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    // Only a key for the source of a blit is supported. Equal low and high make a single colour
    // transparent.
    if (flags != DDCKEY_SRCBLT || low > high) return DDERR_INVALIDPARAMS;
    surface->hasKey = true;
    surface->keyLow = low;
    surface->keyHigh = high;
    return DD_OK;
}

Result SurfaceSetClipper(Surface* surface, Clipper* clipper) {
    PLAT_ENTER("SurfaceSetClipper");
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    if (clipper != nullptr && !Live(clipper)) return DDERR_INVALIDOBJECT;
    // The new reference is taken before the old one is given up, so attaching the same clipper
    // again cannot retire it in between. A null clipper detaches the present one.
    if (clipper) ++clipper->refs;
    if (surface->clipper) ReleaseClipper(surface->clipper);
    surface->clipper = clipper;
    return DD_OK;
}

Result SurfaceSetPalette(Surface* surface, Palette* palette) {
    PLAT_ENTER("SurfaceSetPalette");
    if (!Live(surface)) return DDERR_INVALIDOBJECT;
    if (palette != nullptr && !Live(palette)) return DDERR_INVALIDOBJECT;
    // Counted in the same order as for clippers, for the same reason.
    if (palette) ++palette->refs;
    if (surface->palette) ReleasePalette(surface->palette);
    surface->palette = palette;
    // The back end is told, but the palette change count stays as it is; only new entries raise
    // it.
    if (IsPrimary(surface)) backend::PrimaryChanged(backend::Change::Palette);
    return DD_OK;
}

// ---- clippers and palettes -------------------------------------------------------

Result ClipperSetClipList(Clipper* clipper, const RegionHeader* region, uint32_t flags) {
    PLAT_ENTER("ClipperSetClipList");
    if (!Live(clipper)) return DDERR_INVALIDOBJECT;
    // Removing the list does not lift the clipping: blits to a surface with this clipper fail
    // until a new list is set.
    if (region == nullptr) {
        clipper->hasList = false;
        clipper->rects.clear();
        return DD_OK;
    }
    if (region->size != sizeof(RegionHeader) || region->type != RDH_RECTANGLES ||
        region->count > 65536)
        return DDERR_INVALIDPARAMS;
    // The rectangles follow the header directly in memory, so the caller's block must hold as many
    // as count says.
    const auto* rects = reinterpret_cast<const Rect*>(region + 1);
    // The whole list is checked before the old one is replaced, so one inverted rectangle leaves
    // the clipper unchanged. Empty rectangles are accepted and skipped when blitting.
    for (uint32_t i = 0; i < region->count; ++i)
        if (Inverted(rects[i])) return DDERR_INVALIDRECT;
    clipper->rects.assign(rects, rects + region->count);
    clipper->hasList = true;
    return DD_OK;
}

void ClipperRelease(Clipper* clipper) {
    if (detail::Enter("ClipperRelease")) return;
    // Gives up the caller's reference only; a surface that has the clipper attached keeps it alive
    // through its own.
    ReleaseClipper(clipper);
}

Result PaletteSetEntries(Palette* palette, uint32_t flags, int first, int count,
                         const PaletteEntry* entries) {
    PLAT_ENTER("PaletteSetEntries");
    if (!Live(palette)) return DDERR_INVALIDOBJECT;
    // The range must end within the 256 entries: first 250 with count 6 passes, count 7 fails.
    if (entries == nullptr || first < 0 || count < 0 || first + count > 256)
        return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, palette->entries + first);
    Surface* primary = D().primary;
    // Colours change on screen only through the primary's palette, so changes to any other palette
    // are stored without telling the back end.
    if (primary && primary->palette == palette) {
        ++D().paletteChanges;
        backend::PrimaryChanged(backend::Change::Palette);
    }
    return DD_OK;
}

void PaletteRelease(Palette* palette) {
    if (detail::Enter("PaletteRelease")) return;
    // As with clippers, a palette still attached to a surface stays alive.
    ReleasePalette(palette);
}

}  // namespace plat
