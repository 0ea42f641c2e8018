// The explosion: a crater on the first tick and 80 particles for 180 ticks.
#pragma once

#include <cstdint>

#include "creatures/trud_class.h"

constexpr int explosionParticles = 80;

class ExploderClass : public TrudClass {
public:
    ExploderClass(int id, int fuse, int flags, int x, int y);
    void Erase() override;
    void Act() override;
    void Draw() override;

    int32_t counter;
    // Particles, positions and velocities in sixteenths of a pixel; colour 0 = dead.
    int32_t particleX[explosionParticles];
    int32_t particleY[explosionParticles];
    uint8_t particleSaved[explosionParticles];
    int32_t particleVX[explosionParticles];
    int32_t particleVY[explosionParticles];
    int32_t particleLife[explosionParticles];
    uint8_t particleColour[explosionParticles];
};
