// Helpers for the play tests: the real start-up on the headless back end
// with the built game data, a small compiled level loaded with LoadLevel,
// creatures placed by the factory and the pointer moved by mouse records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/tools/lib/level_compiler.h"
#include "creatures/creature_factory.h"
#include "creatures/play_tick.h"
#include "creatures/release_controller.h"
#include "creatures/trud_class.h"
#include "levels/level_loader.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "presentation/music.h"
#include "tests/shell_support.h"

namespace play_test {

// A closed box with a flat floor: the floor's top row is 100, walls at
// x 0..9 and 950..959; one hatch dropping at (120, 28); 1:00 on the clock.
inline std::string FlatLevel(const std::string& extra = "") {
    return "title   Flat Box\n"
           "set     1\n"
           "time    1:00\n"
           "release 3\n"
           "save    1\n"
           "rate    50\n"
           "skills  climber 2 floater 2 exploder 3 digger 2\n"
           "view    0\n"
           "entrance 100 20 1\n"
           "exit 800 66\n"
           "texture earth\n"
           "rect 0 100 959 159\n"
           "rect 0 0 9 159\n"
           "rect 950 0 959 159\n" +
           extra;
}

// Every table and the play state back to a fresh level's start.
inline void ResetPlayState() {
    EmptyLevelTables();
    ResetLevelState();
    ResetCreatureGlobals();
    ResetReleaseAndFrames();
    ResetPlayTick();
    ResetMusicState();
}

class PlayTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(TRUDGEL_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ResetPlayState();
        ASSERT_EQ(StartUp(), 1);
        Load(FlatLevel());
    }

    void TearDown() override {
        ResetPlayState();
        ShutDown();
        ShellTest::TearDown();
    }

    // Compiles the source into "HomeMade.1" and builds it as the current
    // level.
    static void Load(const std::string& source) {
        content::WriteBinaryFile(
            "HomeMade.1",
            content::CompileHomeMade(content::ParseLevelSource(source, "play.lvl"), 1));
        currentCategory = 0;
        currentLevel = 1;
        ASSERT_EQ(LoadLevel(), 1);
    }

    // A creature made by the factory; returns its table index.
    static int Put(int state, int x, int y, int flags = CREATURE_FACES_RIGHT, int fuse = 0) {
        MakeCreature(state, 0, fuse, flags, x, y);
        return creatureCount - 1;
    }

    // Puts the pointer on a field position (the view stays where it is).
    static void PointAtField(int fieldX, int fieldY) {
        cursor.x = fieldX - scrollX;
        cursor.y = fieldY;
        cursor.UpdateFieldPosition();
    }
};

}  // namespace play_test
