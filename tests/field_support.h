// Helpers for the playing-field tests: a started game on the headless back
// end in an empty working directory that holds the real graphics, small
// home-made levels compiled into it, and pixel reads of the surfaces.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/tools/lib/level_compiler.h"
#include "creatures/release_controller.h"
#include "levels/level_loader.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/headless/headless.h"
#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"
#include "shell/palette.h"
#include "shell/sprites.h"
#include "shell/startup.h"
#include "shell/window_input.h"

namespace field_test {

// A level with the given title and nothing in it: set 1, 5:00, 10 to
// release, 5 to save, rate 50.
inline content::LevelDesign EmptyLevel(const std::string& title = "Test Level") {
    content::LevelDesign design;
    design.file = "test.lvl";
    design.title = title;
    design.setNumber = 1;
    design.minutes = 5;
    design.release = 10;
    design.save = 5;
    design.rate = 50;
    return design;
}

// Both corners are part of the rectangle: left 10 and right 12 fill three columns, and equal
// corners fill one pixel. When right is less than left, or bottom less than top, nothing is
// written. The caller keeps the coordinates inside the field, since an x of levelFieldWidth would
// land in column 0 of the next row.
inline void SetTerrain(content::LevelDesign& design, int left, int top, int right, int bottom,
                       uint8_t colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            design.terrain[static_cast<size_t>(y) * levelFieldWidth + x] = colour;
        }
    }
}

// Captures the whole surface for one pixel, so a test that reads many pixels is better off
// capturing once and indexing the frame itself. The point must lie inside the surface.
inline uint8_t PixelOf(plat::Surface* surface, int x, int y) {
    const plat::headless::Frame frame = plat::headless::CaptureSurface(surface);
    return frame.pixels[static_cast<size_t>(y) * frame.width + x];
}

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the first step that can fail, because googletest runs TearDown even after a
        // fatal failure in SetUp, and TearDown goes back to this path.
        home_ = std::filesystem::current_path();
        // The game keeps its state in globals, which outlive the fixture object. Without these
        // resets a test would start with whatever the previous test in the same process left
        // behind.
        plat::headless::Reset();
        ResetFatalErrorState();
        ResetDisplayState();
        ResetPaletteState();
        ResetInputState();
        ResetCursor();
        ResetFlowState();
        ResetSprites();
        ResetLevelState();
        ResetReleaseAndFrames();
        entranceSoundFlag = 0;

        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/trudgel-field-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        scratch_ = made;
        // The iterator does not descend and copy_file refuses a directory, so the data directory
        // has to be flat.
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), scratch_ / entry.path().filename());
        }
        std::filesystem::current_path(scratch_);
        try {
            ASSERT_EQ(StartUp(), 1);
        } catch (const ProgramEnd&) {
            FAIL() << "start-up ended the program: " << ReadText("error.log");
        }
    }

    void TearDown() override {
        EmptyLevelTables();
        std::filesystem::current_path(home_);
        // With an error_code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    static std::string ReadText(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteRecord(int slot, const content::Bytes& record) {
        content::WriteBinaryFile("HomeMade." + std::to_string(slot), record);
    }

    static content::Bytes Record(const content::LevelDesign& design, int slot = 1) {
        return content::EncodeLevelRecord(design, CATEGORY_HOMEMADE, slot);
    }

    // Loads home-made level `slot`: LoadLevel's result, or -1 when it ended
    // in a fatal error (its message is then in fatalMessage).
    int Load(int slot = 1) {
        currentCategory = CATEGORY_HOMEMADE;
        currentLevel = static_cast<int8_t>(slot);
        fatalMessage.clear();
        // An old log is removed first, so the text read after a failure belongs to this load.
        std::remove("error.log");
        try {
            return LoadLevel();
        } catch (const ProgramEnd&) {
            fatalMessage = ReadText("error.log");
            return -1;
        }
    }

    // The slot goes into the record, the file name and the load alike, so the three cannot
    // disagree.
    int LoadDesign(const content::LevelDesign& design, int slot = 1) {
        WriteRecord(slot, Record(design, slot));
        return Load(slot);
    }

    std::string fatalMessage;

private:
    std::filesystem::path home_, scratch_;
};

}  // namespace field_test
