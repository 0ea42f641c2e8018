// Cutting terrain: a cut shape from the sprite bank stamped into the clean
// terrain and copied to the field, so that every later probe sees the hole.
#pragma once

// Cut shapes.
constexpr int CUT_DIGGER = 61;
constexpr int CUT_BASHER_FIRST = 63;   // 63..66, the four stamps of a stroke
constexpr int CUT_MINER_FIRST = 67;    // 67, 68

// Stamps the shape with its hot spot at (x, y) into the terrain surface and
// copies the covered rectangle (clamped to the field) to the field surface.
// Flags are those of BlitSprite: 0 copies the shape's rectangle whole, 2 and
// 3 draw it keyed, 3 mirrored for a creature facing left. With markMinimap
// the minimap loses the terrain dot at (markX, markY). Called inside the act
// pass: the field surface is unlocked for the drawing and locked again into
// lockRecord afterwards.
void StampCut(int shape, int x, int y, int flags, bool markMinimap, int markX, int markY);
