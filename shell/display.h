// The display: mode and buffer ladders, every surface, the clippers, the
// shared blit records and the drawing operations the whole game uses.
#pragma once

#include <cstdint>

#include "platform/display.h"

// Display mode 0..3 (-1 before start-up) and the buffer arrangement.
extern int displayMode;
extern int doubleBuffered;

extern plat::Device* displayDevice;
extern plat::Surface* primarySurface;
extern plat::Surface* backBuffer;
extern plat::Surface* spriteSheet;          // 320 x 600, key 241
extern plat::Surface* terrainSurface;       // 960 x 160, key 6
extern plat::Surface* fieldSurface;         // 960 x 160, key 6
extern plat::Surface* panelSurface;         // 320 x 40
extern plat::Surface* panelDisplaySurface;  // 320 x 40
extern plat::Surface* minimapSurface;       // 102 x 22
extern plat::Surface* screenImageSurface;   // 320 x 200
extern plat::Clipper* fieldClipper;
extern plat::Clipper* panelClipper;
// The clip lists of the two clippers: a region header followed by one
// rectangle, allocated at start-up and freed at shutdown.
extern plat::RegionHeader* clipLevelRgn;   // (0, 0, 960, 160)
extern plat::RegionHeader* clipBottomRgn;  // (0, 0, 320, 40)

// Shared records used by every Part that draws.
extern plat::SurfaceDesc lockRecord;
extern plat::BltFx blitEffects;
extern plat::Rect blitRect;

// View state and fixed rectangles.
extern int32_t scrollX;                   // 0..640
extern plat::Rect fieldView;              // (scrollX, 0, scrollX + 320, 160)
extern plat::Rect fieldViewArea;          // of the display mode
extern plat::Rect panelArea;              // of the display mode
extern plat::Rect panelRect;              // (0, 0, 320, 40)
extern plat::Rect minimapRect;            // (216, 17, 312, 37)
extern plat::Rect minimapFrameRect;       // (213, 16, 315, 38)

// Display start-up (inside StartUp): device, cooperative level, mode
// ladder, buffer ladder, surfaces, clippers, palette, colour keys. Failures
// end in FatalError; a failed last buffer step ends the program.
void DisplayStartUp(int graphicsMode, int bufferMode);
int MakeOffscreenSurface(plat::Surface** slot, int width, int height);
// Releases what display start-up made, in shutdown order; safe to repeat.
void DisplayShutDown();

void FillArea(plat::Surface* surface, int x1, int y1, int x2, int y2, int colour);
void ClearSurface(int number);
void CopySurface(int number);
void PresentFrame();
// Shows what CopySurface(0) put into the back buffer: when double-buffered,
// waits until the primary surface can flip, then flips. Single-buffered the
// picture is already on screen and nothing happens.
void FlipScreen();

// Frames the player has been shown since start-up: every presented frame
// (PresentFrame), every full-screen picture (FlipScreen), every fade round,
// and every round in which a screen stands still waiting for input (a
// screen's input loop that draws nothing, a wait for a key or a mouse
// button to be let go). The game itself never looks at the count; a
// headless run times its scripted input by it.
extern long shownFrames;
// Called after each counted frame with the count so far (nullptr: none).
extern void (*shownFrameHook)(long shownFrames);
void CountShownFrame();

// Back to the state before start-up (for tests; releases nothing). The
// shown-frame count goes back to 0; the hook stays.
void ResetDisplayState();
