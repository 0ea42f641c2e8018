// Sound effects 1..24: one static sound buffer each, filled at start-up
// from the WAVE files packed in "effect.bin".
#pragma once

#include "platform/sound.h"

extern plat::SoundDevice* soundDevice;
extern plat::SoundBuffer* effectBuffers[25];   // by effect number; [0] unused

constexpr int EFFECT_COUNT = 24;

// Where effect n starts in "effect.bin"; 9999999 (beyond the file) for any
// number outside 1..24.
long EffectOffset(int effect);

// Reads effects 1..24 into their buffers. Any failure is fatal: "Unable To
// Load Sound", "Unable to Create Sound Buffer", "Unable to Lock Sound" or
// "Unable to Unlock Sound".
void LoadEffects();

// Plays effect n from its start; does nothing while sound is switched off.
void PlayEffect(int effect);

// Releases the effect buffers that exist and forgets them.
void ReleaseEffects();
