// Sound on the headless back end: nothing sounds; every effect the game
// reports and every buffer started is recorded.
#include <vector>

#include "platform/common/sound_backend.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

namespace plat {

namespace {
// Records sound activity in one shared state: ReportEffect logs effect numbers, and Play logs each
// channel with its starting position. Open always succeeds, while loading, freeing and closing
// leave no trace here. Object counts, samples and flags come from the detail layer instead, so
// ResetSound resets both.
struct HeadlessSound {
    std::vector<int> effects;
    std::vector<headless::SoundPlay> plays;
};

HeadlessSound& H() {
    static HeadlessSound state;
    return state;
}
}  // namespace

void ReportEffect(int effect) { H().effects.push_back(effect); }

namespace sound_backend {
Result Open() { return DS_OK; }
void Close() {}
void Loaded(int, const std::vector<uint8_t>&) {}
void Play(int channel, uint32_t from) { H().plays.push_back({channel, from}); }
void Freed(int) {}
}  // namespace sound_backend

namespace headless {
const std::vector<int>& PlayedEffects() { return H().effects; }
// Buffer starts stay recorded; here only ResetSound empties them.
void ClearPlayedEffects() { H().effects.clear(); }
const std::vector<SoundPlay>& SoundPlays() { return H().plays; }

int LiveSoundObjects(const std::string& kind) {
    if (kind == "SoundDevice") return detail::LiveSoundDevices();
    if (kind == "SoundBuffer") return detail::LiveSoundBuffers();
    return 0;
}

std::vector<uint8_t> SoundBufferSamples(int serial) {
    return detail::SoundBufferAt(serial).samples;
}

uint32_t SoundBufferFlags(int serial) { return detail::SoundBufferAt(serial).flags; }

void ResetSound() {
    // Assigned in place, so references from PlayedEffects and SoundPlays stay valid and read
    // empty.
    H() = HeadlessSound{};
    detail::ResetSound();
}
}  // namespace headless

}  // namespace plat
