// The display: device, display-mode ladder, buffer ladder with its log,
// surfaces, clippers, palette, colour keys, and the drawing operations.

#include "shell/display.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shell/fatal_error.h"
#include "shell/palette.h"
#include "shell/window_input.h"

// Index into displayModes, 0 to 3, once DisplayStartUp has set a mode; -1 before that.
int displayMode = -1;
// Nonzero when the primary surface has a back buffer to flip with. CreatePrimarySurface sets it
// from the step that succeeded, and drawing, flipping and shutdown all depend on it.
int doubleBuffered = 0;

plat::Device* displayDevice = nullptr;
plat::Surface* primarySurface = nullptr;
// In single-buffer mode this is the same pointer as primarySurface, not a second surface, so
// drawing code can use it in either mode but it must not be released twice.
plat::Surface* backBuffer = nullptr;
plat::Surface* spriteSheet = nullptr;
plat::Surface* terrainSurface = nullptr;
plat::Surface* fieldSurface = nullptr;
plat::Surface* panelSurface = nullptr;
plat::Surface* panelDisplaySurface = nullptr;
plat::Surface* minimapSurface = nullptr;
plat::Surface* screenImageSurface = nullptr;
plat::Clipper* fieldClipper = nullptr;
plat::Clipper* panelClipper = nullptr;
// The two regions are malloc blocks from AllocateRegion and are given back with free, unlike the
// surfaces and clippers.
plat::RegionHeader* clipLevelRgn = nullptr;
plat::RegionHeader* clipBottomRgn = nullptr;

// These three are shared scratch records: FillArea overwrites blitRect and blitEffects on each
// call, so nothing in them should be expected to last.
plat::SurfaceDesc lockRecord = {};
plat::BltFx blitEffects = {};
plat::Rect blitRect = {};

// Left edge of the 320 columns shown out of the 960 in the field surface. A value of 100 shows
// columns 100 to 419; PresentFrame picks up a change at the next frame.
int32_t scrollX = 0;
plat::Rect fieldView = {};
plat::Rect fieldViewArea = {};
plat::Rect panelArea = {};
plat::Rect panelRect = {};
plat::Rect minimapRect = {};
plat::Rect minimapFrameRect = {};

namespace {

// The rectangles are in screen pixels with right and bottom exclusive. At 640 x 480 the field view
// covers rows 40 to 359 and the panel rows 360 to 439, twice the 160 and 40 rows of their source
// surfaces.
struct DisplayModeEntry {
    int width, height;
    plat::Rect fieldViewArea;
    plat::Rect panelArea;
};

// In the same order as they are tried.
const DisplayModeEntry displayModes[4] = {
    {320, 200, {0, 0, 320, 160}, {0, 160, 320, 200}},
    {640, 400, {0, 0, 640, 320}, {0, 320, 640, 400}},
    {320, 240, {0, 20, 320, 180}, {0, 180, 320, 220}},
    {640, 480, {0, 40, 640, 360}, {0, 360, 640, 440}},
};

// The number shown by "Cannot Set Display Mode (error #%d)". A code that is
// not one of these nine shows 0.
struct ModeErrorEntry {
    plat::Result code;
    int number;
};

const ModeErrorEntry modeErrors[] = {
    {plat::DDERR_GENERIC, 1},         {plat::DDERR_INVALIDMODE, 2},
    {plat::DDERR_INVALIDOBJECT, 3},   {plat::DDERR_INVALIDPARAMS, 4},
    {plat::DDERR_LOCKEDSURFACES, 5},  {plat::DDERR_NOEXCLUSIVEMODE, 6},
    {plat::DDERR_SURFACEBUSY, 7},     {plat::DDERR_UNSUPPORTED, 8},
    {plat::DDERR_WASSTILLDRAWING, 9},
};

int ModeErrorNumber(plat::Result code) {
    for (const ModeErrorEntry& entry : modeErrors) {
        if (entry.code == code) {
            return entry.number;
        }
    }
    return 0;
}

// ---- buffer ladder -----------------------------------------------------------

struct BufferStep {
    uint32_t flags;
    uint32_t caps;
    int32_t backBufferCount;
    int doubleBuffered;
    const char* openMode;     // the first block replaces the log
    const char* const* lines; // written before "<name>", each with CR LF
    const char* namePrefix;   // the last line, followed by <name> and CR LF
};

// The null pointer at the end is what stops the loop in LogBufferStep, so each of these lists
// needs one.
const char* const step0Lines[] = {
    "Unable to Create a Double Buffered Primary Surface in video memory",
    "The Program will now try and use a double buffer with system memory",
    "the program will run slower now, hopefully not unplayable",
    nullptr,
};
const char* const step1Lines[] = {
    "",
    "unable to create a double buffer in system memory",
    "now will try a single screen in video memory",
    nullptr,
};
const char* const step2Lines[] = {
    "",
    "unable to create a single buffer",
    "The program is unable to be run.",
    "email the creator and paste the contents of this file",
    "into the message.",
    nullptr,
};

// From most to least demanding: a flip chain in video memory, a flip chain that leaves the kind of
// memory open, and a single primary surface without a back buffer. CreatePrimarySurface relies on
// this order and on the count of three.
const BufferStep bufferSteps[3] = {
    {plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT,
     plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX |
         plat::DDSCAPS_VIDEOMEMORY,
     1, 1, "wb", step0Lines, "the error code is: "},
    {plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT,
     plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX, 1, 1, "ab",
     step1Lines, "the error code is: "},
    {plat::DDSD_CAPS, plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_VIDEOMEMORY, 0, 0, "ab",
     step2Lines, "Final Error Message: "},
};

// A step passed over is logged with this code, which has no name.
constexpr plat::Result notAttempted = plat::DD_OK;

void LogBufferStep(const BufferStep& step, plat::Result result) {
    // Binary mode keeps the C library from translating the line ends, so the CR LF pairs reach the
    // file as written. The log is optional: if it does not open, the ladder simply goes on.
    std::FILE* log = std::fopen("error.log", step.openMode);
    if (log == nullptr) {
        return;
    }
    for (const char* const* line = step.lines; *line != nullptr; ++line) {
        std::fputs(*line, log);
        std::fputs("\r\n", log);
    }
    std::fputs(step.namePrefix, log);
    ErrorName(log, result);
    std::fclose(log);
}

// Tries the buffer steps from bufferMode on and returns at the first that works. With bufferMode
// 1, step 0 is only logged, then step 1 and if need be step 2 are tried; a value of 0 or less
// tries all three, and 3 or more tries none and ends the program.
void CreatePrimarySurface(int bufferMode) {
    for (int number = 0; number < 3; ++number) {
        const BufferStep& step = bufferSteps[number];
        // Set before the attempt, so on return it matches the step that succeeded.
        doubleBuffered = step.doubleBuffered;
        plat::Result result = notAttempted;
        if (bufferMode <= number) {
            plat::SurfaceRequest request = {};
            request.flags = step.flags;
            request.caps = step.caps;
            request.backBufferCount = step.backBufferCount;
            result = plat::DeviceCreateSurface(displayDevice, request, &primarySurface);
            if (!plat::Failed(result)) {
                return;
            }
            primarySurface = nullptr;
        }
        // Skipped steps are logged as well, so step 0, whose open mode is "wb", still starts a
        // fresh log when bufferMode passes over it.
        LogBufferStep(step, result);
    }
    // No way to show anything: the log written above stays as it is.
    EndProgram();
}

// Replaces the interface in *slot by its newer version; the older one is
// released. On failure the slot keeps the older one, so shutdown still
// releases it.
void UpgradeSurface(plat::Surface** slot, int version, const char* message) {
    plat::Surface* newer = nullptr;
    if (plat::Failed(plat::SurfaceQueryInterface(*slot, version, &newer))) {
        FatalError(message);
    }
    // The old interface is released only after the query has succeeded, because the query is made
    // through it.
    plat::SurfaceRelease(*slot);
    *slot = newer;
}

plat::RegionHeader* AllocateRegion(const plat::Rect& rect, const char* message) {
    // Header and rectangle share one block, with the rectangle directly behind the header as the
    // region layout requires; a single free gives back both.
    auto* region =
        static_cast<plat::RegionHeader*>(std::malloc(sizeof(plat::RegionHeader) + sizeof(plat::Rect)));
    if (region == nullptr) {
        FatalError(message);
    }
    region->size = sizeof(plat::RegionHeader);
    region->type = plat::RDH_RECTANGLES;
    region->count = 1;
    // The size in bytes of the rectangle data, here one rectangle, which is also the bounding box.
    region->rgnSize = sizeof(plat::Rect);
    region->bound = rect;
    *reinterpret_cast<plat::Rect*>(region + 1) = rect;
    return region;
}

// FatalError does not return, so the code after a Check can count on the call having succeeded.
void Check(plat::Result result, const char* message) {
    if (plat::Failed(result)) {
        FatalError(message);
    }
}

void ReleaseSurface(plat::Surface** slot) {
    if (*slot != nullptr) {
        plat::SurfaceRelease(*slot);
        *slot = nullptr;
    }
}

void ReleaseClipper(plat::Clipper** slot) {
    if (*slot != nullptr) {
        plat::ClipperRelease(*slot);
        *slot = nullptr;
    }
}

// Waits while the primary surface is still busy with the last flip. Any
// other answer ends the wait: a surface that reports an error will never
// become ready, and waiting for it would freeze the game.
void WaitUntilCanFlip() {
    while (plat::SurfaceGetFlipStatus(primarySurface, plat::DDGFS_CANFLIP) ==
           plat::DDERR_WASSTILLDRAWING) {
    }
}

}  // namespace

// Builds the whole display in dependency order: device, mode, primary surface, off-screen
// surfaces, clippers, palette, colour keys. gameWindow must exist already. Objects go straight
// into the globals as they are made, so after a failure halfway DisplayShutDown can release what
// exists by testing for null.
void DisplayStartUp(int graphicsMode, int bufferMode) {
    // Device and cooperative level.
    plat::Device* first = nullptr;
    if (plat::Failed(plat::DirectDrawCreate(&first))) {
        FatalError("ERROR: DirectX 5.0 not installed correctly");
    }
    plat::Result result = plat::DeviceQueryInterface2(first, &displayDevice);
    // The newer interface holds its own reference, so the first one can go whether or not the
    // query succeeded.
    plat::DeviceRelease(first);
    if (plat::Failed(result)) {
        // DisplayShutDown takes a null device to mean that there is nothing on it to release.
        displayDevice = nullptr;
        FatalError("Crashed at: Query DirectDraw");
    }
    Check(plat::DeviceSetCooperativeLevel(
              displayDevice, gameWindow,
              plat::DDSCL_FULLSCREEN | plat::DDSCL_EXCLUSIVE | plat::DDSCL_ALLOWREBOOT),
          "Crashed at: SetCooperativeLevel");

    // Display-mode ladder: from the first mode the graphics mode value
    // allows up to mode 3.
    int mode = graphicsMode < 0 ? 0 : (graphicsMode > 3 ? 3 : graphicsMode);
    // The start value is clamped, so -5 begins at mode 0 and 9 at mode 3. A graphicsMode of 2
    // tries 320 x 240 and then 640 x 480. Only the error of mode 3, the last one tried, is
    // reported.
    for (;; ++mode) {
        const DisplayModeEntry& entry = displayModes[mode];
        result = plat::DeviceSetDisplayMode(displayDevice, entry.width, entry.height, 8, 0, 0);
        if (!plat::Failed(result)) {
            break;
        }
        if (mode == 3) {
            char message[64];
            std::snprintf(message, sizeof message, "Cannot Set Display Mode (error #%d)",
                          ModeErrorNumber(result));
            FatalError(message);
        }
    }
    displayMode = mode;
    fieldViewArea = displayModes[mode].fieldViewArea;
    panelArea = displayModes[mode].panelArea;
    plat::ResizeGameWindow(gameWindow, displayModes[mode].width, displayModes[mode].height);

    // Fixed rectangles.
    fieldView = {scrollX, 0, scrollX + 320, 160};
    panelRect = {0, 0, 320, 40};
    // The map is 96 x 20 pixels and its frame 102 x 22, the size of minimapSurface, which leaves a
    // border of three columns at each side and one row above and below.
    minimapRect = {216, 17, 312, 37};
    minimapFrameRect = {213, 16, 315, 38};

    // Primary surface and back buffer.
    CreatePrimarySurface(bufferMode);
    UpgradeSurface(&primarySurface, 2, "Crashed at: Query Surface");
    UpgradeSurface(&primarySurface, 3, "Crashed at: Query Surface2");
    if (doubleBuffered) {
        Check(plat::SurfaceGetAttachedSurface(primarySurface, plat::DDSCAPS_BACKBUFFER, &backBuffer),
              "Unable to Get Back Buffer");
    } else {
        // With no flip chain, frames are drawn straight onto the visible surface.
        backBuffer = primarySurface;
    }

    // Off-screen surfaces.
    MakeOffscreenSurface(&spriteSheet, 320, 600);
    // 960 columns are three screens of 320, the range over which scrollX can move the view.
    MakeOffscreenSurface(&terrainSurface, 960, 160);
    MakeOffscreenSurface(&fieldSurface, 960, 160);
    MakeOffscreenSurface(&panelSurface, 320, 40);
    MakeOffscreenSurface(&panelDisplaySurface, 320, 40);
    MakeOffscreenSurface(&minimapSurface, 102, 22);
    MakeOffscreenSurface(&screenImageSurface, 320, 200);

    // These fills take their extent from panelArea, so they must come after the mode has been
    // chosen.
    ClearSurface(1);
    ClearSurface(8);

    // Clippers.
    Check(plat::DeviceCreateClipper(displayDevice, 0, &fieldClipper), "Unable to Make Clipper");
    Check(plat::DeviceCreateClipper(displayDevice, 0, &panelClipper), "Unable to Make Clipper2");
    // Each region matches the size of the surfaces it will clip: 960 x 160 for terrain and field,
    // 320 x 40 for the two panel surfaces.
    clipLevelRgn = AllocateRegion({0, 0, 960, 160}, "Cannot Allocate ClipLevelRgn");
    clipBottomRgn = AllocateRegion({0, 0, 320, 40}, "Cannot Allocate ClipBottomRgn");
    Check(plat::ClipperSetClipList(fieldClipper, clipLevelRgn, 0), "Unable to Set Clip List");
    Check(plat::ClipperSetClipList(panelClipper, clipBottomRgn, 0), "Unable to Set Clip List2");
    // The clipper cuts off blits that reach past the edge of the destination; without it
    // DirectDraw rejects such a blit instead of drawing the visible part. Surfaces of equal size
    // share one clipper.
    Check(plat::SurfaceSetClipper(terrainSurface, fieldClipper), "Unable to SetClipper1");
    Check(plat::SurfaceSetClipper(fieldSurface, fieldClipper), "Unable to SetClipper2");
    Check(plat::SurfaceSetClipper(panelSurface, panelClipper), "Unable to SetClipper3");
    Check(plat::SurfaceSetClipper(panelDisplaySurface, panelClipper), "Unable to SetClipper4");

    // Palette.
    Check(plat::DeviceCreatePalette(displayDevice, plat::DDPCAPS_8BIT | plat::DDPCAPS_ALLOW256,
                                    workingPalette, &paletteObject),
          "Crashed at: Creating Palette");
    ApplyWorkingPalette();
    Check(plat::SurfaceSetPalette(primarySurface, paletteObject), "Crashed at: Setting the Palette1");
    Check(plat::SurfaceSetPalette(terrainSurface, paletteObject), "Crashed at: Setting the Palette2");
    Check(plat::SurfaceSetPalette(fieldSurface, paletteObject), "Crashed at: Setting the Palette3");
    Check(plat::SurfaceSetPalette(panelSurface, paletteObject), "Crashed at: Setting the Palette4");
    Check(plat::SurfaceSetPalette(panelDisplaySurface, paletteObject),
          "Crashed at: Setting the Palette5");
    Check(plat::SurfaceSetPalette(spriteSheet, paletteObject), "Crashed at: Setting the Palette6");

    // Source colour keys.
    Check(plat::SurfaceSetColorKey(terrainSurface, plat::DDCKEY_SRCBLT, 6, 6),
          "Unable to set ColorKey");
    // Colour 6 is also what ClearSurface fills this surface with, so cleared pixels are left out
    // when it is the source of a keyed blit.
    Check(plat::SurfaceSetColorKey(fieldSurface, plat::DDCKEY_SRCBLT, 6, 6),
          "Unable to set ColorKey2");
    // The same index is used by the text code to fill an opaque space. Equal low and high values
    // make the key a single colour.
    Check(plat::SurfaceSetColorKey(spriteSheet, plat::DDCKEY_SRCBLT, 241, 241),
          "Unable to set ColorKey3");
}

// Leaves a version 3 surface in system memory in *slot. It needs displayDevice, and it always
// returns 1, as a failure ends in FatalError.
int MakeOffscreenSurface(plat::Surface** slot, int width, int height) {
    plat::SurfaceRequest request = {};
    request.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    request.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
    request.width = width;
    request.height = height;
    if (plat::Failed(plat::DeviceCreateSurface(displayDevice, request, slot))) {
        *slot = nullptr;
        FatalError("Crashed at: MakeOffScreenSurface (out of ram)");
    }
    UpgradeSurface(slot, 2, "Crashed at: Query OffScreenSurface");
    UpgradeSurface(slot, 3, "Crashed at: Query OffScreenSurface2");
    return 1;
}

// Copes with a start-up that stopped partway, since each object is tested for null, and with a
// second call, since each pointer is cleared after its release. Surfaces, palette and clippers go
// before the device that made them.
void DisplayShutDown() {
    if (displayDevice != nullptr) {
        if (!doubleBuffered) {
            // Without this the ReleaseSurface call for backBuffer below would release the primary
            // surface a second time.
            backBuffer = nullptr;  // it is the primary surface
        }
        ReleaseSurface(&screenImageSurface);
        ReleaseSurface(&primarySurface);
        ReleaseSurface(&spriteSheet);
        ReleaseSurface(&terrainSurface);
        ReleaseSurface(&fieldSurface);
        ReleaseSurface(&panelSurface);
        ReleaseSurface(&panelDisplaySurface);
        ReleaseSurface(&minimapSurface);
        ReleaseSurface(&backBuffer);
        if (paletteObject != nullptr) {
            plat::PaletteRelease(paletteObject);
            paletteObject = nullptr;
        }
        ReleaseClipper(&fieldClipper);
        ReleaseClipper(&panelClipper);
        plat::DeviceRestoreDisplayMode(displayDevice);
        plat::DeviceRelease(displayDevice);
        displayDevice = nullptr;
    }
    // The regions are plain memory and do not depend on the device, so they are freed outside the
    // test; free accepts null.
    std::free(clipLevelRgn);
    clipLevelRgn = nullptr;
    std::free(clipBottomRgn);
    clipBottomRgn = nullptr;
}

// ---- drawing -----------------------------------------------------------------

void FillArea(plat::Surface* surface, int x1, int y1, int x2, int y2, int colour) {
    // The corners may come in either order; swapping puts the smaller value first, as the blit
    // rectangle needs.
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    // Callers pass the last pixel inside the area, while the blit excludes right and bottom, hence
    // the + 1: corners (0, 0) and (7, 8) become {0, 0, 8, 9}, which is 8 x 9 pixels.
    blitRect = {x1, y1, x2 + 1, y2 + 1};
    blitEffects.fillColor = static_cast<uint32_t>(colour);
    plat::SurfaceBlt(surface, &blitRect, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT,
                     &blitEffects);
}

// Numbers 3 to 6 mean the same surfaces here as the sources in CopySurface: terrain, field, panel
// and panel display. Numbers without a case do nothing.
void ClearSurface(int number) {
    switch (number) {
    case 1:
        // panelArea excludes its right and bottom edge but FillArea includes them, hence the - 1.
        // In mode 0 this fills columns 0 to 319 and rows 0 to 199.
        FillArea(primarySurface, 0, 0, panelArea.right - 1, panelArea.bottom - 1, 0);
        break;
    case 3:
        FillArea(terrainSurface, 0, 0, 959, 159, 6);
        break;
    case 4:
        FillArea(fieldSurface, 0, 0, 959, 159, 6);
        break;
    case 5:
        FillArea(panelSurface, 0, 0, 319, 39, 6);
        break;
    case 6:
        FillArea(panelDisplaySurface, 0, 0, 319, 39, 6);
        break;
    case 8:
        // In single-buffer mode the back buffer is the primary surface, which number 1 clears.
        if (doubleBuffered) {
            FillArea(backBuffer, 0, 0, panelArea.right - 1, panelArea.bottom - 1, 0);
        }
        break;
    default:
        break;
    }
}

// Number 0 puts the screen image on the back buffer; 3 to 6 copy between the two surfaces of a
// pair, with the number naming the source.
void CopySurface(int number) {
    plat::Surface* from = nullptr;
    plat::Surface* to = nullptr;
    switch (number) {
    case 0: {
        // The 320 x 200 picture fills the band of the field view and the
        // panel; the blit stretches it in the doubled modes.
        plat::Rect area = {0, fieldViewArea.top, fieldViewArea.right, panelArea.bottom};
        // The null source rectangle takes the whole picture. In mode 3 the area is {0, 40, 640,
        // 440}, so 320 x 200 is doubled to 640 x 400.
        plat::SurfaceBlt(backBuffer, &area, screenImageSurface, nullptr, plat::DDBLT_WAIT, nullptr);
        return;
    }
    case 3:
        from = terrainSurface, to = fieldSurface;
        break;
    case 4:
        from = fieldSurface, to = terrainSurface;
        break;
    case 5:
        from = panelSurface, to = panelDisplaySurface;
        break;
    case 6:
        from = panelDisplaySurface, to = panelSurface;
        break;
    default:
        return;
    }
    // Null rectangles mean whole surfaces, which are equal in size within a pair. No key flag is
    // given, so pixels of colour 6 are copied too.
    plat::SurfaceBlt(to, nullptr, from, nullptr, plat::DDBLT_WAIT, nullptr);
}

long shownFrames = 0;
void (*shownFrameHook)(long) = nullptr;

void CountShownFrame() {
    // Counted before the hook runs, so the first frame after a reset reports 1.
    ++shownFrames;
    if (shownFrameHook != nullptr) {
        shownFrameHook(shownFrames);
    }
}

// Composes a frame from the visible part of the field and the panel, then shows it. The field and
// panel display surfaces must be finished by then, as they are only read here.
void PresentFrame() {
    fieldView = {scrollX, 0, scrollX + 320, 160};
    if (doubleBuffered) {
        // The wait comes before the blits because the back buffer may still be in use by the last
        // flip.
        WaitUntilCanFlip();
    }
    // The source is 320 x 160 in every mode; in modes 1 and 3 the blit stretches it to 640 x 320.
    plat::SurfaceBlt(backBuffer, &fieldViewArea, fieldSurface, &fieldView, plat::DDBLT_WAIT, nullptr);
    plat::SurfaceBlt(backBuffer, &panelArea, panelDisplaySurface, &panelRect, plat::DDBLT_WAIT,
                     nullptr);
    if (doubleBuffered) {
        plat::SurfaceFlip(primarySurface, plat::DDFLIP_WAIT);
    }
    CountShownFrame();
}

// Shows what the caller has already drawn on the back buffer. In single-buffer mode that is on the
// screen already, so only the frame count changes.
void FlipScreen() {
    if (doubleBuffered) {
        WaitUntilCanFlip();
        plat::SurfaceFlip(primarySurface, plat::DDFLIP_WAIT);
    }
    CountShownFrame();
}

// Puts the state back to its start values without releasing surfaces, clippers or device: their
// pointers are just dropped, so DisplayShutDown has to come first if they are still live. Only the
// two regions are freed here. shownFrameHook keeps its value.
void ResetDisplayState() {
    shownFrames = 0;
    displayMode = -1;
    doubleBuffered = 0;
    displayDevice = nullptr;
    primarySurface = backBuffer = spriteSheet = terrainSurface = fieldSurface = nullptr;
    panelSurface = panelDisplaySurface = minimapSurface = screenImageSurface = nullptr;
    fieldClipper = panelClipper = nullptr;
    std::free(clipLevelRgn);
    clipLevelRgn = nullptr;
    std::free(clipBottomRgn);
    clipBottomRgn = nullptr;
    lockRecord = {};
    blitEffects = {};
    blitRect = {};
    scrollX = 0;
    fieldView = fieldViewArea = panelArea = panelRect = minimapRect = minimapFrameRect = {};
}
