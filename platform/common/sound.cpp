// Sound devices and buffers: the checks, the buffer memory and the lock
// state, shared by both back ends; the back end plays what is unlocked.
#include <memory>
#include <vector>

#include "platform/common/objects.h"
#include "platform/common/sound_backend.h"
#include "platform/sound.h"

namespace plat {

// Keeps sound devices and their buffers, checks the handles it is given and passes samples and
// play requests to the back end. Samples travel in steps: SoundBufferLock hands out the buffer
// memory, the caller writes, and SoundBufferUnlock copies it and gives the copy to the back end.
// The back end is opened for the first open device and closed with the last. Handles are looked up
// in lists that keep released entries until ResetSound sets them aside.
struct SoundDevice {
    bool live = true;
    bool levelSet = false;
    std::vector<SoundBuffer*> buffers;   // by channel; released ones stay nullptr
};

struct SoundBuffer {
    bool live = true;
    SoundDevice* device = nullptr;
    int channel = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> memory;
    // Survives ReleaseBuffer, which frees memory only, so SoundBufferAt can still report the
    // samples.
    std::vector<uint8_t> unlocked;       // the samples as last unlocked
    bool locked = false;
    uint32_t position = 0;
};

namespace {

struct SoundState {
    // Everything ever made since the last reset, in creation order. Released
    // objects stay allocated so a stale handle never aliases a new one.
    std::vector<std::unique_ptr<SoundDevice>> devices;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    std::vector<std::unique_ptr<SoundDevice>> oldDevices;
    std::vector<std::unique_ptr<SoundBuffer>> oldBuffers;
    int openDevices = 0;
};

SoundState& S() {
    static SoundState* state = new SoundState;  // never destroyed: used until exit
    return *state;
}

// Compares addresses along the list and reads live only from a match, so an unknown pointer is not
// followed.
bool Live(const SoundDevice* device) {
    if (device == nullptr) return false;
    for (const auto& d : S().devices)
        if (d.get() == device) return d->live;
    return false;
}

bool Live(const SoundBuffer* buffer) {
    if (buffer == nullptr) return false;
    for (const auto& b : S().buffers)
        if (b.get() == buffer) return b->live;
    return false;
}

// One channel of 8 bits is 1 byte per sample, hence blockAlign 1 and 11025 bytes for each second.
bool FixedFormat(const WaveFormat* f) {
    return f != nullptr && f->formatTag == WAVE_FORMAT_PCM && f->channels == 1 &&
           f->samplesPerSec == 11025 && f->avgBytesPerSec == 11025 && f->blockAlign == 1 &&
           f->bitsPerSample == 8;
}

// Shared by both release calls. The slot is set to nullptr, not erased, as channel is its index. A
// pointer from SoundBufferLock is no longer valid after this.
void ReleaseBuffer(SoundBuffer* buffer) {
    buffer->live = false;
    sound_backend::Freed(buffer->channel);
    buffer->device->buffers[buffer->channel] = nullptr;
    std::vector<uint8_t>().swap(buffer->memory);
}

}  // namespace

Result DirectSoundCreate(SoundDevice** out) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (auto fault = detail::Enter("DirectSoundCreate")) return *fault;
    SoundState& s = S();
    // A failed Open returns before the count changes, so the next create tries to open again.
    if (s.openDevices == 0) {
        Result r = sound_backend::Open();
        if (r != DS_OK) return r;
    }
    ++s.openDevices;
    s.devices.push_back(std::make_unique<SoundDevice>());
    *out = s.devices.back().get();
    return DS_OK;
}

Result SoundSetCooperativeLevel(SoundDevice* device, Window* window, uint32_t level) {
    if (auto fault = detail::Enter("SoundSetCooperativeLevel")) return *fault;
    if (!Live(device) || window == nullptr || level != DSSCL_NORMAL) return DSERR_INVALIDPARAM;
    device->levelSet = true;
    return DS_OK;
}

void SoundDeviceRelease(SoundDevice* device) {
    detail::CountCall("SoundDeviceRelease");
    if (!Live(device)) return;
    // ReleaseBuffer writes nullptr into this vector but does not resize it, so the loop stays
    // valid. Buffers go first, while the back end is still open.
    for (SoundBuffer* buffer : device->buffers)
        if (buffer != nullptr) ReleaseBuffer(buffer);
    device->live = false;
    if (--S().openDevices == 0) sound_backend::Close();
}

Result SoundCreateBuffer(SoundDevice* device, const SoundBufferDesc& desc, SoundBuffer** out) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (auto fault = detail::Enter("SoundCreateBuffer")) return *fault;
    if (!Live(device) || desc.bufferBytes == 0) return DSERR_INVALIDPARAM;
    if (!FixedFormat(desc.format)) return DSERR_BADFORMAT;
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->device = device;
    buffer->flags = desc.flags;
    buffer->memory.assign(desc.bufferBytes, 0x80);   // silence
    buffer->unlocked = buffer->memory;
    // Released slots still count: after three buffers with the second released, the next gets
    // channel 3, not 1.
    buffer->channel = static_cast<int>(device->buffers.size());
    device->buffers.push_back(buffer.get());
    sound_backend::Loaded(buffer->channel, buffer->unlocked);
    *out = buffer.get();
    // The handle has to be read before this, as the move leaves the local pointer empty.
    S().buffers.push_back(std::move(buffer));
    return DS_OK;
}

void SoundBufferRelease(SoundBuffer* buffer) {
    detail::CountCall("SoundBufferRelease");
    if (Live(buffer)) ReleaseBuffer(buffer);
}

Result SoundBufferLock(SoundBuffer* buffer, void** data, uint32_t* bytes) {
    if (auto fault = detail::Enter("SoundBufferLock")) return *fault;
    if (!Live(buffer) || data == nullptr || bytes == nullptr) return DSERR_INVALIDPARAM;
    if (buffer->locked) return DSERR_INVALIDCALL;
    // One lock at a time, covering the whole buffer. The memory keeps its size until release, so
    // the pointer stays valid that long.
    buffer->locked = true;
    *data = buffer->memory.data();
    *bytes = static_cast<uint32_t>(buffer->memory.size());
    return DS_OK;
}

Result SoundBufferUnlock(SoundBuffer* buffer) {
    if (auto fault = detail::Enter("SoundBufferUnlock")) return *fault;
    if (!Live(buffer)) return DSERR_INVALIDPARAM;
    if (!buffer->locked) return DSERR_INVALIDCALL;
    buffer->locked = false;
    buffer->unlocked = buffer->memory;
    sound_backend::Loaded(buffer->channel, buffer->unlocked);
    return DS_OK;
}

Result SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t position) {
    if (auto fault = detail::Enter("SoundBufferSetCurrentPosition")) return *fault;
    // A 100-byte buffer accepts 0 to 99.
    if (!Live(buffer) || position >= buffer->memory.size()) return DSERR_INVALIDPARAM;
    buffer->position = position;
    return DS_OK;
}

Result SoundBufferPlay(SoundBuffer* buffer, uint32_t priority, uint32_t flags) {
    if (auto fault = detail::Enter("SoundBufferPlay")) return *fault;
    if (!Live(buffer) || flags != 0) return DSERR_INVALIDPARAM;
    // Playing leaves position as it was, so a repeat starts at the same offset until it is set
    // again.
    sound_backend::Play(buffer->channel, buffer->position);
    return DS_OK;
}

namespace detail {

int LiveSoundDevices() {
    int n = 0;
    for (const auto& d : S().devices) n += d->live;
    return n;
}

int LiveSoundBuffers() {
    int n = 0;
    for (const auto& b : S().buffers) n += b->live;
    return n;
}

SoundBufferInfo SoundBufferAt(int serial) {
    SoundBufferInfo info;
    const auto& buffers = S().buffers;
    // Serials start at 1 in creation order, and released buffers keep theirs.
    if (serial < 1 || serial > static_cast<int>(buffers.size())) return info;
    const SoundBuffer& b = *buffers[serial - 1];
    info.exists = true;
    info.live = b.live;
    info.flags = b.flags;
    info.channel = b.channel;
    info.samples = b.unlocked;
    return info;
}

void ResetSound() {
    SoundState& s = S();
    // Moving the owners keeps the objects allocated while Live no longer finds them, so a late
    // release of an old device cannot lower openDevices for new ones.
    for (auto& d : s.devices) s.oldDevices.push_back(std::move(d));
    for (auto& b : s.buffers) s.oldBuffers.push_back(std::move(b));
    s.devices.clear();
    s.buffers.clear();
    if (s.openDevices > 0) sound_backend::Close();
    s.openDevices = 0;
}

}  // namespace detail
}  // namespace plat
