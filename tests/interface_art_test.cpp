// The interface art against the game's mechanics: the catalogue's sizes
// and hot spots, the cut shapes as the diggers, bashers and miners stamp
// them, the pointer with its arrow, the panel's layout under the text and
// numbers the game draws, and the pictures under the screens' text.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/catalogue.h"

using art::Canvas;

namespace {

constexpr uint8_t kEmpty = art::EMPTY;
constexpr uint8_t kClear = art::CLEAR;
constexpr uint8_t kRock = 100;  // any terrain colour for the test fields

const std::map<int, content::CatalogueRecord>& Records() {
    static const std::map<int, content::CatalogueRecord> records = [] {
        std::string path = std::string(TRUDGEL_SOURCE_DIR) + "/content/catalogue/interface.cat";
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::map<int, content::CatalogueRecord> byFrame;
        for (const auto& r : content::ParseCatalogue(text, "interface.cat").records) {
            for (int n = r.first; n <= r.last; ++n) byFrame[n] = r;
        }
        return byFrame;
    }();
    return records;
}

const content::CatalogueRecord& Rec(int frame) {
    auto it = Records().find(frame);
    if (it == Records().end()) {
        ADD_FAILURE() << "frame " << frame << " is not in interface.cat";
        static content::CatalogueRecord none;
        return none;
    }
    return it->second;
}

Canvas Frame(int frame) {
    const auto& r = Rec(frame);
    Canvas c(r.width, r.height);
    EXPECT_TRUE(art::DrawInterfaceFrame(frame, 0, c)) << frame;
    return c;
}

struct Box {
    int left, top, right, bottom;  // inclusive
};

// Places a frame as the sprite bank does: hot spot at (x, y); mirrored, the
// hot spot's column is mirrored too (right edge = x + hotX + 1); keyed
// drawing skips CLEAR. Returns the rectangle the frame covered.
Box Place(Canvas& target, int frame, int x, int y, bool mirror, bool keyed) {
    const auto& r = Rec(frame);
    Canvas shape = Frame(frame);
    int left = mirror ? x + r.hotX + 1 - r.width : x - r.hotX;
    int top = y - r.hotY;
    for (int sy = 0; sy < r.height; ++sy) {
        for (int sx = 0; sx < r.width; ++sx) {
            uint8_t c = shape.Get(mirror ? r.width - 1 - sx : sx, sy);
            if (keyed && c == kClear) continue;
            target.Set(left + sx, top + sy, c);
        }
    }
    return {left, top, left + r.width - 1, top + r.height - 1};
}

// The non-CLEAR pixels of a frame placed at (x, y), in target coordinates.
std::vector<std::pair<int, int>> Inked(int frame, int x, int y, bool mirror) {
    Canvas probe(400, 400, kClear);
    Place(probe, frame, x + 200, y + 200, mirror, true);
    std::vector<std::pair<int, int>> points;
    for (int py = 0; py < 400; ++py) {
        for (int px = 0; px < 400; ++px) {
            if (probe.Get(px, py) != kClear) points.push_back({px - 200, py - 200});
        }
    }
    return points;
}

bool Solid(const Canvas& field, int x, int y) {
    return field.Inside(x, y) && field.Get(x, y) != kEmpty;
}

// A field with solid ground from row `groundTop` down.
Canvas Field(int width, int height, int groundTop) {
    Canvas field(width, height, kEmpty);
    field.Fill(0, groundTop, width - 1, height - 1, kRock);
    return field;
}

std::vector<int> InterfaceFrames() {
    std::vector<int> frames;
    for (const auto& [n, r] : Records()) frames.push_back(n);
    return frames;
}

// ---- catalogue and colours -----------------------------------------------------------

TEST(InterfaceArtTest, CatalogueListsTheInterfaceFramesInTheFixedBand) {
    std::vector<int> expected;
    for (int n = 0; n <= 58; ++n) expected.push_back(n);
    for (int n = 61; n <= 71; ++n) expected.push_back(n);
    for (int n = 376; n <= 384; ++n) expected.push_back(n);
    EXPECT_EQ(InterfaceFrames(), expected);
    for (int n : expected) {
        EXPECT_EQ(Rec(n).band, content::Band::Fixed) << n;
    }
    // A canvas of another size is refused with a message naming the frame.
    Canvas wrong(3, 3);
    try {
        art::DrawInterfaceFrame(57, 0, wrong);
        ADD_FAILURE() << "no error for a 3 x 3 canvas";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("frame 57"), std::string::npos) << e.what();
    }
    Canvas notMine(10, 10);
    EXPECT_FALSE(art::DrawInterfaceFrame(200, 0, notMine));
}

TEST(InterfaceArtTest, OwnsItsPaletteEntriesAndDrawsWithNoOthers) {
    std::set<int> owned;
    for (int i = 200; i <= 215; ++i) owned.insert(i);
    for (int i = 224; i <= 240; ++i) owned.insert(i);
    owned.insert({242, 247, 248});

    art::Rgb palette[256];
    for (auto& c : palette) c = {1, 2, 3};
    art::AddInterfaceColours(palette);
    for (int i = 0; i < 256; ++i) {
        bool changed = palette[i].r != 1 || palette[i].g != 2 || palette[i].b != 3;
        EXPECT_EQ(changed, owned.count(i) == 1) << "palette entry " << i;
    }

    std::set<int> usable = owned;
    usable.insert({0, 6, 10, 241, 243, 244, 245, 246});
    for (int i = 249; i <= 255; ++i) usable.insert(i);
    auto check = [&](const Canvas& c, const std::string& what, bool menu) {
        std::set<int> bad;
        for (uint8_t v : c.Pixels()) {
            // The menu recolours 6 and 241, so the menu picture avoids them.
            if (usable.count(v) == 0 || (menu && (v == kEmpty || v == kClear))) bad.insert(v);
        }
        EXPECT_TRUE(bad.empty()) << what << " uses colour " << *bad.begin();
    };
    for (int n : InterfaceFrames()) check(Frame(n), "frame " + std::to_string(n), false);
    Canvas menu(320, 200), screens(320, 200), end(320, 200);
    art::DrawMenuPicture(menu);
    art::DrawScreenBackground(screens);
    art::DrawEndPicture(end);
    check(menu, "the menu picture", true);
    check(screens, "the screen background", false);
    check(end, "the end picture", false);
}

// ---- font -------------------------------------------------------------------------------

TEST(InterfaceArtTest, GlyphsSitInTheirCellsAndAreAllDifferent) {
    std::vector<int> glyphs;
    for (int n = 10; n <= 19; ++n) glyphs.push_back(n);
    for (int n = 25; n <= 56; ++n) glyphs.push_back(n);
    std::map<std::vector<uint8_t>, int> seen;
    for (int n : glyphs) {
        ASSERT_EQ(Rec(n).width, 8) << n;   // the 8-pixel advance
        ASSERT_EQ(Rec(n).height, 9) << n;  // the 8 x 9 space block
        EXPECT_EQ(Rec(n).hotX, 0) << n;
        EXPECT_EQ(Rec(n).hotY, 0) << n;
        Canvas g = Frame(n);
        int ink = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Opaque text must match the space block: the cell is
                // CLEAR, and its first column and row keep glyphs apart.
                if (x == 0 || y == 0) {
                    EXPECT_EQ(g.Get(x, y), kClear) << n << " at " << x << "," << y;
                }
                if (g.Get(x, y) != kClear) ++ink;
            }
        }
        EXPECT_GT(ink, 2) << n;
        auto [it, fresh] = seen.emplace(g.Pixels(), n);
        EXPECT_TRUE(fresh) << "glyphs " << it->second << " and " << n << " look the same";
    }
}

// ---- pointer -----------------------------------------------------------------------------

TEST(InterfaceArtTest, DirectionArrowStaysInsideEitherPointer) {
    // The arrow is drawn mirrored at the pointer's position for the left
    // filter and plain one pixel right for the right filter; the pointer's
    // erase restores only the pointer's rectangle.
    const int x = 50, y = 50;
    for (int pointer : {57, 58}) {
        const auto& p = Rec(pointer);
        Box rect{x - p.hotX, y - p.hotY, x - p.hotX + p.width - 1, y - p.hotY + p.height - 1};
        for (bool left : {true, false}) {
            auto points = Inked(384, left ? x : x + 1, y, left);
            ASSERT_FALSE(points.empty());
            for (auto [px, py] : points) {
                EXPECT_TRUE(px >= rect.left && px <= rect.right && py >= rect.top && py <= rect.bottom)
                    << "pointer " << pointer << (left ? ", left" : ", right") << " arrow pixel at "
                    << px - x << "," << py - y << " from the hot spot";
            }
        }
        // The hot spot is the middle of the pointer.
        EXPECT_EQ(p.hotX * 2 + 1, p.width) << pointer;
        EXPECT_EQ(p.hotY * 2 + 1, p.height) << pointer;
    }
    EXPECT_NE(Frame(57).Pixels(), Frame(58).Pixels());
}

TEST(InterfaceArtTest, CountdownDigitsAndTheirEraseSitAboveTheHead) {
    // A creature at (x, y) covers about rows y - 9 .. y; the erase of the
    // digit restores its rectangle grown by one pixel right and down.
    const int x = 100, y = 100;
    const auto& r = Rec(20);
    for (int n = 20; n <= 24; ++n) {
        EXPECT_EQ(Rec(n).hotX, r.hotX);  // the erase takes frame 20's rectangle for all
        EXPECT_EQ(Rec(n).hotY, r.hotY);
        auto points = Inked(n, x, y, false);
        ASSERT_FALSE(points.empty()) << n;
        int minX = 1000, maxX = -1000;
        for (auto [px, py] : points) {
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
        }
        EXPECT_LE(minX, x - 1) << n << ": centred over the creature";
        EXPECT_GE(maxX, x + 1) << n;
    }
    int eraseBottom = y - r.hotY + r.height;  // last row the erase restores
    EXPECT_LT(eraseBottom, y - 9);
    EXPECT_GE(y - r.hotY, y - 20) << "not floating far above the head";
}

// ---- cut shapes ------------------------------------------------------------------------

TEST(InterfaceArtTest, CutShapesHoldOnlyCutAndLeaveAlone) {
    for (int n = 61; n <= 68; ++n) {
        Canvas c = Frame(n);
        int cut = 0;
        for (uint8_t v : c.Pixels()) {
            EXPECT_TRUE(v == kEmpty || v == kClear) << "frame " << n << " colour " << int(v);
            cut += v == kEmpty;
        }
        EXPECT_GT(cut, 0) << n;
        // The digger's shape is copied without transparency: all of it cuts.
        if (n == 61) {
            EXPECT_EQ(cut, c.Width() * c.Height());
        }
    }
}

TEST(InterfaceArtTest, DiggerClearsTheGroundItStoodOnAndSinks) {
    Canvas field = Field(60, 60, 21);
    int x = 30, y = 20;
    for (int cut = 0; cut < 6; ++cut) {
        // The seven probe points under the feet are solid before each cut.
        for (int k = -3; k <= 3; ++k) ASSERT_TRUE(Solid(field, x + k, y + 1)) << cut;
        y = y + 1;
        Place(field, 61, x, y, false, false);
        for (int k = -3; k <= 3; ++k) {
            EXPECT_FALSE(Solid(field, x + k, y)) << "cut " << cut << " column " << k;
            EXPECT_TRUE(Solid(field, x + k, y + 1)) << "cut " << cut << " too deep at " << k;
        }
    }
}

TEST(InterfaceArtTest, BasherStrokesOpenATunnelAndFindTheWallAgain) {
    for (int step : {+1, -1}) {
        SCOPED_TRACE(step > 0 ? "facing right" : "facing left");
        // Floor from row 26 down, a solid wall ahead of the creature at x.
        const int y = 25;
        int x = step > 0 ? 30 : 129;
        Canvas field = Field(160, 50, y + 1);
        field.Fill(x + step, 0, step > 0 ? 159 : 0, y, kRock);
        for (int stroke = 0; stroke < 4; ++stroke) {
            int reach = 0;
            for (int n = 63; n <= 66; ++n) {
                Place(field, n, x, y, step < 0, true);
                int now = 0;
                while (!Solid(field, x + step * (now + 1), y - 4)) ++now;
                EXPECT_GT(now, reach) << "stamp " << n << " reaches no further";
                reach = now;
            }
            for (int j = 1; j <= 5; ++j) {
                for (int row = y - 9; row <= y; ++row) {
                    EXPECT_FALSE(Solid(field, x + step * j, row))
                        << "stroke " << stroke << " leaves rock at " << j << "," << row - y;
                }
            }
            for (int col = 0; col < 160; ++col) {
                ASSERT_TRUE(Solid(field, col, y + 1)) << "floor cut at column " << col;
            }
            x += 5 * step;
            // The next stroke's check, seven pixels ahead at chest height,
            // still finds the wall.
            bool wall = false;
            for (int j = 1; j <= 7; ++j) wall = wall || Solid(field, x + j * step, y - 4);
            EXPECT_TRUE(wall) << "the basher would stop after stroke " << stroke;
        }
    }
}

TEST(InterfaceArtTest, MinerCutsASlopeButKeepsTheGroundItChecks) {
    for (int step : {+1, -1}) {
        SCOPED_TRACE(step > 0 ? "facing right" : "facing left");
        int x = step > 0 ? 20 : 99, y = 15;
        Canvas field = Field(120, 60, y + 1);
        for (int cycle = 0; cycle < 6; ++cycle) {
            Place(field, 67, x, y, step < 0, true);
            Place(field, 68, x, y, step < 0, true);
            // The points the miner probes during the cycle: its feet at the
            // cycle's start and the slope at 2 and 4 ahead.
            EXPECT_TRUE(Solid(field, x, y + 1)) << "cycle " << cycle;
            EXPECT_TRUE(Solid(field, x + 2 * step, y + 2)) << "cycle " << cycle;
            EXPECT_TRUE(Solid(field, x + 4 * step, y + 3)) << "cycle " << cycle;
            x += 4 * step;
            y += 2;
            for (int row = y - 9; row <= y; ++row) {
                EXPECT_FALSE(Solid(field, x, row)) << "cycle " << cycle << " row " << row - y;
            }
        }
    }
}

TEST(InterfaceArtTest, CraterRemovesTheGroundUnderTheFeet) {
    Canvas field = Field(60, 60, 21);
    const int x = 30, y = 20;
    Box covered = Place(field, 62, x, y, false, true);
    for (int k = -5; k <= 5; ++k) EXPECT_FALSE(Solid(field, x + k, y + 1)) << k;
    EXPECT_FALSE(Solid(field, x, y + 3));
    EXPECT_GE(covered.right - covered.left + 1, 14) << "about sixteen across";
    EXPECT_LE(covered.left, x - 7);
    EXPECT_GE(covered.right, x + 7);
}

TEST(InterfaceArtTest, BricksAreSolidAndTheLastThreeStandOut) {
    for (int n : {69, 70}) {
        EXPECT_EQ(Rec(n).width, 6) << n;  // laid at x + 1 facing right, x - 6 facing left
        EXPECT_EQ(Rec(n).hotX, 0) << n;
        EXPECT_EQ(Rec(n).hotY, 0) << n;
        Canvas brick = Frame(n);
        for (uint8_t v : brick.Pixels()) {
            EXPECT_NE(v, kEmpty) << n;  // laid without transparency: every pixel is terrain
            EXPECT_NE(v, kClear) << n;
        }
    }
    EXPECT_NE(Frame(69).Pixels(), Frame(70).Pixels());
}

// ---- panel -------------------------------------------------------------------------------

TEST(InterfaceArtTest, PanelLeavesTextNumbersAndMapPlaces) {
    Canvas panel = Frame(71);
    auto all = [&](Box b, uint8_t colour) {
        for (int y = b.top; y <= b.bottom; ++y) {
            for (int x = b.left; x <= b.right; ++x) {
                if (panel.Get(x, y) != colour) return false;
            }
        }
        return true;
    };
    // The text line where names, labels and counts go, opaque on CLEAR.
    const Box textPlaces[] = {{0, 5, 63, 14},    {120, 5, 143, 13}, {152, 5, 167, 13},
                              {184, 5, 199, 13}, {208, 5, 223, 13}, {240, 5, 319, 13}};
    for (const Box& b : textPlaces) EXPECT_TRUE(all(b, kClear)) << "text at x " << b.left;
    // Two small digits at (button x + 4, 17), drawn opaque: the button face
    // there is one colour, the same as the digits' own cell.
    Canvas digit = Frame(0);
    const uint8_t cell = digit.Get(3, 5);
    for (int b = 0; b < 13; ++b) {
        int x = 16 * b + 4;
        EXPECT_TRUE(all({x, 17, x + 7, 22}, cell)) << "button " << b;
        EXPECT_TRUE(all({x - 1, 16, x + 8, 16}, cell)) << "button " << b << " row above the digits";
    }
    for (int n = 0; n <= 9; ++n) {
        Canvas d = Frame(n);
        int inked = 0;
        for (uint8_t v : d.Pixels()) inked += v != cell;
        EXPECT_GT(inked, 2) << "small digit " << n;
        EXPECT_EQ(d.Get(3, 0), cell) << "small digit " << n << " keeps a gap to its neighbour";
    }
    // The map, which the level writes in.
    EXPECT_TRUE(all({216, 17, 311, 36}, kEmpty));
}

TEST(InterfaceArtTest, SelectionBoxRingsAButtonWithoutHidingIt) {
    Canvas panel = Frame(71);
    for (int button = 0; button <= 10; ++button) {
        Canvas shown = panel;
        Box box = Place(shown, 376, 32 + 16 * button, 15, false, true);
        EXPECT_EQ(box.left, 32 + 16 * button);
        EXPECT_EQ(box.right, 47 + 16 * button) << "as wide as the button";
        EXPECT_EQ(box.bottom, 39);
        int changed = 0;
        for (int y = 15; y <= 39; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                bool inner = x >= box.left + 3 && x <= box.right - 3 && y >= 18 && y <= 36;
                bool digits = x >= box.left + 4 && x <= box.left + 11 && y >= 17 && y <= 22;
                if (inner || digits) {
                    ASSERT_EQ(shown.Get(x, y), panel.Get(x, y)) << "button " << button << " at " << x << "," << y;
                }
                changed += shown.Get(x, y) != panel.Get(x, y);
            }
        }
        EXPECT_GT(changed, 40) << "button " << button << ": the box shows";
    }
}

TEST(InterfaceArtTest, ViewMarkerFramesTheViewOnTheMinimapBorder) {
    Canvas panel = Frame(71);
    for (int scroll : {0, 330, 640}) {
        const int firstColumn = scroll / 10 + 216;  // field x / 10 + 216
        const int lastColumn = (scroll + 319) / 10 + 216;
        std::vector<std::vector<uint8_t>> phases;
        for (int n = 381; n <= 383; ++n) {
            Canvas shown = panel;
            Place(shown, n, scroll / 10 + 215, 16, false, true);
            phases.push_back(shown.Pixels());
            int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 320; ++x) {
                    if (shown.Get(x, y) == panel.Get(x, y)) continue;
                    // The minimap pixels in view stay visible, and all the
                    // marker lies where the minimap copy refreshes it.
                    EXPECT_FALSE(x >= firstColumn && x <= lastColumn && y >= 17 && y <= 36)
                        << "marker over the view at " << x << "," << y;
                    EXPECT_TRUE(x >= 213 && x <= 314 && y >= 16 && y <= 37) << x << "," << y;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
            EXPECT_EQ(minX, firstColumn - 1) << "scroll " << scroll;
            EXPECT_EQ(maxX, lastColumn + 1) << "scroll " << scroll;
            EXPECT_EQ(minY, 16);
            EXPECT_EQ(maxY, 37);
        }
        EXPECT_NE(phases[0], phases[1]);
        EXPECT_NE(phases[1], phases[2]);
    }
}

// ---- pictures ------------------------------------------------------------------------------

TEST(InterfaceArtTest, MenuTargetsArePlatesCoveringTheirRectangles) {
    Canvas menu(320, 200);
    art::DrawMenuPicture(menu);
    const Box targets[] = {{9, 46, 158, 95},   {160, 46, 309, 95},  {9, 97, 158, 146},
                           {160, 97, 309, 146}, {9, 148, 158, 197}, {160, 148, 309, 197}};
    const uint8_t edge = menu.Get(9, 46);
    auto inTarget = [&](int x, int y) {
        for (const Box& b : targets) {
            if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
        }
        return false;
    };
    for (const Box& b : targets) {
        for (int x = b.left; x <= b.right; ++x) {
            EXPECT_EQ(menu.Get(x, b.top), edge) << x << "," << b.top;
            EXPECT_EQ(menu.Get(x, b.bottom), edge) << x << "," << b.bottom;
        }
        for (int y = b.top; y <= b.bottom; ++y) {
            EXPECT_EQ(menu.Get(b.left, y), edge) << b.left << "," << y;
            EXPECT_EQ(menu.Get(b.right, y), edge) << b.right << "," << y;
        }
    }
    // Between and beside the targets the picture shows no plate edge.
    for (int y = 46; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (!inTarget(x, y) && (x == 159 || y == 96 || y == 147 || x == 8 || x == 310)) {
                EXPECT_NE(menu.Get(x, y), edge) << x << "," << y;
            }
        }
    }
}

TEST(InterfaceArtTest, ScreenBackgroundIsDarkWhereTheScreensWriteText) {
    // Text is drawn transparent from x 0; the preview's rows and the results'
    // rows, nine pixels each, must stay dark under the light letters.
    art::Rgb palette[256];
    art::SetPalette(1, palette);
    Canvas screen(320, 200);
    art::DrawScreenBackground(screen);
    const int textRows[] = {55, 70, 90, 105, 120, 135, 170, 185,  // preview
                            0,  15, 40, 55,  80,  95,  180};      // results
    for (int top : textRows) {
        for (int y = top; y < top + 9; ++y) {
            for (int x = 0; x < 320; ++x) {
                const art::Rgb& c = palette[screen.Get(x, y)];
                int light = (2 * c.r + 5 * c.g + c.b) / 8;
                ASSERT_LT(light, 90) << "bright pixel under text at " << x << "," << y;
            }
        }
    }
}

}  // namespace
