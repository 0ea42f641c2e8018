/*
 * Draws text by turning characters and digits into sprite numbers and blitting those sprites onto
 * a surface. DrawString steps through a string with DrawChar, whose return value of 1 or 0 tells
 * it whether to go on. Both number methods go through DrawTwoDigits and differ in the first digit
 * sprite and the spacing.
 */
#include "presentation/text.h"

#include "shell/display.h"
#include "shell/sprites.h"

TextClass text;

namespace {

constexpr int spriteSmallDigit = 0;
constexpr int spriteDigit = 10;
constexpr int spriteLetter = 25;
constexpr int spaceColour = 241;

// Sprite number of a character's glyph, -1 for none (the space included).
int GlyphOf(char character) {
    if (character >= '0' && character <= '9') {
        return spriteDigit + (character - '0');
    }
    if (character >= 'A' && character <= 'Z') {
        return spriteLetter + (character - 'A');
    }
    // Lower case shares the capitals' glyphs: 'C' and 'c' both give 25 + 2 = 27.
    if (character >= 'a' && character <= 'z') {
        return spriteLetter + (character - 'a');
    }
    switch (character) {
    case ':': return 51;
    case '!': return 52;
    case '?': return 53;
    case '.': return 54;
    case ',': return 55;
    case '\'': return 56;
    default: return -1;
    }
}

int BlitFlags(int mode) { return mode == 0 ? 0 : SPRITE_KEYED; }

void DrawTwoDigits(int x, int y, plat::Surface* surface, int value, int mode, int firstSprite,
                   int spacing) {
    // Values outside 0 to 99 draw nothing. The value 7 is drawn as 07, and 42 in the large font
    // uses sprites 14 and 12.
    if (value < 0 || value > 99) {
        return;
    }
    BlitSprite(firstSprite + value / 10, surface, x, y, BlitFlags(mode));
    BlitSprite(firstSprite + value % 10, surface, x + spacing, y, BlitFlags(mode));
}

}  // namespace

int TextClass::DrawChar(int x, int y, plat::Surface* surface, char character, int mode) {
    if (character == ' ') {
        if (mode == 0) {
            // FillArea includes both corners, so this fills 8 by 9 pixels.
            FillArea(surface, x, y, x + 7, y + 8, spaceColour);
        }
        return 1;
    }
    const int glyph = GlyphOf(character);
    if (glyph < 0) {
        return 0;
    }
    BlitSprite(glyph, surface, x, y, BlitFlags(mode));
    return 1;
}

void TextClass::DrawString(int x, int y, plat::Surface* surface, const char* string, int mode) {
    if (string == nullptr) {
        return;
    }
    // The terminating zero has no glyph, so DrawChar returns 0 and ends the loop; another
    // character without a glyph ends the drawing there as well.
    for (; DrawChar(x, y, surface, *string, mode) != 0; ++string) {
        x += 8;
    }
}

void TextClass::DrawSmallNumber(int x, int y, plat::Surface* surface, int value, int mode) {
    DrawTwoDigits(x, y, surface, value, mode, spriteSmallDigit, 4);
}

void TextClass::DrawLargeNumber(int x, int y, plat::Surface* surface, int value, int mode) {
    DrawTwoDigits(x, y, surface, value, mode, spriteDigit, 8);
}
