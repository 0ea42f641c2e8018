// The sound device and its buffers on the headless back end: the fixed
// format, lock and unlock, positions, one channel per buffer, release and
// stale handles, injected faults.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

namespace {

namespace hl = plat::headless;
using plat::DS_OK;

// One channel at 11025 samples a second, 8 bits each, makes one byte per sample and so 11025 bytes
// a second. The last 0 means no extra format data.
constexpr plat::WaveFormat kFixed = {plat::WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};

// Each test starts with a reset back end and one live device, and makes its own buffers. The
// plat:: calls act as the game, while the hl:: calls look at what the device holds and what it was
// told to play.
class PlatformSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        ASSERT_EQ(plat::DirectSoundCreate(&device_), DS_OK);
    }

    // For buffers that are expected to succeed; tests of refusals call SoundCreateBuffer directly.
    // The result is checked with EXPECT because the function returns a value.
    plat::SoundBuffer* Make(uint32_t bytes, const plat::WaveFormat* format = &kFixed) {
        plat::SoundBuffer* buffer = nullptr;
        EXPECT_EQ(plat::SoundCreateBuffer(device_, {0xE2, bytes, format}, &buffer), DS_OK);
        return buffer;
    }

    // Writes a whole buffer in one lock. The size check comes before the copy, since a size larger
    // than `bytes` would make memcpy read past the vector. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void Fill(plat::SoundBuffer* buffer, const std::vector<uint8_t>& bytes) {
        void* data = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(plat::SoundBufferLock(buffer, &data, &size), DS_OK);
        ASSERT_EQ(size, bytes.size());
        std::memcpy(data, bytes.data(), size);
        ASSERT_EQ(plat::SoundBufferUnlock(buffer), DS_OK);
    }

    plat::SoundDevice* device_ = nullptr;
};

TEST_F(PlatformSoundTest, OnlyTheFixedFormatAndAPositiveSizeMakeABuffer) {
    struct Case {
        const char* name;
        plat::WaveFormat format;
        uint32_t bytes;
        plat::Result expected;
    };
    // Each refused format departs from kFixed in one property, with the dependent fields kept
    // consistent: stereo has 2 bytes per block and so 11025 * 2 = 22050 bytes a second. That way
    // the refusal cannot come from a mismatch between fields.
    const Case cases[] = {
        {"fixed", kFixed, 10, DS_OK},
        {"no bytes", kFixed, 0, plat::DSERR_INVALIDPARAM},
        {"stereo", {1, 2, 11025, 22050, 2, 8, 0}, 10, plat::DSERR_BADFORMAT},
        {"16 bits", {1, 1, 11025, 22050, 2, 16, 0}, 10, plat::DSERR_BADFORMAT},
        {"22050 Hz", {1, 1, 22050, 22050, 1, 8, 0}, 10, plat::DSERR_BADFORMAT},
        {"not PCM", {2, 1, 11025, 11025, 1, 8, 0}, 10, plat::DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null dummy that is never dereferenced, so the null check below proves
        // that a refused call clears the output itself.
        plat::SoundBuffer* buffer = reinterpret_cast<plat::SoundBuffer*>(1);
        EXPECT_EQ(plat::SoundCreateBuffer(device_, {0xE2, c.bytes, &c.format}, &buffer), c.expected);
        EXPECT_EQ(buffer != nullptr, c.expected == DS_OK);
    }
    plat::SoundBuffer* buffer = nullptr;
    // A missing format counts as a bad format, while a missing device is a bad parameter.
    EXPECT_EQ(plat::SoundCreateBuffer(device_, {0xE2, 10, nullptr}, &buffer), plat::DSERR_BADFORMAT);
    EXPECT_EQ(plat::SoundCreateBuffer(nullptr, {0xE2, 10, &kFixed}, &buffer), plat::DSERR_INVALIDPARAM);
    // The one survivor is the buffer from the "fixed" row; none of the refused calls left an
    // object behind.
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 1);
}

TEST_F(PlatformSoundTest, SamplesTakeEffectAtUnlockAndLocksDoNotNest) {
    plat::SoundBuffer* buffer = Make(3);
    // This lookup numbers buffers from 1, so 1 is the first buffer made. New samples are 0x80
    // because that is the midpoint of unsigned 8-bit sound.
    EXPECT_EQ(hl::SoundBufferSamples(1), (std::vector<uint8_t>{0x80, 0x80, 0x80}));   // silence

    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(plat::SoundBufferLock(buffer, &data, &size), DS_OK);
    // The refused lock gets the same variables, and the copy below still writes through `data`, so
    // the refusal must leave the first lock's pointer intact.
    EXPECT_EQ(plat::SoundBufferLock(buffer, &data, &size), plat::DSERR_INVALIDCALL);
    std::memcpy(data, "\x01\x02\x03", 3);
    // The bytes are already written to the locked memory, but the buffer shows its old samples
    // until the unlock takes them over.
    EXPECT_EQ(hl::SoundBufferSamples(1), (std::vector<uint8_t>{0x80, 0x80, 0x80}));
    ASSERT_EQ(plat::SoundBufferUnlock(buffer), DS_OK);
    EXPECT_EQ(hl::SoundBufferSamples(1), (std::vector<uint8_t>{1, 2, 3}));
    // The first unlock ended the lock, so there is nothing left to unlock.
    EXPECT_EQ(plat::SoundBufferUnlock(buffer), plat::DSERR_INVALIDCALL);
    EXPECT_EQ(hl::SoundBufferFlags(1), 0xE2u);
}

TEST_F(PlatformSoundTest, EachBufferPlaysOnItsOwnChannelFromItsPosition) {
    plat::SoundBuffer* first = Make(100);
    plat::SoundBuffer* second = Make(50);
    Fill(second, std::vector<uint8_t>(50, 7));

    EXPECT_EQ(plat::SoundBufferPlay(second, 0, 0), DS_OK);
    EXPECT_EQ(plat::SoundBufferSetCurrentPosition(first, 99), DS_OK);
    EXPECT_EQ(plat::SoundBufferPlay(first, 0, 0), DS_OK);
    // Positions run from 0 to size - 1: for 100 bytes, 99 is accepted and 100 is not. The refusal
    // leaves the position at 99.
    EXPECT_EQ(plat::SoundBufferSetCurrentPosition(first, 100), plat::DSERR_INVALIDPARAM);
    EXPECT_EQ(plat::SoundBufferPlay(first, 0, 0), DS_OK);   // still from 99
    EXPECT_EQ(plat::SoundBufferSetCurrentPosition(first, 0), DS_OK);
    EXPECT_EQ(plat::SoundBufferPlay(first, 0, 0), DS_OK);
    EXPECT_EQ(plat::SoundBufferPlay(first, 0, 1), plat::DSERR_INVALIDPARAM);   // no looping

    // Each entry is the channel and the start position, in the order of the calls. Channels count
    // from 0 in order of creation, so `second` is channel 1. Position 99 appears twice because
    // playing does not move it, and the refused looping play leaves no entry.
    EXPECT_EQ(hl::SoundPlays(), (std::vector<hl::SoundPlay>{{1, 0}, {0, 99}, {0, 99}, {0, 0}}));
}

TEST_F(PlatformSoundTest, ReleasedAndStaleHandlesAreRefusedWithoutHarm) {
    plat::SoundBuffer* kept = Make(4);
    plat::SoundBuffer* gone = Make(4);
    plat::SoundBufferRelease(gone);
    // The second release of the same handle must change nothing; the count of 1 shows that `kept`
    // was not taken in its place.
    plat::SoundBufferRelease(gone);
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 1);

    void* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(plat::SoundBufferLock(gone, &data, &size), plat::DSERR_INVALIDPARAM);
    EXPECT_EQ(plat::SoundBufferPlay(gone, 0, 0), plat::DSERR_INVALIDPARAM);
    EXPECT_EQ(plat::SoundBufferSetCurrentPosition(gone, 0), plat::DSERR_INVALIDPARAM);

    // The device takes its remaining buffers with it.
    plat::SoundDeviceRelease(device_);
    plat::SoundDeviceRelease(device_);
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 0);
    EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 0);
    // `kept` was never released by itself, but its device is gone, so its handle is refused like a
    // released one.
    EXPECT_EQ(plat::SoundBufferPlay(kept, 0, 0), plat::DSERR_INVALIDPARAM);
    EXPECT_EQ(plat::SoundSetCooperativeLevel(device_, nullptr, plat::DSSCL_NORMAL), plat::DSERR_INVALIDPARAM);
    EXPECT_TRUE(hl::SoundPlays().empty());

    // A reset forgets everything; old handles stay refused.
    ASSERT_EQ(plat::DirectSoundCreate(&device_), DS_OK);
    plat::SoundBuffer* old = Make(4);
    hl::Reset();
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 0);
    EXPECT_EQ(plat::SoundBufferPlay(old, 0, 0), plat::DSERR_INVALIDPARAM);
    // Number 1 no longer names a buffer after the reset, so the lookup answers an empty list.
    EXPECT_TRUE(hl::SoundBufferSamples(1).empty());
}

TEST_F(PlatformSoundTest, InjectedFaultsAnswerTheirCodeAndDoNothing) {
    // The number picks which call from now on fails. SetUp has already created a device, and 1
    // still means the very next call.
    hl::InjectFault("DirectSoundCreate", 1, plat::DSERR_NODRIVER);
    plat::SoundDevice* other = reinterpret_cast<plat::SoundDevice*>(1);
    EXPECT_EQ(plat::DirectSoundCreate(&other), plat::DSERR_NODRIVER);
    EXPECT_EQ(other, nullptr);
    // Only the device from SetUp is alive; the failed call made none.
    EXPECT_EQ(hl::LiveSoundObjects("SoundDevice"), 1);

    // With 2, the buffer made by Make succeeds and the call after it fails.
    hl::InjectFault("SoundCreateBuffer", 2, plat::DSERR_OUTOFMEMORY);
    Make(4);
    plat::SoundBuffer* buffer = nullptr;
    EXPECT_EQ(plat::SoundCreateBuffer(device_, {0xE2, 4, &kFixed}, &buffer), plat::DSERR_OUTOFMEMORY);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(hl::LiveSoundObjects("SoundBuffer"), 1);
    // The call that met the fault is counted too.
    EXPECT_EQ(hl::CallCount("SoundCreateBuffer"), 2);
}

}  // namespace
