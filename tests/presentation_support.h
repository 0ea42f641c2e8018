// Helpers for the presentation tests: a real start-up on the headless back
// end with the game data of this build, and a model of sprite drawing to
// build the pictures the surfaces should show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "creatures/trud_class.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "tests/display_fixture.h"
#include "tests/shell_support.h"

namespace presentation_test {

using reader_test::Image;

// Copies the built data files into the scratch directory and starts the
// game, so the sprite sheet and the frame table are the real ones.
class PresentationTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ResetLevelState();
        EmptyLevelTables();
        ResetCreatureGlobals();
        ASSERT_EQ(StartUp(), 1);
        sheet = reader_test::Capture(spriteSheet);
    }

    void TearDown() override {
        EmptyLevelTables();
        ResetLevelState();
        ResetCreatureGlobals();
        ShutDown();
        ShellTest::TearDown();
    }

    // Fills a whole surface with one colour.
    static void Paint(plat::Surface* surface, uint8_t colour) {
        const Image image = reader_test::Capture(surface);
        reader_test::Fill(surface, image.width, image.height, colour);
    }

    // What BlitSprite puts on `image`: the frame placed with its hot spot
    // at (x, y) (mirrored about the hot spot column when asked), the
    // sheet's key colour left out when keyed, clipped to the image.
    void DrawFrame(Image& image, int frame, int x, int y, bool keyed, bool mirror = false) const {
        const SpriteFrame& f = spriteFrames[frame];
        const int w = f.right - f.left, h = f.bottom - f.top;
        const int left = mirror ? x + f.hotX + 1 - w : x - f.hotX;
        const int top = y - f.hotY;
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const int px = left + col, py = top + row;
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                const int sx = mirror ? f.right - 1 - col : f.left + col;
                const uint8_t v = sheet.at(sx, f.top + row);
                if (keyed && v == 241) continue;
                image.at(px, py) = v;
            }
        }
    }

    // An inclusive block of one colour, clipped to the image.
    static void DrawBlock(Image& image, int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = std::max(y1, 0); y <= std::min(y2, image.height - 1); ++y)
            for (int x = std::max(x1, 0); x <= std::min(x2, image.width - 1); ++x)
                image.at(x, y) = colour;
    }

    Image sheet;
};

// "" when the two pictures are equal, else how many pixels differ and the
// first of them.
inline std::string Difference(const Image& expected, const Image& actual) {
    if (expected.width != actual.width || expected.height != actual.height) {
        return "sizes differ";
    }
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (expected.at(x, y) != actual.at(x, y)) {
                if (count++ == 0) {
                    first << " first at (" << x << ", " << y << "): expected "
                          << int(expected.at(x, y)) << ", got " << int(actual.at(x, y));
                }
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first.str();
}

}  // namespace presentation_test
