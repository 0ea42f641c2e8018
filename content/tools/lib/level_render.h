// Pictures of levels for people to look at: the field as the game shows it
// when play starts (terrain, the one-way texture pass, the objects behind
// or in front of the terrain), with the trigger areas and entrance points
// outlined, and below it the start view, the map picture, the title and
// the statistics; everything at twice the size.
#pragma once

#include <string>

#include "content/tools/lib/level_compiler.h"
#include "content/tools/lib/level_objects.h"
#include "platform/headless/headless.h"

namespace content {

constexpr int renderScale = 2;

// Renders the record (read through the game's reader as `category` and
// `level` would be loaded). The graphics come from "wset1.d3a", the level's
// "wsetN.d3a" and "sprites.fil" in `dataDir`, read with the game's own
// readers onto headless surfaces. Throws LevelError naming what is missing
// or refused.
plat::headless::Frame RenderLevel(const Bytes& record, int category, int level,
                                  const std::string& dataDir, const std::string& what);

// The one-way texture pass of the loader: inside every one-way area, each
// solid terrain pixel takes the pixel of frame 59 (left) or 60 (right) at
// (x mod 12, y mod 14) unless that pixel is 241. `sheet` is the 320 x 600
// sprite sheet, row by row.
void ApplyOneWayTextures(Terrain& terrain, const std::vector<TriggerArea>& areas,
                         const uint8_t* sheet);

}  // namespace content
