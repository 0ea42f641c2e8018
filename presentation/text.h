// The text object: characters, strings and two-digit numbers in the
// bitmap font of the sprite sheet.
#pragma once

#include "platform/display.h"

class TextClass {
public:
    TextClass() {}
    ~TextClass() {}

    // Mode 0 opaque (the glyph cell is copied), anything else transparent.
    int DrawChar(int x, int y, plat::Surface* surface, char character, int mode);
    void DrawString(int x, int y, plat::Surface* surface, const char* text, int mode);
    void DrawSmallNumber(int x, int y, plat::Surface* surface, int value, int mode);
    void DrawLargeNumber(int x, int y, plat::Surface* surface, int value, int mode);
};

extern TextClass text;
