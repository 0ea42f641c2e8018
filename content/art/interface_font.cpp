// The text font: 8 x 9 glyph cells for letters, large digits and
// punctuation, the 4 x 6 small digits of the panel buttons, and big
// lettering for the pictures made from the same letter shapes.
#include <cctype>

#include "content/art/interface_common.h"

namespace art::ui {

namespace {

using Rows = const char* const[7];

// Each glyph is seven strings of exactly five characters, '#' for ink. The drawing loops index
// rows[y][x] with those sizes and never look at string lengths, so a shorter string would be read
// past its end. The entry's position is the digit's value.
Rows kDigits[10] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
};

// One case only, in unbroken A to Z order, because GlyphRows finds a letter by its distance from
// 'A'.
Rows kLetters[26] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
};

// In frame order: : ! ? . , '
const char kPunctuation[] = ":!?.,'";
// Must stay in step with kPunctuation: GlyphRows finds a character there and uses the same index
// here, while DrawFontFrame gets the index from the frame number.
Rows kPunctuationRows[6] = {
    {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."},
    {".##..", ".##..", ".##..", ".##..", ".##..", ".....", ".##.."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."},
    {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."},
    {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."},
    {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."},
};

// The small digits: 3 x 5, drawn light on the button face.
const char* const kSmallDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// The range tests run before the string is read, so a cell outside the 5 x 7 glyph counts as
// blank.
bool Ink(const char* const* rows, int x, int y) {
    return x >= 0 && x < 5 && y >= 0 && y < 7 && rows[y][x] == '#';
}

}  // namespace

// Returns a pointer into the static tables, which the caller must not free, or nullptr for a
// character with no glyph, such as a space.
const char* const* GlyphRows(char c) {
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    // A plain char may be negative, and the <cctype> functions are undefined for negative values
    // other than EOF.
    unsigned char u = static_cast<unsigned char>(c);
    // Both cases share one shape: 'g' and 'G' both give index 6.
    if (std::isalpha(u)) return kLetters[std::toupper(u) - 'A'];
    for (int i = 0; kPunctuation[i] != 0; ++i) {
        if (kPunctuation[i] == c) return kPunctuationRows[i];
    }
    return nullptr;
}

// Frame numbers run through small digits, large digits, letters and punctuation, and each test
// relies on the earlier ones having failed. The frame is not range-checked before it indexes a
// table.
void DrawFontFrame(int frame, Canvas& canvas) {
    if (frame < LARGE_DIGIT_FIRST) {
        // Opaque on the button face, so the cell matches the face around it.
        canvas.Fill(0, 0, SMALL_DIGIT_W - 1, SMALL_DIGIT_H - 1, FACE);
        // Small digits start at frame 0, so the frame number is itself the digit.
        const char* const* rows = kSmallDigits[frame];
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (rows[y][x] == '#') canvas.Set(x, y, WHITE);
            }
        }
        return;
    }
    const char* const* rows;
    if (frame < 20) {
        rows = kDigits[frame - LARGE_DIGIT_FIRST];
    } else if (frame < PUNCT_FIRST) {
        rows = kLetters[frame - LETTER_FIRST];
    } else {
        rows = kPunctuationRows[frame - PUNCT_FIRST];
    }
    // The cell stays CLEAR (the text background); ink at columns 1..5 and
    // rows 1..7 with its shadow one pixel down and right.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (rows[y][x] == '#') canvas.Set(x + 2, y + 2, SHADOW);
        }
    }
    // Ink must follow the shadow: the shadow of glyph pixel (x, y) and the ink of (x + 1, y + 1)
    // both land on cell pixel (x + 2, y + 2), and the ink has to win.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (rows[y][x] == '#') canvas.Set(x + 1, y + 1, INK);
        }
    }
}

void DrawCountdownFrame(int frame, Canvas& canvas) {
    // Frame 20 shows 5, frame 24 shows 1: a small digit in yellow, ringed
    // by a dark outline so it reads over any terrain.
    const char* const* rows = kSmallDigits[5 - (frame - COUNTDOWN_FIRST)];
    // Bounds-checked because the outline search below probes beyond the 3 x 5 digit on all sides.
    auto on = [&](int x, int y) { return x >= 0 && x < 3 && y >= 0 && y < 5 && rows[y][x] == '#'; };
    for (int y = 0; y < COUNTDOWN_H; ++y) {
        for (int x = 0; x < COUNTDOWN_W; ++x) {
            // The digit sits one pixel in from the cell's top-left corner to leave room for the
            // ring: digit pixel (0, 0) lands on (1, 1) and its outline reaches (0, 0).
            if (on(x - 1, y - 1)) {
                canvas.Set(x, y, YELLOW);
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (on(x - 1 + dx, y - 1 + dy)) canvas.Set(x, y, OUTLINE);
                }
            }
        }
    }
}

// Each character advances six font pixels, five of glyph and one of gap, and the gap after the
// last is taken off: "Fun" at scale 2 gives 3 * 12 - 2 = 34. Outline and shadow are not counted.
int BigTextWidth(const std::string& text, int scale) {
    // Without this an empty string would come out as -scale.
    if (text.empty()) return 0;
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

// (x, y) is the top-left of the first letter's cell; the outline reaches one pixel beyond it and
// the shadow falls down and right. The scale must be at least 1, since it is used as a divisor.
int DrawBigText(Canvas& canvas, int x, int y, const std::string& text, int scale,
                RowColour ink, uint8_t outline, uint8_t shadow) {
    const int height = 7 * scale;
    // Shadow depth grows slowly with size: 1 at scale 1, 2 at scales 2 and 3, 3 at scale 4.
    const int drop = scale / 2 + 1;
    // Three passes over the whole text so that no letter's shadow or
    // outline lands on its neighbour's strokes.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char* const* rows = GlyphRows(text[i]);
            // A character without a glyph is skipped but still takes up its cell, since the
            // position comes from i; this is how spaces work.
            if (rows == nullptr) continue;
            const int left = x + static_cast<int>(i) * 6 * scale;
            // Both loops run one pixel past the glyph on every side, where the outer outline
            // falls.
            for (int py = -1; py <= height; ++py) {
                for (int px = -1; px <= 5 * scale; ++px) {
                    // The sign is tested before dividing because integer division truncates
                    // towards zero: -1 / 4 is 0 and would wrongly pass as column 0.
                    bool on = px >= 0 && py >= 0 && px < 5 * scale && py < height &&
                              Ink(rows, px / scale, py / scale);
                    if (pass == 2) {
                        // The colour function gets the scaled pixel row, so a gradient can change
                        // partway through a font pixel.
                        if (on) canvas.Set(left + px, y + py, ink(py, height));
                        continue;
                    }
                    if (pass == 0) {
                        if (on) {
                            // Filling every step up to drop makes a solid slanted edge instead of
                            // a detached copy of the letter.
                            for (int d = 1; d <= drop; ++d) {
                                canvas.Set(left + px + d, y + py + d, shadow);
                            }
                        }
                        continue;
                    }
                    bool near = false;
                    // Both loops stop at the first hit; otherwise a later miss would overwrite
                    // near with false. The search is in canvas pixels, so the outline is one pixel
                    // thick at any scale.
                    for (int dy = -1; dy <= 1 && !near; ++dy) {
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            int sx = px + dx, sy = py + dy;
                            near = sx >= 0 && sy >= 0 && sx < 5 * scale && sy < height &&
                                   Ink(rows, sx / scale, sy / scale);
                        }
                    }
                    if (near && !on) canvas.Set(left + px, y + py, outline);
                }
            }
        }
    }
    return BigTextWidth(text, scale);
}

}  // namespace art::ui
