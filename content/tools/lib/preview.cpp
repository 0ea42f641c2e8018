// Contact sheets and scaled pictures for looking at the built graphics.
#include "content/tools/lib/preview.h"

#include <algorithm>

namespace content {

namespace {

using plat::headless::Frame;

// 3 x 5 digits, one string of five rows of three per digit.
const char* const digitGlyphs[10] = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    "###"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    "..#"
    ".#."
    ".#.",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
};

// Drops a pixel that falls outside the frame, so callers may draw over an edge without checking
// first.
void Put(Frame& frame, int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < frame.width && y < frame.height) {
        frame.pixels[static_cast<size_t>(y) * frame.width + x] = colour;
    }
}

// Both loops are clamped to the frame, so a rectangle that is partly outside is cut and one wholly
// outside, or with its corners reversed, draws nothing.
void Block(Frame& frame, int x0, int y0, int x1, int y1, uint8_t colour) {  // inclusive
    for (int y = std::max(y0, 0); y <= std::min(y1, frame.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, frame.width - 1); ++x) {
            Put(frame, x, y, colour);
        }
    }
}

void Outline(Frame& frame, int x0, int y0, int x1, int y1, uint8_t colour) {  // inclusive
    Block(frame, x0, y0, x1, y0, colour);
    Block(frame, x0, y1, x1, y1, colour);
    Block(frame, x0, y0, x0, y1, colour);
    Block(frame, x1, y0, x1, y1, colour);
}

// The palette is copied into the frame, so the picture carries its own colours and the caller's
// array is not needed afterwards.
Frame NewFrame(int width, int height, const art::Rgb palette[256], uint8_t fill) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<size_t>(width) * height, fill);
    for (int i = 0; i < 256; ++i) {
        frame.palette[i] = {palette[i].r, palette[i].g, palette[i].b, 0};
    }
    return frame;
}

// The entry that looks most like the wanted colour (lowest index on a tie).
uint8_t Nearest(const art::Rgb palette[256], int r, int g, int b) {
    // -1 means no entry has been measured yet. After that only a strictly smaller squared distance
    // wins: for white, an entry of 250, 250, 250 scores 3 * 25 = 75 and a later 75 does not
    // replace it.
    long best = -1;
    int index = 0;
    for (int i = 0; i < 256; ++i) {
        long dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) {
            best = d;
            index = i;
        }
    }
    return static_cast<uint8_t>(index);
}

}  // namespace

int DrawDigits(Frame& frame, int x, int y, const std::string& digits, int size, uint8_t colour,
               int outline) {
    // The outline of every digit goes down before any digit is filled. A font pixel's outline
    // block covers the edges of its neighbours in the same glyph, so a single pass would eat into
    // pixels already filled. A negative outline starts at the second pass.
    for (int pass = outline < 0 ? 1 : 0; pass < 2; ++pass) {
        int cx = x;
        for (char c : digits) {
            if (c >= '0' && c <= '9') {
                const char* glyph = digitGlyphs[c - '0'];
                for (int row = 0; row < 5; ++row) {
                    for (int col = 0; col < 3; ++col) {
                        if (glyph[row * 3 + col] != '#') continue;
                        int px = cx + col * size, py = y + row * size;
                        // One pixel larger on each side than the fill below: at size 2 and px 10
                        // the outline covers columns 9..12 and the fill 10..11.
                        if (pass == 0) {
                            Block(frame, px - 1, py - 1, px + size, py + size,
                                  static_cast<uint8_t>(outline));
                        } else {
                            Block(frame, px, py, px + size - 1, py + size - 1, colour);
                        }
                    }
                }
            }
            // Three font columns and one blank one. A character that is not a digit draws nothing
            // but still takes this space.
            cx += 4 * size;
        }
    }
    // The blank column after the last digit is not counted: three digits at size 2 give 3 * 8 - 2
    // = 22. The outline's extra pixels are not included either.
    return static_cast<int>(digits.size()) * 4 * size - size;
}

// `pixels` must hold width * height entries and `scale` must be at least 1, since it divides the
// coordinates. At scale 3, output columns 0..2 all read source column 0.
Frame ScaledImage(const uint8_t* pixels, int width, int height, int scale,
                  const art::Rgb palette[256]) {
    Frame frame = NewFrame(width * scale, height * scale, palette, 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            frame.pixels[static_cast<size_t>(y) * frame.width + x] =
                pixels[static_cast<size_t>(y / scale) * width + x / scale];
        }
    }
    return frame;
}

// `sheet` must hold the full sheetWidth x sheetHeight pixels. Later steps paint over earlier ones,
// so the order is sheet, boxes, numbers, then the band line.
Frame ContactSheet(const SheetPixels& sheet, const std::vector<Placement>& placements,
                   const art::Rgb palette[256]) {
    const int s = contactScale;
    const int sheetW = sheetWidth * s, sheetH = sheetHeight * s;
    const int margin = 40;                 // right of the sheet: row numbers
    const int stripTop = sheetH + 12;      // the palette strip below the sheet
    const int swatch = 3, swatchHeight = 24;
    // The strip, a gap of 6, labels 10 high (five font rows at size 2) and 4 spare rows: 1800 + 12
    // + 24 + 6 + 10 + 4 = 1856.
    const int height = stripTop + swatchHeight + 6 + 10 + 4;

    // A frame holds palette indices, not colours, so the marking colours are whatever entries of
    // this palette come closest.
    const uint8_t black = Nearest(palette, 0, 0, 0);
    const uint8_t white = Nearest(palette, 255, 255, 255);
    const uint8_t red = Nearest(palette, 255, 40, 40);
    const uint8_t yellow = Nearest(palette, 255, 255, 0);

    Frame frame = NewFrame(sheetW + margin, height, palette, black);
    for (int y = 0; y < sheetH; ++y) {
        for (int x = 0; x < sheetW; ++x) {
            frame.pixels[static_cast<size_t>(y) * frame.width + x] =
                sheet[static_cast<size_t>(y / s) * sheetWidth + x / s];
        }
    }
    // Boxes just outside each frame (the gaps between frames hold them).
    for (const Placement& p : placements) {
        for (int f = p.first; f <= p.last; ++f) {
            int x = p.FrameX(f) * s, y = p.y * s;
            // A frame 16 wide at sheet column 11 covers picture columns 33..80, and its box lies
            // on 32 and 81. The next frame starts at 84 with its box on 83, so the boxes do not
            // touch. At sheet column 0 the left side falls on -1 and is clipped.
            Outline(frame, x - 1, y - 1, x + p.width * s, y + p.height * s, red);
        }
    }
    // A separate loop, because a number can be wider than a narrow frame and a neighbour's box
    // drawn later would cut through it.
    for (const Placement& p : placements) {
        for (int f = p.first; f <= p.last; ++f) {
            DrawDigits(frame, p.FrameX(f) * s + 1, p.y * s + 1, std::to_string(f), 1, white, black);
        }
    }
    // Sheet rows in the margin, and the band boundary across sheet and margin.
    for (int row = 0; row < sheetHeight; row += 100) {
        Block(frame, sheetW, row * s, sheetW + 4, row * s, white);
        DrawDigits(frame, sheetW + 7, row * s + 2, std::to_string(row), 2, white, -1);
    }
    // Two rows thick, 599 and 600, one on each side of the boundary.
    Block(frame, 0, fixedBandTop * s - 1, frame.width - 1, fixedBandTop * s, yellow);
    // All 256 colours, labelled every 16.
    for (int i = 0; i < 256; ++i) {
        // Index i is written directly, so duplicate colours still get their own swatch. The strip
        // takes 256 * 3 = 768 columns, within the sheet's 960.
        Block(frame, i * swatch, stripTop, i * swatch + swatch - 1, stripTop + swatchHeight - 1,
              static_cast<uint8_t>(i));
        if (i % 16 == 0) {
            Block(frame, i * swatch, stripTop + swatchHeight, i * swatch,
                  stripTop + swatchHeight + 3, white);
            DrawDigits(frame, i * swatch, stripTop + swatchHeight + 6, std::to_string(i), 2, white,
                       -1);
        }
    }
    return frame;
}

}  // namespace content
