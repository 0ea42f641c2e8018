// The panel redraw: each dirty flag draws its own part and nothing else,
// in an order that keeps the numbers on top of the button strip; the name
// of the creature under the pointer; the selection box; and the copy into
// the pointer-free panel surface.

#include "presentation/panel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "creatures/creature_factory.h"
#include "presentation/cursor.h"
#include "tests/presentation_support.h"

using namespace presentation_test;

namespace {

// Two different fill colours make the sources distinguishable: a display pixel that keeps 3 was
// not drawn, and a panel pixel that keeps 4 was not copied over.
constexpr uint8_t displayColour = 3, panelColour = 4;

class PanelTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        Paint(panelDisplaySurface, displayColour);
        Paint(panelSurface, panelColour);
        minReleaseRate = 5;
        releaseRate = 42;
        // The stock mixes one-digit, two-digit, zero and 99 values, so the number model has to
        // show leading zeros as well as both digits. memcpy takes the eight bytes as they are,
        // which needs skillStock to hold byte-sized elements.
        const int8_t stock[8] = {1, 12, 0, 99, 7, 30, 65, 8};
        std::memcpy(skillStock, stock, sizeof(stock));
        savedCount = 17;
        clockMinutes = 4;
        clockSeconds = 9;
        selectedButton = 2;
        // These creatures take indices 0 to 2 and have both abilities, which is why hovering over
        // index 0 later gives "Athlete ". Their number, 3, is also the value expected after "Out".
        for (int i = 0; i < 3; ++i) {
            MakeCreature(STATE_WALKER, 0, 0, CREATURE_CLIMBER | CREATURE_FLOATER, 100 + 10 * i, 50);
        }
        ASSERT_EQ(creatureCount, 3);
        // Cleared last, so that a flag raised while the fixture sets up its state cannot leak into
        // the first redraw of a test.
        panelDirtyFlags = 0;
    }

    // Opaque text the way the font shows it: letters, digits, ':', spaces.
    void ModelString(Image& image, int x, int y, const std::string& s) const {
        for (char c : s) {
            if (c == ' ') {
                // A space is painted, not skipped, so padding in a name wipes what was there. At y
                // = 5 this block is given a bottom of 13, while the blank name block is given 14,
                // so eight spaces and that block are not interchangeable.
                DrawBlock(image, x, y, x + 7, y + 8, 241);
            } else if (c == ':') {
                DrawFrame(image, 51, x, y, false);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                DrawFrame(image, 10 + (c - '0'), x, y, false);
            } else {
                // Letters run from frame 25 and case is folded, so 't' and 'T' both give 25 + 19 =
                // 44. The cast to unsigned char is needed because the cctype functions are
                // undefined for negative values other than EOF.
                DrawFrame(image, 25 + (std::toupper(static_cast<unsigned char>(c)) - 'A'), x, y,
                          false);
            }
            x += 8;
        }
    }
    // Two digits from frames 10 to 19, set 8 pixels apart, with a leading zero: 9 becomes frames
    // 10 and 19. The value must lie in 0..99.
    void ModelLarge(Image& image, int x, int y, int value) const {
        DrawFrame(image, 10 + value / 10, x, y, false);
        DrawFrame(image, 10 + value % 10, x + 8, y, false);
    }
    // The small digits are frames 0 to 9, set 4 pixels apart: 42 at x = 20 is frame 4 at 20 and
    // frame 2 at 24. From 100 upwards the tens frame would run into the large digits.
    void ModelSmall(Image& image, int x, int y, int value) const {
        DrawFrame(image, value / 10, x, y, false);
        DrawFrame(image, value % 10, x + 4, y, false);
    }
    void ModelNumbers(Image& image) const {
        ModelSmall(image, 4, 17, minReleaseRate);
        ModelSmall(image, 20, 17, releaseRate);
        for (int i = 0; i < 8; ++i) ModelSmall(image, 36 + 16 * i, 17, skillStock[i]);
    }
    // Builds the strip pixel by pixel, then lays the box on it. The source row is f.top + y with
    // no 15 taken off, so display row 15 comes from row 15 of the frame and the rows above it are
    // not drawn.
    void ModelStrip(Image& image) const {
        const SpriteFrame& f = spriteFrames[71];
        for (int y = 15; y < 40; ++y)
            for (int x = 0; x < 209; ++x) image.at(x, y) = sheet.at(f.left + x, f.top + y);
        DrawFrame(image, 376, 32 + 16 * selectedButton, 15, true);
    }

    static Image Display() { return reader_test::Capture(panelDisplaySurface); }
    static Image PanelPicture() { return reader_test::Capture(panelSurface); }
};

TEST_F(PanelTest, EachFlagRedrawsOnlyItsPartAndThePanelSurfaceTakesTheResult) {
    // These bits belong to the test and name parts of the expected picture. They are not the
    // panel's flag values, and two flags may lead to the same part, as 0x01 and 0x20 do with
    // NUMBERS.
    enum Part { LABELS = 1, NUMBERS = 2, COUNTS = 4, CLOCK = 8, NAME = 16, STRIP = 32 };
    struct Case {
        uint32_t flags;
        int parts;
    };
    const Case cases[] = {
        {0x00, 0},
        {0x01, LABELS | NUMBERS},
        {0x02, LABELS | COUNTS},
        {0x04, LABELS | CLOCK},
        {0x08, LABELS | NAME},
        {0x10, LABELS | STRIP},
        {0x20, LABELS | NUMBERS},
        {0x30, LABELS | STRIP | NUMBERS},
        {0x06, LABELS | COUNTS | CLOCK},
        {0x80, LABELS},
        {0x100, 0},     // outside 1..128: no labels, but still copied and cleared
        {0xFF, LABELS | NUMBERS | COUNTS | CLOCK | NAME | STRIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        // Both surfaces are repainted for each case; otherwise parts drawn by an earlier case
        // would hide a part that the present flags fail to draw, or show one they should not.
        Paint(panelDisplaySurface, displayColour);
        Paint(panelSurface, panelColour);
        Image expected = Display();
        if (c.parts & LABELS) {
            ModelString(expected, 296, 5, ":");
            ModelString(expected, 240, 5, "Time");
            ModelString(expected, 184, 5, "In");
            ModelString(expected, 120, 5, "Out");
        }
        if (c.parts & COUNTS) {
            ModelLarge(expected, 152, 5, 3);
            ModelLarge(expected, 208, 5, 17);
        }
        if (c.parts & CLOCK) {
            ModelLarge(expected, 280, 5, 4);
            ModelLarge(expected, 304, 5, 9);
        }
        // The blank block is right only while cursor.hoverCreature names no creature. SetUp in
        // this class does not set it, so the case relies on the state the base fixture leaves.
        if (c.parts & NAME) DrawBlock(expected, 0, 5, 63, 14, 241);
        if (c.parts & STRIP) ModelStrip(expected);
        if (c.parts & NUMBERS) ModelNumbers(expected);   // stays on top of the strip

        // Taken before the update because with no flags set the panel surface must keep its old
        // picture, while with a non-zero value, even 0x100, it must equal the display.
        const Image panelBefore = PanelPicture();
        panelDirtyFlags = c.flags;
        UpdatePanel();
        EXPECT_EQ(panelDirtyFlags, 0u);
        EXPECT_EQ(Difference(expected, Display()), "");
        EXPECT_EQ(Difference(c.flags != 0 ? Display() : panelBefore, PanelPicture()), "");
    }
}

TEST_F(PanelTest, TheSelectionBoxSitsOverTheSelectedButton) {
    for (int button : {0, 2, 7, BUTTON_PAUSE, BUTTON_NUKE, BUTTON_FAST_FORWARD}) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        Paint(panelDisplaySurface, displayColour);
        selectedButton = static_cast<int8_t>(button);
        panelDirtyFlags = PANEL_SELECTION;
        UpdatePanel();
        const Image shown = Display();
        // The box's ring replaces the clean strip only over the chosen button.
        const SpriteFrame& strip = spriteFrames[71];
        const SpriteFrame& box = spriteFrames[376];
        // Checking the single pixel row 15 is enough to place the box, and the numbers start
        // lower, at row 17. Button 2 puts the box at 32 + 32 = 64, so column 70 compares with
        // column 6 of the box frame.
        for (int x = 0; x < 209; ++x) {
            const int inBox = x - (32 + 16 * button);
            // Value 241 in the box frame counts as see-through, so at such columns the strip must
            // still show, just as it must outside the box.
            const bool ringColumn = inBox >= 0 && inBox < box.right - box.left &&
                                    sheet.at(box.left + inBox, box.top) != 241;
            const uint8_t clean = sheet.at(strip.left + x, strip.top + 15);
            if (ringColumn) {
                EXPECT_EQ(shown.at(x, 15), sheet.at(box.left + inBox, box.top)) << x;
            } else {
                EXPECT_EQ(shown.at(x, 15), clean) << x;
            }
        }
    }
}

TEST(CreatureName, EveryListedStateHasItsEightCharacterName) {
    struct Case {
        int state, flags;
        const char* name;
    };
    // There are three kinds of answer: a name padded to eight characters, eight spaces, and null.
    // State 31 takes its name from the flags: 0x20 alone gives Climber, 0x10 alone Floater, both
    // Athlete, neither Walker; 0x02 changes nothing.
    const Case cases[] = {
        {25, 0, "Climber "},       {26, 0x20, "Climber "},    {27, 0, "Floater "},
        {28, 0x10, "Floater "},    {16, 0, "Blocker "},       {15, 0, "Builder "},
        {17, 0x30, "Builder "},    {18, 0, "Basher  "},       {19, 0, "Miner   "},
        {20, 0, "Digger  "},       {31, 0x30, "Athlete "},    {31, 0x32, "Athlete "},
        {31, 0x20, "Climber "},    {31, 0x10, "Floater "},    {31, 0x00, "Walker  "},
        {31, 0x02, "Walker  "},    {32, 0x30, "Faller  "},    {21, 0, "        "},
        {22, 0, "        "},       {30, 0, "        "},       {33, 0x30, "        "},
        {34, 0, "        "},       {24, 0, nullptr},          {0, 0, nullptr},
        {23, 0, nullptr},          {29, 0, nullptr},          {35, 0, nullptr},
        {-1, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = CreatureName(c.state, c.flags);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.state;
        } else {
            ASSERT_NE(name, nullptr) << c.state;
            EXPECT_STREQ(name, c.name) << c.state << "/" << c.flags;
        }
    }
}

TEST_F(PanelTest, TheNameAreaShowsTheCreatureUnderThePointerOrABlankBlock) {
    MakeCreature(STATE_WALKER, 0, 0, 0, 200, 50);
    MakeCreature(STATE_SCREAMER, 0, 0, 0, 210, 50);
    ASSERT_EQ(creatureCount, 5);
    struct Case {
        int hover;
        const char* name;   // nullptr: the block of 241; "" the area stays as it was
    };
    // Index 3 is the walker without abilities and 4 the screamer, for which nothing is drawn in
    // the name area. Index 5 equals creatureCount, the first index past the end, and is treated
    // like a negative one.
    const Case cases[] = {
        {0, "Athlete "}, {3, "Walker  "}, {-1, nullptr}, {4, ""}, {5, nullptr}, {84, nullptr},
        {-7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover);
        Paint(panelDisplaySurface, displayColour);
        Image expected = Display();
        ModelString(expected, 296, 5, ":");
        ModelString(expected, 240, 5, "Time");
        ModelString(expected, 184, 5, "In");
        ModelString(expected, 120, 5, "Out");
        if (c.name == nullptr) {
            DrawBlock(expected, 0, 5, 63, 14, 241);
        } else {
            // For "" the loop in ModelString runs zero times, so the expected area keeps the
            // display colour.
            ModelString(expected, 0, 5, c.name);
        }
        cursor.hoverCreature = c.hover;
        panelDirtyFlags = PANEL_NAME;
        UpdatePanel();
        EXPECT_EQ(Difference(expected, Display()), "");
    }
}

}  // namespace
