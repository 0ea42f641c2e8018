// The sprite bank: reading "sprites.fil", and BlitSprite's placement,
// mirroring, transparency, preset rectangle and clipping.

#include "shell/sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/display.h"
#include "tests/display_fixture.h"
#include "tests/reader_support.h"

using namespace reader_test;

namespace {

// All six fields count, so a frame with the right rectangle but a wrong hot spot is still a
// mismatch.
bool SameFrame(const SpriteFrame& a, const SpriteFrame& b) {
    return a.hotX == b.hotX && a.hotY == b.hotY && a.left == b.left && a.top == b.top &&
           a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const SpriteFrame& f) {
    return "hot (" + std::to_string(f.hotX) + "," + std::to_string(f.hotY) + ") rect (" +
           std::to_string(f.left) + "," + std::to_string(f.top) + "," + std::to_string(f.right) +
           "," + std::to_string(f.bottom) + ")";
}

// Hot spot (0, 0) and the rectangle from (0, 0) to (1, 1). Right and bottom are exclusive, so this
// is the single pixel in the sheet's top left corner.
constexpr SpriteFrame unset{0, 0, 0, 0, 1, 1};

// The text goes through a real temporary stream, rewound so that LoadSprites starts at its
// beginning. The stream is closed here, after the call, so LoadSprites must leave it open.
int Load(const std::string& text) {
    std::FILE* stream = std::tmpfile();
    std::fputs(text.c_str(), stream);
    std::rewind(stream);
    int result = LoadSprites(stream);
    std::fclose(stream);
    return result;
}

class SpriteListTest : public ::testing::Test {
protected:
    // The frame table is global. Resetting it before and after each test keeps one test's frames
    // out of the next.
    void SetUp() override { ResetSprites(); }
    void TearDown() override { ResetSprites(); }
};

TEST_F(SpriteListTest, TableStartsWithOnePixelFrames) {
    for (const SpriteFrame& f : spriteFrames) {
        ASSERT_TRUE(SameFrame(f, unset)) << Describe(f);
    }
}

TEST_F(SpriteListTest, RecordsAndResults) {
    // A frame number and what the table must hold there after the load.
    struct Expect {
        int frame;
        SpriteFrame value;
    };
    // The text is a title, then records of a label, a code and numbers. 9999 sets one frame from
    // its number, left, top, width, height and hot spot; 9998 does so for a row given by first and
    // last frame; 9997 ends the list. In a row each frame starts one pixel after the one before:
    // with width 10 the left edges are 0, 11, 22 and 33, and the right edges 10, 21, 32 and 43.
    struct Case {
        const char* name;
        std::string text;
        // 1 when the list was read through to its end code, otherwise 0. Frame numbers outside 0
        // to 399 give 0, even in a row whose first is above its last and which would set nothing.
        int result;
        // Only the frames listed here are compared. A failed load keeps the records it read before
        // the error, as the unknown code case shows with frame 4.
        std::vector<Expect> frames;
    } cases[] = {
        {"end only", "Sprites end 9997", 1, {{0, unset}, {4, unset}, {399, unset}}},
        {"row of four",
         "Sprites\nwalker 9998 5 8 0 0 10 12 3 4\nend 9997\n",
         1,
         {{4, unset},
          {5, {3, 4, 0, 0, 10, 12}},
          {6, {3, 4, 11, 0, 21, 12}},
          {7, {3, 4, 22, 0, 32, 12}},
          {8, {3, 4, 33, 0, 43, 12}},
          {9, unset}}},
        {"single frame, tokens spread over lines and tabs",
         "Sprites\n\tpanel\n9999\n71\n0 \t 400\n320 40\n\n0 0 end\n9997",
         1,
         {{71, {0, 0, 0, 400, 320, 440}}, {70, unset}, {72, unset}}},
        {"frames 0 and 399",
         "S a 9999 0 1 2 3 4 5 6 b 9999 399 7 8 9 10 11 12 c 9997",
         1,
         {{0, {5, 6, 1, 2, 4, 6}}, {399, {11, 12, 7, 8, 16, 18}}}},
        {"later record overwrites",
         "S a 9998 1 3 0 0 5 5 0 0 b 9999 2 100 100 1 1 0 0 c 9997",
         1,
         {{1, {0, 0, 0, 0, 5, 5}}, {2, {0, 0, 100, 100, 101, 101}}, {3, {0, 0, 12, 0, 17, 5}}}},
        {"first above last sets nothing", "S a 9998 9 8 1 1 5 5 2 2 end 9997", 1,
         {{8, unset}, {9, unset}}},
        {"negative hot spot and signs", "S a 9999 3 +10 20 -4 6 -2 -3 end 9997", 1,
         {{3, {-2, -3, 10, 20, 6, 26}}}},
        {"words longer than 49 characters count as one word",
         "S" + std::string(80, 't') + " " + std::string(120, 'l') + " 9999 4 1 2 3 4 5 6 e 9997",
         1,
         {{4, {5, 6, 1, 2, 4, 6}}}},
        {"unknown code", "S a 9999 4 1 2 3 4 5 6 b 1234 4 1 2 3 4 5 6 c 9997", 0,
         {{4, {5, 6, 1, 2, 4, 6}}}},
        {"frame 400", "S a 9999 400 1 2 3 4 5 6 end 9997", 0, {}},
        {"frame -1", "S a 9999 -1 1 2 3 4 5 6 end 9997", 0, {}},
        {"row ending at 400", "S a 9998 398 400 0 0 1 1 0 0 end 9997", 0, {}},
        {"row starting at 400, first above last", "S a 9998 400 3 0 0 1 1 0 0 end 9997", 0, {}},
        {"empty file", "", 0, {}},
        {"title only", "Sprites", 0, {}},
        {"no end code", "S a 9999 4 1 2 3 4 5 6", 0, {{4, {5, 6, 1, 2, 4, 6}}}},
        {"ends inside a record", "S a 9998 1 2 0 0 5", 0, {}},
        {"label without a code", "S a 9999 4 1 2 3 4 5 6 b", 0, {}},
        {"a word where a number belongs", "S a 9999 4 1 2 x 4 5 6 end 9997", 0, {}},
    };
    for (const Case& c : cases) {
        // Also undoes what the previous case loaded, as the cases share the table.
        ResetSprites();
        spriteFrames[4] = SpriteFrame{9, 9, 9, 9, 9, 9};  // reading starts from a clean table
        EXPECT_EQ(Load(c.text), c.result) << c.name;
        for (const Expect& e : c.frames) {
            EXPECT_TRUE(SameFrame(spriteFrames[e.frame], e.value))
                << c.name << ": frame " << e.frame << " is " << Describe(spriteFrames[e.frame])
                << ", expected " << Describe(e.value);
        }
    }
}

// ---- drawing -------------------------------------------------------------------------------

constexpr int fieldWidth = 960;
constexpr int fieldHeight = 160;
// Sheet pixels run from 100 to 139 apart from the transparent column, so neither this value nor
// the key can be mistaken for one of them.
constexpr uint8_t background = 6;
constexpr uint8_t keyColour = 241;

// Frame 10: 10 x 4 at (20, 30) in the sheet, hot spot (3, 2); its pixel at
// column i, row j is 100 + 10 j + i, except column 4, which is the
// transparent colour. Frame 11: the same pixels with hot spot (5, 1).
class BlitSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.Open();
        ResetSprites();
        spriteSheet = display.MakeSurface(320, 600);
        ASSERT_NE(spriteSheet, nullptr);
        // The same colour at both ends of the range makes exactly one value transparent. The key
        // stays set on the sheet for the whole test; the flags of each blit decide whether it is
        // applied.
        ASSERT_EQ(plat::SurfaceSetColorKey(spriteSheet, plat::DDCKEY_SRCBLT, keyColour, keyColour),
                  plat::DD_OK);
        // The rest of the sheet is 0, a value that Expected() never produces, so a blit reading
        // outside its frame shows up.
        Fill(spriteSheet, 320, 600, 0);
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 10; ++i) {
                Put(spriteSheet, 20 + i, 30 + j, SheetPixel(i, j));
            }
        }
        Put(spriteSheet, 0, 0, 99);  // what an undefined frame shows
        // Both frames must come from one call, because LoadSprites clears the table before it
        // reads.
        ASSERT_EQ(Load("S creature 9999 10 20 30 10 4 3 2 edge 9999 11 20 30 10 4 5 1 e 9997"),
                  1);

        field = display.MakeSurface(fieldWidth, fieldHeight);
        ASSERT_NE(field, nullptr);
        // With the clipper attached, a blit that reaches over the field's edge is cut to fit;
        // DirectDraw refuses such a rectangle on a surface without one.
        display.AttachClipper(field, fieldWidth, fieldHeight);
        Fill(field, fieldWidth, fieldHeight, background);
    }
    void TearDown() override {
        ResetSprites();
        display.Close();
    }

    // For example, column 9 in row 3 is 100 + 30 + 9 = 139, while column 4 is 241 in every row.
    static uint8_t SheetPixel(int i, int j) {
        return i == 4 ? keyColour : static_cast<uint8_t>(100 + 10 * j + i);
    }

    // The field after drawing frame 10 or 11 with its top-left corner at
    // (left, top), by the rules of the flags.
    static Image Expected(int left, int top, bool mirrored, bool keyed) {
        // A plain pixel-by-pixel model of the result, starting from a field of background. Pixels
        // skipped below keep that background.
        Image image{fieldWidth, fieldHeight,
                    std::vector<uint8_t>(fieldWidth * fieldHeight, background)};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 10; ++i) {
                int x = left + i, y = top + j;
                // Mirroring reads the row backwards, so the transparent column 4 lands in column
                // 5. Without keying its 241 is drawn like any other pixel.
                uint8_t p = SheetPixel(mirrored ? 9 - i : i, j);
                if (x < 0 || x >= fieldWidth || y < 0 || y >= fieldHeight ||
                    (keyed && p == keyColour)) {
                    continue;
                }
                image.at(x, y) = p;
            }
        }
        return image;
    }

    // Compares the whole field, not just the frame's area, so stray pixels elsewhere are found
    // too. An ASSERT in here leaves only this function; the caller goes on with its own checks.
    void ExpectField(const Image& expected, const std::string& name) {
        Image got = Capture(field);
        ASSERT_EQ(got.width, fieldWidth);
        for (int y = 0; y < fieldHeight; ++y) {
            for (int x = 0; x < fieldWidth; ++x) {
                ASSERT_EQ(got.at(x, y), expected.at(x, y)) << name << ": pixel " << x << "," << y;
            }
        }
    }

    ScratchDir dir;
    TestDisplay display;
    plat::Surface* field = nullptr;
};

TEST_F(BlitSpriteTest, PlacementMirroringAndTransparencyByFlags) {
    struct Case {
        // 1 mirrors, 2 leaves out the key colour and 16 places the top-left corner at the given
        // point; they combine freely. Otherwise the hot spot is subtracted: 100 - 3 = 97 and 50 -
        // 2 = 48. When mirrored it is measured from the other side, so the right edge is 100 + 3 +
        // 1 = 104 and the left 104 - 10 = 94.
        int flags;
        int left, top;  // where the frame's top-left corner lands
        bool mirrored, keyed;
    } cases[] = {
        {0, 97, 48, false, false},   // hot spot at (100, 50): columns 97..106
        {1, 94, 48, true, false},    // mirrored: columns 94..103, right edge 104
        {2, 97, 48, false, true},
        {3, 94, 48, true, true},
        {16, 100, 50, false, false},  // top-left placement ignores the hot spot
        {17, 100, 50, true, false},
        {18, 100, 50, false, true},
        {19, 100, 50, true, true},
    };
    for (const Case& c : cases) {
        Fill(field, fieldWidth, fieldHeight, background);
        BlitSprite(10, field, 100, 50, c.flags);
        const std::string name = "flags " + std::to_string(c.flags);
        ExpectField(Expected(c.left, c.top, c.mirrored, c.keyed), name);
        // BlitSprite leaves the destination in the global blitRect, with right and bottom
        // exclusive.
        EXPECT_EQ(blitRect.left, c.left) << name;
        EXPECT_EQ(blitRect.top, c.top) << name;
        EXPECT_EQ(blitRect.right, c.left + 10) << name;
        EXPECT_EQ(blitRect.bottom, c.top + 4) << name;
    }
}

TEST_F(BlitSpriteTest, PresetRectangleIsUsedAsTheCallerLeftIt) {
    struct Case {
        int flags;
        bool mirrored, keyed;
    } cases[] = {{8, false, false}, {10, false, true}, {11, true, true}};
    for (const Case& c : cases) {
        Fill(field, fieldWidth, fieldHeight, background);
        // Set again before each call, since other blits overwrite it. It has the frame's own size
        // of 10 x 4, so nothing is stretched.
        blitRect = plat::Rect{400, 120, 410, 124};
        BlitSprite(10, field, 5, 5, c.flags);  // position and hot spot play no part
        const std::string name = "flags " + std::to_string(c.flags);
        ExpectField(Expected(400, 120, c.mirrored, c.keyed), name);
        // The rectangle must come back unchanged. Placed by the hot spot instead, the frame would
        // start at (2, 3).
        EXPECT_EQ(blitRect.left, 400) << name;
        EXPECT_EQ(blitRect.bottom, 124) << name;
    }
}

TEST_F(BlitSpriteTest, FramesOverTheFieldEdgeAreClipped) {
    struct Case {
        const char* name;
        int frame, x, y, flags;
        // The corner before clipping, which may lie outside the field; Expected() does the
        // cutting. Over the corner, mirrored, it is 959 + 3 + 1 - 10 = 953 and 159 - 2 = 157,
        // leaving 7 columns and 3 rows visible. At y 161 nothing is visible and the field must
        // stay untouched.
        int left, top;
        bool mirrored;
    } cases[] = {
        {"hot x 5 at x 2: left edge -3", 11, 2, 50, 2, -3, 49, false},
        {"mirrored over the left edge", 11, 1, 50, 3, -3, 49, true},
        {"over the right edge", 10, 958, 50, 0, 955, 48, false},
        {"over the top", 10, 500, 0, 0, 497, -2, false},
        {"below the bottom", 10, 500, 161, 16, 500, 161, false},
        {"over a corner", 10, 959, 159, 1, 953, 157, true},
    };
    for (const Case& c : cases) {
        Fill(field, fieldWidth, fieldHeight, background);
        BlitSprite(c.frame, field, c.x, c.y, c.flags);
        ExpectField(Expected(c.left, c.top, c.mirrored, (c.flags & 2) != 0), c.name);
    }
}

TEST_F(BlitSpriteTest, UndefinedFrameDrawsTheSheetCorner) {
    // No record sets frame 200, so it still has its one-pixel rectangle and a hot spot of (0, 0).
    // Just the 99 from the sheet's corner appears, at the very point given, and the neighbours
    // keep the background.
    BlitSprite(200, field, 30, 40, 0);
    Image got = Capture(field);
    EXPECT_EQ(got.at(30, 40), 99);
    EXPECT_EQ(got.at(31, 40), background);
    EXPECT_EQ(got.at(30, 41), background);
    EXPECT_EQ(got.at(29, 40), background);
}

}  // namespace
