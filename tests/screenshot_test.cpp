// Screenshots: names that never overwrite, the 24-bit picture of the screen
// through the working palette, one file per press of C and E.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/main_flow.h"
#include "shell/screenshot.h"
#include "tests/play_support.h"

namespace {

namespace hl = plat::headless;

// Takes screenshots of a loaded level and checks the files by name, size and content. File names
// are made of category, level and a running number, so the tests look for exact names in the
// working directory. The pixel test compares the file with the captured screen looked up in the
// working palette. For the key test an input hook lets the keys go after a set number of reads,
// and the fixture removes that hook again.
std::vector<uint8_t> ReadAll(const char* name) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return bytes;
    // An int, so that a byte of 255 is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// Lets every key go after a number of keyboard reads, as a player would.
struct Release {
    int readsLeft;
};
void ReleaseLater(void* context) {
    auto* r = static_cast<Release*>(context);
    // Fires once, when the count steps from 1 to 0; the first test keeps it from going below 0 on
    // later reads.
    if (r->readsLeft > 0 && --r->readsLeft == 0) hl::ReleaseAllKeys();
}

class ScreenshotTest : public play_test::PlayTest {
protected:
    void TearDown() override {
        // The hook's context is a local variable of the test body, which is gone by now, so the
        // hook must go before the base class tears down.
        hl::SetInputHook(nullptr, nullptr);
        PlayTest::TearDown();
    }
};

TEST_F(ScreenshotTest, NamesCountOnFromTheFirstFreeNumber) {
    currentCategory = 1;
    currentLevel = 3;
    for (int i = 0; i < 3; ++i) TakeScreenshot();
    for (const char* name : {"ss1-3-0.raw", "ss1-3-1.raw", "ss1-3-2.raw"}) {
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("ss1-3-3.raw"));
    // Number 0 is free again while 1 and 2 are taken, so the next file fills the gap instead of
    // becoming number 3.
    std::filesystem::remove("ss1-3-0.raw");
    TakeScreenshot();
    EXPECT_TRUE(std::filesystem::exists("ss1-3-0.raw"));
    EXPECT_FALSE(std::filesystem::exists("ss1-3-3.raw"));
}

TEST_F(ScreenshotTest, HoldsTheScreenThroughTheWorkingPalette) {
    PresentFrame();
    // A rotated colour is stored as it is at that moment.
    workingPalette[243] = {1, 2, 3, 0};
    plat::PaletteSetEntries(paletteObject, 0, 0, 256, workingPalette);
    PresentFrame();
    TakeScreenshot();
    const std::vector<uint8_t> bytes = ReadAll("ss0-1-0.raw");
    // 320 x 200 pixels of 3 bytes each, with no header.
    ASSERT_EQ(bytes.size(), 192000u);
    const hl::Frame screen = hl::CaptureScreen();
    ASSERT_GE(screen.width, 320);
    ASSERT_GE(screen.height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The captured screen may be wider than 320, so its rows are stepped by its own width,
            // while the file's rows are 320 pixels long.
            const plat::PaletteEntry& e = workingPalette[screen.pixels[y * screen.width + x]];
            const uint8_t* p = &bytes[(y * 320 + x) * 3];
            // Counts a wrong pixel once, so a bad picture gives one failure instead of up to
            // 64000.
            wrong += p[0] != e.red || p[1] != e.green || p[2] != e.blue;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ScreenshotTest, HoldingCAndEMakesOneFile) {
    // Both keys stay down until the 40th keyboard read, so one long press spans many reads and
    // must still leave a single file.
    Release release{40};
    hl::SetInputHook(ReleaseLater, &release);
    hl::SetKey(plat::DIK_C, true);
    hl::SetKey(plat::DIK_E, true);
    StartLevel();
    PlayFrame();
    PlayFrame();
    EXPECT_TRUE(std::filesystem::exists("ss0-1-0.raw"));
    EXPECT_FALSE(std::filesystem::exists("ss0-1-1.raw"));
}

}  // namespace
