// The five graphic sets: their palettes, terrain textures and steel, and the
// hand-out of the level-object frames to their drawers.
//
//   1 meadow   grassy earth, rock and timber under a warm light
//   2 glacier  snow, ice and frozen rock
//   3 desert   sand, sandstone strata, carved blocks and glazed tiles
//   4 cavern   basalt, glowing crystals and fungus in the dark
//   5 foundry  brick, sheet metal, pipes and grating
#include <cmath>
#include <stdexcept>

#include "content/art/art.h"
#include "content/art/set_common.h"

namespace art {

namespace sets {

// TextureOf and the public functions that take a set call this first, because ColoursOf and
// TexturesOf index their arrays with set - 1 and do no range check of their own. The what text
// starts the message, so the error names the caller's task.
void CheckSet(int set, const char* what) {
    if (set < SET_FIRST || set > SET_LAST) {
        throw std::runtime_error(std::string(what) + ": graphic set " + std::to_string(set) +
                                 " does not exist (the sets are 1..5)");
    }
}

// The arithmetic is unsigned, so overflow wraps and negative coordinates convert to well-defined
// values. The same x, y and seed give the same result on every call, which lets a pattern be
// computed pixel by pixel, in any order, with no stored state.
uint32_t Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    // The shift brings high bits down before the multiply. Callers keep only a few low bits,
    // through % 3 or & 255, so those bits need to depend on the whole value.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Both corners are inclusive. Inside the edges the shade varies by one step around base.
void Block(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int base, int seed) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The unsigned remainder is 0, 1 or 2, so after the cast and the subtraction the shade
            // is base - 1, base or base + 1. Subtracting before the cast would wrap at zero.
            int s = base + static_cast<int>(Hash(x, y, seed) % 3) - 1;
            // The dark edge is tested after this light one, so it wins at the top right and bottom
            // left corners. A block one pixel wide or high is therefore entirely dark.
            if (y == y0 || x == x0) s = base + 4;
            if (y == y1 || x == x1) s = base - 4;
            c.Set(x, y, Shade(ramp, s));
        }
    }
}

namespace {

// b > 0 in all uses.
int FloorDiv(int a, int b) { return a / b - (a % b < 0 ? 1 : 0); }
// Far-off positions folded back near the field, so no pattern arithmetic
// can overflow whatever a caller passes.
int Fold(int v) { return v % (1 << 20); }

}  // namespace

// Blends the hashed values, 0..255, at the four corners of the cell around the pixel. The weights
// add up to cell * cell, so the result stays in 0..255 and runs on smoothly into the next cell.
// The cell size must be positive.
int Smooth(int x, int y, int cell, int seed) {
    // Flooring keeps cells even across zero: x = -1 with cell 16 gives gx = -1 and fx = 15. Plain
    // division would give cell 0 and a negative offset.
    int gx = FloorDiv(x, cell), gy = FloorDiv(y, cell);
    int fx = x - gx * cell, fy = y - gy * cell;
    auto corner = [&](int cx, int cy) { return static_cast<int>(Hash(cx, cy, seed) & 255); };
    // With cell 16 and x = 20, gx is 1 and fx is 4, so the left corner weighs 12 and the right one
    // 4.
    int top = corner(gx, gy) * (cell - fx) + corner(gx + 1, gy) * fx;
    int bottom = corner(gx, gy + 1) * (cell - fx) + corner(gx + 1, gy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// One full wave takes 64 steps and swings between -127 and 127, with the peak at k = 16 and the
// trough at k = 48. Callers divide the result to get a wobble of a few pixels or shades.
int Sine64(int k) {
    static const int table[64] = {
        0,    12,   25,   37,   49,   60,   71,   81,   90,   98,   106,  112,  117,
        122,  125,  126,  127,  126,  125,  122,  117,  112,  106,  98,   90,   81,
        71,   60,   49,   37,   25,   12,   0,    -12,  -25,  -37,  -49,  -60,  -71,
        -81,  -90,  -98,  -106, -112, -117, -122, -125, -126, -127, -126, -125, -122,
        -117, -112, -106, -98,  -90,  -81,  -71,  -60,  -49,  -37,  -25,  -12};
    return table[Mod(k, 64)];
}

namespace {

// ---- palettes ------------------------------------------------------------------

struct Ramp {
    // Only these three colours are written down for a ramp; PutRamp fills in the steps between
    // them.
    Rgb dark, mid, light;
};

struct SetColours {
    // Every slot is copied into the palette. Sets without a sixth ramp of their own repeat an
    // earlier one here: meadow repeats rock, glacier ice, desert the carved blocks and cavern
    // basalt.
    Ramp textures[MAX_TEXTURES];
    Ramp steel, materialA, materialB, fire, liquid;
    Rgb accents[13];  // 187..199
    // The order is that of the index table in AddSetColours, so the last colour listed goes to
    // palette entry 1.
    Rgb deep[8];      // 2..5, 7..9 and 1
};

// A part of 0 gives a and a part equal to whole gives b. Adding whole / 2 rounds to nearest: from
// 22 to 62 at 1 of 8, (22 * 7 + 62 + 4) / 8 is 27.
Rgb Mix(Rgb a, Rgb b, int part, int whole) {
    auto mix = [&](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>((p * (whole - part) + q * part + whole / 2) / whole);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

void PutRamp(Rgb palette[256], int first, const Ramp& ramp) {
    for (int i = 0; i < RAMP; ++i) {
        // Entry 0 is dark, 8 is mid and 15 is light, so the lower part climbs in eight steps and
        // the upper in seven. These numbers are tied to a ramp of 16 shades and must change
        // together with RAMP.
        palette[first + i] = i <= 8 ? Mix(ramp.dark, ramp.mid, i, 8) : Mix(ramp.mid, ramp.light, i - 8, 7);
    }
}

// The tables are built once, on the first call, and the returned reference stays valid afterwards.
// The caller must have checked set.
const SetColours& ColoursOf(int set) {
    static const SetColours meadow = {
        {{{22, 58, 14}, {62, 148, 38}, {178, 232, 96}},     // grass
         {{46, 26, 12}, {128, 80, 40}, {214, 166, 104}},    // earth
         {{34, 34, 40}, {110, 108, 104}, {206, 202, 190}},  // rock
         {{48, 38, 34}, {142, 112, 90}, {226, 196, 164}},   // brick
         {{40, 22, 10}, {124, 76, 34}, {208, 156, 92}},     // wood
         {{34, 34, 40}, {110, 108, 104}, {206, 202, 190}}},
        {{26, 30, 38}, {108, 118, 130}, {226, 234, 242}},  // steel
        {{42, 22, 10}, {126, 78, 36}, {214, 164, 98}},     // timber
        {{38, 38, 42}, {124, 120, 112}, {222, 216, 204}},  // stone
        {{70, 4, 0}, {236, 96, 12}, {255, 255, 190}},      // fire
        {{6, 16, 62}, {32, 86, 186}, {150, 206, 255}},     // water
        {{24, 32, 10}, {246, 214, 56}, {255, 252, 196}, {255, 196, 80}, {255, 240, 168},
         {28, 86, 20}, {64, 152, 40}, {128, 206, 72}, {236, 96, 168}, {252, 220, 236},
         {150, 20, 28}, {244, 238, 220}, {222, 172, 40}},
        {{2, 4, 2}, {14, 12, 8}, {24, 20, 14}, {34, 28, 20}, {10, 20, 6}, {20, 34, 12},
         {30, 46, 18}, {6, 6, 6}}};
    static const SetColours glacier = {
        {{{112, 132, 168}, {204, 218, 238}, {255, 255, 255}},  // snow
        {{18, 56, 118}, {86, 156, 218}, {214, 242, 255}},     // ice
        {{22, 26, 46}, {78, 88, 120}, {172, 186, 212}},       // frozen rock
        {{38, 78, 128}, {128, 178, 224}, {236, 248, 255}},    // ice blocks
        {{8, 36, 66}, {38, 116, 146}, {152, 222, 232}},       // glacier layers
        {{18, 56, 118}, {86, 156, 218}, {214, 242, 255}}},
        {{28, 38, 60}, {108, 128, 160}, {222, 236, 255}},  // steel
        {{40, 30, 36}, {116, 96, 92}, {204, 192, 190}},    // frozen timber
        {{30, 78, 138}, {120, 188, 234}, {242, 252, 255}}, // ice
        {{62, 0, 12}, {232, 72, 24}, {255, 244, 200}},     // fire
        {{4, 18, 40}, {24, 96, 138}, {186, 238, 250}},    // cold water
        {{14, 28, 60}, {112, 220, 255}, {236, 252, 255}, {180, 230, 255}, {240, 252, 255},
         {24, 60, 52}, {46, 108, 90}, {96, 164, 138}, {210, 60, 80}, {255, 190, 200},
         {140, 24, 40}, {250, 252, 255}, {208, 180, 96}},
        {{4, 6, 16}, {10, 16, 34}, {18, 26, 50}, {28, 38, 66}, {8, 12, 26}, {14, 22, 42},
         {22, 32, 58}, {4, 4, 8}}};
    static const SetColours desert = {
        {{{118, 78, 30}, {216, 170, 90}, {255, 238, 176}},   // sand
        {{88, 38, 18}, {190, 110, 58}, {252, 204, 142}},    // sandstone
        {{98, 68, 40}, {198, 158, 98}, {252, 228, 172}},    // carved blocks
        {{8, 56, 66}, {28, 148, 150}, {172, 244, 224}},     // glazed tiles
        {{78, 24, 14}, {168, 70, 40}, {232, 152, 102}},     // clay
        {{98, 68, 40}, {198, 158, 98}, {252, 228, 172}}},
        {{48, 28, 10}, {160, 110, 50}, {252, 224, 144}},  // bronze
        {{58, 34, 14}, {150, 100, 50}, {232, 192, 124}},  // palm wood
        {{108, 70, 34}, {206, 160, 96}, {255, 232, 174}}, // sandstone
        {{84, 10, 0}, {244, 126, 4}, {255, 252, 160}},    // fire
        {{0, 38, 40}, {20, 128, 120}, {156, 240, 212}},   // oasis water
        {{60, 16, 6}, {40, 200, 196}, {210, 255, 240}, {255, 190, 80}, {255, 236, 160},
         {40, 76, 20}, {86, 132, 36}, {156, 190, 60}, {200, 40, 120}, {255, 170, 210},
         {120, 20, 16}, {252, 244, 224}, {240, 190, 40}},
        {{10, 6, 2}, {30, 18, 8}, {48, 30, 14}, {66, 42, 20}, {22, 12, 6}, {40, 24, 10},
         {56, 36, 16}, {6, 4, 2}}};
    static const SetColours cavern = {
        {{{12, 10, 22}, {50, 44, 72}, {122, 112, 154}},   // basalt
        {{0, 36, 58}, {36, 168, 200}, {206, 255, 255}},  // crystal
        {{30, 0, 52}, {130, 48, 190}, {242, 182, 255}},  // amethyst
        {{14, 18, 10}, {46, 56, 30}, {186, 255, 122}},   // fungus
        {{18, 20, 30}, {68, 74, 96}, {152, 158, 184}},   // slate
        {{12, 10, 22}, {50, 44, 72}, {122, 112, 154}}},
        {{22, 18, 34}, {88, 84, 116}, {202, 198, 232}},  // gunmetal
        {{14, 12, 24}, {58, 50, 84}, {152, 142, 192}},   // obsidian
        {{40, 0, 70}, {148, 70, 222}, {252, 212, 255}},  // crystal
        {{0, 28, 4}, {60, 204, 44}, {232, 255, 196}},    // ghost fire
        {{26, 0, 40}, {138, 40, 170}, {255, 164, 255}},  // violet ooze
        {{10, 4, 30}, {120, 255, 220}, {230, 255, 250}, {120, 255, 160}, {220, 255, 230},
         {16, 40, 30}, {40, 110, 70}, {110, 220, 130}, {255, 80, 200}, {255, 200, 240},
         {180, 30, 90}, {226, 236, 240}, {200, 170, 255}},
        {{2, 2, 6}, {6, 4, 12}, {10, 8, 18}, {16, 12, 26}, {4, 6, 10}, {8, 10, 16},
         {12, 14, 24}, {2, 2, 2}}};
    static const SetColours foundry = {
        {{{62, 16, 10}, {160, 62, 40}, {232, 142, 102}},    // brick
        {{30, 34, 40}, {100, 110, 120}, {204, 214, 222}},  // corrugated metal
        {{50, 24, 10}, {172, 92, 42}, {255, 204, 144}},    // copper pipes
        {{10, 10, 14}, {62, 62, 66}, {158, 156, 146}},     // grating
        {{50, 50, 50}, {130, 128, 124}, {204, 202, 194}},  // concrete
        {{50, 20, 6}, {150, 70, 22}, {232, 152, 72}}},     // rust
        {{40, 44, 50}, {132, 142, 152}, {242, 246, 250}},  // steel
        {{62, 46, 0}, {222, 172, 20}, {255, 242, 150}},    // yellow paint
        {{34, 38, 42}, {110, 118, 126}, {214, 220, 226}},  // grey metal
        {{0, 12, 64}, {48, 120, 255}, {228, 244, 255}},    // gas flames
        {{22, 40, 0}, {104, 180, 20}, {224, 255, 124}},    // toxic sludge
        {{0, 40, 20}, {60, 230, 120}, {200, 255, 220}, {255, 140, 40}, {255, 220, 150},
         {30, 60, 30}, {70, 120, 60}, {130, 180, 100}, {220, 30, 30}, {255, 150, 140},
         {170, 20, 20}, {236, 236, 228}, {230, 180, 50}},
        {{4, 4, 6}, {12, 12, 14}, {22, 22, 24}, {32, 32, 34}, {16, 8, 4}, {28, 14, 8},
         {40, 22, 12}, {6, 6, 6}}};
    // The order here is what ties a set number to its colours, since set 1 takes element 0.
    static const SetColours* const all[] = {&meadow, &glacier, &desert, &cavern, &foundry};
    return *all[set - 1];
}

// ---- terrain textures ------------------------------------------------------------

using Pattern = uint8_t (*)(int x, int y);

struct Texture {
    const char* name;
    Pattern pattern;
};

// A stretcher-bond brick cell: which brick, and the position inside it.
struct Cell {
    // bx and by number the brick and serve as hash inputs for a shade per brick. u runs 0..w-1 and
    // v 0..h-1, and the patterns use the last column and row as mortar.
    int bx, by, u, v;
};

Cell Bricks(int x, int y, int w, int h) {
    Cell c;
    c.by = FloorDiv(y, h);
    // Odd rows move by half a brick. For x = 10, y = 9 and bricks of 16 x 8, by is 1 and shifted
    // is 18, giving brick 1 with u = 2 and v = 1. The & 1 test also works for negative rows.
    int shifted = x + (c.by & 1) * (w / 2);
    c.bx = FloorDiv(shifted, w);
    c.u = shifted - c.bx * w;
    c.v = y - c.by * h;
    return c;
}

// Nearest and second nearest of jittered points, one per `size` square.
struct Stones {
    // The difference second - nearest is close to zero where two stones are equally far away, so
    // patterns compare it with a small limit to draw joints and cracks.
    double nearest, second;
    int dx, dy;  // pixel minus its stone's centre
    // The hash that placed the stone. All its pixels share it, so patterns take shade, moss or
    // pebble choices from it and the whole stone agrees.
    uint32_t id;
};

// Looks at the pixel's own square and its eight neighbours, because a point in a neighbouring
// square can lie closer than the one in its own.
Stones Cobbles(int x, int y, int size, int seed) {
    Stones s{1e9, 1e9, 0, 0, 0};
    int gx = FloorDiv(x, size), gy = FloorDiv(y, size);
    for (int cy = gy - 1; cy <= gy + 1; ++cy) {
        for (int cx = gx - 1; cx <= gx + 1; ++cx) {
            uint32_t h = Hash(cx, cy, seed);
            // The offset is 0..size-1, which keeps each point inside its own square. The y offset
            // uses the hash shifted by 8 bits, so the points do not line up on a diagonal.
            int px = cx * size + static_cast<int>(h % size);
            int py = cy * size + static_cast<int>((h >> 8) % size);
            double d = std::sqrt(static_cast<double>((x - px) * (x - px) + (y - py) * (y - py)));
            if (d < s.nearest) {
                // The old nearest must move to second before it is overwritten, or the gap between
                // the two would be lost.
                s.second = s.nearest;
                s.nearest = d;
                s.dx = x - px;
                s.dy = y - py;
                s.id = h;
            } else if (d < s.second) {
                s.second = d;
            }
        }
    }
    return s;
}

// The level files code terrain column by column in runs of one colour, so
// these patterns keep a colour for several rows down a column wherever they
// can: grain, streaks and boards run vertically, and speckle is sparse.

// A per-column value that holds for `length` rows, staggered from column to column.
int Streak(int x, int y, int length, int seed) {
    // The offset is fixed per column. With length 7 and offset 3, rows 4..10 share one value and
    // row 11 starts the next.
    int offset = static_cast<int>(Hash(x, 0, seed) % length);
    return static_cast<int>(Hash(x, FloorDiv(y + offset, length), seed + 1) & 255);
}

// -- set 1: meadow --
uint8_t Grass(int x, int y) {
    static const int stroke[8] = {-2, -1, 0, 0, 1, 1, 2, 4};
    // The noise adds 0..2 and the stroke -2..4, so the shade stays within 4..12.
    int s = 6 + Smooth(x, y, 16, 13) * 3 / 256 + stroke[Streak(x, y, 7, 11) % 8];
    // A flower is one run of two rows, and each of the two colours turns up in about one run in
    // 256.
    int bloom = Streak(x, y, 2, 14);
    if (bloom == 0) return BLOOM;
    if (bloom == 1) return BLOOM_LIGHT;
    return TextureShade(0, s);
}

uint8_t Earth(int x, int y) {
    Stones p = Cobbles(x, y, 9, 21);
    // One stone in five becomes a pebble, lit on its upper half. The other stones leave no mark.
    if (p.id % 5 == 0 && p.nearest < 2.2) return TextureShade(2, p.dy < 0 ? 12 : 9);  // pebbles
    int wobble = Sine64(x * 3 + static_cast<int>(Hash(FloorDiv(x, 40), 0, 22) & 63)) / 40;
    // The first test yields one line every 29 rows, bent by up to 3 rows and moved by 7 more for
    // each 40 columns. The noise test then breaks it into separate pieces.
    if (Mod(y + wobble + FloorDiv(x, 40) * 7, 29) == 0 && Smooth(x, y, 12, 23) > 130) {
        return TextureShade(1, 2);  // a root
    }
    int s = 4 + Smooth(x, y, 10, 24) * 4 / 256;
    int streak = Streak(x, y, 4, 25) % 12;
    if (streak == 0) s += 3;
    else if (streak == 1) s -= 2;
    return TextureShade(1, s);
}

uint8_t Rock(int x, int y) {
    Stones c = Cobbles(x, y, 15, 31);
    double gap = c.second - c.nearest;
    // Joints come first so that moss and edge shading cannot paint over them.
    if (gap < 1.2) return TextureShade(2, 1);
    if (c.id % 11 == 0 && c.dy < -4) return c.id % 3 ? LEAF_DARK : LEAF;  // moss on some tops
    // Each stone has its own base of 7..9. Its right side is one step darker, and the next test
    // lightens the top by 3 or darkens the lower edge beside a joint by 3.
    int s = 7 + static_cast<int>(c.id % 3) - (c.dx > 2 ? 1 : 0);
    if (c.dy < -4) s += 3;
    else if (gap < 2.6 && c.dy > 0) s -= 3;
    return TextureShade(2, s);
}

uint8_t StoneBrick(int x, int y) {
    Cell b = Bricks(x, y, 16, 8);
    if (b.u == 15 || b.v == 7) return TextureShade(3, 2);
    // Dividing y by 3 stretches the noise downwards, so the patches are taller than wide. This
    // follows the mortar test, so joints stay visible through the creeper.
    if (Smooth(x, y / 3, 11, 41) > 200) return Streak(x, y, 5, 42) % 3 ? LEAF_DARK : LEAF;  // creeper
    int s = 7 + static_cast<int>(Hash(b.bx, b.by, 44) % 4);
    if (b.u == 0) s += 3;
    // Column 14 is the right edge of the visible brick, as column 15 is mortar.
    if (b.u == 14) s -= 3;
    return TextureShade(3, s);
}

uint8_t Wood(int x, int y) {
    int board = FloorDiv(x, 7), u = Mod(x, 7);
    if (u == 6) return TextureShade(4, 1);
    // Each board is shifted by its own 0..39 rows, so the ends of neighbouring boards rarely line
    // up.
    int along = Mod(y + static_cast<int>(Hash(board, 0, 51) % 40), 40);
    if (along == 0) return TextureShade(4, 2);                          // board end
    if (along == 2 && (u == 1 || u == 4)) return TextureShade(2, 13);  // nails
    // Six entries are enough for boards of 7 columns, because u = 6, the gap, has already
    // returned.
    static const int round[6] = {11, 9, 8, 7, 7, 5};
    int s = round[u] + (Streak(x, y, 13, 52) % 4 == 0 ? -2 : 0);
    return TextureShade(4, s);
}

// -- set 2: glacier --
uint8_t Snow(int x, int y) {
    int s = 11 + Smooth(x, y, 14, 61) * 3 / 256;
    // The wave is constant inside each band of 13 rows, and y * 2 moves by 2 in a cycle of 26. The
    // test for 0 or 1 therefore hits exactly one row per band in every column, whether the offset
    // is odd or even.
    int drift = Mod(y * 2 + Sine64(x + FloorDiv(y, 13) * 17) / 32, 26);
    if (drift <= 1) s = 9;
    // A value of 0 overrides even the drift line with the brightest shade, while 1..7 darkens
    // whatever shade is there by two steps.
    int glint = Streak(x, y, 3, 62);
    if (glint == 0) s = 15;
    else if (glint < 8) s -= 2;
    return TextureShade(0, s);
}

uint8_t Ice(int x, int y) {
    int s = 6 + Smooth(x, y, 16, 71) * 4 / 256;
    // The term x - y * 2 stays equal when x grows by 2 for each row down, which gives slanting
    // streaks. The noise bends them by up to 15 units.
    int streak = Mod(x - y * 2 + Smooth(x, y, 20, 72) / 16, 29);
    if (streak <= 1 && Smooth(x, y, 16, 73) > 90) s += 5;
    Stones c = Cobbles(x, y, 20, 74);
    if (c.second - c.nearest < 0.9) s -= 3;
    if (Streak(x, y, 2, 75) == 0) s = 14;
    return TextureShade(1, s);
}

uint8_t FrozenRock(int x, int y) {
    Stones c = Cobbles(x, y, 14, 81);
    double gap = c.second - c.nearest;
    if (gap < 1.1) return TextureShade(2, 1);
    // The gap test keeps frost a little away from the joints. It takes ramp 0, the snow colours,
    // instead of the rock's own.
    if (c.dy < -3 && gap > 1.8) return TextureShade(0, c.dy < -5 ? 15 : 12);  // frost on top
    int s = 6 + static_cast<int>(c.id % 3) - (c.dy > 3 ? 2 : 0) + (c.dx < -2 ? 1 : 0);
    return TextureShade(2, s);
}

uint8_t IceBlock(int x, int y) {
    Cell b = Bricks(x, y, 20, 10);
    if (b.u == 19 || b.v == 9) return TextureShade(3, 3);
    int s = 9 + static_cast<int>(Hash(b.bx, b.by, 91) % 3);
    // The top and left edges are tested first, so the glint and the dark right column both start
    // below the lit top row.
    if (b.v == 0 || b.u == 0) s = 14;
    else if (b.u == 18) s = 6;
    else if (b.u >= 3 && b.u <= 4) s += 3;  // a glint down the block
    return TextureShade(3, s);
}

uint8_t GlacierLayers(int x, int y) {
    // Depth grows by 4 per row, so a band of 32 units is 8 rows high. The other two terms depend
    // on x alone and bend all bands alike.
    int depth = y * 4 + Smooth(x, 0, 30, 101) / 8 + Sine64(x) / 24;
    int band = FloorDiv(depth, 32);
    int s = 4 + static_cast<int>(Hash(band, 0, 102) % 7);
    // A column steps through depth by 4, so this lights exactly one row, the first, of every band.
    if (Mod(depth, 32) < 4) s += 4;
    if (Streak(x, y, 5, 103) % 9 == 0) s += 2;
    return TextureShade(4, s);
}

// Frozen falls: columns of ice hanging in long vertical runs.
uint8_t Icefall(int x, int y) {
    int column = FloorDiv(x, 5), u = Mod(x, 5);
    // Each column starts its falls at its own row, so the lips do not form one straight line
    // across the ice.
    int drop = static_cast<int>(Hash(column, 0, 105) % 40);
    int along = Mod(y + drop, 40);
    static const int round[5] = {13, 11, 9, 7, 4};
    // The fall's number goes into the hash, so one fall keeps a single darkening of 0..2 over its
    // 40 rows.
    int s = round[u] - static_cast<int>(Hash(column, FloorDiv(y + drop, 40), 106) % 3);
    if (along == 0) s = 2;                       // where one fall meets the next
    else if (along == 1 || along == 2) s = 15;  // the frosted lip of each fall
    // In about a third of the 9-row runs this lifts the dark right edge. Coming last, it also
    // replaces the seam and the lip in that column.
    if (u == 4 && Streak(x, y, 9, 107) % 3 == 0) s = 10;
    return TextureShade(1, s);
}

// -- set 3: desert --
uint8_t Sand(int x, int y) {
    // With 5 steps per row a wave of 64 takes about 13 rows. Only its crest, above 80, is
    // lightened.
    int ripple = Sine64(y * 5 + Smooth(x, y, 24, 111) / 5 + x / 3);
    int s = 8 + Smooth(x, y, 20, 115) * 2 / 256 + (ripple > 80 ? 2 : 0);
    int grain = Streak(x, y, 3, 112) % 19;
    if (grain == 0) s += 4;
    else if (grain == 1) s -= 3;
    return TextureShade(0, s);
}

uint8_t Sandstone(int x, int y) {
    int depth = y * 4 + Smooth(x, y, 36, 121) / 12 + Sine64(x / 2) / 40;
    int layer = FloorDiv(depth, 28);
    // The hash sees only the layer number, so a stratum keeps its base shade of 5..11 across the
    // whole width.
    int s = 5 + static_cast<int>(Hash(layer, 0, 122) % 7);
    if (Mod(depth, 28) < 4) s -= 3;
    int fleck = Streak(x, y, 3, 123) % 17;
    if (fleck == 0) s += 3;
    return TextureShade(1, s);
}

uint8_t CarvedBlock(int x, int y) {
    Cell b = Bricks(x, y, 24, 12);
    if (b.u == 23 || b.v == 11) return TextureShade(2, 3);
    int s = 8 + static_cast<int>(Hash(b.bx, b.by, 131) % 3);
    // The order matters: edges come before the carving. About one block in three has the band,
    // dark along row 3 and light along row 7. Dark columns at u = 4, 8, 12 and 16 divide rows 4..6
    // into squares.
    if (b.v == 0 || b.u == 0) s = 12;
    else if (b.u == 22) s = 5;
    else if (Hash(b.bx, b.by, 133) % 3 == 0 && b.v >= 3 && b.v <= 7 && b.u >= 4 && b.u <= 18) {
        // a carved band with little squares
        if (b.v == 3) s = 5;
        else if (b.v == 7) s = 12;
        else if (Mod(b.u, 4) == 0) s = 4;
    }
    return TextureShade(2, s);
}

uint8_t Tiles(int x, int y) {
    int u = Mod(x, 12), v = Mod(y, 12);
    if (u == 11 || v == 11) return TextureShade(2, 5);
    // Doubling puts the centre at u = v = 5 without fractions, and d is always even. The gold is
    // thus the centre and its four neighbours, where d is 0 or 2, and the dark rim has d of 4 or
    // 6: u = 7, v = 6 gives 4 + 2 = 6.
    int d = std::abs(2 * u - 10) + std::abs(2 * v - 10);  // a diamond at the tile's centre
    if (d <= 3) return GOLD;
    if (d <= 6) return TextureShade(3, 4);
    int s = 9 + static_cast<int>(Hash(FloorDiv(x, 12), FloorDiv(y, 12), 141) % 2);
    if (u == 0 || v == 0) s = 13;
    return TextureShade(3, s);
}

uint8_t Clay(int x, int y) {
    int s = 6 + Smooth(x, y, 10, 151) * 3 / 256;
    // One cell of 4 columns by 1 row in about 31 is straw, drawn in the sand ramp. It returns
    // early, so cracks do not cut through it.
    if (Hash(FloorDiv(x, 4), y, 152) % 31 == 0) return TextureShade(0, 11);  // straw
    Stones c = Cobbles(x, y, 22, 153);
    if (c.second - c.nearest < 0.8) s = 2;
    if (Streak(x, y, 4, 154) % 13 == 0) s -= 2;
    return TextureShade(4, s);
}

// Fluted columns in drums 24 rows high.
uint8_t Pillar(int x, int y) {
    static const int fluting[10] = {13, 11, 8, 11, 9, 6, 9, 7, 4, 2};
    int column = FloorDiv(x, 10), u = Mod(x, 10);
    int drum = Mod(y + static_cast<int>(Hash(column, 0, 155) % 24), 24);
    if (drum == 0) return TextureShade(1, 2);
    // The two bottom rows of a drum are darkened and the row under the joint is lightened. With
    // the fluting values the shade stays within 0..15.
    int s = fluting[u] - (drum >= 22 ? 2 : 0) + (drum == 1 ? 2 : 0);
    return TextureShade(2, s);
}

// -- set 4: cavern --
uint8_t Basalt(int x, int y) {
    int column = FloorDiv(x, 7), u = Mod(x, 7);
    static const int round[7] = {9, 11, 11, 10, 8, 6, 3};
    int joint = Mod(y + static_cast<int>(Hash(column, 0, 161) % 20), 20);
    if (u == 6 || joint == 0) return TextureShade(0, 1);
    // The same per-column offset as in joint is used again, so the shade changes exactly where the
    // joint is drawn. Change one and the other must follow.
    int s = round[u] - 2 + static_cast<int>(Hash(column, FloorDiv(y + static_cast<int>(Hash(column, 0, 161) % 20), 20), 162) % 3);
    if (joint == 1) s += 2;
    return TextureShade(0, s);
}

uint8_t Crystal(int x, int y) {
    // The two diagonals act as axes and cut the plane into diamonds. At x = 20, y = 4 the sums are
    // 24 and 16, so the facet is a = 1, b = 1, and its hash gives one shade of 4..11.
    int a = FloorDiv(x + y, 16), b = FloorDiv(x - y, 16);
    int s = 4 + static_cast<int>(Hash(a, b, 171) % 8);
    if (Mod(x + y, 16) == 0 || Mod(x - y, 16) == 0) s = 13;
    if (Streak(x, y, 2, 172) == 0) s = 15;
    return TextureShade(1, s);
}

uint8_t Amethyst(int x, int y) {
    Stones c = Cobbles(x, y, 14, 181);
    if (c.second - c.nearest < 1.0) return TextureShade(0, 1);
    int s = 7 + static_cast<int>(c.id % 3);
    // Each stone is split into four quarters around its centre: upper left bright, lower right
    // dark, upper right slightly darker and lower left unchanged.
    if (c.dx <= 0 && c.dy <= 0) s += 4;
    else if (c.dx > 0 && c.dy > 0) s -= 4;
    else if (c.dx > 0) s -= 1;
    // Pixel and centre are whole-number positions, so a distance below 1 means the centre pixel
    // alone.
    if (c.nearest < 1.0) s = 15;
    return TextureShade(2, s);
}

uint8_t Fungus(int x, int y) {
    Stones c = Cobbles(x, y, 10, 191);
    // One stone in three is a cap: brightest up to 1.2 pixels from the centre, then 12 up to 2.6,
    // with a dimmer rim up to 3.4 from the next test.
    if (c.id % 3 == 0 && c.nearest < 2.6) return TextureShade(3, c.nearest < 1.2 ? 15 : 12);
    if (c.id % 3 == 0 && c.nearest < 3.4) return TextureShade(3, 7);
    int s = 1 + Smooth(x, y, 9, 192) * 3 / 256;
    // The sine repeats every 16 rows and sways by up to 4 units. As 2 and 13 share no factor, each
    // row has one thread pixel per 13 columns.
    if (Mod(x * 2 + Sine64(y * 4) / 30, 13) == 0) s = 5;  // threads of the fungus
    if (Streak(x, y, 4, 193) % 11 == 0) s += 2;
    return TextureShade(3, s);
}

uint8_t Slate(int x, int y) {
    // A row down adds 3 and a column to the right adds 1, so layers are 7 rows thick and rise one
    // row for every 3 columns.
    int depth = y * 3 + x;
    int layer = FloorDiv(depth, 21);
    int s = 4 + static_cast<int>(Hash(layer, FloorDiv(x, 50), 201) % 5);
    // With steps of 3 per row this marks exactly one row of each layer in every column.
    if (Mod(depth, 21) < 3) s = 1;
    if (Streak(x, y, 4, 202) % 13 == 0) s += 3;
    return TextureShade(4, s);
}

// -- set 5: foundry --
uint8_t RedBrick(int x, int y) {
    Cell b = Bricks(x, y, 12, 6);
    if (b.u == 11 || b.v == 5) return TextureShade(4, 5);
    // The noise takes off 0..2 shades in patches wider than a brick, which leaves soot-like areas
    // across the wall.
    int s = 6 + static_cast<int>(Hash(b.bx, b.by, 211) % 4) - Smooth(x, y, 24, 212) / 100;
    if (b.u == 0) s += 2;
    return TextureShade(0, s);
}

uint8_t Corrugated(int x, int y) {
    static const int ribs[5] = {11, 9, 6, 3, 7};
    // Each tier of 30 rows is shifted by 13 columns, so the vertical seams of neighbouring tiers
    // do not meet.
    int across = x + FloorDiv(y, 30) * 13;
    if (Mod(across, 40) == 0 || Mod(y, 30) == 29) return TextureShade(1, 1);  // seams
    // The ribs follow x and not across, so they run straight through all tiers. Only the shade of
    // 0 or 1 extra belongs to the single sheet.
    int s = ribs[Mod(x, 5)] + static_cast<int>(Hash(FloorDiv(across, 40), FloorDiv(y, 30), 221) % 2);
    if (Smooth(x, y / 5, 7, 222) > 196) return TextureShade(5, 5 + Mod(x, 5));  // rust running down
    return TextureShade(1, s);
}

uint8_t Pipes(int x, int y) {
    static const int round[8] = {5, 10, 13, 11, 9, 7, 4, 1};
    int pipe = FloorDiv(x, 8), u = Mod(x, 8);
    if (u == 7) return TextureShade(3, 1);
    int along = Mod(y + static_cast<int>(Hash(pipe, 0, 231) % 32), 32);
    int s = round[u];
    // Row 0 of the flange is a flat highlight, and rows 1 and 2 are the pipe's rounding raised by
    // 2, at most 15. The dark row 3 below sets the flange off from the pipe.
    if (along <= 2) s = along == 0 ? 14 : round[u] + 2;  // flange
    if (along == 3) s = 3;
    return TextureShade(2, s);
}

uint8_t Grating(int x, int y) {
    int u = Mod(x, 8), v = Mod(y, 8);
    if (u == 0) return TextureShade(3, 11);
    // The vertical bar has been tested already, so it passes in front of the horizontal one where
    // they cross.
    if (v == 0) return TextureShade(3, 9);
    if (u == 1 || v == 1) return TextureShade(3, 5);
    return TextureShade(3, 1);
}

uint8_t Concrete(int x, int y) {
    int s = 6 + Smooth(x, y, 12, 251) * 3 / 256;
    int r = Streak(x, y, 2, 252) % 29;
    if (r == 0) s = 3;
    else if (r == 1) s = 11;
    if (Mod(y, 20) == 19) s -= 2;
    // A dark hole of 2 x 2 pixels sits near the middle of each 24 x 20 field. It is set last, so
    // speckle cannot cover it.
    if (Mod(x, 24) >= 11 && Mod(x, 24) <= 12 && Mod(y, 20) >= 9 && Mod(y, 20) <= 10) s = 1;
    return TextureShade(4, s);
}

uint8_t Rust(int x, int y) {
    // The two noises of different cell size give 3..7 and a further 2 in small patches, so the
    // shade before speckling is 3..9.
    int s = 3 + Smooth(x, y, 10, 261) * 5 / 256 + (Smooth(x, y, 5, 262) > 170 ? 2 : 0);
    int r = Streak(x, y, 3, 263) % 23;
    if (r == 0) s = 1;
    else if (r == 1) s = 13;
    return TextureShade(5, s);
}

struct SetTextures {
    // Slots past count are zero-filled, with a null name and pattern, so a texture number must be
    // checked against count and not against MAX_TEXTURES.
    int count;
    Texture textures[MAX_TEXTURES];
};

// A texture's position in its row is the number callers pass, so reordering entries changes what
// existing numbers draw. Names are unique only within a set: "brick" occurs in both meadow and
// foundry.
const SetTextures& TexturesOf(int set) {
    static const SetTextures all[5] = {
        {5, {{"grass", Grass}, {"earth", Earth}, {"rock", Rock}, {"brick", StoneBrick}, {"wood", Wood}}},
        {6,
         {{"snow", Snow},
          {"ice", Ice},
          {"frostrock", FrozenRock},
          {"iceblock", IceBlock},
          {"glacier", GlacierLayers},
          {"icefall", Icefall}}},
        {6,
         {{"sand", Sand},
          {"sandstone", Sandstone},
          {"block", CarvedBlock},
          {"tile", Tiles},
          {"clay", Clay},
          {"pillar", Pillar}}},
        {5,
         {{"basalt", Basalt},
          {"crystal", Crystal},
          {"amethyst", Amethyst},
          {"fungus", Fungus},
          {"slate", Slate}}},
        {6,
         {{"brick", RedBrick},
          {"metal", Corrugated},
          {"pipes", Pipes},
          {"grating", Grating},
          {"concrete", Concrete},
          {"rust", Rust}}},
    };
    return all[set - 1];
}

// TextureColour and TextureName both go through this lookup, so neither can reach an empty slot or
// a set outside the table. The reference points into static data and stays valid.
const Texture& TextureOf(int set, int texture, const char* what) {
    CheckSet(set, what);
    const SetTextures& t = TexturesOf(set);
    if (texture < 0 || texture >= t.count) {
        throw std::runtime_error(std::string(what) + ": graphic set " + std::to_string(set) +
                                 " has no texture " + std::to_string(texture) + " (it has 0.." +
                                 std::to_string(t.count - 1) + ")");
    }
    return t.textures[texture];
}

}  // namespace
}  // namespace sets

using namespace sets;

// Writes only the entries that depend on the set and leaves the rest of the palette as it was. An
// invalid set throws before anything is written.
void AddSetColours(int set, Rgb palette[256]) {
    CheckSet(set, "set colours");
    const SetColours& c = ColoursOf(set);
    // All slots are filled, whatever the set's texture count, so no colours of an earlier set
    // remain in the texture ramps.
    for (int t = 0; t < MAX_TEXTURES; ++t) PutRamp(palette, TEXTURE_RAMP_FIRST + RAMP * t, c.textures[t]);
    PutRamp(palette, STEEL_RAMP, c.steel);
    PutRamp(palette, MATERIAL_A, c.materialA);
    PutRamp(palette, MATERIAL_B, c.materialB);
    PutRamp(palette, FIRE_RAMP, c.fire);
    PutRamp(palette, LIQUID_RAMP, c.liquid);
    for (int i = 0; i < 13; ++i) palette[ARROW_DARK + i] = c.accents[i];
    // Entry 6 is left out and entry 1 comes last, so this list and the order of the deep colours
    // must be changed together.
    static const int deep[8] = {2, 3, 4, 5, 7, 8, 9, 1};
    for (int i = 0; i < 8; ++i) palette[deep[i]] = c.deep[i];
}

int TextureCount(int set) {
    CheckSet(set, "texture count");
    return TexturesOf(set).count;
}

// Returns a palette index, not a colour. Folding keeps both coordinates below 2^20 in size, so
// products such as y * 5 in the patterns fit an int.
uint8_t TextureColour(int set, int texture, int x, int y) {
    return TextureOf(set, texture, "texture colour").pattern(Fold(x), Fold(y));
}

std::string TextureName(int set, int texture) { return TextureOf(set, texture, "texture name").name; }

// Riveted plates, 16 x 12, lit from the top left.
uint8_t SteelTexture(int set, int x, int y) {
    CheckSet(set, "steel texture");
    int u = Mod(Fold(x), 16), v = Mod(Fold(y), 12);
    int s;
    // The first match wins, so the light top and left edges also take the corners they share with
    // the dark ones. The rivet shadows use the row right below each rivet, 3 under 2 and 9 under
    // 8.
    if (u == 0 || v == 0) s = 13;
    else if (u == 15 || v == 11) s = 2;
    else if (u == 14) s = 5;
    else if ((u == 2 || u == 12) && (v == 2 || v == 8)) s = 15;  // rivet
    else if ((u == 2 || u == 12) && (v == 3 || v == 9)) s = 3;   // its shadow
    else s = u < 6 ? 9 : u < 11 ? 8 : 7;
    return Shade(STEEL_RAMP, s);
}

// Returns false, with the canvas untouched, when the frame belongs to no family here. For a frame
// it knows, a bad set or a canvas of the wrong size throws before any drawing starts.
bool DrawObjectFrame(int frame, int set, Canvas& canvas) {
    struct Family {
        int first, last, width, height;
        // True for the crusher and the zapper, whose drawers take no set. Their frames are
        // accepted whatever set is passed.
        bool fixed;
    };
    static const Family families[] = {
        {ONE_WAY_LEFT, ONE_WAY_RIGHT, ONE_WAY_W, ONE_WAY_H, false},
        {HATCH_FIRST, HATCH_LAST, HATCH_W, HATCH_H, false},
        {EXIT_FIRST, EXIT_LAST, EXIT_W, EXIT_H, false},
        {WATER_FIRST, WATER_LAST, WATER_W, WATER_H, false},
        {CRUSHER_FIRST, CRUSHER_LAST, CRUSHER_W, CRUSHER_H, true},
        {JAWS_FIRST, JAWS_LAST, JAWS_W, JAWS_H, false},
        {WEIGHT_FIRST, WEIGHT_LAST, WEIGHT_W, WEIGHT_H, false},
        {ZAPPER_FIRST, ZAPPER_LAST, ZAPPER_W, ZAPPER_H, true},
        {BLADE_FIRST, BLADE_LAST, BLADE_W, BLADE_H, false},
        {LOW_FIRE_FIRST, LOW_FIRE_LAST, LOW_FIRE_W, LOW_FIRE_H, false},
        {BLAZE_FIRST, BLAZE_LAST, BLAZE_W, BLAZE_H, false},
        {BRAZIER_FIRST, BRAZIER_LAST, BRAZIER_W, BRAZIER_H, false},
    };
    const Family* family = nullptr;
    for (const Family& f : families) {
        if (frame >= f.first && frame <= f.last) family = &f;
    }
    if (family == nullptr) return false;
    std::string what = "object frame " + std::to_string(frame);
    if (!family->fixed) CheckSet(set, what.c_str());
    // The size must match exactly; a larger canvas is refused too.
    if (canvas.Width() != family->width || canvas.Height() != family->height) {
        throw std::runtime_error(what + " needs a " + std::to_string(family->width) + " x " +
                                 std::to_string(family->height) + " canvas, not " +
                                 std::to_string(canvas.Width()) + " x " +
                                 std::to_string(canvas.Height()));
    }
    // Drawers count from 0 within their own family, so the first frame of a family is step 0.
    int step = frame - family->first;
    // The family's first frame serves as its key. A new family needs both a table row and a case:
    // with the row alone, the function would return true without drawing.
    switch (family->first) {
        case ONE_WAY_LEFT: DrawOneWay(frame == ONE_WAY_LEFT, set, canvas); break;
        case HATCH_FIRST: DrawHatch(step, set, canvas); break;
        case EXIT_FIRST: DrawExit(step, set, canvas); break;
        case WATER_FIRST: DrawWater(step, set, canvas); break;
        case CRUSHER_FIRST: DrawCrusher(step, canvas); break;
        case JAWS_FIRST: DrawJaws(step, set, canvas); break;
        case WEIGHT_FIRST: DrawWeight(step, set, canvas); break;
        case ZAPPER_FIRST: DrawZapper(step, canvas); break;
        case BLADE_FIRST: DrawBlade(step, set, canvas); break;
        case LOW_FIRE_FIRST: DrawFire(7, step, set, canvas); break;
        case BLAZE_FIRST: DrawFire(8, step, set, canvas); break;
        case BRAZIER_FIRST: DrawFire(9, step, set, canvas); break;
    }
    return true;
}

}  // namespace art
