// What the interface art modules (content/art/interface_*.cpp) share: their
// palette entries, the frame sizes they draw, the 5 x 7 letter shapes and
// the helpers that the panel and the pictures draw with.
#pragma once

#include <cstdint>
#include <string>

#include "content/art/art.h"

namespace art::ui {

// ---- palette entries owned by the interface art ---------------------------------
// Panel, font, pointer, cut shapes and bricks (224..240, 242, 247, 248).
constexpr uint8_t INK = 224;       // letters and large digits
constexpr uint8_t SHADOW = 225;    // the letters' drop shadow
constexpr uint8_t FACE = 226;      // button face, also the small digits' cell
constexpr uint8_t LIGHT = 227;     // bevel highlight
constexpr uint8_t DARK = 228;      // bevel shade
constexpr uint8_t PLATE = 229;     // the panel's plate around the buttons
constexpr uint8_t OUTLINE = 230;   // outlines of icons, pointer and countdown
constexpr uint8_t WHITE = 231;
constexpr uint8_t TUNIC = 232;     // the little figures' clothes (their hoods are RED)
constexpr uint8_t GREEN = 233;
constexpr uint8_t SKIN = 234;
constexpr uint8_t RED = 235;
constexpr uint8_t ORANGE = 236;
constexpr uint8_t YELLOW = 237;
constexpr uint8_t BROWN = 238;
constexpr uint8_t TAN = 239;
constexpr uint8_t GREY = 240;
constexpr uint8_t HILITE = 242;    // selection box and minimap view marker
constexpr uint8_t DEEP_RED = 247;  // shade of the warning bricks
constexpr uint8_t MORTAR = 248;    // shade of the ordinary bricks
// Menu and screen pictures (200..215).
constexpr uint8_t NIGHT_0 = 200;   // 200..204: the night sky, darkest first
constexpr uint8_t NIGHT_4 = 204;
constexpr uint8_t HILL_DARK = 205;
constexpr uint8_t HILL_MID = 206;
constexpr uint8_t HILL_LIGHT = 207;
constexpr uint8_t EARTH = 208;
constexpr uint8_t EARTH_LIGHT = 209;
constexpr uint8_t TITLE_TOP = 210;
constexpr uint8_t TITLE_MID = 211;
constexpr uint8_t TITLE_LOW = 212;
constexpr uint8_t TARGET_FACE = 213;
constexpr uint8_t TARGET_LIGHT = 214;
constexpr uint8_t TARGET_DARK = 215;

// ---- frame numbers and sizes -------------------------------------------------------
constexpr int SMALL_DIGIT_FIRST = 0, SMALL_DIGIT_W = 4, SMALL_DIGIT_H = 6;
constexpr int LARGE_DIGIT_FIRST = 10;
constexpr int COUNTDOWN_FIRST = 20, COUNTDOWN_W = 5, COUNTDOWN_H = 7;
constexpr int LETTER_FIRST = 25;
constexpr int PUNCT_FIRST = 51;
constexpr int GLYPH_W = 8, GLYPH_H = 9;
constexpr int POINTER = 57, POINTER_HOVER = 58, POINTER_W = 15, POINTER_H = 15;
constexpr int DIG_SHAPE = 61, DIG_W = 7, DIG_H = 3;
constexpr int CRATER = 62, CRATER_W = 16, CRATER_H = 16;
constexpr int BASH_FIRST = 63, BASH_W = 12, BASH_H = 10;
constexpr int MINE_FIRST = 67, MINE_W = 8, MINE_H = 12;
constexpr int BRICK = 69, WARNING_BRICK = 70, BRICK_W = 6, BRICK_H = 1;
constexpr int PANEL = 71, PANEL_W = 320, PANEL_H = 40;
constexpr int SELECTION_BOX = 376, BOX_W = 16, BOX_H = 25;
constexpr int EXPLOSION_FIRST = 377, EXPLOSION_W = 16, EXPLOSION_H = 16;
constexpr int VIEW_MARKER_FIRST = 381, VIEW_MARKER_W = 34, VIEW_MARKER_H = 22;
constexpr int ARROW = 384, ARROW_W = 7, ARROW_H = 7;

// ---- letter shapes ------------------------------------------------------------------
// The 5 x 7 shape of a character of the font ('0'..'9', 'A'..'Z' in either
// case, ": ! ? . , '"), as seven rows of five characters, '#' for ink; null
// for a character the font does not have.
const char* const* GlyphRows(char c);

// Colour of big lettering row `row` (0..height-1) of a letter `height` rows high.
using RowColour = uint8_t (*)(int row, int height);

// Draws text in scaled-up font shapes: each font pixel becomes a
// scale x scale block, letters advance 6 x scale; a one-pixel outline of
// `outline` goes round the strokes and a drop shadow of `shadow`
// (scale / 2 + 1 pixels down and right) under them. Characters outside the
// font and spaces leave a gap. Returns the width in pixels the text covers.
int DrawBigText(Canvas& canvas, int x, int y, const std::string& text, int scale,
                RowColour ink, uint8_t outline, uint8_t shadow);
// Width that DrawBigText would cover.
int BigTextWidth(const std::string& text, int scale);

// ---- frame drawers of the modules ---------------------------------------------------
void DrawFontFrame(int frame, Canvas& canvas);       // 0..19, 25..56
void DrawCountdownFrame(int frame, Canvas& canvas);  // 20..24
void DrawPointerFrame(int frame, Canvas& canvas);    // 57, 58, 384
void DrawCutFrame(int frame, Canvas& canvas);        // 61..68
void DrawBrickFrame(int frame, Canvas& canvas);      // 69, 70
void DrawPanelFrame(Canvas& canvas);                 // 71
void DrawSelectionBox(Canvas& canvas);               // 376
void DrawExplosionFrame(int frame, Canvas& canvas);  // 377..380
void DrawViewMarker(int frame, Canvas& canvas);      // 381..383

// A little figure of the game's creatures, 5 pixels wide and 9 high, with
// its feet on row `feetY` and its left column at x; facing left mirrors it.
void DrawFigure(Canvas& canvas, int x, int feetY, bool facingLeft);

}  // namespace art::ui
