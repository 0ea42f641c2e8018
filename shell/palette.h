// The working and target palettes, the palette object and the fades.
#pragma once

#include "platform/display.h"

extern plat::Palette* paletteObject;
extern plat::PaletteEntry workingPalette[256];  // what the palette object shows
extern plat::PaletteEntry targetPalette[256];   // what FadeIn moves towards

// Sets all 256 working entries on the palette object.
void ApplyWorkingPalette();
void BlackPalette();
void FadeIn(int delay, int step);
void FadeOut(int delay, int step);

void ResetPaletteState();
