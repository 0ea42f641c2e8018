// Sound on the SDL back end, through SDL2_mixer: buffer k of the device
// plays on mixer channel k, so a buffer started again cuts itself off and
// different buffers mix. Samples are converted from 8-bit mono 11025 Hz to
// the output format once, when they are unlocked.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <vector>

#include "platform/common/sound_backend.h"
#include "platform/sound.h"

namespace plat {
namespace {

constexpr int kLeastChannels = 32;   // 24 effects and room to spare

struct ChannelSound {
    std::vector<Uint8> converted;
    Mix_Chunk chunk{};   // points into `converted` (not owned by the mixer)
    Mix_Chunk tail{};    // the same, starting part-way in
};

struct SdlSound {
    bool open = false;
    int rate = 0;
    int frameBytes = 0;
    std::vector<ChannelSound> channels;
};

SdlSound& S() {
    static SdlSound state;
    return state;
}

void EnsureChannel(int channel) {
    SdlSound& s = S();
    if (channel >= static_cast<int>(s.channels.size())) s.channels.resize(channel + 1);
    if (Mix_AllocateChannels(-1) <= channel) Mix_AllocateChannels(channel + 1);
}

}  // namespace

void ReportEffect(int) {}

namespace sound_backend {

Result Open() {
    SdlSound& s = S();
    if (s.open) return DS_OK;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DSERR_NODRIVER;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DSERR_NODRIVER;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    s.rate = rate;
    s.frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    if (Mix_AllocateChannels(-1) < kLeastChannels) Mix_AllocateChannels(kLeastChannels);
    s.open = true;
    return DS_OK;
}

void Close() {
    SdlSound& s = S();
    if (!s.open) return;
    for (size_t k = 0; k < s.channels.size(); ++k) Mix_HaltChannel(static_cast<int>(k));
    s.channels.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

void Loaded(int channel, const std::vector<uint8_t>& samples) {
    SdlSound& s = S();
    if (!s.open || samples.empty()) return;
    EnsureChannel(channel);
    Mix_HaltChannel(channel);
    ChannelSound& c = s.channels[channel];
    c.converted.clear();
    c.chunk = Mix_Chunk{};

    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_U8, 1, 11025, format, static_cast<Uint8>(channels), rate) <
        0)
        return;
    cvt.len = static_cast<int>(samples.size());
    c.converted.resize(static_cast<size_t>(cvt.len) * cvt.len_mult);
    std::memcpy(c.converted.data(), samples.data(), samples.size());
    cvt.buf = c.converted.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        c.converted.clear();
        return;
    }
    c.converted.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : samples.size());
    c.chunk.allocated = 0;
    c.chunk.abuf = c.converted.data();
    c.chunk.alen = static_cast<Uint32>(c.converted.size());
    c.chunk.volume = MIX_MAX_VOLUME;
}

void Play(int channel, uint32_t from) {
    SdlSound& s = S();
    if (!s.open || channel >= static_cast<int>(s.channels.size())) return;
    ChannelSound& c = s.channels[channel];
    if (c.chunk.alen == 0) return;
    // The start position in output bytes, on a whole output frame.
    uint64_t frames = static_cast<uint64_t>(from) * static_cast<uint64_t>(s.rate) / 11025u;
    uint64_t offset = frames * static_cast<uint64_t>(s.frameBytes);
    if (offset >= c.chunk.alen) return;
    Mix_Chunk* chunk = &c.chunk;
    Mix_HaltChannel(channel);
    if (offset > 0) {
        c.tail = c.chunk;
        c.tail.abuf += offset;
        c.tail.alen -= static_cast<Uint32>(offset);
        chunk = &c.tail;
    }
    Mix_PlayChannel(channel, chunk, 0);
}

void Freed(int channel) {
    SdlSound& s = S();
    if (!s.open || channel >= static_cast<int>(s.channels.size())) return;
    Mix_HaltChannel(channel);
    ChannelSound& c = s.channels[channel];
    std::vector<Uint8>().swap(c.converted);
    c.chunk = Mix_Chunk{};
}

}  // namespace sound_backend
}  // namespace plat
