// What the graphic-set art modules (content/art/set_*.cpp) share: the layout
// of a set's palette entries, small integer noise and wave helpers, and the
// frame numbers and sizes of the level objects.
#pragma once

#include <cstdint>
#include <string>

#include "content/art/art.h"

namespace art::sets {

constexpr int SET_FIRST = 1;
constexpr int SET_LAST = 5;

// Throws a runtime_error naming `what` when `set` is not a graphic set 1..5.
void CheckSet(int set, const char* what);

// ---- palette layout, the same in every set (the colours differ) ----------------
// Each ramp is 16 entries from darkest (shade 0) to lightest (shade 15).
constexpr int RAMP = 16;
constexpr int TEXTURE_RAMP_FIRST = 11;  // texture t: 11 + 16 t, t = 0..5 (11..106)
constexpr int MAX_TEXTURES = 6;
constexpr int STEEL_RAMP = 107;         // steel plates (107..122)
constexpr int MATERIAL_A = 123;         // objects' main material (123..138)
constexpr int MATERIAL_B = 139;         // objects' second material (139..154)
constexpr int FIRE_RAMP = 155;          // flames, embers to white heat (155..170)
constexpr int LIQUID_RAMP = 171;        // the set's water (171..186)
// Single accent colours 187..199.
constexpr uint8_t ARROW_DARK = 187;     // one-way arrows: outline
constexpr uint8_t ARROW_FILL = 188;
constexpr uint8_t ARROW_LIGHT = 189;
constexpr uint8_t LAMP = 190;           // warm (or cold) light of lamps and windows
constexpr uint8_t LAMP_LIGHT = 191;
constexpr uint8_t LEAF_DARK = 192;      // plants, lichen, decorations
constexpr uint8_t LEAF = 193;
constexpr uint8_t LEAF_LIGHT = 194;
constexpr uint8_t BLOOM = 195;          // flowers, gems, signal colours
constexpr uint8_t BLOOM_LIGHT = 196;
constexpr uint8_t MOUTH = 197;          // the jaws' throat, warning red
constexpr uint8_t TOOTH = 198;          // teeth, bone, chalk white
constexpr uint8_t GOLD = 199;           // trim and ornament
// 2..5, 7..9: deep shadows under the set's light (1 is left unused in art,
// because literal columns of the data files cannot hold it).
constexpr uint8_t DEEP_FIRST = 2;

inline uint8_t Shade(int ramp, int shade) {
    return static_cast<uint8_t>(ramp + (shade < 0 ? 0 : shade > RAMP - 1 ? RAMP - 1 : shade));
}
inline uint8_t TextureShade(int texture, int shade) {
    return Shade(TEXTURE_RAMP_FIRST + RAMP * texture, shade);
}

// ---- integer noise and waves ------------------------------------------------------
uint32_t Hash(int x, int y, int seed);
// 0..255, smooth between grid points `cell` apart.
int Smooth(int x, int y, int cell, int seed);
// sin(2 pi k / 64) * 127, any k.
int Sine64(int k);

// ---- level objects ------------------------------------------------------------------
constexpr int ONE_WAY_LEFT = 59, ONE_WAY_RIGHT = 60, ONE_WAY_W = 12, ONE_WAY_H = 14;
constexpr int HATCH_FIRST = 72, HATCH_LAST = 79, HATCH_W = 38, HATCH_H = 24;
constexpr int EXIT_FIRST = 80, EXIT_LAST = 83, EXIT_W = 32, EXIT_H = 34;
constexpr int WATER_FIRST = 84, WATER_LAST = 91, WATER_W = 40, WATER_H = 32;
constexpr int CRUSHER_FIRST = 92, CRUSHER_LAST = 103, CRUSHER_W = 28, CRUSHER_H = 40;
constexpr int JAWS_FIRST = 104, JAWS_LAST = 111, JAWS_W = 20, JAWS_H = 40;
constexpr int WEIGHT_FIRST = 112, WEIGHT_LAST = 119, WEIGHT_W = 20, WEIGHT_H = 40;
constexpr int ZAPPER_FIRST = 120, ZAPPER_LAST = 131, ZAPPER_W = 17, ZAPPER_H = 44;
constexpr int BLADE_FIRST = 132, BLADE_LAST = 139, BLADE_W = 20, BLADE_H = 16;
constexpr int LOW_FIRE_FIRST = 140, LOW_FIRE_LAST = 143, LOW_FIRE_W = 28, LOW_FIRE_H = 14;
constexpr int BLAZE_FIRST = 144, BLAZE_LAST = 151, BLAZE_W = 48, BLAZE_H = 18;
constexpr int BRAZIER_FIRST = 152, BRAZIER_LAST = 157, BRAZIER_W = 24, BRAZIER_H = 25;

// Drawers of the object families (set_objects.cpp, set_traps.cpp). `step`
// counts from the family's first frame; the canvas has the family's size.
void DrawOneWay(bool left, int set, Canvas& canvas);
void DrawHatch(int step, int set, Canvas& canvas);
void DrawExit(int step, int set, Canvas& canvas);
void DrawWater(int step, int set, Canvas& canvas);
void DrawFire(int kind, int step, int set, Canvas& canvas);  // kind 7, 8 or 9
void DrawCrusher(int step, Canvas& canvas);                  // shared colours only
void DrawZapper(int step, Canvas& canvas);                   // shared colours only
void DrawJaws(int step, int set, Canvas& canvas);
void DrawWeight(int step, int set, Canvas& canvas);
void DrawBlade(int step, int set, Canvas& canvas);

// Graphic set numbers by theme.
enum SetName { MEADOW = 1, GLACIER = 2, DESERT = 3, CAVERN = 4, FOUNDRY = 5 };

// a mod b, never negative.
inline int Mod(int a, int b) {
    int m = a % b;
    return m < 0 ? m + b : m;
}

// The darkness inside doorways and hatches: deep colours 2..5.
inline uint8_t Deep(int level) {
    return static_cast<uint8_t>(DEEP_FIRST + (level < 0 ? 0 : level > 3 ? 3 : level));
}

// A box in a ramp, lit from the top left: light top and left edges, dark
// bottom and right edges, a little speckle inside.
void Block(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int base, int seed);

}  // namespace art::sets
