// The five graphic sets: palettes fill exactly the entries a set owns,
// terrain textures are solid set colours everywhere, the level-object frames
// agree with their catalogue records and reach the trigger areas the game
// puts on them, and bad requests end in a message naming what is wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tools/lib/catalogue.h"
#include "content/tools/lib/sheet.h"

namespace {

// Checks the art of the five graphic sets by drawing it and measuring the result, with the object
// catalogue as the reference for frame numbers, sizes and bands. Most tests look up a frame's
// record, draw the frame on a canvas of that size and count the drawn pixels in some rectangle.
// Palette and texture tests use one shared rule for which palette entries belong to a set: 0, 6,
// 10 and everything from 200 up do not. The last test asks for things that do not exist and looks
// for the reason in the error text.
bool SetOwned(int entry) {
    return (entry >= 1 && entry <= 5) || (entry >= 7 && entry <= 9) || (entry >= 11 && entry <= 199);
}

std::vector<content::CatalogueRecord> ObjectRecords() {
    std::ifstream in(std::string(TRUDGEL_SOURCE_DIR) + "/content/catalogue/objects.cat");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(in.good()) << "objects.cat not found";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content::ParseCatalogue(text, "objects.cat").records;
}

const content::CatalogueRecord& RecordOf(int frame) {
    // Parsed once and kept until the program ends, which is why handing out references to the
    // records is possible.
    static const std::vector<content::CatalogueRecord> records = ObjectRecords();
    for (const content::CatalogueRecord& r : records) {
        if (frame >= r.first && frame <= r.last) return r;
    }
    throw std::runtime_error("objects.cat has no frame " + std::to_string(frame));
}

art::Canvas Draw(int frame, int set) {
    // The canvas takes its size from the record, so a drawing routine that disagrees with the
    // catalogue about the size shows up here.
    const content::CatalogueRecord& r = RecordOf(frame);
    art::Canvas canvas(r.width, r.height);
    EXPECT_TRUE(art::DrawObjectFrame(frame, set, canvas)) << "frame " << frame;
    return canvas;
}

int DrawnIn(const art::Canvas& c, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        // Both edges are inclusive, and positions off the canvas count as not drawn, so a
        // rectangle may reach past the frame.
        for (int x = left; x <= right; ++x) n += c.Inside(x, y) && c.Get(x, y) != art::CLEAR;
    }
    return n;
}

void ExpectThrowsNaming(const std::function<void()>& call, const std::string& words) {
    try {
        call();
        // ADD_FAILURE records the failure and goes on. Exceptions other than runtime_error are not
        // caught here and fail the test through the framework.
        ADD_FAILURE() << "no error, expected one naming \"" << words << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
}

TEST(SetArt, PalettesFillExactlyTheEntriesASetOwns) {
    for (int set = 1; set <= 5; ++set) {
        art::Rgb palette[256];
        // A marker colour put in every entry, so that whatever still holds it afterwards counts as
        // not written.
        for (art::Rgb& p : palette) p = {1, 2, 3};
        art::AddSetColours(set, palette);
        for (int i = 0; i < 256; ++i) {
            bool untouched = palette[i].r == 1 && palette[i].g == 2 && palette[i].b == 3;
            // Works in both directions: entry 5 must have changed, and entry 6 must still hold the
            // marker.
            EXPECT_EQ(untouched, !SetOwned(i)) << "set " << set << " entry " << i;
        }
    }
}

TEST(SetArt, TexturesAndSteelAreSolidSetColoursAllOverTheField) {
    for (int set = 1; set <= 5; ++set) {
        int count = art::TextureCount(set);
        EXPECT_GE(count, 3) << "set " << set;
        EXPECT_LE(count, 6) << "set " << set;
        std::set<std::string> names;
        std::vector<std::function<uint8_t(int, int)>> patterns;
        for (int t = 0; t < count; ++t) {
            std::string name = art::TextureName(set, t);
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                << "set " << set << " texture name \"" << name << "\"";
            // insert reports false in second when the name is already in the set, which catches
            // duplicates within one graphic set.
            EXPECT_TRUE(names.insert(name).second) << "set " << set << " names \"" << name << "\" twice";
            // Set and number are captured by value, because the functions are called after this
            // loop has ended.
            patterns.push_back([set, t](int x, int y) { return art::TextureColour(set, t, x, y); });
        }
        // Steel comes last, so in the messages below the pattern number equal to the texture count
        // means steel.
        patterns.push_back([set](int x, int y) { return art::SteelTexture(set, x, y); });
        for (size_t p = 0; p < patterns.size(); ++p) {
            std::set<int> colours;
            // a margin outside the 960 x 160 field too: areas may reach past it
            for (int y = -14; y < 174; ++y) {
                for (int x = -12; x < 972; ++x) {
                    uint8_t c = patterns[p](x, y);
                    colours.insert(c);
                    // 1 cannot be stored in a literal column of the level data
                    if (!SetOwned(c) || c == 1) {
                        // FAIL leaves the whole test at the first bad pixel; a faulty pattern
                        // could otherwise report many thousands.
                        FAIL() << "set " << set << " pattern " << p << " gives colour " << int(c) << " at ("
                               << x << ", " << y << ")";
                    }
                }
            }
            EXPECT_GE(colours.size(), 4u) << "set " << set << " pattern " << p << " is nearly flat";
            // Extreme coordinates show up arithmetic that holds just near the field. In C++ the
            // remainder of a negative number is zero or negative, which can turn into a wrong
            // index or colour.
            for (int far : {INT32_MIN, -1000000007, 1000000007, INT32_MAX}) {
                EXPECT_TRUE(SetOwned(patterns[p](far, far))) << "set " << set << " pattern " << p << " at " << far;
                EXPECT_TRUE(SetOwned(patterns[p](3, far))) << "set " << set << " pattern " << p << " at " << far;
            }
        }
    }
}

TEST(SetArt, CatalogueRecordsDrawInTheirBandsWithMovingAnimations) {
    std::vector<content::CatalogueRecord> records = ObjectRecords();
    std::vector<int> listed(400, 0);
    for (const content::CatalogueRecord& r : records) {
        EXPECT_EQ(r.hotX, 0) << r.Where();  // objects are placed by the top-left corner
        EXPECT_EQ(r.hotY, 0) << r.Where();
        bool fixed = r.band == content::Band::Fixed;
        // Frames of the fixed band do not depend on a set, so they are drawn once with set 0; the
        // others are drawn for all five.
        std::vector<int> sets = fixed ? std::vector<int>{0} : std::vector<int>{1, 2, 3, 4, 5};
        for (int set : sets) {
            // Starts empty for each record and set, so the first frame has nothing to repeat and
            // later ones are compared with the frame just before them.
            std::vector<uint8_t> previous;
            for (int f = r.first; f <= r.last; ++f) {
                // Counted during the first set alone, otherwise a frame drawn for five sets would
                // seem to be listed five times.
                if (set == sets.front()) ++listed[f];
                art::Canvas c = Draw(f, set);
                EXPECT_GT(DrawnIn(c, 0, 0, c.Width() - 1, c.Height() - 1), 0) << "frame " << f << " set " << set;
                if (fixed) {
                    for (uint8_t p : c.Pixels()) {
                        // A fixed frame is shown with any set's palette, so a colour owned by a
                        // set would change from level to level.
                        ASSERT_TRUE(content::IsSharedColour(p)) << "frame " << f << " uses set colour " << int(p);
                    }
                }
                EXPECT_NE(c.Pixels(), previous) << "frame " << f << " set " << set << " repeats its predecessor";
                previous = c.Pixels();
            }
        }
    }
    for (int f = 0; f < 400; ++f) {
        // These 88 frames, 59, 60 and 72 to 157, must each be in exactly one record, and no other
        // frame below 400 may be listed.
        bool mine = f == 59 || f == 60 || (f >= 72 && f <= 157);
        EXPECT_EQ(listed[f], mine ? 1 : 0) << "frame " << f;
    }
}

TEST(SetArt, ObjectsReachTheTriggerAreasOfTheirKinds) {
    // The areas relative to the object's top-left corner; a loop must show
    // something there in every frame, a trap in at least one frame of its run.
    struct Case {
        // All four edges are inclusive: the exit doorway is 4 columns by 9 rows, an area of 36.
        const char* what;
        int first, last;
        int left, top, right, bottom;
        bool everyFrame;
    };
    const Case cases[] = {
        {"exit doorway", 80, 83, 14, 25, 17, 33, true},
        {"fire 7", 140, 143, 2, 2, 25, 11, true},
        {"fire 8", 144, 151, 2, 2, 45, 16, true},
        {"fire 9", 152, 157, 1, 11, 22, 24, true},
        {"crusher", 92, 103, 12, 37, 15, 39, false},
        {"jaws", 104, 111, 8, 37, 11, 39, false},
        {"weight", 112, 119, 8, 37, 11, 39, false},
        {"zapper", 120, 131, 6, 36, 10, 43, false},
        {"blade", 132, 139, 7, 10, 12, 13, false},
    };
    for (const Case& k : cases) {
        bool fixed = RecordOf(k.first).band == content::Band::Fixed;
        for (int set = fixed ? 0 : 1; set <= (fixed ? 0 : 5); ++set) {
            int area = (k.right - k.left + 1) * (k.bottom - k.top + 1);
            int best = 0;
            // For a trap the first frame is left out, so the area has to be reached in one of the
            // frames after it.
            for (int f = k.everyFrame ? k.first : k.first + 1; f <= k.last; ++f) {
                int drawn = DrawnIn(Draw(f, set), k.left, k.top, k.right, k.bottom);
                if (k.everyFrame) {
                    // A loop must cover at least a third of the area in every frame, which is 12
                    // of the 36 pixels for the exit doorway.
                    EXPECT_GE(drawn * 3, area) << k.what << " frame " << f << " set " << set;
                }
                best = std::max(best, drawn);
            }
            // The best frame must cover at least half. The crusher's area is 4 x 3 = 12, so some
            // single frame has to draw 6 pixels in it.
            EXPECT_GE(best * 2, area) << k.what << " never reaches its area in set " << set;
        }
    }
}

TEST(SetArt, WaterTilesAndTheHatchLetsCreaturesOut) {
    for (int set = 1; set <= 5; ++set) {
        bool rotates = false;
        for (int f = 84; f <= 91; ++f) {
            art::Canvas water = Draw(f, set);
            for (int x = 0; x < water.Width(); ++x) {
                // Becomes the first drawn row of the column. In an empty column it runs on to the
                // canvas height.
                int surface = 0;
                while (surface < water.Height() && water.Get(x, surface) == art::CLEAR) ++surface;
                // drowning starts at row 5: the surface is drawn near it
                EXPECT_TRUE(surface >= 1 && surface <= 8) << "frame " << f << " set " << set << " column " << x;
                // no gaps below it, so objects side by side make one pool
                EXPECT_EQ(DrawnIn(water, x, surface, x, water.Height() - 1), water.Height() - surface)
                    << "frame " << f << " set " << set << " column " << x;
            }
            // One rotating colour anywhere in the eight frames is enough, as the palette rotation
            // then makes the water move.
            for (uint8_t p : water.Pixels()) rotates = rotates || (p >= art::ROTATE_FIRST && p <= art::ROTATE_LAST);
        }
        EXPECT_TRUE(rotates) << "set " << set << " water has no shimmer";

        // Closed, the doors span the opening below the drop point (20, 8);
        // open, nothing is in the way of a creature falling out.
        art::Canvas closed = Draw(72, set), open = Draw(79, set);
        // Every column from 10 to 27 needs something drawn in rows 13 to 16, so the closed doors
        // have no slit.
        for (int x = 10; x <= 27; ++x) EXPECT_GT(DrawnIn(closed, x, 13, x, 16), 0) << "set " << set << " x " << x;
        EXPECT_EQ(DrawnIn(open, 12, 15, 25, 23), 0) << "set " << set;
    }
}

TEST(SetArt, OneWayTilesPointTheirWays) {
    for (int set = 1; set <= 5; ++set) {
        art::Canvas left = Draw(59, set), right = Draw(60, set);
        // Frame 60 has to be the exact mirror image of frame 59, so checking the arrow of the left
        // one below covers both.
        art::Canvas mirrored(12, 14);
        mirrored.Stamp(0, 0, left, true);
        EXPECT_EQ(right.Pixels(), mirrored.Pixels()) << "set " << set;
        // the arrow head, the tallest part, is at the end the arrow points to
        int tallest = 0, at = -1;
        for (int x = 0; x < 12; ++x) {
            int h = DrawnIn(left, x, 0, x, 13);
            // The strict comparison keeps the leftmost of equally tall columns.
            if (h > tallest) {
                tallest = h;
                at = x;
            }
        }
        // Columns 0 to 5 are the left half of the 12, where the head of an arrow pointing left
        // belongs.
        EXPECT_LT(at, 6) << "set " << set;
        EXPECT_GT(DrawnIn(left, 0, 0, 11, 13), 0);
        EXPECT_LT(DrawnIn(left, 0, 0, 11, 13), 12 * 14) << "the terrain should show between arrows";
    }
}

TEST(SetArt, BadRequestsAreRefusedWithTheReason) {
    ExpectThrowsNaming([] { art::TextureCount(0); }, "graphic set 0");
    ExpectThrowsNaming([] { art::TextureName(6, 0); }, "graphic set 6");
    ExpectThrowsNaming([] { art::SteelTexture(-1, 0, 0); }, "graphic set -1");
    // Texture numbers start at 0, so the count itself is the first number that does not exist.
    ExpectThrowsNaming([] { art::TextureColour(1, art::TextureCount(1), 0, 0); },
                       "no texture " + std::to_string(art::TextureCount(1)));
    ExpectThrowsNaming([] { art::TextureColour(3, -1, 0, 0); }, "no texture -1");
    ExpectThrowsNaming([] {
        art::Rgb palette[256];
        art::AddSetColours(7, palette);
    }, "graphic set 7");
    ExpectThrowsNaming([] {
        art::Canvas c(40, 32);
        art::DrawObjectFrame(84, 0, c);
    }, "graphic set 0");
    ExpectThrowsNaming([] {
        art::Canvas c(40, 40);
        // Here the set is valid and the canvas size is wrong, so the message must name the size it
        // was given.
        art::DrawObjectFrame(84, 1, c);
    }, "40 x 40");

    // Frames of the other modules are left alone.
    for (int frame : {-1, 0, 58, 61, 71, 158, 375, 384, 399, 400, 100000}) {
        art::Canvas c(12, 14);
        // A frame that belongs elsewhere gives false instead of an error, and the canvas stays
        // empty. 58, 61, 71 and 158 lie directly beside the ranges drawn here and catch a border
        // that is off by one.
        EXPECT_FALSE(art::DrawObjectFrame(frame, 1, c)) << frame;
        EXPECT_EQ(DrawnIn(c, 0, 0, 11, 13), 0) << frame;
    }
}

}  // namespace
