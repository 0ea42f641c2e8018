// The last behaviours of a creature: Screamer, Exploder, Splatter, Drowner,
// Flamer and Finisher. A small hand-made sprite sheet gives every frame a
// known size, and the crater shape a known pattern with one transparent
// pixel, so crater and particle pictures can be checked pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creatures/drowner_class.h"
#include "creatures/exploder_class.h"
#include "creatures/finisher_class.h"
#include "creatures/flamer_class.h"
#include "creatures/random_numbers.h"
#include "creatures/screamer_class.h"
#include "creatures/splatter_class.h"
#include "creatures/trud_class.h"
#include "levels/level_objects.h"
#include "levels/level_tables.h"
#include "shell/display.h"
#include "shell/sprites.h"
#include "tests/display_fixture.h"

namespace {

using reader_test::Capture;
using reader_test::Fill;
using reader_test::Image;
using reader_test::Put;

constexpr int W = 960;
constexpr int H = 160;
constexpr int groundTop = 100;     // rows above are empty in the default field
constexpr uint8_t empty = 6;
constexpr uint8_t creatureColour = 100;
constexpr uint8_t minimapColour = 249;

// Crater shape: 7 x 5, hot spot (3, 2), empty colour except its top-left
// pixel, which is transparent.
constexpr int craterW = 7, craterH = 5, craterHotX = 3, craterHotY = 2;

// A terrain colour that differs from every neighbour and from the empty,
// transparent and particle colours.
uint8_t PatternColour(int x, int y) { return static_cast<uint8_t>(20 + (x + 3 * y) % 50); }

class EndingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_.Open();
        ResetCreatureGlobals();
        ResetSprites();
        terrainSurface = display_.MakeSurface(W, H);
        fieldSurface = display_.MakeSurface(W, H);
        minimapSurface = display_.MakeSurface(102, 22);
        spriteSheet = display_.MakeSurface(320, 600);
        ASSERT_NE(terrainSurface, nullptr);
        ASSERT_NE(fieldSurface, nullptr);
        ASSERT_NE(minimapSurface, nullptr);
        ASSERT_NE(spriteSheet, nullptr);
        display_.AttachClipper(terrainSurface, W, H);
        display_.AttachClipper(fieldSurface, W, H);
        plat::SurfaceSetColorKey(terrainSurface, plat::DDCKEY_SRCBLT, empty, empty);
        plat::SurfaceSetColorKey(fieldSurface, plat::DDCKEY_SRCBLT, empty, empty);
        plat::SurfaceSetColorKey(spriteSheet, plat::DDCKEY_SRCBLT, 241, 241);

        // Every frame a 3 x 4 creature block at the sheet's corner, hot (1, 3).
        Fill(spriteSheet, 320, 600, 241);
        FillSheet(0, 0, 3, 4, creatureColour);
        for (SpriteFrame& f : spriteFrames) {
            f = SpriteFrame{1, 3, 0, 0, 3, 4};
        }
        FillSheet(10, 0, craterW, craterH, empty);
        Put(spriteSheet, 10, 0, 241);
        spriteFrames[62] = SpriteFrame{craterHotX, craterHotY, 10, 0, 10 + craterW, craterH};

        PaintField(groundTop);
        Fill(minimapSurface, 102, 22, minimapColour);
    }

    void TearDown() override {
        if (locked_) {
            plat::SurfaceUnlock(fieldSurface);
        }
        EmptyLevelTables();
        ResetCreatureGlobals();
        ResetSprites();
        display_.Close();
    }

    void FillSheet(int left, int top, int w, int h, uint8_t colour) {
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                Put(spriteSheet, x, y, colour);
            }
        }
    }

    // Terrain and field alike: empty above `sky` rows, the pattern below.
    void PaintField(int sky) {
        for (plat::Surface* s : {terrainSurface, fieldSurface}) {
            plat::SurfaceDesc d{};
            d.size = 108;
            ASSERT_EQ(plat::SurfaceLock(s, &d, plat::DDLOCK_WAIT), plat::DD_OK);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    d.pixels[y * d.pitch + x] = y < sky ? empty : PatternColour(x, y);
                }
            }
            plat::SurfaceUnlock(s);
        }
    }

    // The act pass: the field is held locked in the shared lock record
    // while a creature acts; the marker holds the creature's index.
    void LockField() {
        ASSERT_EQ(plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT), plat::DD_OK);
        locked_ = true;
    }
    void UnlockField() {
        // Fails unless the act left the field locked.
        EXPECT_EQ(plat::SurfaceUnlock(fieldSurface), plat::DD_OK);
        locked_ = false;
    }
    void ActAt(TrudClass* creature, int index) {
        LockField();
        removalMarker = index;
        creature->Act();
        UnlockField();
    }

    // A creature put into the table the way the factory does.
    TrudClass* AddToTable(TrudClass* creature) {
        creatureTable[creatureCount++] = creature;
        return creature;
    }

    void AddArea(int type, int left, int top, int right, int bottom) {
        TriggerArea* area = MakeTriggerArea(type, 0, left, top, right, bottom);
        ASSERT_NE(area, nullptr);
        areaTable[areaCount++] = area;
    }

    reader_test::TestDisplay display_;
    bool locked_ = false;
};

template <class C>
TrudClass* New(int id, int fuse, int flags, int x, int y) {
    return new C(id, fuse, flags, x, y);
}
template <class C>
int CounterOf(TrudClass* t) {
    return static_cast<C*>(t)->counter;
}

struct EndingCase {
    const char* name;
    TrudClass* (*make)(int, int, int, int, int);
    int (*counter)(TrudClass*);
    int state;
    int firstFrame;
    int lastTick;
    bool explodes;   // becomes an Exploder instead of being removed
};

TEST_F(EndingsTest, EachEndingShowsItsFramesThenEndsAfterItsLastTick) {
    const EndingCase cases[] = {
        {"Screamer", &New<ScreamerClass>, &CounterOf<ScreamerClass>, STATE_SCREAMER, 194, 64, true},
        {"Splatter", &New<SplatterClass>, &CounterOf<SplatterClass>, STATE_SPLATTER, 210, 64, false},
        {"Drowner", &New<DrownerClass>, &CounterOf<DrownerClass>, STATE_DROWNER, 242, 64, false},
        {"Flamer", &New<FlamerClass>, &CounterOf<FlamerClass>, STATE_FLAMER, 258, 56, false},
        {"Finisher", &New<FinisherClass>, &CounterOf<FinisherClass>, STATE_FINISHER, 272, 32, false},
    };
    const int flags = CREATURE_FACES_RIGHT | CREATURE_CLIMBER;
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        ResetCreatureGlobals();
        TrudClass* t = AddToTable(c.make(7, 250, flags, 300, 60));
        EXPECT_EQ(t->state, c.state);
        EXPECT_EQ(t->fuse, -1);   // cannot be lit, whatever it carried
        EXPECT_EQ(t->skillMask, 0);
        EXPECT_EQ(t->sprite, c.firstFrame);
        EXPECT_EQ(c.counter(t), 0);
        EXPECT_EQ(t->id, 7);

        for (int tick = 1; tick <= c.lastTick; ++tick) {
            ActAt(t, 0);
            ASSERT_EQ(removalMarker, 0) << "tick " << tick;
            ASSERT_EQ(t->sprite, c.firstFrame + (tick - 1) / 4) << "tick " << tick;
        }
        EXPECT_EQ(t->sprite, c.firstFrame + c.lastTick / 4 - 1);
        ActAt(t, 0);
        EXPECT_EQ(removalMarker, -1);
        if (c.explodes) {
            ASSERT_EQ(creatureCount, 2);
            TrudClass* e = creatureTable[1];
            EXPECT_EQ(e->state, STATE_EXPLODER);
            EXPECT_EQ(e->id, 7);
            EXPECT_EQ(e->flags, flags);
            EXPECT_EQ(e->x, 300);
            EXPECT_EQ(e->y, 60);
            EXPECT_EQ(e->fuse, 0);
            EXPECT_EQ(e->sprite, 377);
        } else {
            EXPECT_EQ(creatureCount, 1);
        }
    }
}

TEST_F(EndingsTest, ScreamerWithoutGroundStillExplodesWhereItStands) {
    TrudClass* t = AddToTable(new ScreamerClass(3, 0, 0, 500, 40));   // in the empty sky
    for (int tick = 1; tick <= 65; ++tick) {
        ActAt(t, 0);
    }
    EXPECT_EQ(t->y, 40);
    ASSERT_EQ(creatureCount, 2);
    EXPECT_EQ(creatureTable[1]->x, 500);
    EXPECT_EQ(creatureTable[1]->y, 40);
}

struct DriftCase {
    const char* name;
    bool facesRight;
    int wallOffset;   // column of a solid pixel relative to the start, 0 for none
    int steps;        // how far it gets
};

TEST_F(EndingsTest, DrownerDriftsEveryFourthTickUntilTerrainOrItsEnd) {
    const DriftCase cases[] = {
        {"open water to the right", true, 0, 16},
        {"open water to the left", false, 0, 16},
        {"wall six to the right", true, 6, 5},
        {"wall three to the left", false, -3, 2},
        {"wall right behind it does not matter", true, -1, 16},
        {"wall touching ahead", true, 1, 0},
    };
    const int startX = 400, y = 50;
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaintField(groundTop);
        if (c.wallOffset != 0) {
            Put(fieldSurface, startX + c.wallOffset, y, 77);
        }
        std::unique_ptr<TrudClass> d(
            new DrownerClass(1, 0, c.facesRight ? CREATURE_FACES_RIGHT : 0, startX, y));
        const int direction = c.facesRight ? 1 : -1;
        for (int tick = 1; tick <= 65; ++tick) {
            ActAt(d.get(), 0);
            const int moved = std::min(tick / 4, c.steps);
            ASSERT_EQ(d->x, startX + direction * moved) << "tick " << tick;
            ASSERT_EQ(d->y, y);
        }
        EXPECT_EQ(removalMarker, -1);
    }
}

TEST_F(EndingsTest, ExploderSeedsParticlesFromTheGeneratorInOrder) {
    SetRandomState(1);
    ExploderClass e(5, 200, CREATURE_FACES_RIGHT, 100, 50);
    EXPECT_EQ(e.fuse, 0);
    EXPECT_EQ(e.counter, 0);
    EXPECT_EQ(e.sprite, 377);
    EXPECT_EQ(e.skillMask, 0);
    // From state 1 the generator answers 16838, 5758, 10113, 17515, 31051,
    // 5627: x 100 + 8 - 4, y 50 + 12 - 10, vx 15 - 25, vy -(25 + 5),
    // life 1 + 150, colour 6 + 249.
    EXPECT_EQ(e.particleX[0], 104 * 16);
    EXPECT_EQ(e.particleY[0], 52 * 16);
    EXPECT_EQ(e.particleSaved[0], 0);
    EXPECT_EQ(e.particleVX[0], -10);
    EXPECT_EQ(e.particleVY[0], -30);
    EXPECT_EQ(e.particleLife[0], 151);
    EXPECT_EQ(e.particleColour[0], 255);
    // Six numbers for each of the 80 particles, and no more.
    EXPECT_EQ(RandomState(), 1065093921u);

    for (int i = 0; i < explosionParticles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(e.particleX[i], 96 * 16);
        EXPECT_LE(e.particleX[i], 104 * 16);
        EXPECT_EQ(e.particleX[i] % 16, 0);
        EXPECT_GE(e.particleY[i], 40 * 16);
        EXPECT_LE(e.particleY[i], 52 * 16);
        EXPECT_GE(e.particleVX[i], -25);
        EXPECT_LE(e.particleVX[i], 25);
        EXPECT_GE(e.particleVY[i], -59);
        EXPECT_LE(e.particleVY[i], -5);
        EXPECT_GE(e.particleLife[i], 150);
        EXPECT_LE(e.particleLife[i], 179);
        EXPECT_GE(e.particleColour[i], 249);
    }
}

TEST_F(EndingsTest, ExploderShowsFourFramesThenParticlesUntilRemovedOnTick181) {
    SetRandomState(12345);
    TrudClass* t = AddToTable(new ExploderClass(2, 0, CREATURE_FACES_RIGHT, 300, 99));
    auto* e = static_cast<ExploderClass*>(t);
    int life[explosionParticles], x0[explosionParticles], y0[explosionParticles],
        vx[explosionParticles], vy[explosionParticles];
    for (int i = 0; i < explosionParticles; ++i) {
        life[i] = e->particleLife[i];
        x0[i] = e->particleX[i];
        y0[i] = e->particleY[i];
        vx[i] = e->particleVX[i];
        vy[i] = e->particleVY[i];
    }

    for (int tick = 1; tick <= 180; ++tick) {
        ActAt(t, 0);
        ASSERT_EQ(removalMarker, 0) << "tick " << tick;
        ASSERT_EQ(e->sprite, tick <= 4 ? 376 + tick : 0) << "tick " << tick;
        for (int i = 0; i < explosionParticles; ++i) {
            ASSERT_EQ(e->particleColour[i] != 0, tick < life[i]) << "particle " << i << " tick " << tick;
        }
        if (tick == 3) {
            // Moves by its velocity, then gravity adds one to the vertical one.
            EXPECT_EQ(e->particleX[0], x0[0] + 3 * vx[0]);
            EXPECT_EQ(e->particleY[0], y0[0] + 3 * vy[0] + 0 + 1 + 2);
            EXPECT_EQ(e->particleVY[0], vy[0] + 3);
        }
    }
    // A dead particle stays where it died: n moves under a steady pull.
    for (int i = 0; i < explosionParticles; ++i) {
        const int n = life[i];
        EXPECT_EQ(e->particleX[i], x0[i] + n * vx[i]) << "particle " << i;
        EXPECT_EQ(e->particleY[i], y0[i] + n * vy[i] + n * (n - 1) / 2) << "particle " << i;
    }
    ActAt(t, 0);
    EXPECT_EQ(removalMarker, -1);
}

struct CraterCase {
    const char* name;
    int x, y;
    int areaType;                 // 0: no area
    int left, top, right, bottom; // area, relative to (x, y)
    bool crater;
};

TEST_F(EndingsTest, CraterIsCutOnceUnlessTheGroundIsSteelOrOneWay) {
    const CraterCase cases[] = {
        {"plain ground", 300, 101, 0, 0, 0, 0, 0, true},
        {"steel under the feet", 300, 101, AREA_STEEL, -10, 1, 10, 1, false},
        {"one-way left under the feet", 300, 101, AREA_ONE_WAY_LEFT, 0, 0, 0, 5, false},
        {"one-way right under the feet", 300, 101, AREA_ONE_WAY_RIGHT, -5, -5, 5, 5, false},
        {"steel at the feet but not below", 300, 101, AREA_STEEL, -10, -10, 10, 0, true},
        {"water under the feet", 300, 101, AREA_WATER, -5, 0, 5, 5, true},
        {"left edge of the field", 1, 158, 0, 0, 0, 0, 0, true},
        {"bottom right corner outside the field", 961, 161, 0, 0, 0, 0, 0, true},
    };
    for (const CraterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyLevelTables();
        ResetCreatureGlobals();
        PaintField(groundTop);
        Fill(minimapSurface, 102, 22, minimapColour);
        if (c.areaType != 0) {
            AddArea(c.areaType, c.x + c.left, c.y + c.top, c.x + c.right, c.y + c.bottom);
        }
        const Image before = Capture(terrainSurface);
        const Image minimapBefore = Capture(minimapSurface);

        TrudClass* t = AddToTable(new ExploderClass(1, 0, CREATURE_FACES_RIGHT, c.x, c.y));
        LockField();
        removalMarker = 0;
        t->Act();
        // The field is locked again and the probes see the new ground.
        const int hx = c.x, hy = c.y;
        if (c.crater && hx >= 0 && hx < W && hy >= 0 && hy < H) {
            EXPECT_EQ(Probe(hx, hy) & PROBE_SOLID, 0);
        }
        UnlockField();

        Image expected = before;
        if (c.crater) {
            for (int y = c.y - craterHotY; y < c.y - craterHotY + craterH; ++y) {
                for (int x = c.x - craterHotX; x < c.x - craterHotX + craterW; ++x) {
                    const bool transparent = x == c.x - craterHotX && y == c.y - craterHotY;
                    if (x >= 0 && x < W && y >= 0 && y < H && !transparent) {
                        expected.at(x, y) = empty;
                    }
                }
            }
        }
        const Image terrain = Capture(terrainSurface);
        const Image field = Capture(fieldSurface);
        EXPECT_TRUE(terrain.pixels == expected.pixels);
        EXPECT_TRUE(field.pixels == expected.pixels);
        if (c.crater && c.x == 300) {
            // The transparent pixel of the shape keeps its terrain.
            EXPECT_EQ(terrain.at(297, 99), before.at(297, 99));
            EXPECT_EQ(terrain.at(300, 101), empty);
        }

        // Minimap: the dot of the point and those above and below it.
        const Image minimap = Capture(minimapSurface);
        if (c.x == 300) {
            const int mx = 300 / 10 + 3, my = 101 / 8 + 1;
            for (int dy = -1; dy <= 1; ++dy) {
                EXPECT_EQ(minimap.at(mx, my + dy), c.crater ? empty : minimapColour) << dy;
            }
            EXPECT_EQ(minimap.at(mx, my - 2), minimapColour);
            EXPECT_EQ(minimap.at(mx, my + 2), minimapColour);
            EXPECT_EQ(minimap.at(mx + 1, my), minimapColour);
        }

        // Once only: a repainted field stays as it is for the rest of the life.
        PaintField(groundTop);
        Fill(minimapSurface, 102, 22, minimapColour);
        for (int tick = 2; tick <= 181; ++tick) {
            ActAt(t, 0);
        }
        EXPECT_TRUE(Capture(terrainSurface).pixels == before.pixels);
        EXPECT_TRUE(Capture(minimapSurface).pixels == minimapBefore.pixels);
    }
}

TEST_F(EndingsTest, ParticleDrawAndEraseRestoreExactlyWhatWasThere) {
    PaintField(0);
    const Image clean = Capture(fieldSurface);
    ExploderClass e(1, 0, CREATURE_FACES_RIGHT, 200, 99);
    for (int i = 0; i < explosionParticles; ++i) {
        e.particleColour[i] = 0;
    }
    struct Particle {
        int x, y;   // sixteenths
        uint8_t colour;
    };
    const Particle set[] = {
        {50 * 16 + 3, 120 * 16 + 15, 250},   // two on one pixel: the later one shows
        {50 * 16, 120 * 16, 251},
        {-1, 120 * 16, 252},                 // just left of the field: not column 0
        {700 * 16, -1, 253},                 // just above the field: not row 0
        {960 * 16, 10 * 16, 254},            // right of the field
        {10 * 16, 160 * 16, 254},            // below the field
        {959 * 16 + 15, 159 * 16 + 15, 249}, // the last pixel
        {51 * 16, 120 * 16, 0},              // dead
    };
    for (int i = 0; i < 8; ++i) {
        e.particleX[i] = set[i].x;
        e.particleY[i] = set[i].y;
        e.particleColour[i] = set[i].colour;
    }

    e.Draw();
    Image drawn = Capture(fieldSurface);
    Image expected = clean;
    expected.at(50, 120) = 251;
    expected.at(959, 159) = 249;
    // The creature frame 377 at (200, 99), hot spot (1, 3).
    for (int y = 96; y < 100; ++y) {
        for (int x = 199; x < 202; ++x) {
            expected.at(x, y) = creatureColour;
        }
    }
    EXPECT_TRUE(drawn.pixels == expected.pixels);

    e.Erase();
    EXPECT_TRUE(Capture(fieldSurface).pixels == clean.pixels);
}

TEST_F(EndingsTest, WholeExplosionNearTheCornerLeavesTheFieldCleanAfterEveryErase) {
    // Particles leave across the top and the left edge, come back across
    // the top, and pass over each other and over the blast frames.
    PaintField(0);
    SetRandomState(99);
    TrudClass* t = AddToTable(new ExploderClass(1, 0, CREATURE_FACES_RIGHT, 4, 8));
    auto* e = static_cast<ExploderClass*>(t);
    std::vector<int> wasOutside(explosionParticles, 0);
    bool reentered = false;

    for (int tick = 1; tick <= 180; ++tick) {
        ActAt(t, 0);
        ASSERT_EQ(removalMarker, 0);

        const Image before = Capture(fieldSurface);
        t->Draw();
        const Image drawn = Capture(fieldSurface);
        Image expected = before;
        for (int i = 0; i < explosionParticles; ++i) {
            if (e->particleColour[i] == 0) {
                continue;
            }
            const int px = e->particleX[i] >> 4, py = e->particleY[i] >> 4;
            const bool inside = px >= 0 && px < W && py >= 0 && py < H;
            if (inside) {
                expected.at(px, py) = e->particleColour[i];
                reentered = reentered || wasOutside[i];
            } else {
                wasOutside[i] = 1;
            }
        }
        if (e->sprite != 0) {
            for (int y = 8 - 3; y < 8 + 1; ++y) {
                for (int x = 3; x < 6; ++x) {
                    expected.at(x, y) = creatureColour;
                }
            }
        }
        ASSERT_TRUE(drawn.pixels == expected.pixels) << "after the draw of tick " << tick;

        t->Erase();
        ASSERT_TRUE(Capture(fieldSurface).pixels == Capture(terrainSurface).pixels)
            << "after the erase of tick " << tick;
    }
    EXPECT_TRUE(reentered);
    ActAt(t, 0);
    EXPECT_EQ(removalMarker, -1);
}

}  // namespace
