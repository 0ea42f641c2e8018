// The working and target palettes, the palette object and the fades.
//
// A fade round changes every red, green and blue value by one step, sets
// the palette and then waits `delay` milliseconds on the tick count; the
// fade ends after the first round in which no value moved by a full step.

#include "shell/palette.h"

#include <cstring>

#include "platform/clock.h"
#include "shell/display.h"

plat::Palette* paletteObject = nullptr;
plat::PaletteEntry workingPalette[256] = {};
plat::PaletteEntry targetPalette[256] = {};

namespace {

void WaitAfterRound(int delay) {
    uint32_t start = plat::GetTickCount();
    plat::WaitUntil(start + static_cast<uint32_t>(delay));
}

// One fade-in value: 1 when it moved by a full step.
int StepTowards(uint8_t& working, uint8_t target, int step) {
    int d = static_cast<int>(target) - static_cast<int>(working);
    if (d < step) {
        working = target;
        return 0;
    }
    working = static_cast<uint8_t>(working + step);
    return 1;
}

// One fade-out value: 1 when it moved by a full step.
int StepDown(uint8_t& working, int step) {
    if (working > step) {
        working = static_cast<uint8_t>(working - step);
        return 1;
    }
    working = 0;
    return 0;
}

}  // namespace

void ApplyWorkingPalette() {
    if (paletteObject != nullptr) {
        plat::PaletteSetEntries(paletteObject, 0, 0, 256, workingPalette);
    }
}

void BlackPalette() {
    std::memset(workingPalette, 0, sizeof workingPalette);
    ApplyWorkingPalette();
}

// A step below 1 would never finish a fade; it counts as 1.
void FadeIn(int delay, int step) {
    if (step < 1) {
        step = 1;
    }
    int moved;
    do {
        moved = 0;
        for (int i = 0; i < 256; ++i) {
            moved |= StepTowards(workingPalette[i].red, targetPalette[i].red, step);
            moved |= StepTowards(workingPalette[i].green, targetPalette[i].green, step);
            moved |= StepTowards(workingPalette[i].blue, targetPalette[i].blue, step);
        }
        ApplyWorkingPalette();
        CountShownFrame();
        WaitAfterRound(delay);
    } while (moved);
}

void FadeOut(int delay, int step) {
    if (step < 1) {
        step = 1;
    }
    int moved;
    do {
        moved = 0;
        for (int i = 0; i < 256; ++i) {
            moved |= StepDown(workingPalette[i].red, step);
            moved |= StepDown(workingPalette[i].green, step);
            moved |= StepDown(workingPalette[i].blue, step);
        }
        ApplyWorkingPalette();
        CountShownFrame();
        WaitAfterRound(delay);
    } while (moved);
}

void ResetPaletteState() {
    paletteObject = nullptr;
    std::memset(workingPalette, 0, sizeof workingPalette);
    std::memset(targetPalette, 0, sizeof targetPalette);
}
