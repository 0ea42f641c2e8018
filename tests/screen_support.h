// Helpers for the tests of the full-screen pictures (preview, results, end):
// the real game data with the pointer mouse, a small level loaded, scripted
// input timed by the shown-frame count, and the pictures a screen should
// show, drawn with the game's own text object.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "presentation/text.h"
#include "shell/d3a.h"
#include "tests/display_fixture.h"
#include "tests/play_support.h"

namespace screen_test {

using reader_test::Image;

// A fresh start-up with the built data and the pointer mouse (mouse input
// mode 2), and the flat box of play_test loaded as HomeMade level 1.
class ScreenTest : public play_test::PlayTest {
protected:
    void SetUp() override {
        shell_test::ShellTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        shell_test::WriteFile("mouse.log", "");
        play_test::ResetPlayState();
        ASSERT_EQ(StartUp(), 1);
        ASSERT_EQ(cursor.mouseMode, 2);
        Load(play_test::FlatLevel());
        plat::headless::PointerMove(160, 100);
    }
};

// ---- scripted input ----------------------------------------------------------------

enum class Act { KeyDown, KeyUp, LeftDown, LeftUp, RightDown, RightUp };

// At `frame` shown frames after the screen was entered, do `act` (`dik` for
// the keys).
struct Step {
    long frame;
    Act act;
    int dik = 0;
};

// Thrown from the hook when a screen keeps waiting far beyond its script.
struct ScriptOverrun {};

struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    long base = 0;
    // Shown frames after entry at the screen's last input read.
    long lastRead = -1;
    // Runs at every input read, before the script's steps.
    std::function<void()> onRead;
};

inline void RunScript(void* context) {
    auto* script = static_cast<Script*>(context);
    const long now = shownFrames - script->base;
    script->lastRead = now;
    if (script->onRead) {
        script->onRead();
    }
    while (script->next < script->steps.size() && script->steps[script->next].frame <= now) {
        const Step& step = script->steps[script->next++];
        switch (step.act) {
        case Act::KeyDown:
            plat::headless::SetKey(step.dik, true);
            break;
        case Act::KeyUp:
            plat::headless::SetKey(step.dik, false);
            break;
        case Act::LeftDown:
        case Act::LeftUp:
            plat::headless::PointerButton(0, step.act == Act::LeftDown);
            break;
        case Act::RightDown:
        case Act::RightUp:
            plat::headless::PointerButton(1, step.act == Act::RightDown);
            break;
        }
    }
    if (now > 100000) {
        throw ScriptOverrun{};
    }
}

// Runs the screen with the script feeding its input, then lets go of every
// key and button. Returns the shown frames after entry at the last input
// read, or -1 when the screen outlived the script.
inline long Drive(const std::vector<Step>& steps, const std::function<void()>& screen,
                  std::function<void()> onRead = {}) {
    Script script{steps, 0, shownFrames, -1, std::move(onRead)};
    plat::headless::SetInputHook(RunScript, &script);
    bool overrun = false;
    try {
        screen();
    } catch (const ScriptOverrun&) {
        overrun = true;
    }
    plat::headless::SetInputHook(nullptr, nullptr);
    plat::headless::ReleaseAllKeys();
    plat::headless::PointerButton(0, false);
    plat::headless::PointerButton(1, false);
    ReadMouse();
    ReadKeyboard();
    return overrun ? -1 : script.lastRead;
}

// ---- pictures ---------------------------------------------------------------------

// Picture `number` (1 or 2) of "wscreens.d3a", drawn onto the screen image
// surface, which is left holding it.
inline Image ScreenPicture(int number) {
    std::FILE* archive = std::fopen("wscreens.d3a", "rb");
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) {
        return {};
    }
    OpenD3a(archive, 0);
    for (int i = 0; i < number; ++i) {
        ReadD3aPicture(archive, screenImageSurface, 0, 0);
    }
    std::fclose(archive);
    return reader_test::Capture(screenImageSurface);
}

struct Line {
    int y;
    std::string text;
};

// The first picture with the lines drawn over it at x 0, transparent.
inline Image PictureWithLines(const std::vector<Line>& lines) {
    ScreenPicture(1);
    for (const Line& line : lines) {
        text.DrawString(0, line.y, screenImageSurface, line.text.c_str(), 1);
    }
    return reader_test::Capture(screenImageSurface);
}

// The first row in which the two images differ, -1 when they agree (inside
// the given columns and rows, right and bottom exclusive, when the `skip`
// rectangle is left out).
inline int FirstDifferentRow(const Image& a, const Image& b,
                             plat::Rect skip = {0, 0, 0, 0}) {
    if (a.width != b.width || a.height != b.height) {
        return 0;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool skipped = x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom;
            if (!skipped && a.at(x, y) != b.at(x, y)) {
                return y;
            }
        }
    }
    return -1;
}

}  // namespace screen_test
