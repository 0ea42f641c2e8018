// Helpers for the shell tests: a fixture that gives every test (and every
// table case that asks for it) a fresh machine and an empty working
// directory, the game's start-up files, and checks on released objects.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"
#include "shell/palette.h"
#include "shell/sprites.h"
#include "shell/startup.h"
#include "shell/window_input.h"
#include "tests/effect_file.h"

namespace shell_test {

inline void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

// The colour that column 0 of picture k of the test archive puts into the
// picture's first row.
inline int ArchiveMarkColour(int picture) { return 42 + picture; }

// Palette level of entry i in the test archive (6-bit levels).
inline int ArchiveLevel(int i) { return i % 64; }

// A valid image archive with three pictures. Column 0 of each picture is a
// run of one pixel of ArchiveMarkColour(k) at its first row; every other
// column skips all 200 rows and writes nothing.
inline std::string TestArchive() {
    std::string a = "<DP3><PAL>";
    for (int i = 0; i < 256; ++i) {
        a += static_cast<char>(ArchiveLevel(i));
        a += static_cast<char>(ArchiveLevel(i + 1));
        a += static_cast<char>(ArchiveLevel(i + 2));
    }
    a += "<CLU>" + std::string(4096, '\0');
    a += "<GRA>" + std::string(156, '\0');
    a += "<ANI>" + std::string(5, '\0') + std::string(1, '\0') + std::string(1, '\0');
    for (int picture = 0; picture < 3; ++picture) {
        a += std::string{0, 1, static_cast<char>(ArchiveMarkColour(picture)), '\xff'};
        for (int column = 1; column < 320; ++column) {
            a += std::string{static_cast<char>(200), 0, 1};
        }
    }
    return a;
}

// The files start-up reads after the display: the sprite sheet's archive,
// a sprite list that holds only its end code and 24 tiny sound effects.
inline void WriteGameFiles() {
    WriteFile("wset1.d3a", TestArchive());
    WriteFile("sprites.fil", "t a 9997");
    WriteFile("effect.bin", effect_test::TestEffectFile());
    // No music data: a track copies out as zeros and the headless
    // sequencer opens it all the same.
    WriteFile("Music.bin", "");
}

// "" when no device object, surface, clipper, palette or window is alive,
// else which ones are.
inline std::string LiveObjectReport() {
    static const char* const kinds[] = {"Device",      "Surface",     "Clipper",
                                        "Palette",     "InputSystem", "InputDevice",
                                        "EventHandle", "Window"};
    std::string report;
    for (const char* kind : kinds) {
        int n = plat::headless::LiveObjects(kind);
        if (n != 0) {
            report += std::string(kind) + "=" + std::to_string(n) + " ";
        }
    }
    return report;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        Fresh();
    }

    void TearDown() override {
        plat::headless::SetInputHook(nullptr, nullptr);
        std::filesystem::current_path(home_);
        RemoveScratch();
    }

    // A fresh machine, fresh program state and an empty working directory.
    void Fresh() {
        plat::headless::Reset();
        ResetFatalErrorState();
        ResetDisplayState();
        ResetPaletteState();
        ResetInputState();
        ResetCursor();
        ResetFlowState();
        ResetSprites();
        std::filesystem::current_path(home_);
        RemoveScratch();
        char pattern[] = "/tmp/trudgel-shell-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        scratch_ = made;
        std::filesystem::current_path(scratch_);
    }

    // Full start-up with the given "force.log" content (none when empty).
    // Returns StartUp's result, or -1 when the program ended instead.
    int Start(const std::string& force = "", bool pointerMouse = false) {
        if (!force.empty()) {
            WriteFile("force.log", force);
        }
        if (pointerMouse) {
            WriteFile("mouse.log", "Windows Mouse");
        }
        WriteGameFiles();
        try {
            return StartUp();
        } catch (const ProgramEnd&) {
            return -1;
        }
    }

private:
    void RemoveScratch() {
        if (!scratch_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_, ignored);
            scratch_.clear();
        }
    }

    std::filesystem::path home_, scratch_;
};

// A key press the player lets go of after the frame's own keyboard read,
// so that the frame's wait for the release ends.
struct KeyPress {
    int hookCalls = 0;
};

inline void ReleaseAfterTheFirstRead(void* context) {
    auto* press = static_cast<KeyPress*>(context);
    if (++press->hookCalls > 1) {
        plat::headless::ReleaseAllKeys();
    }
}

inline void PressForOneRead(int dik, KeyPress& press) {
    press.hookCalls = 0;
    plat::headless::SetKey(dik, true);
    plat::headless::SetInputHook(ReleaseAfterTheFirstRead, &press);
}

}  // namespace shell_test
