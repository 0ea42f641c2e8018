// The text object: the font's character table, strings that stop at the
// first unknown character, the space block and the two-digit numbers.

#include "presentation/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/presentation_support.h"

using namespace presentation_test;

namespace {

// Each test paints the panel surface in one flat colour, draws on it through the text object and
// compares the result with a picture composed by Expected(), so stray pixels are found as well as
// missing ones. Expected() starts from the painted surface captured in SetUp(), so a test that
// draws repeatedly has to paint the same background again before each drawing. Mode 0 is opaque
// and the other modes are transparent. Frames 0 to 9 are the small digits, 10 to 19 the large
// ones, and letters start at 25.
constexpr uint8_t background = 7;
// Negative, so it cannot be mistaken for a frame number.
constexpr int SPACE = -1;   // an 8 x 9 block of 241 in opaque mode

class TextTest : public PresentationTest {
protected:
    void SetUp() override {
        // Has to come first, as the lines below already use the panel surface.
        PresentationTest::SetUp();
        Paint(panelDisplaySurface, background);
        before = reader_test::Capture(panelDisplaySurface);
    }

    // The picture after drawing `glyphs` one after another from (x, y),
    // `advance` pixels apart.
    Image Expected(int x, int y, const std::vector<int>& glyphs, int mode, int advance = 8) const {
        // Works on a copy, so `before` stays usable for the next case. Frames {39, 45, 44} from x
        // 16 land at 16, 24 and 32.
        Image image = before;
        for (int glyph : glyphs) {
            if (glyph == SPACE) {
                // Both corners are inclusive, which gives the 8 x 9 block. In a transparent mode
                // nothing is drawn, yet x still advances below.
                if (mode == 0) DrawBlock(image, x, y, x + 7, y + 8, 241);
            } else {
                DrawFrame(image, glyph, x, y, mode != 0);
            }
            x += advance;
        }
        return image;
    }

    Image Now() const { return reader_test::Capture(panelDisplaySurface); }

    Image before;
};

TEST_F(TextTest, EachCharacterDrawsItsGlyphAndUnknownOnesDrawNothing) {
    struct Case {
        char character;
        int glyph;   // -2: not in the font
    };
    // Both cases of a letter share a glyph: 'M' and 'm' are 25 + 12 = 37. Many of the unknown
    // characters sit right beside an accepted range, such as '/' before '0' and '[' after 'Z'. The
    // two above 127 are negative where char is signed, which would break a plain table index.
    const Case cases[] = {
        {'0', 10}, {'7', 17}, {'9', 19},  {'A', 25},  {'a', 25},  {'M', 37},  {'m', 37},
        {'Z', 50}, {'z', 50}, {':', 51},  {'!', 52},  {'?', 53},  {'.', 54},  {',', 55},
        {'\'', 56}, {' ', SPACE},
        {'\0', -2}, {'-', -2}, {'%', -2}, {'/', -2},  {'@', -2},  {'[', -2},  {'`', -2},
        {'{', -2}, {';', -2}, {'"', -2}, {'\xff', -2}, {'\xe9', -2}, {'\n', -2},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            Paint(panelDisplaySurface, background);
            const int known = text.DrawChar(100, 20, panelDisplaySurface, c.character, mode);
            SCOPED_TRACE(testing::Message() << "character " << int(c.character) << " mode " << mode);
            // A space counts as known even in transparent mode, where it leaves no pixel; the
            // return value is what tells it from an unknown character.
            EXPECT_EQ(known, c.glyph == -2 ? 0 : 1);
            const Image expected =
                c.glyph == -2 ? before : Expected(100, 20, {c.glyph}, mode);
            EXPECT_EQ(Difference(expected, Now()), "");
        }
    }
}

TEST_F(TextTest, OpaqueGlyphsCopyTheirCellAndTransparentOnesOnlyTheShape) {
    // The real font's cells carry 241 round the letter: opaque drawing
    // shows it, transparent drawing keeps the background there.
    text.DrawChar(40, 10, panelDisplaySurface, 'O', 0);
    const Image opaque = Now();
    Paint(panelDisplaySurface, background);
    // Mode 3 shows that transparency is not tied to the value 1.
    text.DrawChar(40, 10, panelDisplaySurface, 'O', 3);
    const Image transparent = Now();
    // The top left pixel of the cell lies outside the round letter, so it tells the two modes
    // apart.
    EXPECT_EQ(opaque.at(40, 10), 241);
    EXPECT_EQ(transparent.at(40, 10), background);
    EXPECT_NE(Difference(opaque, transparent), "");
}

TEST_F(TextTest, StringsAdvanceEightPixelsAndStopAtTheFirstUnknownCharacter) {
    struct Case {
        const char* string;
        int mode;
        std::vector<int> glyphs;
    };
    // In "12-5" the 5 is a known character but must not appear, since the string ends at the dash.
    const Case cases[] = {
        {"Out", 1, {39, 45, 44}},
        {"Out", 0, {39, 45, 44}},
        {"12-5", 0, {11, 12}},
        {"Rate: 5%", 0, {42, 25, 44, 29, 51, SPACE, 15}},
        {"a b", 0, {25, SPACE, 26}},
        {"a b", 2, {25, SPACE, 26}},    // the space draws nothing but the string goes on
        {"-12", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        Paint(panelDisplaySurface, background);
        text.DrawString(16, 4, panelDisplaySurface, c.string, c.mode);
        EXPECT_EQ(Difference(Expected(16, 4, c.glyphs, c.mode), Now()), "")
            << '"' << c.string << "\" mode " << c.mode;
    }
}

TEST_F(TextTest, TextRunningOffTheSurfaceIsClippedAndANullStringDrawsNothing) {
    text.DrawString(300, 35, panelDisplaySurface, "WWWW", 0);
    // The first M starts at -20, the space covers -12 to -5 and the second M starts at -4. Only
    // that last one reaches the surface, so drawing must go on past glyphs that are wholly
    // outside.
    text.DrawString(-20, -4, panelDisplaySurface, "M M", 0);
    text.DrawString(0, 0, panelDisplaySurface, nullptr, 0);
    // Expected() composes one string only, so the second is added by hand. The null string adds
    // nothing.
    Image expected = Expected(300, 35, {47, 47, 47, 47}, 0);
    DrawFrame(expected, 37, -20, -4, false);
    DrawBlock(expected, -12, -4, -5, 4, 241);
    DrawFrame(expected, 37, -4, -4, false);
    EXPECT_EQ(Difference(expected, Now()), "");
}

TEST_F(TextTest, NumbersDrawTwoDigitsWithALeadingZeroAndNothingOutsideZeroToNinetyNine) {
    struct Case {
        int value;
        std::vector<int> digits;   // empty: nothing drawn
    };
    const Case cases[] = {
        {5, {0, 5}}, {0, {0, 0}}, {42, {4, 2}}, {99, {9, 9}},
        {100, {}},   {-1, {}},    {-100, {}},   {1000, {}},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "value " << c.value << " mode " << mode);
            std::vector<int> small, large;
            for (int d : c.digits) {
                // For 42 the small frames are 4 and 2 at x 60 and 64, the large ones 14 and 12 at
                // 60 and 68. Without digits both lists stay empty and the untouched background is
                // expected.
                small.push_back(d);
                large.push_back(10 + d);
            }
            Paint(panelDisplaySurface, background);
            text.DrawSmallNumber(60, 17, panelDisplaySurface, c.value, mode);
            EXPECT_EQ(Difference(Expected(60, 17, small, mode, 4), Now()), "") << "small";

            Paint(panelDisplaySurface, background);
            text.DrawLargeNumber(60, 17, panelDisplaySurface, c.value, mode);
            EXPECT_EQ(Difference(Expected(60, 17, large, mode, 8), Now()), "") << "large";
        }
    }
}

}  // namespace
