// The level preview: its picture (texts, the framed map) and the choice the
// keys and mouse buttons make.

#include <gtest/gtest.h>

#include <cstring>

#include "levels/level_preview.h"
#include "tests/screen_support.h"

using namespace screen_test;
namespace hl = plat::headless;

namespace {

using LevelPreviewTest = ScreenTest;

constexpr long letGo = 5000;   // a button held this long is never let go in time

// Leaves the preview at once with Return once it has been entered.
const std::vector<Step> quickReturn = {{0, Act::KeyDown, plat::DIK_RETURN},
                                       {100, Act::KeyUp, plat::DIK_RETURN}};

TEST_F(LevelPreviewTest, ShowsTheLevelsFiguresAndItsMapInAOnePixelFrame) {
    currentLevel = 7;
    std::strcpy(levelTitle, "Flat Box");
    totalToRelease = 40;
    numberToSave = 25;
    clockMinutes = 10;
    clockSeconds = 5;
    releaseRate = 63;
    // A map picture that never uses the frame's colour.
    for (int y = 17; y < 37; ++y) {
        // The map picture is 96 x 20 pixels, columns 216 to 311 and rows 17 to 36 of the panel.
        // Values run from 20 to 26, and each pixel differs from its direct neighbours, so a copy
        // that is off by one shows up.
        for (int x = 216; x < 312; ++x) {
            reader_test::Put(panelSurface, x, y, static_cast<uint8_t>(20 + (x + 2 * y) % 7));
        }
    }
    // Captured before the preview runs, so the comparison uses the source as it was set up.
    const Image panel = reader_test::Capture(panelSurface);

    int choice = -1;
    // Drive gives the time of the last input read. Return goes up at 100, so a smaller value would
    // mean the preview left without waiting for it.
    ASSERT_GE(Drive(quickReturn, [&] { choice = PreviewLevel(); }), 100);
    EXPECT_EQ(choice, 1);
    const Image shown = reader_test::Capture(screenImageSurface);

    // The lines are built from the figures set above. Five seconds must show as 05 in the time
    // limit.
    const Image expected = PictureWithLines({{55, "HomeMade Level 7"},
                                             {70, "Flat Box"},
                                             {90, "Num Trudgels: 40"},
                                             {105, "Truds to Save: 25"},
                                             {120, "Time Limit: 10:05"},
                                             {135, "Release Rate: 63"},
                                             {170, "Left Button to Continue"},
                                             {185, "Right Button to Exit"}});
    // Makes sure the texts do change the picture, as otherwise the next comparison could pass with
    // no text drawn.
    ASSERT_NE(FirstDifferentRow(expected, ScreenPicture(1)), -1);
    // Leaves out the framed map, columns 111 to 208 and rows 19 to 40, which is checked pixel by
    // pixel below. A result of -1 means that no row differs.
    EXPECT_EQ(FirstDifferentRow(shown, expected, {111, 19, 209, 41}), -1);

    // Colour 10 on the frame's rows and columns, the map copied inside.
    for (int y = 19; y <= 40; ++y) {
        for (int x = 111; x <= 208; ++x) {
            const bool onFrame = x == 111 || x == 208 || y == 19 || y == 40;
            // The frame's inner corner (112, 20) comes from panel pixel (216, 17), hence 104 to
            // the right and 3 up.
            const int want = onFrame ? 10 : panel.at(x + 104, y - 3);
            ASSERT_EQ(shown.at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(LevelPreviewTest, KeepsThePaletteOfTheLevelsSet) {
    // Set 3 brings a palette of its own, not the archive's.
    std::string source = play_test::FlatLevel();
    // Both replacements keep the length of the text. If the level source no longer held the
    // phrase, find would give npos and replace would throw, so the test cannot quietly run on set
    // 1.
    source.replace(source.find("set     1"), 9, "set     3");
    source.replace(source.find("texture earth"), 13, "texture sand");
    Load(source);
    plat::PaletteEntry before[256];
    std::memcpy(before, targetPalette, sizeof(before));
    Drive(quickReturn, [] { PreviewLevel(); });
    EXPECT_EQ(std::memcmp(before, targetPalette, sizeof(before)), 0);

    // The archive's own palette is another one.
    std::FILE* archive = std::fopen("wscreens.d3a", "rb");
    ASSERT_NE(archive, nullptr);
    // Opening the archive picture loads its palette into targetPalette. The difference below shows
    // that the first comparison would have caught the preview keeping that palette.
    OpenD3a(archive, 1);
    std::fclose(archive);
    EXPECT_NE(std::memcmp(before, targetPalette, sizeof(before)), 0);
}

TEST_F(LevelPreviewTest, KeysAndButtonsChoosePlayOrBack) {
    using plat::DIK_ESCAPE, plat::DIK_RETURN, plat::DIK_NUMPADENTER;
    struct Case {
        const char* name;
        std::vector<Step> script;
        int choice;
        long earliest, latest;   // the last input read lies in this range
    };
    // Keys and the right button act once they are let go, the left button as soon as it is
    // pressed. Where two inputs arrive together the buttons win over the keys, but the preview
    // still waits for the held key: left with Escape gives 1, and not before 150.
    const Case cases[] = {
        {"Escape waits for every key",
         {{1, Act::KeyDown, DIK_ESCAPE}, {1, Act::KeyDown, plat::DIK_A},
          {100, Act::KeyUp, DIK_ESCAPE}, {200, Act::KeyUp, plat::DIK_A}},
         0, 200, 210},
        {"Return waits for the release",
         {{1, Act::KeyDown, DIK_RETURN}, {200, Act::KeyUp, DIK_RETURN}}, 1, 200, 210},
        {"keypad Enter waits for the release",
         {{1, Act::KeyDown, DIK_NUMPADENTER}, {200, Act::KeyUp, DIK_NUMPADENTER}}, 1, 200, 210},
        {"left plays at once",
         {{100, Act::LeftDown}, {letGo, Act::LeftUp}}, 1, 100, 110},
        {"right waits for its release",
         {{100, Act::RightDown}, {200, Act::RightUp}}, 0, 200, 210},
        {"both buttons: left wins once the right is up",
         {{100, Act::RightDown}, {100, Act::LeftDown}, {200, Act::RightUp}, {letGo, Act::LeftUp}},
         1, 200, 210},
        {"left beats Escape in the same pass",
         {{100, Act::LeftDown}, {100, Act::KeyDown, DIK_ESCAPE}, {150, Act::KeyUp, DIK_ESCAPE},
          {letGo, Act::LeftUp}},
         1, 150, 160},
        {"right beats Return in the same pass",
         {{100, Act::RightDown}, {100, Act::KeyDown, DIK_RETURN}, {150, Act::KeyUp, DIK_RETURN},
          {200, Act::RightUp}},
         0, 200, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int choice = -1;
        const long lastRead = Drive(c.script, [&] { choice = PreviewLevel(); });
        EXPECT_EQ(choice, c.choice);
        // The lower bound catches leaving too early, the upper one waiting for something else. In
        // the rows that hold the left button until 5000, staying below the upper bound proves that
        // its release is not awaited.
        EXPECT_GE(lastRead, c.earliest);
        EXPECT_LE(lastRead, c.latest);
    }
}

TEST_F(LevelPreviewTest, AMissingScreensArchiveIsFatal) {
    std::filesystem::remove("wscreens.d3a");
    // A fatal error reaches the test as a ProgramEnd exception, and the message is then found in
    // error.log.
    EXPECT_THROW(PreviewLevel(), ProgramEnd);
    EXPECT_EQ(shell_test::ReadFile("error.log"), "unable to open file");
}

}  // namespace
