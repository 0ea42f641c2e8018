// Pictures of the built graphics for people to look at: contact sheets of
// the sprite sheet with every frame outlined and numbered, the set bands on
// their own, and the menu and screen pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/sheet.h"
#include "platform/headless/headless.h"

namespace content {

constexpr int contactScale = 3;

// The whole sheet scaled up 3x under the palette, each frame's box outlined
// just outside it with its number written in its top-left corner, the band
// boundary marked across the sheet and into the margin (with sheet row
// numbers every 100 rows), and below it a strip of all 256 colours labelled
// every 16 entries. `palette` is what the game shows (after the archive's
// 6-bit levels).
plat::headless::Frame ContactSheet(const SheetPixels& sheet, const std::vector<Placement>& placements,
                                   const art::Rgb palette[256]);

// A width x height block of palette indices (row by row) scaled up by a whole
// factor under the palette.
plat::headless::Frame ScaledImage(const uint8_t* pixels, int width, int height, int scale,
                                  const art::Rgb palette[256]);

// Writes decimal digits in a 3 x 5 font, each font pixel `size` x `size`,
// with a one-pixel outline of colour `outline` (or none when negative).
// Returns the width written.
int DrawDigits(plat::headless::Frame& frame, int x, int y, const std::string& digits, int size,
               uint8_t colour, int outline);

}  // namespace content
