// The five traps. Jaws, weight and blade are drawn per graphic set; the
// crusher and the zapper lie in the fixed band of the sheet and keep to the
// colours every set shares (black, the interface greys, the particle and
// rotating colours), so they look the same in every level.
#include <cmath>
#include <cstdlib>

#include "content/art/interface_common.h"
#include "content/art/set_common.h"

namespace art::sets {

namespace {

}  // namespace

// ---- jaws (kind 11) ---------------------------------------------------------------------
// Two lobes hinged at a base point, opening like a trap plant; the bite comes
// down on x 8..11, rows 37..39.

void DrawJaws(int step, int set, Canvas& c) {
    struct Pose {
        int baseY, length, angle;
    };
    static const Pose poses[8] = {{39, 7, 0},  {35, 13, 2}, {27, 18, 3}, {33, 18, 1},
                                  {39, 17, 0}, {39, 15, 0}, {39, 12, 0}, {39, 9, 1}};
    static const int sines[4][2] = {{0, 64}, {11, 63}, {32, 55}, {45, 45}};  // sin, cos x 64
    const Pose& p = poses[step];
    int skinRamp, lip, teeth;
    switch (set) {
        case MEADOW: skinRamp = TEXTURE_RAMP_FIRST; lip = MOUTH; teeth = TOOTH; break;
        case GLACIER: skinRamp = MATERIAL_B; lip = ARROW_DARK; teeth = TOOTH; break;
        case DESERT: skinRamp = TEXTURE_RAMP_FIRST + RAMP * 4; lip = MOUTH; teeth = TOOTH; break;
        case CAVERN: skinRamp = MATERIAL_B; lip = Deep(1); teeth = LAMP_LIGHT; break;
        default: skinRamp = STEEL_RAMP; lip = Deep(0); teeth = Shade(STEEL_RAMP, 15); break;
    }
    // the stem or neck from the ground up to the hinge
    for (int y = p.baseY; y <= 39; ++y) {
        uint8_t stem = set == MEADOW ? LEAF_DARK : Shade(skinRamp, Mod(y, 3) == 0 ? 4 : 7);
        c.Set(9, y, stem);
        c.Set(10, y, set == MEADOW ? LEAF : Shade(skinRamp, 9));
    }
    int sn = sines[p.angle][0], cs = sines[p.angle][1];
    int spread = p.angle == 0 ? 3 : p.angle == 1 ? 2 : 1;
    for (int side = 0; side < 2; ++side) {
        // axis direction and the normal pointing at the other lobe
        double dx = (side == 0 ? -sn : sn) / 64.0, dy = -cs / 64.0;
        double nx = (side == 0 ? cs : -cs) / 64.0, ny = (side == 0 ? -sn : -sn) / 64.0;
        double bx = side == 0 ? 9.5 - spread : 9.5 + spread, by = p.baseY;
        for (int y = 0; y < c.Height(); ++y) {
            for (int x = 0; x < c.Width(); ++x) {
                double px = x - bx, py = y - by;
                double t = px * dx + py * dy, off = px * nx + py * ny;
                if (t < 0 || t > p.length) continue;
                double w = 3.6 * Sine64(static_cast<int>(t * 32 / p.length)) / 127.0 + 0.6;
                if (off > w + 1.0 || off < -w) continue;
                uint8_t colour;
                if (off > w) {
                    if (static_cast<int>(t) % 3 != 1 || t < 2) continue;
                    colour = static_cast<uint8_t>(teeth);  // a tooth past the lip
                } else if (off > w - 1.0) {
                    colour = static_cast<int>(t) % 3 == 1 ? static_cast<uint8_t>(teeth) : static_cast<uint8_t>(lip);
                } else if (off < -w + 1.0) {
                    colour = Shade(skinRamp, 3);
                } else {
                    int s = 6 + static_cast<int>((off + w) * 3 / (w + 0.01));
                    if (set == DESERT && static_cast<int>(t) % 3 == 0) s -= 3;  // the worm's rings
                    if (set == FOUNDRY && static_cast<int>(t) == p.length / 2) s = 14;  // a rivet row
                    colour = Shade(skinRamp, s);
                }
                c.Set(x, y, colour);
            }
        }
    }
    // the ground round the root
    switch (set) {
        case MEADOW:
            c.Paint(2, 36, {"..l.........l...", ".lLl.......lLl..", "lLLLl.....lLLLl."}, "l=193,L=192");
            break;
        case GLACIER:
            c.Fill(3, 38, 16, 39, TextureShade(0, 12));
            c.Fill(5, 37, 14, 37, TextureShade(0, 14));
            break;
        case DESERT:
            for (int x = 2; x <= 17; ++x) {
                int top = 37 + (x < 5 || x > 14 ? 1 : 0);
                for (int y = top; y <= 39; ++y) c.Set(x, y, TextureShade(0, y == top ? 12 : 8));
            }
            break;
        case CAVERN:
            c.Paint(3, 35, {"m..........m..", "m.m.......mm.m", "mMm.......MmMm", "MMm.......MMMm"},
                    "m=148,M=144");
            break;
        default:
            c.Fill(3, 38, 16, 39, Shade(MATERIAL_B, 5));
            c.Fill(3, 38, 16, 38, Shade(MATERIAL_B, 11));
            for (int x = 4; x <= 15; x += 11) c.Set(x, 39, Shade(MATERIAL_B, 14));
            break;
    }
    // a bite leaves a splash
    if (step == 4 || step == 5) {
        c.Set(4, 33 + step - 4, PARTICLE_FIRST + 1);
        c.Set(15, 32 + step - 4, PARTICLE_FIRST + 1);
    }
}

// ---- weight (kind 12) --------------------------------------------------------------------
// Hangs below a pulley, drops onto x 8..11, rows 37..39 and is hauled up.

namespace {

int WeightHeight(int set) { return set == MEADOW || set == CAVERN ? 13 : 12; }

void DrawWeightBody(Canvas& c, int set, int top) {
    switch (set) {
        case MEADOW:  // a boulder in a rope sling
            for (int y = top; y < top + 13; ++y) {
                for (int x = 3; x <= 16; ++x) {
                    double dx = x - 9.5, dy = y - (top + 6.5);
                    double d2 = dx * dx + dy * dy * 1.15;
                    if (d2 > 43) continue;
                    int s = 9 - static_cast<int>((dx + dy) / 2.2) - (d2 > 32 ? 2 : 0) +
                            static_cast<int>(Hash(x, y - top, 81) % 2);
                    c.Set(x, y, TextureShade(2, s));
                }
            }
            c.Line(4, top + 4, 15, top + 8, Shade(MATERIAL_A, 10));
            c.Line(4, top + 8, 15, top + 4, Shade(MATERIAL_A, 8));
            break;
        case GLACIER:  // a block of ice with snow on it
            Block(c, 3, top + 1, 16, top + 11, MATERIAL_B, 10, 82);
            c.Fill(3, top, 16, top, TextureShade(0, 15));
            c.Line(5, top + 3, 9, top + 8, Shade(MATERIAL_B, 15));
            c.Line(11, top + 2, 14, top + 6, Shade(MATERIAL_B, 14));
            break;
        case DESERT:  // a carved sandstone block with an eye
            Block(c, 3, top, 16, top + 11, MATERIAL_B, 9, 83);
            c.Paint(5, top + 3, {"..gggggg..", ".g..bb..g.", "g..bBBb..g", ".g..bb..g.", "..gggggg.."},
                    "g=199,b=144,B=141");
            break;
        case CAVERN:  // a spiked ball of obsidian and crystal
            for (int y = top; y < top + 13; ++y) {
                for (int x = 3; x <= 16; ++x) {
                    double dx = x - 9.5, dy = y - (top + 6.5);
                    double d2 = dx * dx + dy * dy;
                    if (d2 <= 20) {
                        c.Set(x, y, Shade(MATERIAL_A, 9 - static_cast<int>((dx + dy) / 1.5)));
                    }
                }
            }
            for (int k = 0; k < 8; ++k) {
                int a = k * 8 + 4;
                for (int r = 5; r <= 7; ++r) {
                    int x = static_cast<int>(std::lround(9.5 + r * Sine64(a + 16) / 127.0));
                    int y = static_cast<int>(std::lround(top + 6.5 + r * Sine64(a) / 127.0));
                    c.Set(x, y, Shade(MATERIAL_B, 8 + (7 - r) * 3));
                }
            }
            break;
        default:  // an iron weight with a stripe
            for (int y = top + 2; y < top + 12; ++y) {
                int inset = (top + 12 - y) / 3;
                for (int x = 3 + inset; x <= 16 - inset; ++x) {
                    int s = 8 + (x == 3 + inset ? 4 : 0) - (x == 16 - inset ? 4 : 0) - (y == top + 11 ? 4 : 0);
                    c.Set(x, y, Shade(STEEL_RAMP, s));
                }
            }
            for (int x = 5; x <= 14; ++x) {
                c.Set(x, top + 7, Mod(x, 4) < 2 ? Shade(MATERIAL_A, 11) : Deep(1));
                c.Set(x, top + 8, Mod(x + 1, 4) < 2 ? Shade(MATERIAL_A, 11) : Deep(1));
            }
            c.Paint(7, top, {".oooo.", "o....o"}, "o=118");
            break;
    }
}

}  // namespace

void DrawWeight(int step, int set, Canvas& c) {
    int h = WeightHeight(set);
    int ground = WEIGHT_H - h;
    const int tops[8] = {4, 10, 20, ground, ground, ground - 1, 15, 8};
    int top = tops[step];
    // the pulley and the rope (or chain)
    c.Fill(6, 0, 13, 0, Shade(STEEL_RAMP, 6));
    c.Disc(9, 2, 1, Shade(STEEL_RAMP, 11));
    c.Set(9, 2, Shade(STEEL_RAMP, 3));
    for (int y = 3; y < top + 1; ++y) {
        bool chain = set == CAVERN || set == FOUNDRY;
        uint8_t rope = chain ? Shade(STEEL_RAMP, y % 2 ? 12 : 6) : Shade(MATERIAL_A, y % 3 ? 9 : 5);
        c.Set(9 + (chain && y % 2 ? 1 : 0), y, rope);
        if (!chain) c.Set(10, y, Shade(MATERIAL_A, 6));
    }
    DrawWeightBody(c, set, top);
    if (step == 3 || step == 4) {  // dust thrown up by the impact
        static const uint8_t dusts[5] = {TextureShade(1, 11), TextureShade(0, 15), TextureShade(0, 12),
                                         Shade(MATERIAL_B, 12), TextureShade(4, 12)};
        uint8_t dust = dusts[set - 1];
        int spread = step == 3 ? 1 : 3;
        for (int i = 0; i < 4; ++i) {
            c.Set(2 - spread + i % 2, 38 - i, dust);
            c.Set(17 + spread - i % 2, 38 - i, dust);
        }
    }
}

// ---- blade (kind 14) ----------------------------------------------------------------------
// A saw blade half sunk in a housing; it spins while it cuts at x 7..12, rows 10..13.

void DrawBlade(int step, int set, Canvas& c) {
    const double cx = 9.5, cy = 8.0, pi = 3.14159265358979;
    const int teeth = 10;
    bool spinning = step > 0;
    double turn = step * 0.35;  // a part of a tooth per frame, so the turn shows
    for (int y = 0; y <= 15; ++y) {
        for (int x = 0; x <= 19; ++x) {
            double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            double around = std::atan2(dy, dx) / (2 * pi) * teeth + turn;
            double tooth = around - std::floor(around);  // 0..1 along one tooth
            double edge = 5.2 + 2.0 * tooth;
            if (d > edge) continue;
            int s;
            if (d < 1.0) s = 14;            // bolt
            else if (d < 2.2) s = 3;        // hub
            else if (d < 3.2) s = 11;
            else if (d < 4.0) s = 5;        // a ring turned into the disc
            else if (d <= 5.2) s = 10 - static_cast<int>((dx + dy) / 3.0);
            else s = 14 - static_cast<int>(tooth * 4);  // the teeth, bright at their backs
            if (spinning && d > 4.0 && d < 5.3 && Mod(static_cast<int>(around * 3), 2) == 0) s += 3;
            c.Set(x, y, Shade(STEEL_RAMP, s));
        }
    }
    // the housing
    switch (set) {
        case MEADOW:
            for (int y = 12; y <= 15; ++y) {
                for (int x = 0; x <= 19; ++x) {
                    int s = 7 + Sine64(x * 6 + y * 20) / 60 + (y == 12 ? 4 : 0) - (y == 15 ? 4 : 0);
                    c.Set(x, y, Shade(MATERIAL_A, s));
                }
            }
            c.Paint(0, 12, {".oo", "oOo", "oOo", ".oo"}, "o=131,O=127");  // log end rings
            break;
        case GLACIER:
            Block(c, 0, 12, 19, 15, MATERIAL_B, 9, 91);
            c.Fill(0, 12, 4, 12, TextureShade(0, 15));
            c.Fill(15, 12, 19, 12, TextureShade(0, 15));
            break;
        case DESERT:
            Block(c, 0, 12, 19, 15, MATERIAL_B, 9, 92);
            for (int x = 2; x <= 17; x += 3) c.Set(x, 13, GOLD);
            break;
        case CAVERN:
            Block(c, 0, 12, 19, 15, MATERIAL_A, 7, 93);
            c.Set(2, 13, LAMP_LIGHT);
            c.Set(17, 13, LAMP_LIGHT);
            break;
        default:
            Block(c, 0, 12, 19, 15, MATERIAL_B, 8, 94);
            for (int y = 13; y <= 14; ++y) {
                for (int x = 1; x <= 18; ++x) {
                    if (x >= 5 && x <= 14) continue;
                    c.Set(x, y, Mod(x + y, 4) < 2 ? Shade(MATERIAL_A, 10) : Deep(1));
                }
            }
            break;
    }
    c.Fill(3, 12, 16, 12, Deep(0));  // the slot the blade comes out of
    if (spinning) {  // sparks flying off the top
        for (int i = 0; i < 3; ++i) {
            int x = 15 + i + (step % 3);
            int y = 3 + i * 2 - (step % 2);
            c.Set(x, y, static_cast<uint8_t>(PARTICLE_FIRST + 2 + (i + step) % 2));
        }
    }
}

// ---- crusher (kind 10, fixed band) --------------------------------------------------------
// A housing at the top drives a block down between two rails onto
// x 12..15, rows 37..39, and draws it up again.

void DrawCrusher(int step, Canvas& c) {
    using namespace art::ui;
    const int blockH = 9;
    static const int tops[12] = {10, 14, 23, 31, 31, 31, 31, 28, 24, 20, 16, 13};
    int top = tops[step];
    // rails
    for (int y = 6; y <= 39; ++y) {
        c.Set(0, y, LIGHT);
        c.Set(1, y, DARK);
        c.Set(26, y, LIGHT);
        c.Set(27, y, DARK);
        if (y % 6 == 0) {
            c.Set(0, y, OUTLINE);
            c.Set(27, y, OUTLINE);
        }
    }
    // housing
    c.Fill(0, 0, 27, 8, FACE);
    c.Fill(0, 0, 27, 0, LIGHT);
    c.Fill(0, 0, 0, 8, LIGHT);
    c.Fill(27, 0, 27, 8, OUTLINE);
    c.Fill(0, 8, 27, 8, OUTLINE);
    for (int y = 5; y <= 7; ++y) {
        for (int x = 1; x <= 26; ++x) c.Set(x, y, (x + y) % 6 < 3 ? YELLOW : OUTLINE);
    }
    for (int x : {3, 24}) c.Set(x, 2, GREY);  // bolts
    c.Fill(12, 1, 15, 3, step == 0 ? DEEP_RED : RED);  // the lamp lights while it runs
    if (step > 0) c.Fill(13, 1, 14, 1, WHITE);
    // the rod from the housing to the block
    for (int y = 9; y < top; ++y) {
        c.Set(12, y, OUTLINE);
        c.Set(13, y, LIGHT);
        c.Set(14, y, GREY);
        c.Set(15, y, DARK);
    }
    // the block
    c.Fill(2, top, 25, top + blockH - 1, PLATE);
    c.Fill(2, top, 25, top, LIGHT);
    c.Fill(2, top, 2, top + blockH - 1, LIGHT);
    c.Fill(25, top, 25, top + blockH - 1, OUTLINE);
    c.Fill(2, top + blockH - 1, 25, top + blockH - 1, OUTLINE);
    for (int x = 3; x <= 24; ++x) {
        c.Set(x, top + blockH - 3, (x / 2) % 2 ? YELLOW : OUTLINE);
        c.Set(x, top + blockH - 2, (x / 2) % 2 ? OUTLINE : YELLOW);
    }
    c.Fill(8, top + 2, 19, top + 3, FACE);
    c.Fill(8, top + 2, 19, top + 2, GREY);
    // impact: dust and flying bits
    if (step >= 3 && step <= 5) {
        int spread = step - 3;
        for (int i = 0; i < 3; ++i) {
            c.Set(1 - spread + i, 38 - i * 2 - spread, i == 1 ? WHITE : MAP_FRAME);
            c.Set(26 + spread - i, 38 - i * 2 - spread, i == 1 ? WHITE : MAP_FRAME);
        }
        if (step == 3) {
            c.Set(6, top - 2, PARTICLE_FIRST + 1);
            c.Set(21, top - 3, PARTICLE_FIRST + 1);
        }
    }
}

// ---- zapper (kind 13, fixed band) ---------------------------------------------------------
// A pole with an arm and a coil; lightning comes down onto x 6..10, rows 36..43.

void DrawZapper(int step, Canvas& c) {
    using namespace art::ui;
    // pole and foot
    for (int y = 2; y <= 41; ++y) {
        c.Set(1, y, LIGHT);
        c.Set(2, y, GREY);
        c.Set(3, y, DARK);
    }
    c.Fill(0, 41, 5, 43, FACE);
    c.Fill(0, 41, 5, 41, LIGHT);
    c.Fill(0, 43, 5, 43, OUTLINE);
    // arm
    c.Fill(1, 2, 12, 3, FACE);
    c.Fill(1, 2, 12, 2, LIGHT);
    c.Fill(1, 4, 12, 4, OUTLINE);
    c.Set(4, 5, DARK);  // brace
    c.Set(5, 6, DARK);
    // the coil and its ball
    for (int y = 5; y <= 10; ++y) {
        c.Fill(6, y, 10, y, y % 2 ? ORANGE : BROWN);
        c.Set(6, y, BROWN);
    }
    c.Fill(7, 11, 9, 12, step == 0 ? LIGHT : WHITE);
    c.Set(7, 11, WHITE);
    bool firing = step >= 1 && step <= 8;
    if (step == 0) {
        c.Set(8, 13, ROTATE_FIRST + 1);  // a faint glow waiting
        return;
    }
    if (firing) {
        // a fresh zigzag each frame from the ball to the ground
        int x = 8;
        int prevX = x, prevY = 13;
        for (int y = 16; y <= 43; y += 3) {
            int jump = static_cast<int>(Hash(step, y, 101) % 5) - 2;
            x += jump;
            if (x < 5) x = 5;
            if (x > 11) x = 11;
            if (y >= 40) x = 8 + (x > 8 ? 1 : x < 8 ? -1 : 0);
            c.Line(prevX - 1, prevY, x - 1, y, 253);
            c.Line(prevX + 1, prevY, x + 1, y, 253);
            c.Line(prevX, prevY, x, y, step % 2 ? 255 : ROTATE_LAST);
            prevX = x;
            prevY = y;
        }
        c.Line(prevX, prevY, 8, 43, 255);
        if (step % 3 == 1) {  // a branch
            int by = 20 + static_cast<int>(Hash(step, 0, 102) % 10);
            c.Line(8, by, 12, by + 4, ROTATE_FIRST + 2);
        }
        // glow round the ball
        c.Set(6, 12, 253);
        c.Set(10, 12, 253);
        c.Set(8, 14, 255);
    }
    // sparks at the ground, dying away
    int sparks = firing ? 4 : 12 - step;
    for (int i = 0; i < sparks; ++i) {
        int sx = 8 + static_cast<int>(Hash(step, i, 103) % 9) - 4;
        int sy = 43 - static_cast<int>(Hash(step, i, 104) % 5);
        c.Set(sx, sy, static_cast<uint8_t>(i % 2 ? 252 : 251));
    }
}

}  // namespace art::sets
