// Sound family: a sound device with static effect buffers that are
// rewound and played once. Every operation answers a 32-bit result code;
// handles that were never made or are already released answer
// DSERR_INVALIDPARAM (or do nothing), they never crash.
//
// Buffers hold 8-bit mono PCM at 11025 samples per second, the only format
// accepted. Buffer k of a device (0 for the first one made) plays on its own
// mixer channel, so replaying a buffer cuts it off and starts it again while
// different buffers sound together.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace plat {

constexpr Result DS_OK = 0;
constexpr Result DSERR_GENERIC = 0x80004005u;
constexpr Result DSERR_INVALIDPARAM = 0x80070057u;
constexpr Result DSERR_OUTOFMEMORY = 0x8007000Eu;
constexpr Result DSERR_NODRIVER = 0x88780078u;
constexpr Result DSERR_BADFORMAT = 0x88780064u;
constexpr Result DSERR_INVALIDCALL = 0x88780032u;

constexpr uint32_t DSSCL_NORMAL = 1;
// Buffer capabilities (the game asks for these four together: 0xE2).
constexpr uint32_t DSBCAPS_STATIC = 0x02;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

struct SoundBufferDesc {
    uint32_t flags;        // DSBCAPS_
    uint32_t bufferBytes;  // 1 or more
    const WaveFormat* format;
};

struct SoundDevice;
struct SoundBuffer;

// Opens the default audio output; DSERR_NODRIVER when there is none.
Result DirectSoundCreate(SoundDevice** out);
Result SoundSetCooperativeLevel(SoundDevice* device, Window* window, uint32_t level);
// Also releases the buffers the device still has.
void SoundDeviceRelease(SoundDevice* device);
// DSERR_BADFORMAT for any format but PCM 1 channel 11025 Hz 8 bits.
Result SoundCreateBuffer(SoundDevice* device, const SoundBufferDesc& desc, SoundBuffer** out);
void SoundBufferRelease(SoundBuffer* buffer);
// The whole buffer is locked at once: *data points at bufferBytes bytes.
// Locking a locked buffer is DSERR_INVALIDCALL.
Result SoundBufferLock(SoundBuffer* buffer, void** data, uint32_t* bytes);
// The samples written take effect here (converted for the output once).
Result SoundBufferUnlock(SoundBuffer* buffer);
// A position beyond the end is DSERR_INVALIDPARAM.
Result SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t position);
// Plays once from the current position (no looping); a buffer that is
// playing is cut off and starts again.
Result SoundBufferPlay(SoundBuffer* buffer, uint32_t priority, uint32_t flags);

// The game reports the effect number it starts. The headless back end
// records it (plat::headless::PlayedEffects()); the SDL back end ignores it.
void ReportEffect(int effect);

}  // namespace plat
