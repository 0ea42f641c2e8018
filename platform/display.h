// Display device family: the game's window, an 8-bit display with a
// flipping primary surface, off-screen surfaces, blits, clippers and a
// 256-entry palette. Every operation answers a 32-bit result code.
//
// One interface, two back ends: platform/sdl (a real window) and
// platform/headless (in memory, for tests, benchmarks and tools). The
// surface memory, blits and palettes are shared code in platform/common.
#pragma once

#include <cstdint>

namespace plat {

using Result = uint32_t;

// ---- result codes ---------------------------------------------------------
constexpr Result DD_OK = 0;
constexpr Result DDERR_GENERIC = 0x80004005u;
constexpr Result DDERR_UNSUPPORTED = 0x80004001u;
constexpr Result DDERR_INVALIDPARAMS = 0x80070057u;
constexpr Result DDERR_OUTOFMEMORY = 0x8007000Eu;
constexpr Result DDERR_INCOMPATIBLEPRIMARY = 0x8876005Fu;
constexpr Result DDERR_INVALIDCAPS = 0x88760064u;
constexpr Result DDERR_INVALIDMODE = 0x88760078u;
constexpr Result DDERR_INVALIDOBJECT = 0x88760082u;
constexpr Result DDERR_INVALIDPIXELFORMAT = 0x88760091u;
constexpr Result DDERR_INVALIDRECT = 0x88760096u;
constexpr Result DDERR_LOCKEDSURFACES = 0x887600A0u;
constexpr Result DDERR_NOALPHAHW = 0x887600B4u;
constexpr Result DDERR_NOCLIPLIST = 0x887600CDu;
constexpr Result DDERR_NOCOOPERATIVELEVELSET = 0x887600D4u;
constexpr Result DDERR_NOEXCLUSIVEMODE = 0x887600E1u;
constexpr Result DDERR_NOFLIPHW = 0x887600E6u;
constexpr Result DDERR_NOOVERLAYHW = 0x88760104u;
constexpr Result DDERR_NOZBUFFERHW = 0x88760154u;
constexpr Result DDERR_OUTOFVIDEOMEMORY = 0x8876017Cu;
constexpr Result DDERR_SURFACEBUSY = 0x887601AEu;
constexpr Result DDERR_WASSTILLDRAWING = 0x8876021Cu;
constexpr Result DDERR_NODIRECTDRAWHW = 0x88760233u;
constexpr Result DDERR_PRIMARYSURFACEALREADYEXISTS = 0x88760234u;
constexpr Result DDERR_NOEMULATION = 0x88760235u;
constexpr Result DDERR_UNSUPPORTEDMODE = 0x8876024Eu;
constexpr Result DDERR_NOMIPMAPHW = 0x8876024Fu;
constexpr Result DDERR_NOTFOUND = 0x887600FFu;

inline bool Failed(Result r) { return (r & 0x80000000u) != 0; }

// ---- flag bits (our own values) -------------------------------------------
// cooperative level
constexpr uint32_t DDSCL_FULLSCREEN = 0x01;
constexpr uint32_t DDSCL_ALLOWREBOOT = 0x02;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;
// surface request: which fields are valid
constexpr uint32_t DDSD_CAPS = 0x01;
constexpr uint32_t DDSD_HEIGHT = 0x02;
constexpr uint32_t DDSD_WIDTH = 0x04;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
// surface capabilities
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x0004;
constexpr uint32_t DDSCAPS_COMPLEX = 0x0008;
constexpr uint32_t DDSCAPS_FLIP = 0x0010;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x0040;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x0200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x0800;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
// blits
constexpr uint32_t DDBLT_COLORFILL = 0x00000400;
constexpr uint32_t DDBLT_DDFX = 0x00000800;
constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
constexpr uint32_t DDBLT_WAIT = 0x01000000;
constexpr uint32_t DDBLTFX_MIRRORLEFTRIGHT = 0x00000002;
// flips, locks, colour keys, palettes
constexpr uint32_t DDFLIP_WAIT = 0x01;
constexpr uint32_t DDGFS_CANFLIP = 0x01;
constexpr uint32_t DDLOCK_WAIT = 0x01;
constexpr uint32_t DDCKEY_SRCBLT = 0x08;
constexpr uint32_t DDPCAPS_8BIT = 0x04;
constexpr uint32_t DDPCAPS_ALLOW256 = 0x40;
// region block types
constexpr uint32_t RDH_RECTANGLES = 1;

// ---- records ----------------------------------------------------------------
struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// Surface description: filled by a lock (pitch and pixel pointer).
struct SurfaceDesc {
    uint32_t size;      // set to 108 by the game once
    int32_t width, height;
    int32_t pitch;      // bytes per row
    uint8_t* pixels;
};

// Blit effects: mirror bits and the fill colour.
struct BltFx {
    uint32_t size;      // 100
    uint32_t fx;        // DDBLTFX_ bits
    uint32_t fillColor;
};

// Header of a region block; `count` rectangles follow it in memory.
struct RegionHeader {
    uint32_t size;      // 32
    uint32_t type;      // RDH_RECTANGLES
    uint32_t count;
    uint32_t rgnSize;   // count * 16
    Rect bound;
};
static_assert(sizeof(RegionHeader) == 32);
static_assert(sizeof(Rect) == 16);

// What CreateSurface is asked for.
struct SurfaceRequest {
    uint32_t flags;     // DDSD_ bits
    uint32_t caps;      // DDSCAPS_ bits
    int32_t width, height;
    int32_t backBufferCount;
};

// ---- opaque objects -----------------------------------------------------------
struct Window;
struct Device;
struct Surface;
struct Clipper;
struct Palette;

// ---- window -------------------------------------------------------------------
// The game's window procedure; messages and their numbers are in input.h.
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Registers the class and creates the pop-up window over the whole screen.
// Returns nullptr when no window can be made.
Window* CreateGameWindow(const char* className, const char* title, WindowProc proc);
void ShowGameWindow(Window* window);                       // show and bring to front
void ResizeGameWindow(Window* window, int width, int height);
// Destroys the window; its procedure receives WM_DESTROY before this returns.
void DestroyGameWindow(Window* window);
bool GameWindowExists(Window* window);

// ---- device -------------------------------------------------------------------
Result DirectDrawCreate(Device** out);                 // the first interface
Result DeviceQueryInterface2(Device* device, Device** out);  // the second one
void DeviceRelease(Device* device);
Result DeviceSetCooperativeLevel(Device* device, Window* window, uint32_t flags);
Result DeviceSetDisplayMode(Device* device, int width, int height, int bitsPerPixel,
                            int refreshRate, uint32_t flags);
Result DeviceRestoreDisplayMode(Device* device);
Result DeviceCreateSurface(Device* device, const SurfaceRequest& request, Surface** out);
Result DeviceCreateClipper(Device* device, uint32_t flags, Clipper** out);
Result DeviceCreatePalette(Device* device, uint32_t caps, const PaletteEntry* entries,
                           Palette** out);

// ---- surfaces -----------------------------------------------------------------
// Asks a surface for a newer interface (version 2 or 3); the answer is the
// same object with one more reference.
Result SurfaceQueryInterface(Surface* surface, int version, Surface** out);
Result SurfaceGetAttachedSurface(Surface* surface, uint32_t caps, Surface** out);
void SurfaceRelease(Surface* surface);                  // drops one reference
Result SurfaceLock(Surface* surface, SurfaceDesc* desc, uint32_t flags);
Result SurfaceUnlock(Surface* surface);
// Blit from src (srcRect) to dst (dstRect); nullptr rectangles mean the whole
// surface. Stretches when the sizes differ; clips to dst's clipper.
Result SurfaceBlt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect,
                  uint32_t flags, const BltFx* fx);
Result SurfaceFlip(Surface* primary, uint32_t flags);
Result SurfaceGetFlipStatus(Surface* primary, uint32_t flags);
Result SurfaceSetColorKey(Surface* surface, uint32_t flags, uint8_t low, uint8_t high);
Result SurfaceSetClipper(Surface* surface, Clipper* clipper);
Result SurfaceSetPalette(Surface* surface, Palette* palette);

// ---- clippers and palettes ------------------------------------------------------
Result ClipperSetClipList(Clipper* clipper, const RegionHeader* region, uint32_t flags);
void ClipperRelease(Clipper* clipper);
Result PaletteSetEntries(Palette* palette, uint32_t flags, int first, int count,
                         const PaletteEntry* entries);
void PaletteRelease(Palette* palette);

}  // namespace plat
