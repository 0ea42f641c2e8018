/*
 * Loads the packed sound effects into one sound buffer each and starts them by number. soundDevice
 * has to be set before LoadEffects runs, since the buffers are created on it. LoadEffects finds
 * each WAVE through EffectOffset, reads it with ReadWaveAt and copies its samples into
 * effectBuffers, which PlayEffect and ReleaseEffects then share.
 */
#include "presentation/sound_effects.h"

#include <cstring>

#include "presentation/wave_reader.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"

plat::SoundDevice* soundDevice = nullptr;
plat::SoundBuffer* effectBuffers[25] = {};

namespace {

// Indexed by effect number; entry 0 is a filler, so effect 1 starts at byte 0 and effect 2 at byte
// 8026.
constexpr long kEffectOffsets[EFFECT_COUNT + 1] = {
    9999999, 0,     8026,  17314, 23458, 25026, 27046, 33144,  39582,  40782,
    50704,   55462, 59188, 69106, 69928, 72566, 78182, 82822,  87240,  91082,
    99868,   105606, 110318, 112922, 113862,
};

// Every buffer holds 8-bit mono PCM at 11025 samples per second, whatever
// the file says.
constexpr plat::WaveFormat kEffectFormat = {plat::WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
constexpr uint32_t kEffectBufferFlags = plat::DSBCAPS_STATIC | plat::DSBCAPS_CTRLFREQUENCY |
                                        plat::DSBCAPS_CTRLPAN | plat::DSBCAPS_CTRLVOLUME;

}  // namespace

long EffectOffset(int effect) {
    return effect >= 1 && effect <= EFFECT_COUNT ? kEffectOffsets[effect] : 9999999;
}

void LoadEffects() {
    for (int n = 1; n <= EFFECT_COUNT; ++n) {
        WaveData wave;
        if (!ReadWaveAt("effect.bin", EffectOffset(n), wave)) {
            FatalError("Unable To Load Sound");
        }
        plat::SoundBufferDesc desc{kEffectBufferFlags, static_cast<uint32_t>(wave.samples.size()),
                                   &kEffectFormat};
        if (plat::SoundCreateBuffer(soundDevice, desc, &effectBuffers[n]) != plat::DS_OK) {
            FatalError("Unable to Create Sound Buffer");
        }
        void* data = nullptr;
        uint32_t bytes = 0;
        if (plat::SoundBufferLock(effectBuffers[n], &data, &bytes) != plat::DS_OK) {
            FatalError("Unable to Lock Sound");
        }
        // The smaller of the two sizes is copied, so neither the locked memory nor the sample
        // vector is overrun.
        std::memcpy(data, wave.samples.data(), bytes < wave.samples.size() ? bytes : wave.samples.size());
        if (plat::SoundBufferUnlock(effectBuffers[n]) != plat::DS_OK) {
            FatalError("Unable to Unlock Sound");
        }
    }
}

void PlayEffect(int effect) {
    if (!soundEnabled) return;
    // The report comes before the range and buffer checks, so with sound on a number that plays
    // nothing is reported too.
    plat::ReportEffect(effect);
    if (effect < 1 || effect > EFFECT_COUNT || effectBuffers[effect] == nullptr) return;
    plat::SoundBufferSetCurrentPosition(effectBuffers[effect], 0);
    plat::SoundBufferPlay(effectBuffers[effect], 0, 0);
}

void ReleaseEffects() {
    for (int n = 1; n <= EFFECT_COUNT; ++n) {
        if (effectBuffers[n] != nullptr) {
            plat::SoundBufferRelease(effectBuffers[n]);
            // The cleared slot makes a second release do nothing and PlayEffect return early.
            effectBuffers[n] = nullptr;
        }
    }
}
