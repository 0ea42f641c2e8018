// One-way textures, entrance hatches, exits, water and fires of the five
// graphic sets.
#include <cmath>
#include <cstdlib>

#include "content/art/set_common.h"

namespace art::sets {

namespace {

// Horizontal planks, `height` rows each, with dark joints.
void Planks(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int height, int seed) {
    // A plank cut off by y1 keeps its light top row but gets no dark joint: rows 4..14 at height 3
    // end with a plank of only rows 13 and 14.
    for (int y = y0; y <= y1; ++y) {
        int v = (y - y0) % height, plank = (y - y0) / height;
        for (int x = x0; x <= x1; ++x) {
            // The grain is 7 plus a wave of -2..2 and noise of 0 or 1, so 5..10. Shifting the wave
            // by 23 per plank keeps the grain of neighbours from lining up. The joint rows below
            // overrule it.
            int s = 7 + Sine64(x * 5 + plank * 23) / 60 + static_cast<int>(Hash(x, y, seed) % 2);
            if (v == 0) s = 11;
            if (v == height - 1) s = 3;
            if (x == x0 || x == x1) s -= 2;
            c.Set(x, y, Shade(ramp, s));
        }
    }
}

// A line two pixels thick: the light side first, the dark one below or beside it.
void ThickLine(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark, bool below) {
    // The dark line goes down first, so where the two overlap the light one wins. The offset must
    // run across the line's main direction: down for flat lines, right for steep ones, or the line
    // would look only one pixel thick.
    if (below) c.Line(x0, y0 + 1, x1, y1 + 1, dark);
    else c.Line(x0 + 1, y0, x1 + 1, y1, dark);
    c.Line(x0, y0, x1, y1, light);
}

// Hazard stripes: diagonal bands of yellow and near black.
void Hazard(Canvas& c, int x0, int y0, int x1, int y1, int phase) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Pixels with equal x + y share a colour, which gives diagonals three pixels wide with
            // a period of six. Mod keeps the pattern unbroken even for a negative phase.
            bool yellow = Mod(x + y + phase, 6) < 3;
            c.Set(x, y, yellow ? Shade(MATERIAL_A, 10) : Deep(1));
        }
    }
}

// A tapered flame tongue: tip at (cx, top), base row `base`, half width w at
// the base; sway moves the tip. Heat rises towards the base and the axis.
struct Tongue {
    // DrawFire fills these by position, so their order matters. Both top and base are rows, and a
    // tongue whose top is not above its base is skipped by Flames.
    int cx, top, base, halfWidth, sway;
};

// Tests every pixel against every tongue and keeps the greatest heat, so overlapping tongues merge
// whatever their order in the array. Pixels outside all tongues are left as they were, which
// DrawFire needs later to find free places for sparks.
void Flames(Canvas& c, const Tongue* tongues, int count, int swayPhase) {
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            int heat = -1;
            for (int i = 0; i < count; ++i) {
                const Tongue& t = tongues[i];
                // The last test also rules out a span of zero, which would be divided by just
                // below.
                if (y < t.top || y > t.base || t.base <= t.top) continue;
                int span = t.base - t.top;
                double s = static_cast<double>(y - t.top) / span;  // 0 at the tip
                // The square root makes the tongue widen quickly under the tip and slowly near the
                // base. With halfWidth 4 it is 2.5 a quarter of the way down and 4.5 at the base.
                // The added 0.5 also keeps the later division by half away from zero.
                double half = t.halfWidth * std::sqrt(s) + 0.5;
                // The factor 1 - s lets the tip swing fully while the base stays put in the bed.
                // Adding i * 19 makes neighbouring tongues bend out of step.
                double axis = t.cx + t.sway * (1.0 - s) * Sine64(y * 7 + swayPhase + i * 19) / 127.0;
                double off = std::abs(x - axis);
                if (off > half) continue;
                // On the axis heat runs from 3 at the tip to 18 at the base, and Shade limits that
                // to 15. At the outer edge of the base it is 15 * 0.45 + 3, cut to 9.
                int h = static_cast<int>(15.0 * s * (1.0 - 0.55 * off / half)) + 3;
                if (h > heat) heat = h;
            }
            if (heat >= 0) c.Set(x, y, Shade(FIRE_RAMP, heat));
        }
    }
}

}  // namespace

// ---- one-way textures -------------------------------------------------------------

void DrawOneWay(bool left, int set, Canvas& canvas) {
    // The drawing points left, and the right arrow is stamped from the same rows with the last
    // argument true. It has to stay ONE_WAY_W wide and ONE_WAY_H high.
    static const std::vector<std::string> arrow = {
        "............",
        "............",
        "............",
        "....o.......",
        "...oho......",
        "..ohfoooooo.",
        ".ohfhhhhhhho",
        ".offfffffffo",
        "..offoooooo.",
        "...ofo......",
        "....o.......",
        "............",
        "............",
        "............",
    };
    Canvas tile(ONE_WAY_W, ONE_WAY_H);
    // The legend holds palette numbers as text: 187, 188 and 189 are ARROW_DARK, ARROW_FILL and
    // ARROW_LIGHT. If those constants move, this string must be changed by hand.
    tile.Paint(0, 0, arrow, "o=187,f=188,h=189");
    canvas.Stamp(0, 0, tile, !left);
}

// ---- entrance hatch ------------------------------------------------------------------
// A housing with two doors at the bottom hinged at (8, 13) and (29, 13);
// they swing down one step per frame until they hang straight.

void DrawHatch(int step, int set, Canvas& c) {
    // Paints from back to front: interior, walls and roof, doors, hinges. Each layer covers part
    // of the one before, so the order must stay. The step indexes the table of door tips unchecked
    // and has to be 0..7, as in frames HATCH_FIRST..HATCH_LAST.
    const int hingeY = 13, leftHinge = 8, rightHinge = 29;
    // the interior, darker at the top
    for (int y = 2; y <= 14; ++y) {
        // Four rows share a level: rows 2..5 get level 0, rows 6..9 level 1, rows 10..13 level 2
        // and row 14 level 3.
        for (int x = leftHinge; x <= rightHinge; ++x) c.Set(x, y, Deep((y - 2) / 4));
    }
    // walls and roof
    switch (set) {
        case MEADOW:
            Planks(c, 0, 4, 7, 14, MATERIAL_A, 3, 1);
            Planks(c, 30, 4, 37, 14, MATERIAL_A, 3, 2);
            for (int y = 0; y <= 4; ++y) {  // shingled roof with eaves
                // The roof grows by one column on each side every two rows, from 2..35 at the top
                // to the full 0..37 at row 4. Row 4 is painted in shade 2 as the shadow of the
                // eaves.
                for (int x = 2 - y / 2; x <= 35 + y / 2; ++x) {
                    // A dark gap comes every six columns and shifts by three with every second
                    // row, so the shingles overlap like bricks.
                    int s = (Mod(x + (y / 2) * 3, 6) == 0) ? 3 : 7 + (4 - y);
                    c.Set(x, y, Shade(MATERIAL_B, y == 4 ? 2 : s));
                }
            }
            c.Fill(17, 5, 20, 7, Shade(MATERIAL_A, 12));  // a little sign board
            c.Set(18, 6, LAMP);
            c.Set(19, 6, LAMP);
            break;
        case GLACIER:
            Planks(c, 0, 5, 7, 14, MATERIAL_A, 3, 1);
            Planks(c, 30, 5, 37, 14, MATERIAL_A, 3, 2);
            // The snow drawn next reaches down to row 3 and hides the upper of these two rows.
            // What stays visible is row 4, as a shadow under the cap.
            c.Fill(0, 3, 37, 4, Shade(MATERIAL_A, 4));
            for (int x = 0; x <= 37; ++x) {  // a heavy cap of snow
                // The middle of the cap starts at row 0 or 1 and the ends at row 1 or 2, which
                // gives rounded shoulders with an uneven top.
                int top = 1 - (x > 4 && x < 33 ? 1 : 0) + (Hash(x, 0, 3) % 3 == 0 ? 1 : 0);
                for (int y = top; y <= 3; ++y) c.Set(x, y, TextureShade(0, y == top ? 15 : 12));
            }
            for (int x : {1, 3, 6, 31, 34, 36}) {  // icicles under the walls
                // Lengths are 1..4, fading from shade 14 by two per row. The columns listed all
                // lie under the side walls, clear of the opening where the doors swing.
                int len = 1 + static_cast<int>(Hash(x, 1, 4) % 4);
                for (int y = 15; y < 15 + len; ++y) c.Set(x, y, Shade(MATERIAL_B, 14 - (y - 15) * 2));
            }
            break;
        case DESERT:
            Block(c, 0, 5, 7, 14, MATERIAL_B, 9, 5);
            Block(c, 30, 5, 37, 14, MATERIAL_B, 9, 6);
            Block(c, 0, 3, 37, 5, MATERIAL_B, 10, 7);
            Block(c, 5, 1, 32, 2, MATERIAL_B, 9, 8);
            Block(c, 12, 0, 25, 0, MATERIAL_B, 11, 9);
            for (int x = 1; x <= 36; x += 3) c.Set(x, 4, GOLD);
            c.Set(18, 1, BLOOM);
            c.Set(19, 1, BLOOM);
            for (int y = 7; y <= 12; y += 2) {
                c.Set(3, y, Shade(MATERIAL_B, 4));
                c.Set(34, y, Shade(MATERIAL_B, 4));
            }
            break;
        case CAVERN:
            Block(c, 0, 4, 7, 14, MATERIAL_A, 7, 5);
            Block(c, 30, 4, 37, 14, MATERIAL_A, 7, 6);
            Block(c, 0, 2, 37, 4, MATERIAL_A, 8, 7);
            for (int i = 0; i < 6; ++i) {  // crystal spikes on the roof
                int x = 2 + i * 6 + static_cast<int>(Hash(i, 0, 8) % 3);
                // A spike is 2 or 3 pixels high and stands on row 2, so its tip ends on row 1 or
                // row 0, the top of the canvas. Its left column is four shades lighter than its
                // right one.
                int h = 2 + static_cast<int>(Hash(i, 1, 8) % 2);
                for (int y = 0; y < h; ++y) {
                    c.Set(x, 2 - y, Shade(MATERIAL_B, 10 + y * 2));
                    c.Set(x + 1, 2 - y, Shade(MATERIAL_B, 6 + y * 2));
                }
            }
            c.Set(3, 9, LAMP_LIGHT);  // glowing runes
            c.Set(34, 9, LAMP_LIGHT);
            c.Set(3, 10, LAMP);
            c.Set(34, 10, LAMP);
            break;
        case FOUNDRY:
            Block(c, 0, 3, 7, 14, MATERIAL_B, 8, 5);
            Block(c, 30, 3, 37, 14, MATERIAL_B, 8, 6);
            Block(c, 0, 1, 37, 3, MATERIAL_B, 9, 7);
            // The left and right panels are 30 columns apart, a multiple of the stripe period of
            // six, so both show the same pattern with the same phase.
            Hazard(c, 1, 5, 6, 7, 0);
            Hazard(c, 31, 5, 36, 7, 0);
            for (int x : {2, 5, 32, 35}) c.Set(x, 11, Shade(MATERIAL_B, 14));  // rivets
            c.Fill(17, 0, 20, 0, MOUTH);  // warning lamp, lit while opening
            if (step > 0) c.Fill(17, 0, 20, 0, BLOOM_LIGHT);
            break;
    }
    // the doors
    static const int tips[8][2] = {{10, 0}, {10, 2}, {9, 4}, {8, 6}, {6, 8}, {4, 9}, {2, 10}, {0, 10}};
    // Offsets of the door tip from its hinge, all roughly ten pixels long so that the door seems
    // to turn and not shrink. At step 0 the left door covers columns 8..18 and the right one
    // 19..29, so they meet without a gap. At step 7 both hang straight down.
    int dx = tips[step][0], dy = tips[step][1];
    // True for steps 0..3, up to the offset (8, 6), and false from (6, 8) on. It decides whether
    // the second pixel of thickness goes below the door or beside it.
    bool flat = dy <= dx;
    uint8_t light, dark;
    switch (set) {
        case GLACIER: light = Shade(MATERIAL_B, 13); dark = Shade(MATERIAL_B, 6); break;
        case CAVERN: light = Shade(MATERIAL_B, 12); dark = Shade(MATERIAL_B, 5); break;
        case FOUNDRY: light = Shade(MATERIAL_A, 11); dark = Deep(1); break;
        case DESERT: light = Shade(MATERIAL_A, 11); dark = Shade(MATERIAL_A, 4); break;
        default: light = Shade(MATERIAL_A, 10); dark = Shade(MATERIAL_A, 3); break;
    }
    ThickLine(c, leftHinge, hingeY, leftHinge + dx, hingeY + dy, light, dark, flat);
    // The right door mirrors the left one. When steep, it is moved one column left and its colours
    // are swapped, because ThickLine puts its second line to the right. At step 7 the light
    // columns are then 8 and 29 and the dark ones 9 and 28.
    if (flat) ThickLine(c, rightHinge, hingeY, rightHinge - dx, hingeY + dy, light, dark, true);
    else ThickLine(c, rightHinge - 1, hingeY, rightHinge - dx - 1, hingeY + dy, dark, light, false);
    // hinges
    c.Set(leftHinge, hingeY, Shade(STEEL_RAMP, 13));
    // Hinges come last, since the doors start on these same pixels and would cover them.
    c.Set(rightHinge, hingeY, Shade(STEEL_RAMP, 13));
}

// ---- exit ---------------------------------------------------------------------------------
// The doorway covers x 10..21 from row 16 (rounded top) to the ground at row 33.

namespace {

// Paints over whatever wall is already there, so it has to follow the wall and come before any
// trim that should lie on top. Leaving out the corner pixels of rows 16 and 17 rounds the top.
void Doorway(Canvas& c, uint8_t glow) {
    for (int y = 16; y <= 33; ++y) {
        for (int x = 10; x <= 21; ++x) {
            if (y == 16 && (x < 12 || x > 19)) continue;
            if (y == 17 && (x < 11 || x > 20)) continue;
            int level = (y - 16) / 5;
            // The level drops by one every five rows: rows 16..20 use Deep(3) and rows 31..33 use
            // Deep(0).
            c.Set(x, y, Deep(3 - level));
        }
    }
    // light spilling across the floor and a glow at the back
    for (int x = 11; x <= 20; ++x) c.Set(x, 33, glow);
    for (int x = 13; x <= 18; ++x) c.Set(x, 32, Deep(2));
}

// A two-pixel light in neighbouring rotating colours at (x, y).
void Light(Canvas& c, int x, int y, int phase) {
    // The phase wraps after four, so a caller that adds one per frame gets a light that loops over
    // the four exit frames. The second pixel is always one colour ahead.
    c.Set(x, y, static_cast<uint8_t>(ROTATE_FIRST + Mod(phase, 4)));
    c.Set(x + 1, y, static_cast<uint8_t>(ROTATE_FIRST + Mod(phase + 1, 4)));
}

// The step indexes the flicker table directly and must be 0..3, so DrawExit reduces it with % 4
// before the call.
void Torch(Canvas& c, int x, int y, int step) {
    c.Fill(x, y + 3, x + 1, y + 6, Shade(MATERIAL_A, 4));
    c.Set(x, y + 3, Shade(MATERIAL_A, 10));
    static const int flicker[4] = {0, 1, 0, -1};
    int h = 3 + (step % 2);
    for (int i = 0; i < h; ++i) {
        // Only the top pixel moves sideways. It leans right in step 1 and left in step 3, the two
        // steps in which the flame is four pixels high instead of three.
        int fx = x + (i == h - 1 ? flicker[step] : 0);
        c.Set(fx, y + 2 - i, Shade(FIRE_RAMP, 15 - i * 4));
        if (i == 0) c.Set(fx + 1, y + 2 - i, Shade(FIRE_RAMP, 10));
    }
}

}  // namespace

// Every theme puts up its walls first, then calls Doorway, then adds frames and lights. The
// opening has the same place in all of them, so a new theme has to leave columns 10..21 of rows
// 16..33 to it.
void DrawExit(int step, int set, Canvas& c) {
    switch (set) {
        case MEADOW: {
            // timber cottage under a thatched roof, lantern by the door, smoke
            Planks(c, 3, 13, 28, 33, MATERIAL_A, 4, 11);
            for (int y = 2; y <= 13; ++y) {
                // Half the roof's width grows by three columns every two rows. Row 2 spans columns
                // 12..19, and by row 13 the span is wider than the canvas, so the thatch runs off
                // both sides.
                int half = 4 + (y - 2) * 3 / 2;
                for (int x = 16 - half; x <= 15 + half; ++x) {
                    int s = 6 + Sine64(x * 9 + y * 30) / 50 + (Hash(x, y, 12) % 3 == 0 ? 2 : 0);
                    if (y == 13) s = 2;
                    c.Set(x, y, TextureShade(0, s));  // a grassy thatch
                }
            }
            c.Fill(22, 0, 24, 6, TextureShade(2, 6));  // chimney
            c.Fill(22, 0, 24, 0, TextureShade(2, 10));
            for (int i = 0; i < 2; ++i) {  // a puff of smoke rising
                // Each puff climbs one row and drifts one column per frame while darkening by two
                // shades. The first goes from (25, 3) to (28, 0) in steps 0..3. The second is two
                // frames ahead and one row higher, so it would rise above the canvas in step 1 and
                // is left out then.
                int py = 3 - ((step + i * 2) % 4) * 1 - i;
                int px = 25 + ((step + i * 2) % 4);
                if (py >= 0) c.Set(px, py, TextureShade(2, 12 - ((step + i * 2) % 4) * 2));
            }
            Doorway(c, LAMP);
            c.Fill(9, 16, 9, 33, Shade(MATERIAL_A, 2));
            c.Fill(22, 16, 22, 33, Shade(MATERIAL_A, 2));
            c.Fill(10, 15, 21, 15, Shade(MATERIAL_A, 12));
            c.Set(6, 18, Shade(STEEL_RAMP, 4));  // lantern
            c.Fill(5, 19, 7, 21, Shade(STEEL_RAMP, 3));
            Light(c, 5, 20, step);
            // A third pixel, one colour further on than the pair from Light, fills the lantern's
            // width of columns 5..7.
            c.Set(7, 20, static_cast<uint8_t>(ROTATE_FIRST + Mod(step + 2, 4)));
            c.Fill(25, 22, 27, 24, LAMP);  // a lit window
            c.Set(26, 23, Shade(MATERIAL_A, 3));
            break;
        }
        case GLACIER: {
            // an arch of ice blocks with a snow cap and twinkling crystals
            for (int y = 4; y <= 33; ++y) {
                for (int x = 1; x <= 30; ++x) {
                    // Doubling x puts the axis between columns 15 and 16 without fractions: they
                    // give -1 and 1. The ellipse test below is (dx / 30)^2 + (dy / 29)^2 > 1
                    // multiplied out, so it stays in integers.
                    int dx = 2 * x - 31, dy = 33 - y;
                    if (dx * dx * 29 * 29 + dy * dy * 30 * 30 > 30 * 30 * 29 * 29) continue;  // a tall dome
                    // Courses are five rows high and blocks seven columns wide, joints included.
                    // Each course is shifted by three columns so that upright joints do not line
                    // up.
                    bool joint = Mod(y, 5) == 4 || Mod(x + (y / 5) * 3, 7) == 6;
                    int s = joint ? 5 : 10 + static_cast<int>(Hash(x / 7, y / 5, 21) % 3);
                    if (!joint && Mod(y, 5) == 0) s = 13;
                    c.Set(x, y, Shade(MATERIAL_B, s));
                }
            }
            for (int x = 4; x <= 27; ++x) {  // snow on the crown
                int dx = 2 * x - 31;
                // The snow follows the dome as a flat parabola: row 4 at the middle, and row 8 at
                // column 4, where dx is -23 and 529 / 120 is 4.
                int top = 4 + dx * dx / 120;
                for (int y = top - 1; y <= top; ++y) c.Set(x, y, TextureShade(0, y == top ? 13 : 15));
            }
            Doorway(c, static_cast<uint8_t>(ROTATE_FIRST + 2));
            // The outer two of the four dots sit one row lower, because the rounded doorway has no
            // pixels in row 16 at columns 11 and 20.
            for (int x = 11; x <= 20; x += 3) c.Set(x, 16 + (x == 11 || x == 20 ? 1 : 0), TextureShade(0, 15));
            static const int sparkle[4][2] = {{4, 20}, {26, 14}, {8, 10}, {23, 27}};
            for (int i = 0; i < 4; ++i) {
                int phase = step + i;
                c.Set(sparkle[i][0], sparkle[i][1], static_cast<uint8_t>(ROTATE_FIRST + Mod(phase, 4)));
                // The four phases always differ, so exactly one crystal per frame flares into a
                // cross. In step 0 it is the last one, in step 1 the third.
                if (Mod(phase, 4) == 3) {
                    c.Set(sparkle[i][0] - 1, sparkle[i][1], ARROW_LIGHT);
                    c.Set(sparkle[i][0] + 1, sparkle[i][1], ARROW_LIGHT);
                    c.Set(sparkle[i][0], sparkle[i][1] - 1, ARROW_LIGHT);
                    c.Set(sparkle[i][0], sparkle[i][1] + 1, ARROW_LIGHT);
                }
            }
            break;
        }
        case DESERT: {
            // a temple gate: two columns, a lintel, a pediment and torches
            Block(c, 1, 10, 31, 14, MATERIAL_B, 9, 31);
            for (int y = 3; y <= 9; ++y) {
                int half = 5 + (y - 3) * 2;
                for (int x = 16 - half; x <= 15 + half; ++x) {
                    int s = (x == 16 - half || y == 3) ? 13 : 9;
                    if (y == 9) s = 5;
                    c.Set(x, y, Shade(MATERIAL_B, s));
                }
            }
            c.Set(15, 6, GOLD);
            c.Set(16, 6, GOLD);
            c.Set(15, 7, GOLD);
            c.Set(16, 7, GOLD);
            for (int x = 3; x <= 29; x += 4) c.Set(x, 12, GOLD);
            for (int side = 0; side < 2; ++side) {
                // The columns cover 3..8 and 23..28, and their bases one column more on each side.
                // That ends exactly beside the doorway at 10..21.
                int x0 = side == 0 ? 3 : 23;
                for (int y = 15; y <= 33; ++y) {
                    for (int x = x0; x <= x0 + 5; ++x) {
                        int u = x - x0;
                        static const int fluting[6] = {12, 9, 11, 8, 10, 5};
                        c.Set(x, y, Shade(MATERIAL_B, fluting[u] - (y >= 31 ? 2 : 0)));
                    }
                }
                c.Fill(x0 - 1, 31, x0 + 6, 33, Shade(MATERIAL_B, 7));
                c.Fill(x0 - 1, 31, x0 + 6, 31, Shade(MATERIAL_B, 12));
                // Adding the side puts the two torches one frame apart, so they do not flicker in
                // unison.
                Torch(c, side == 0 ? 0 : 30, 16, (step + side) % 4);
            }
            Doorway(c, static_cast<uint8_t>(LAMP));
            Light(c, 11, 14, step);  // gems above the door
            Light(c, 19, 14, step + 2);
            break;
        }
        case CAVERN: {
            // a ring of crystals round a shimmering portal
            for (int y = 8; y <= 33; ++y) {
                for (int x = 6; x <= 25; ++x) {
                    // Doubled coordinates again, with the centre at column 15.5 and row 25. The
                    // limit of 20 means ten pixels sideways, and the factor 10 / 16 stretches the
                    // disc to about twelve and a half pixels upwards.
                    int dx = 2 * x - 31, dy = 2 * y - 50;
                    if (dx * dx + dy * dy * 10 / 16 > 20 * 20) continue;
                    // Rings of equal distance share a colour, and adding the step moves each
                    // colour to a smaller ring. The extra 1 on the right half breaks the rings so
                    // that they read as a swirl.
                    int swirl = Mod((dx * dx + dy * dy) / 24 + step + (dx > 0 ? 1 : 0), 4);
                    c.Set(x, y, static_cast<uint8_t>(ROTATE_FIRST + swirl));
                }
            }
            Doorway(c, static_cast<uint8_t>(ROTATE_FIRST + Mod(step, 4)));
            for (int i = 0; i < 11; ++i) {  // crystals round the rim
                static const int rim[11][3] = {{3, 33, 7},  {2, 26, 8},  {3, 18, 7},  {6, 11, 7},
                                               {11, 6, 8},  {16, 3, 9},  {21, 6, 8},  {25, 11, 7},
                                               {28, 18, 7}, {29, 26, 8}, {28, 33, 7}};
                int x = rim[i][0], y = rim[i][1], h = rim[i][2];
                for (int k = 0; k < h; ++k) {
                    // The half width shrinks by one every three rows, so a crystal of height 9
                    // starts seven pixels wide and ends as a single column.
                    int w = (h - k) / 3;
                    for (int d = -w; d <= w; ++d) {
                        int s = d < 0 ? 12 : d == 0 ? 14 : 6;
                        // The table's y marks the middle of a crystal, since its foot is h / 2
                        // rows lower. The rim overlaps the portal and so must be drawn after it.
                        c.Set(x + d, y - k + h / 2, Shade(MATERIAL_B, s - k / 3));
                    }
                }
            }
            for (int x = 0; x <= 31; ++x) c.Set(x, 33, Shade(MATERIAL_A, 6));
            break;
        }
        case FOUNDRY: {
            // a lift door in a steel frame with chaser lights and warning lamps
            Block(c, 2, 6, 29, 33, MATERIAL_B, 7, 41);
            Block(c, 0, 3, 31, 7, MATERIAL_B, 9, 42);
            Hazard(c, 1, 8, 30, 9, 0);
            Doorway(c, static_cast<uint8_t>(ROTATE_FIRST + 3));
            c.Fill(10, 11, 21, 15, Shade(MATERIAL_B, 4));  // the door slid up
            for (int x = 10; x <= 21; x += 2) c.Set(x, 13, Shade(MATERIAL_B, 10));
            for (int y = 12; y <= 32; y += 2) {  // chaser lights up both sides
                // Subtracting the step moves the pattern down one light per frame: row 12 has
                // phase 6 in step 0, and row 14 has it in step 1. The phase can be negative for
                // other values, hence Mod.
                int phase = (y / 2) - step;
                c.Set(6, y, static_cast<uint8_t>(ROTATE_FIRST + Mod(phase, 4)));
                c.Set(25, y, static_cast<uint8_t>(ROTATE_FIRST + Mod(phase, 4)));
            }
            bool leftOn = step % 2 == 0;
            c.Fill(1, 0, 4, 2, leftOn ? BLOOM_LIGHT : MOUTH);
            c.Fill(27, 0, 30, 2, leftOn ? MOUTH : BLOOM_LIGHT);
            // Laid over the top row of the lamps just filled, as a highlight on the lit one and a
            // dimmer spot on the other.
            c.Fill(2, 0, 3, 0, leftOn ? TOOTH : BLOOM);
            c.Fill(28, 0, 29, 0, leftOn ? BLOOM : TOOTH);
            // an arrow pointing in
            c.Paint(12, 3, {"..o..", ".ooo.", "ooooo"}, "o=189");
            break;
        }
    }
}

// ---- water ----------------------------------------------------------------------------
// The surface lies at row 5 (crests rise to row 3); everything repeats every
// 40 columns, so pools made of several objects join without seams.

void DrawWater(int step, int set, Canvas& c) {
    const int w = WATER_W, h = WATER_H;
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    int tops[WATER_W];
    // Works column by column and stores each surface row in tops, which the floating things and
    // bubbles below need. Over eight steps the first swell moves one full period and the second
    // two, so the frames loop.
    for (int x = 0; x < w; ++x) {
        // two swells running against each other; both repeat every 40 columns
        int wave = Sine64(x * 64 / w + step * 8) * 2 / 127 + Sine64(x * 64 * 2 / w - step * 16) / 127;
        int top = 5 - wave;
        tops[x] = top;
        // An offset of 16 is a quarter of the 64-step period, which turns the sine into the slope
        // of the first swell at this column.
        int slope = Sine64(x * 64 / w + step * 8 + 16);  // rising side of the swell catches the light
        for (int y = top; y < h; ++y) {
            if (y == top) {
                uint8_t foam = wave >= 2 ? static_cast<uint8_t>(ROTATE_LAST - Mod(x + step, 2)) : Shade(LIQUID_RAMP, 15);
                c.Set(x, y, foam);
                continue;
            }
            if (y == top + 1) {
                c.Set(x, y, Shade(LIQUID_RAMP, slope > 0 ? 14 : 12));
                continue;
            }
            // body: darker with depth, dithered between shades
            int tenths = 118 - (y - 5) * 100 / (h - 5);
            // Ordered dithering: the tenths left over are scaled to sixteenths and compared with
            // the 4 by 4 table. In row 20 tenths is 63, so the shade is 6, and the remainder 4
            // lifts the columns with x & 3 equal to 0 or 2 to shade 7. The width of 40 is a
            // multiple of four, so the dither also continues across joined pools.
            int s = tenths / 10 + ((tenths % 10) * 16 / 10 > bayer[y & 3][x & 3] ? 1 : 0);
            if (y == top + 2) s += 1;
            // drifting ripple highlights
            int dir = (y / 6) % 2 ? 1 : -1;
            // Bands of six rows drift in alternating directions. Eight steps of five columns make
            // the full 40, so the ripples are back in place when the animation repeats.
            int ripple = Mod(x + step * 5 * dir + y * 11, w);
            if (y % 6 == 3 && y < h - 4 && ripple < 6) {
                if (ripple == 2) {
                    c.Set(x, y, static_cast<uint8_t>(ROTATE_FIRST + Mod(y / 6 + step, 4)));
                    continue;
                }
                s += 3;
            }
            c.Set(x, y, Shade(LIQUID_RAMP, s));
        }
    }
    // Wraps the column, so a thing leaving one side comes back on the other and matches the next
    // pool. A positive `above` is over the surface, a negative one under it.
    auto onSurface = [&](int x, int above, uint8_t colour) {
        int col = Mod(x, w);
        c.Set(col, tops[col] - above, colour);
    };
    switch (set) {
        case GLACIER:
            for (int i = 0; i < 2; ++i) {  // ice floes bobbing by
                // In eight steps a floe would travel 20 columns, just the distance to the other
                // one. As both look alike, the loop closes without a jump.
                int fx = i * 20 + step * 5 / 2;
                for (int k = 0; k < 7; ++k) {
                    if (k > 0 && k < 6) onSurface(fx + k, 1, TextureShade(0, 15));
                    onSurface(fx + k, 0, TextureShade(0, k == 0 || k == 6 ? 12 : 14));
                    onSurface(fx + k, -1, Shade(MATERIAL_B, 12));
                    onSurface(fx + k, -2, Shade(MATERIAL_B, 8));
                }
            }
            break;
        case DESERT:
            for (int i = 0; i < 2; ++i) {  // lily pads riding the swell
                // The two pads drift in opposite directions. The left-going one gets negative
                // positions that onSurface wraps: in step 7 it starts at 6 - 17 = -11, which
                // becomes column 29.
                int fx = i * 20 + 6 + (i ? step : -step) * 5 / 2;
                for (int k = 0; k < 6; ++k) {
                    onSurface(fx + k, 0, k == 3 ? LEAF_DARK : LEAF);
                    if (k > 0 && k < 5) onSurface(fx + k, 1, LEAF_LIGHT);
                }
                if (i == 0) {
                    onSurface(fx + 2, 2, BLOOM);
                    onSurface(fx + 3, 2, BLOOM_LIGHT);
                }
            }
            break;
        case CAVERN:
        case FOUNDRY:
            for (int i = 0; i < 5; ++i) {  // bubbles rising, popping at the top
                int bx = i * 8 + 3;
                // Rises three rows per step and wraps after 24, which is eight steps. The row
                // stays within 6..29, and i * 5 staggers the five bubbles.
                int by = h - 3 - Mod(step * 3 + i * 5, 24);
                uint8_t ring = Shade(LIQUID_RAMP, 15);
                // Near the surface the bubble is replaced by two splash pixels, so its ring is
                // never drawn through the foam.
                if (by <= tops[bx] + 2) {
                    onSurface(bx - 1, 1, ring);
                    onSurface(bx + 1, 1, ring);
                    continue;
                }
                c.Set(bx, by - 1, ring);
                c.Set(bx - 1, by, ring);
                c.Set(bx + 1, by, ring);
                c.Set(bx, by, Shade(LIQUID_RAMP, 5));
                c.Set(bx, by + 1, Shade(LIQUID_RAMP, 10));
            }
            break;
        default:
            break;
    }
}

// ---- fire ----------------------------------------------------------------------------

namespace {

// What burns: logs, a ring of stones, crystal shards or a gas burner.
void FireBed(Canvas& c, int set, int x0, int x1, int y0, int y1, int step) {
    // Drawn after the flames so that the bed covers their feet. Rows y0..y1 and columns x0..x1 are
    // inclusive, and the snow rim of GLACIER goes one column beyond on each side, which callers
    // must leave room for.
    switch (set) {
        case MEADOW:
        case GLACIER:
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Logs are seven pixels long, and their ends slant by three columns per row.
                    // The index gives each log its own tint within a row.
                    int log = (x - x0 + (y - y0) * 3) / 7;
                    int s = 5 + (y == y0 ? 4 : 0) + static_cast<int>(Hash(log, y, 61) % 3);
                    if (Mod(x - x0 + (y - y0) * 3, 7) == 0) s = 2;
                    c.Set(x, y, Shade(MATERIAL_A, s));
                }
            }
            if (set == GLACIER) {
                for (int x = x0 - 1; x <= x1 + 1; ++x) c.Set(x, y1, TextureShade(0, 13));
            }
            break;
        case DESERT:
            for (int x = x0; x <= x1; ++x) {
                int u = Mod(x - x0, 5);
                for (int y = y0; y <= y1; ++y) {
                    int s = 9 - (y - y0) * 2 + (u == 0 ? -4 : u == 1 ? 3 : 0);
                    // Leaves the top of each gap unpainted, so the flames behind show between the
                    // stones.
                    if (u == 0 && y == y0) continue;
                    c.Set(x, y, Shade(MATERIAL_B, s));
                }
            }
            break;
        case CAVERN:
            for (int x = x0; x <= x1; ++x) {
                int u = Mod(x - x0, 4);
                int top = y0 + (u == 1 ? 0 : u == 2 ? 1 : 2);
                for (int y = top; y <= y1; ++y) c.Set(x, y, Shade(MATERIAL_B, u == 1 ? 13 : u == 2 ? 9 : 5));
            }
            break;
        case FOUNDRY:
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    int s = y == y0 ? 12 : y == y1 ? 3 : 8;
                    c.Set(x, y, Shade(MATERIAL_B, s));
                }
            }
            for (int x = x0 + 2; x <= x1 - 1; x += 3) c.Set(x, y0, Deep(0));
            break;
    }
    // embers glowing in the bed
    for (int x = x0; x <= x1; ++x) {
        // About one column in five gets an ember, on the first or second row of the bed. Hashing
        // the step makes them change with every frame while a given frame always comes out the
        // same.
        if (Hash(x, step, 62) % 5 == 0) c.Set(x, y0 + static_cast<int>(Hash(x, step, 63) % 2), Shade(FIRE_RAMP, 12));
    }
}

}  // namespace

void DrawFire(int kind, int step, int set, Canvas& c) {
    // Frame counts of the three fires, matching LOW_FIRE, BLAZE and BRAZIER in the header. They
    // must change together, because the phase spreads one 64-step wave over exactly this many
    // frames to make the loop close.
    int steps = kind == 7 ? 4 : kind == 8 ? 8 : 6;
    int phase = step * 64 / steps;
    auto height = [&](int i, int full) {
        // The factor lies between 50 / 128 and 142 / 128, so a tongue with full height 10 varies
        // within 3..11. The index offsets keep the tongues from pulsing together.
        return full * (96 + Sine64(phase + i * 23) / 4 + Sine64(phase * 2 + i * 41) / 8) / 128;
    };
    // Eight is the most any kind uses; a wider fire with more tongues needs a larger array.
    Tongue t[8];
    int n = 0;
    if (kind == 7) {
        int base = 11;
        static const int cx[5] = {4, 9, 14, 19, 24};
        for (int i = 0; i < 5; ++i) {
            int hgt = height(i, i == 2 ? 10 : 8);
            t[n++] = {cx[i], base - hgt, base, 3, 2};
        }
        Flames(c, t, n, phase + 13);
        // The bed starts on the flames' base row and ends on the last row of the canvas, as it
        // does for the other two kinds.
        FireBed(c, set, 1, 26, 11, 13, step);
    } else if (kind == 8) {
        int base = 15;
        static const int cx[8] = {4, 10, 16, 22, 27, 33, 39, 44};
        // Taller towards the middle, so the row of tongues reads as one blaze and not as a fence.
        static const int tall[8] = {9, 12, 14, 15, 15, 14, 12, 9};
        for (int i = 0; i < 8; ++i) {
            int hgt = height(i, tall[i]);
            t[n++] = {cx[i], base - hgt, base, 4, 3};
        }
        Flames(c, t, n, phase + 29);
        FireBed(c, set, 1, 46, 15, 17, step);
    } else {
        int base = 21;
        static const int cx[5] = {5, 9, 12, 15, 19};
        static const int tall[5] = {12, 17, 21, 17, 12};
        static const int wide[5] = {4, 5, 6, 5, 4};
        for (int i = 0; i < 5; ++i) {
            int hgt = height(i, tall[i]);
            t[n++] = {cx[i], base - hgt, base, wide[i], 3};
        }
        Flames(c, t, n, phase + 7);
        FireBed(c, set, 2, 21, 21, 24, step);
    }
    // sparks rising above the flames
    for (int i = 0; i < 3; ++i) {
        // Keeps sparks at least three columns from either side, and needs a canvas wider than six.
        int x = 3 + static_cast<int>(Hash(i, kind, 71) % (c.Width() - 6));
        // A spark climbs two rows per step and wraps within the upper half of the canvas. Place
        // and start depend only on the kind and index, so each spark keeps its column throughout
        // the animation.
        int y = Mod(static_cast<int>(Hash(i, kind, 72) % 8) - step * 2, c.Height() / 2);
        // Only empty pixels take a spark, so sparks never spoil a flame and must be drawn after
        // everything else.
        if (c.Get(x, y) == CLEAR) c.Set(x, y, Shade(FIRE_RAMP, 13));
    }
}

}  // namespace art::sets
