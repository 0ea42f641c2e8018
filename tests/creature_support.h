// A small hand-made field for the creature tests: headless terrain, field,
// minimap and sprite sheet surfaces, clean creature and level state, and an
// act loop that removes creatures at the removal marker as the tick does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "creatures/creature_factory.h"
#include "creatures/random_numbers.h"
#include "creatures/release_controller.h"
#include "creatures/trud_class.h"
#include "levels/level_objects.h"
#include "levels/level_state.h"
#include "levels/level_tables.h"
#include "platform/headless/headless.h"
#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"
#include "shell/sprites.h"
#include "tests/display_fixture.h"

namespace creature_test {

constexpr uint8_t EMPTY = 6;
constexpr uint8_t ROCK = 100;

class CreatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        char pattern[] = "/tmp/trudgel-creatures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        std::filesystem::current_path(scratch_);

        EmptyLevelTables();
        display_.Open();
        ResetFatalErrorState();
        ResetLevelState();
        ResetCreatureGlobals();
        ResetReleaseAndFrames();
        ResetCursor();
        ResetSprites();
        ResetRandomNumbers();
        soundEnabled = 1;

        terrainSurface = display_.MakeSurface(960, 160);
        fieldSurface = display_.MakeSurface(960, 160);
        minimapSurface = display_.MakeSurface(102, 22);
        spriteSheet = display_.MakeSurface(320, 600);
        display_.AttachClipper(terrainSurface, 960, 160);
        display_.AttachClipper(fieldSurface, 960, 160);
        plat::SurfaceSetColorKey(spriteSheet, plat::DDCKEY_SRCBLT, 241, 241);
        reader_test::Fill(terrainSurface, 960, 160, EMPTY);
        reader_test::Fill(fieldSurface, 960, 160, EMPTY);
        reader_test::Fill(minimapSurface, 102, 22, EMPTY);
        reader_test::Fill(spriteSheet, 320, 600, 241);
        plat::headless::ClearPlayedEffects();
    }

    void TearDown() override {
        EmptyLevelTables();
        display_.Close();
        ResetFatalErrorState();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(scratch_);
    }

    // Fills [x1, x2) x [y1, y2) of both the terrain and the field surface.
    void Paint(int x1, int y1, int x2, int y2, uint8_t colour = ROCK) {
        for (plat::Surface* s : {terrainSurface, fieldSurface}) {
            plat::SurfaceDesc desc{};
            desc.size = 108;
            ASSERT_EQ(plat::SurfaceLock(s, &desc, plat::DDLOCK_WAIT), plat::DD_OK);
            for (int y = y1; y < y2; ++y) {
                for (int x = x1; x < x2; ++x) {
                    desc.pixels[static_cast<size_t>(y) * desc.pitch + x] = colour;
                }
            }
            plat::SurfaceUnlock(s);
        }
    }

    void AddArea(int type, int left, int top, int right, int bottom, int objectIndex = -1) {
        areaTable[areaCount++] = MakeTriggerArea(type, objectIndex, left, top, right, bottom);
    }

    // A trap object and its area; returns the object.
    ObjClass* AddTrap(int left, int top, int right, int bottom, int type = 10) {
        ObjClass* trap = new ObjClass(type, left, top, 0, 0, 0);
        objectTable[objectCount] = trap;
        AddArea(type, left, top, right, bottom, objectCount);
        ++objectCount;
        return trap;
    }

    // A creature from the factory with a new serial; nullptr when none was made.
    TrudClass* Spawn(int state, int flags, int x, int y, int fuse = 0) {
        const int before = creatureCount;
        MakeCreature(state, 0, fuse, flags, x, y);
        return creatureCount > before ? creatureTable[creatureCount - 1] : nullptr;
    }

    // The creature side of n play ticks: the field locked, every creature
    // acts from the last to the first and is removed at the marker; then
    // the frame counters advance.
    void Ticks(int n) {
        for (int t = 0; t < n; ++t) {
            LockField();
            for (int i = creatureCount - 1; i >= 0; --i) {
                removalMarker = i;
                creatureTable[i]->Act();
                if (removalMarker == -1) {
                    RemoveCreature(i);
                }
            }
            UnlockField();
            frameCounters.Advance();
        }
    }

    // Ticks until the frame counter is a multiple of 4 on the next act
    // (Walkers move on it).
    void ToMovingTick() {
        while (frameCounters.animCounter % 4 != 0) {
            Ticks(1);
        }
    }

    void LockField() { ASSERT_EQ(plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT), plat::DD_OK); }
    void UnlockField() { plat::SurfaceUnlock(fieldSurface); }

    // Removes every creature, keeping the areas and objects.
    void ClearCreatures() {
        while (creatureCount > 0) {
            RemoveCreature(0);
        }
    }

    TrudClass* Only() { return creatureCount == 1 ? creatureTable[0] : nullptr; }

    std::vector<int> Effects() { return plat::headless::PlayedEffects(); }

    reader_test::TestDisplay display_;
    std::filesystem::path home_, scratch_;
};

}  // namespace creature_test
