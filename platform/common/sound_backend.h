// Internal to the platform layer: what the shared sound code (sound.cpp)
// asks of a back end, and the sound state the headless controls read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace plat::sound_backend {

// The audio output is opened when a sound device is made and closed when
// the last one goes.
Result Open();
void Close();
// Buffer `channel` of the device got new samples (8-bit mono 11025 Hz).
void Loaded(int channel, const std::vector<uint8_t>& samples);
// Plays buffer `channel` once from byte `from`, cutting off what it plays.
void Play(int channel, uint32_t from);
// The buffer is gone: its channel stops and its samples are freed.
void Freed(int channel);

}  // namespace plat::sound_backend

namespace plat::detail {

// Live sound devices and buffers, and the bytes, flags and channel of the
// n-th buffer made since the last reset (1 = the first).
int LiveSoundDevices();
int LiveSoundBuffers();
struct SoundBufferInfo {
    bool exists = false;
    bool live = false;
    uint32_t flags = 0;
    int channel = -1;
    std::vector<uint8_t> samples;   // as unlocked last
};
SoundBufferInfo SoundBufferAt(int serial);
// Back to no devices or buffers (live ones are abandoned).
void ResetSound();

}  // namespace plat::detail
