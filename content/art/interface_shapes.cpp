// The pointer and its direction arrow, the shapes with which creatures cut
// terrain, the builder's bricks and the explosion burst.
//
// Positions below are relative to the creature's (x, y): it stands at
// (x, y) with its feet on the ground pixel (x, y + 1) and is about ten
// pixels tall (rows y - 9 .. y). Shapes are drawn facing right; facing left
// the game mirrors them about the hot spot's column.
#include <cstdint>

#include "content/art/interface_common.h"

namespace art::ui {

namespace {

// Paints OUTLINE on every CLEAR pixel next to (eight ways) a pixel of `ink`.
void Outline(Canvas& canvas, uint8_t ink) {
    Canvas copy = canvas;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (copy.Get(x, y) != CLEAR) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (copy.Inside(x + dx, y + dy) && copy.Get(x + dx, y + dy) == ink) near = true;
                }
            }
            if (near) canvas.Set(x, y, OUTLINE);
        }
    }
}

// A small deterministic hash for irregular edges and sparks.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The crosshair's four arms: four pixels each, leaving a gap of five
// pixels round the hot spot (7, 7). The direction arrow's head sits on the
// end of the horizontal arm, so the arms must stay where they are.
void DrawArms(Canvas& canvas, uint8_t ink) {
    canvas.Fill(7, 1, 7, 4, ink);
    canvas.Fill(7, 10, 7, 13, ink);
    canvas.Fill(1, 7, 4, 7, ink);
    canvas.Fill(10, 7, 13, 7, ink);
}

}  // namespace

void DrawPointerFrame(int frame, Canvas& canvas) {
    if (frame == ARROW) {
        // An arrow head pointing right. Hot spot (0, 3): drawn one pixel right
        // of the pointer's hot spot it covers x + 1 .. x + 7 and puts the head
        // (x + 4 .. x + 6) on the right arm; mirrored at the hot spot it covers
        // x - 6 .. x and sits on the left arm. Both stay inside the pointer's
        // rectangle, whose erase therefore wipes the arrow too.
        canvas.Fill(3, 1, 3, 5, YELLOW);
        canvas.Fill(4, 2, 4, 4, YELLOW);
        canvas.Set(5, 3, YELLOW);
        Outline(canvas, YELLOW);
        canvas.Set(2, 3, CLEAR);  // the arm shows through as the arrow's shaft
        return;
    }
    DrawArms(canvas, WHITE);
    if (frame == POINTER_HOVER) {
        // Over a creature: the arms, a centre dot and four corner brackets.
        canvas.Set(7, 7, WHITE);
        const int corners[4][2] = {{1, 1}, {13, 1}, {1, 13}, {13, 13}};
        for (const auto& c : corners) {
            int sx = c[0] == 1 ? 1 : -1, sy = c[1] == 1 ? 1 : -1;
            for (int i = 0; i < 3; ++i) {
                canvas.Set(c[0] + sx * i, c[1], YELLOW);
                canvas.Set(c[0], c[1] + sy * i, YELLOW);
            }
        }
        Outline(canvas, YELLOW);
    }
    Outline(canvas, WHITE);
}

void DrawCutFrame(int frame, Canvas& canvas) {
    if (frame == DIG_SHAPE) {
        // Copied whole: every pixel is cut. Hot spot (3, 2): columns x - 3 ..
        // x + 3 (the seven probe points) and rows y - 2 .. y, so after the
        // digger has sunk one pixel it clears the row it stood on.
        canvas.Fill(0, 0, DIG_W - 1, DIG_H - 1, EMPTY);
        return;
    }
    if (frame == CRATER) {
        // A ragged round hole centred five pixels above the hot spot (8, 10):
        // rows y - 10 .. y + 5, columns x - 8 .. x + 7. Worked in half
        // pixels round the centre (7.5, 7.5); the radius wavers 7.2 .. 8.2.
        for (int y = 0; y < CRATER_H; ++y) {
            for (int x = 0; x < CRATER_W; ++x) {
                int dx = 2 * x - 15, dy = 2 * y - 15;
                int limit = 207 + static_cast<int>(Hash(x, y) % 62);
                if (dx * dx + dy * dy <= limit) canvas.Set(x, y, EMPTY);
            }
        }
        return;
    }
    if (frame >= BASH_FIRST && frame < MINE_FIRST) {
        // One stroke's four stamps, hot spot (1, 9): column c is x + c - 1,
        // row r is y - 9 + r. Each clears the tunnel from x - 1 up to its
        // front, x + 3, 5, 7 and 9 for the four stamps, over rows y - 9 .. y,
        // with the front's top and bottom rounded off. The floor row y + 1
        // is never cut. After the stroke the basher moves 5 on, and its next
        // check (x + 1 .. x + 7 at row y - 4) reaches past the cleared part.
        const int front = 3 + 2 * (frame - BASH_FIRST);
        const int rounding[BASH_H] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        for (int r = 0; r < BASH_H; ++r) {
            canvas.Fill(0, r, front - rounding[r] + 1, r, EMPTY);
        }
        return;
    }
    // The miner's two stamps, hot spot (1, 9): column c is x + c - 1, row r
    // is y - 9 + r. They cut a slope whose floor drops one pixel every two
    // columns: x - 1 .. x + 1 down to row y, x + 2 and x + 3 down to y + 1,
    // x + 4 .. x + 6 down to y + 2, ten rows high. The ground under the feet
    // (x, y + 1) and the points the miner checks on its way, (x + 2, y + 2)
    // and (x + 4, y + 3), stay solid; the miner then moves 4 on and 2 down.
    // The first stamp cuts the near part, the second the far part.
    const int cutFrom = frame == MINE_FIRST ? 0 : 3;
    const int cutTo = frame == MINE_FIRST ? 4 : 7;
    for (int c = cutFrom; c <= cutTo; ++c) {
        int rel = c - 1;
        int floor = rel <= 1 ? 0 : rel <= 3 ? 1 : 2;  // lowest cut row below y
        int top = floor - 9 + (rel == 6 ? 1 : 0);
        canvas.Fill(c, top + 9, c, floor + 9, EMPTY);
    }
}

void DrawBrickFrame(int frame, Canvas& canvas) {
    // Laid opaque into the terrain, so every pixel is solid colour.
    if (frame == BRICK) {
        const uint8_t row[BRICK_W] = {MORTAR, TAN, TAN, TAN, TAN, BROWN};
        for (int x = 0; x < BRICK_W; ++x) canvas.Set(x, 0, row[x]);
    } else {
        // The last three bricks of a stair: warning stripes.
        const uint8_t row[BRICK_W] = {DEEP_RED, YELLOW, RED, YELLOW, RED, DEEP_RED};
        for (int x = 0; x < BRICK_W; ++x) canvas.Set(x, 0, row[x]);
    }
}

void DrawExplosionFrame(int frame, Canvas& canvas) {
    // Hot spot (8, 13): the burst is centred at (x, y - 5), the creature's
    // middle, and grows over four frames into a broken ring of smoke and
    // sparks. Distances are in half pixels and compared squared.
    const int stage = frame - EXPLOSION_FIRST;  // 0..3
    const int cx = 8, cy = 8;
    const int outer[4] = {7, 11, 14, 16};  // radius of the round part
    const int hole[4] = {0, 0, 6, 10};     // the burnt-out middle
    for (int y = 0; y < EXPLOSION_H; ++y) {
        for (int x = 0; x < EXPLOSION_W; ++x) {
            int dx = x - cx, dy = y - cy;
            int d2 = 4 * (dx * dx + dy * dy);
            int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            int lo = ax < ay ? ax : ay, hi = ax < ay ? ay : ax;
            // Eight flame tongues, along the axes and the diagonals.
            bool tongue = stage < 3 && (4 * lo <= hi || 4 * (hi - lo) <= hi);
            int jitter = static_cast<int>(Hash(x + 16 * stage, y) % 3) - 1;
            int edge = outer[stage] + (tongue ? 3 : 0) + jitter;
            int inner = hole[stage] + jitter;
            if (d2 > edge * edge || (inner > 0 && d2 < inner * inner)) continue;
            // How far out, in hundredths of the edge distance, squared.
            int t2 = 100 * d2 / (edge * edge);
            uint8_t colour;
            if (stage == 0) {
                colour = t2 < 25 ? 255 : t2 < 64 ? 252 : 251;
            } else if (stage == 1) {
                colour = t2 < 9 ? 255 : t2 < 30 ? 252 : t2 < 64 ? 251 : 250;
            } else if (stage == 2) {
                colour = t2 < 40 ? 252 : t2 < 70 ? 251 : 250;
            } else {
                if (Hash(x, y + 40) % 3 == 0) continue;
                colour = t2 < 60 ? 251 : t2 < 82 ? 250 : GREY;
            }
            canvas.Set(x, y, colour);
        }
    }
    if (stage >= 1) {
        // Sparks flying out beyond the burst, on sixteen directions.
        const int dirs[16][2] = {{8, 0},  {7, 3},  {6, 6},  {3, 7},  {0, 8},   {-3, 7},
                                 {-6, 6}, {-7, 3}, {-8, 0}, {-7, -3}, {-6, -6}, {-3, -7},
                                 {0, -8}, {3, -7}, {6, -6}, {7, -3}};
        const uint8_t sparks[4] = {255, 252, 253, 254};
        for (int i = 0; i < 6 + 2 * stage; ++i) {
            uint32_t h = Hash(i, 99 + stage);
            const int* dir = dirs[h % 16];
            int reach = outer[stage] / 2 + 2 + static_cast<int>((h >> 8) % 3);
            int x = cx + (dir[0] * reach + (dir[0] < 0 ? -4 : 4)) / 8;
            int y = cy + (dir[1] * reach + (dir[1] < 0 ? -4 : 4)) / 8;
            canvas.Set(x, y, sparks[(h >> 20) % 4]);
        }
    }
}

}  // namespace art::ui
