// The explosion: four frames of the blast, a crater cut into the terrain on
// the first tick, and a shower of 80 particles that fly for up to 179 ticks.
// After 180 ticks the creature is gone.

#include "creatures/exploder_class.h"

#include "shell/display.h"
#include "shell/sprites.h"
#include "creatures/random_numbers.h"

namespace {

constexpr int firstFrame = 377;
constexpr int frameTicks = 4;
constexpr int lastTick = 180;
constexpr int craterSprite = 62;
constexpr int fieldWidth = 960;
constexpr int fieldHeight = 160;

// Field pixel of a particle coordinate in sixteenths, rounded down.
int32_t PixelOf(int32_t sixteenths) { return sixteenths >> 4; }

bool InsideField(int32_t px, int32_t py) {
    return px >= 0 && px < fieldWidth && py >= 0 && py < fieldHeight;
}

bool LockField() {
    return !plat::Failed(plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT)) &&
           lockRecord.pixels != nullptr;
}

uint8_t* FieldPixel(int32_t px, int32_t py) {
    return lockRecord.pixels + static_cast<intptr_t>(py) * lockRecord.pitch + px;
}

}  // namespace

ExploderClass::ExploderClass(int id, int fuse, int flags, int x, int y)
    : TrudClass(id, fuse, flags, x, y, STATE_EXPLODER, 0, firstFrame), counter(0) {
    this->fuse = 0;
    for (int i = 0; i < explosionParticles; ++i) {
        particleX[i] = (x + RandomNumber() % 9 - 4) * 16;
        particleY[i] = (y + RandomNumber() % 13 - 10) * 16;
        particleSaved[i] = 0;
        particleVX[i] = RandomNumber() % 51 - 25;
        particleVY[i] = -(RandomNumber() % 55 + 5);
        particleLife[i] = RandomNumber() % 30 + 150;
        particleColour[i] = static_cast<uint8_t>(RandomNumber() % 7 + 249);
    }
}

void ExploderClass::Act() {
    ++counter;
    sprite = counter <= frameTicks ? firstFrame - 1 + counter : 0;

    if (counter == 1) {
        // The act pass holds the field surface locked; the probe reads it,
        // the drawing and the copy need it unlocked.
        const int ground = Probe(x, y + 1);
        plat::SurfaceUnlock(fieldSurface);
        if ((ground & (PROBE_STEEL | PROBE_ONE_WAY_LEFT | PROBE_ONE_WAY_RIGHT)) == 0) {
            BlitSprite(craterSprite, fieldSurface, x, y, SPRITE_KEYED);
            plat::Rect covered = blitRect;
            if (covered.left < 0) covered.left = 0;
            if (covered.top < 0) covered.top = 0;
            if (covered.right > fieldWidth) covered.right = fieldWidth;
            if (covered.bottom > fieldHeight) covered.bottom = fieldHeight;
            // The field shows the terrain alone now, so this carries the
            // crater and nothing else into the clean terrain.
            if (covered.left < covered.right && covered.top < covered.bottom) {
                plat::SurfaceBlt(terrainSurface, &covered, fieldSurface, &covered,
                                 plat::DDBLT_WAIT, nullptr);
            }
            MinimapMark(x, y, 2);
        }
        plat::SurfaceLock(fieldSurface, &lockRecord, plat::DDLOCK_WAIT);
    }

    if (counter > lastTick) {
        removalMarker = -1;
        return;
    }

    for (int i = 0; i < explosionParticles; ++i) {
        if (particleColour[i] == 0) {
            continue;
        }
        particleX[i] += particleVX[i];
        particleY[i] += particleVY[i];
        if (--particleLife[i] == 0) {
            particleColour[i] = 0;
        }
        particleVY[i] += 1;
    }
}

void ExploderClass::Draw() {
    if (LockField()) {
        for (int i = 0; i < explosionParticles; ++i) {
            if (particleColour[i] == 0) {
                continue;
            }
            const int32_t px = PixelOf(particleX[i]);
            const int32_t py = PixelOf(particleY[i]);
            if (InsideField(px, py)) {
                uint8_t* pixel = FieldPixel(px, py);
                particleSaved[i] = *pixel;
                *pixel = particleColour[i];
            }
        }
        plat::SurfaceUnlock(fieldSurface);
    }
    if (sprite != 0) {
        TrudClass::Draw();
    }
}

void ExploderClass::Erase() {
    if (sprite != 0) {
        TrudClass::Erase();
    }
    if (!LockField()) {
        return;
    }
    // Backwards, so that where particles overlap the first one's saved
    // pixel (the field as it was) is written last.
    for (int i = explosionParticles - 1; i >= 0; --i) {
        if (particleColour[i] == 0) {
            continue;
        }
        const int32_t px = PixelOf(particleX[i]);
        const int32_t py = PixelOf(particleY[i]);
        if (InsideField(px, py)) {
            *FieldPixel(px, py) = particleSaved[i];
        }
    }
    plat::SurfaceUnlock(fieldSurface);
}
