// The sprite bank: where each of the 400 frames lies in the sprite sheet,
// and the one routine that draws a frame.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/display.h"

struct SpriteFrame {
    int32_t hotX, hotY;
    int32_t left, top, right, bottom;  // in the sprite sheet; right, bottom exclusive
};

constexpr int spriteFrameCount = 400;
extern SpriteFrame spriteFrames[spriteFrameCount];

// BlitSprite flags.
constexpr int SPRITE_MIRROR = 1;
constexpr int SPRITE_KEYED = 2;
constexpr int SPRITE_PRESET_RECT = 8;
constexpr int SPRITE_TOP_LEFT = 16;

// Reads "sprites.fil"; 1 when it was read up to its end code, 0 when it is
// bad (unknown code, a frame number outside 0..399, or the file ends early).
int LoadSprites(std::FILE* stream);

void BlitSprite(int frame, plat::Surface* destination, int x, int y, int flags);

// Every entry back to the 1 x 1 frame at the sheet's corner.
void ResetSprites();
