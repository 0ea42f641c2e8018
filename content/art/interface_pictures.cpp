// The three full-screen pictures (320 x 200): the category menu, the
// background of the preview and results screens, and the end screen.
// They show under any graphic set's palette, so they use shared entries
// only; the menu also avoids 6 and 241, which the menu recolours.
#include <cstdint>
#include <string>
#include <vector>

#include "content/art/interface_common.h"

namespace art {

namespace {

using namespace ui;

uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Night sky from NIGHT_0 at row `top` to NIGHT_4 at row `bottom`, the
// bands blended with an ordered dither.
void NightSky(Canvas& canvas, int top, int bottom) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int span = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            int level = (y - top) * 4 * 16 / span;  // 0..63: band * 16 + fraction
            int band = level / 16, fraction = level % 16;
            if (fraction > kBayer[y & 3][x & 3] && band < 4) ++band;
            canvas.Set(x, y, static_cast<uint8_t>(NIGHT_0 + band));
        }
    }
}

// Scattered stars, only where `allowed` (x, y) says so.
template <typename Allowed>
void Stars(Canvas& canvas, int top, int bottom, int count, uint32_t seed, Allowed allowed) {
    for (int i = 0; i < count; ++i) {
        uint32_t h = Hash(static_cast<uint32_t>(i), seed);
        int x = static_cast<int>(h % 320);
        int y = top + static_cast<int>((h >> 9) % static_cast<uint32_t>(bottom - top + 1));
        if (!allowed(x, y)) continue;
        uint8_t colour = (h >> 20) % 5 == 0 ? GREY : NIGHT_4;
        if ((h >> 24) % 7 == 0) colour = WHITE;
        canvas.Set(x, y, colour);
    }
}

// A rolling line of hills: the crest at row base - height * wave, filled
// down to row `bottom` with `fill`, with a lighter rim on the crest.
void Hills(Canvas& canvas, int base, int height, int bottom, uint8_t fill, uint8_t rim,
           uint32_t seed) {
    for (int x = 0; x < canvas.Width(); ++x) {
        // Sum of two triangle waves keeps it integer and smooth enough.
        int p1 = static_cast<int>((x + seed * 37) % 96), p2 = static_cast<int>((x + seed * 11) % 56);
        int t1 = p1 < 48 ? p1 : 96 - p1;  // 0..48
        int t2 = p2 < 28 ? p2 : 56 - p2;  // 0..28
        int crest = base - (height * (t1 * 2 + t2)) / 124;
        canvas.Fill(x, crest, x, bottom, fill);
        canvas.Set(x, crest, rim);
    }
}

uint8_t TitleRows(int row, int height) {
    int third = row * 3 / height;
    return third == 0 ? TITLE_TOP : third == 1 ? TITLE_MID : TITLE_LOW;
}

uint8_t LabelRows(int row, int height) { return row * 2 < height ? TITLE_TOP : TITLE_MID; }

uint8_t PlainInk(int, int) { return INK; }

void CentredText(Canvas& canvas, int centreX, int y, const std::string& text, int scale,
                 RowColour ink, uint8_t outline, uint8_t shadow) {
    DrawBigText(canvas, centreX - BigTextWidth(text, scale) / 2, y, text, scale, ink, outline,
                shadow);
}

// A five-pointed star, 7 x 7, top-left at (x, y).
void Star(Canvas& canvas, int x, int y, uint8_t colour) {
    static const std::vector<std::string> kStar = {
        "...o...", "..oyo..", "ooyyyoo", "oyyyyyo", ".oyyyo.", ".oyoyo.", ".o...o.",
    };
    std::string legend = "o=230,y=" + std::to_string(colour);
    canvas.Paint(x, y, kStar, legend);
}

// A menu target: a bevelled plate exactly covering (x0, y0)..(x1, y1).
void Plate(Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.Fill(x0, y0, x1, y1, OUTLINE);
    canvas.Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, TARGET_FACE);
    canvas.Fill(x0 + 1, y0 + 1, x1 - 2, y0 + 2, TARGET_LIGHT);
    canvas.Fill(x0 + 1, y0 + 1, x0 + 2, y1 - 2, TARGET_LIGHT);
    canvas.Fill(x0 + 3, y1 - 2, x1 - 1, y1 - 1, TARGET_DARK);
    canvas.Fill(x1 - 2, y0 + 3, x1 - 1, y1 - 1, TARGET_DARK);
    canvas.Set(x1 - 2, y0 + 2, TARGET_FACE);
    canvas.Set(x0 + 2, y1 - 2, TARGET_FACE);
}

void House(Canvas& canvas, int x, int y) {
    static const std::vector<std::string> kHouse = {
        "......oo.........", ".....orro..ooo...", "....orrrro.oeo...", "...orrrrrroooo...",
        "..orrrrrrrrro....", ".orrrrrrrrrrro...", "oooooooooooooooo.", ".otttttttttttto..",
        ".ottoooottttttto.", ".ottoyyottoootto.", ".ottoyyottowwoto.", ".ottoyyottoootto.",
        ".ottoyyotttttto..", ".oooooooooooooo..",
    };
    canvas.Paint(x, y, kHouse, "o=230,r=235,e=240,t=239,y=237,w=231");
}

void Door(Canvas& canvas, int x, int y) {
    static const std::vector<std::string> kDoor = {
        "..oooooooo......", "..okkkkkko......", "..okttttko......", "..oktkktko..o...",
        "..oktkktko..oo..", "..oktkkyko.owwo.", "..oktkktkoowwwwo", "..oktkktko.owwo.",
        "..oktkktko..oo..", "..oktkktko..o...", "..okttttko......", "..okkkkkko......",
        "oooooooooooo....",
    };
    canvas.Paint(x, y, kDoor, "o=230,k=238,t=239,y=237,w=231");
}

struct Target {
    int x0, y0, x1, y1;
    const char* label;
    int stars;  // difficulty shown as stars; 0 for the other two
};

const Target kTargets[6] = {
    {9, 46, 158, 95, "Fun", 1},          {160, 46, 309, 95, "Tricky", 2},
    {9, 97, 158, 146, "Taxing", 3},      {160, 97, 309, 146, "Mayhem", 4},
    {9, 148, 158, 197, "HomeMade", 0},   {160, 148, 309, 197, "Quit", 0},
};

}  // namespace

void DrawMenuPicture(Canvas& canvas) {
    NightSky(canvas, 0, 199);
    Stars(canvas, 0, 199, 160, 3, [](int, int) { return true; });
    CentredText(canvas, 160, 5, "Trudgel", 4, TitleRows, OUTLINE, NIGHT_0);
    CentredText(canvas, 160, 36, "Pick A Category", 1, PlainInk, OUTLINE, NIGHT_0);
    // A few of the creatures marching along the top of the first two plates.
    const int marchers[6] = {22, 31, 41, 274, 284, 293};
    for (int i = 0; i < 6; ++i) DrawFigure(canvas, marchers[i], 45, i >= 3);
    static const uint8_t kStarColours[4] = {GREEN, YELLOW, ORANGE, RED};
    for (const Target& t : kTargets) {
        Plate(canvas, t.x0, t.y0, t.x1, t.y1);
        int cx = (t.x0 + t.x1 + 1) / 2;
        CentredText(canvas, cx, t.y0 + 9, t.label, 2, LabelRows, OUTLINE, TARGET_DARK);
        if (t.stars > 0) {
            int width = t.stars * 9 - 2;
            for (int s = 0; s < t.stars; ++s) {
                Star(canvas, cx - width / 2 + 9 * s, t.y0 + 32, kStarColours[t.stars - 1]);
            }
        } else if (t.label[0] == 'H') {
            House(canvas, cx - 8, t.y0 + 29);
        } else {
            Door(canvas, cx - 8, t.y0 + 30);
        }
    }
}

void DrawScreenBackground(Canvas& canvas) {
    // The game writes text from x 0 on many rows of this picture (preview:
    // 55..143, 170..193; results: 0..103, 180..188) and the map at 111..208
    // x 19..40, so all of it is a calm dark sky. The only drawing sits on
    // rows no text uses: a line of hills with a few creatures on it at rows
    // 144..168, and stars kept off the text rows.
    NightSky(canvas, 0, 199);
    auto freeRow = [](int x, int y) {
        static const int kTextRows[][2] = {{0, 8},    {15, 23},   {40, 48},   {55, 63},
                                           {70, 78},  {80, 88},   {90, 113},  {120, 128},
                                           {135, 143}, {170, 193}};
        if (x >= 108 && x <= 211 && y >= 16 && y <= 43) return false;  // map frame
        for (const auto& r : kTextRows) {
            if (y >= r[0] - 1 && y <= r[1] + 1) return false;
        }
        return true;
    };
    Stars(canvas, 0, 143, 120, 7, freeRow);
    Hills(canvas, 160, 12, 199, HILL_DARK, HILL_MID, 2);
    // Under the text rows the ground stays one flat dark colour.
    canvas.Fill(0, 166, 319, 199, HILL_DARK);
    const int walkers[5] = {36, 46, 150, 236, 282};
    for (int i = 0; i < 5; ++i) {
        int x = walkers[i];
        // Stand each creature on the crest below it.
        int feet = 145;
        while (feet < 165 && canvas.Get(x + 2, feet + 1) != HILL_DARK &&
               canvas.Get(x + 2, feet + 1) != HILL_MID) {
            ++feet;
        }
        DrawFigure(canvas, x, feet, i % 2 == 1);
    }
}

void DrawEndPicture(Canvas& canvas) {
    NightSky(canvas, 0, 199);
    Stars(canvas, 0, 120, 140, 11, [](int, int) { return true; });
    // Fireworks: rings of sparks in the particle colours.
    struct Burst {
        int x, y, radius;
        uint8_t colour;
    };
    const Burst bursts[5] = {{48, 84, 16, 250}, {270, 78, 18, 253}, {96, 118, 10, 252},
                             {226, 120, 11, 254}, {160, 100, 8, 249}};
    for (const Burst& b : bursts) {
        for (int i = 0; i < 24; ++i) {
            for (int r = b.radius / 2; r <= b.radius; r += 2) {
                // 24 rays, integer directions from a 24-step table.
                static const int kDirs[24][2] = {
                    {16, 0},   {15, 4},   {14, 8},   {11, 11},  {8, 14},   {4, 15},
                    {0, 16},   {-4, 15},  {-8, 14},  {-11, 11}, {-14, 8},  {-15, 4},
                    {-16, 0},  {-15, -4}, {-14, -8}, {-11, -11}, {-8, -14}, {-4, -15},
                    {0, -16},  {4, -15},  {8, -14},  {11, -11}, {14, -8},  {15, -4}};
                int x = b.x + kDirs[i][0] * r / 16, y = b.y + kDirs[i][1] * r / 16;
                canvas.Set(x, y, r == b.radius ? WHITE : b.colour);
            }
        }
        canvas.Disc(b.x, b.y, 1, 255);
    }
    CentredText(canvas, 160, 12, "Well Done!", 3, TitleRows, OUTLINE, NIGHT_0);
    CentredText(canvas, 160, 48, "Every Level Cleared", 2, LabelRows, OUTLINE, NIGHT_0);
    // The hills with the exit gate and the crowd that made it home.
    Hills(canvas, 168, 10, 199, HILL_MID, HILL_LIGHT, 5);
    canvas.Fill(0, 178, 319, 199, HILL_DARK);
    for (int x = 0; x < 320; ++x) {
        if (Hash(x, 5) % 4 == 0) canvas.Set(x, 178, HILL_MID);
    }
    // Gate: two posts and a lintel, its opening glowing.
    canvas.Fill(140, 136, 179, 177, OUTLINE);
    canvas.Fill(142, 138, 177, 177, TAN);
    canvas.Fill(146, 146, 173, 177, OUTLINE);
    canvas.Fill(147, 147, 172, 177, YELLOW);
    canvas.Fill(150, 151, 169, 177, 252);
    canvas.Fill(142, 138, 177, 141, BROWN);
    for (int x = 144; x < 176; x += 6) canvas.Fill(x, 142, x + 2, 143, BROWN);
    // The crowd, walking towards the gate from both sides.
    for (int i = 0; i < 12; ++i) {
        int x = i < 6 ? 24 + 18 * i : 186 + 18 * (i - 6);
        DrawFigure(canvas, x, 177, i >= 6);
    }
}

}  // namespace art
