/*
 * Checks sounds made by CSoundDevice against the bytes of wave files written for each test. A test
 * writes a file, has the device create a static or streaming sound from it, and reads the sound's
 * buffers back through contents(). The tests do not wait for playback to end: they set the play
 * cursor, mark a buffer lost or call handleNotification() themselves, then look at what the buffer
 * holds. The device must be initialized first, or create() refuses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include "WaveBytes.h"
#include "multimedia/win32/CRiffWave.h"
#include "multimedia/win32/CSound.h"
#include "multimedia/win32/CSoundDevice.h"
#include "multimedia/win32/CStreamingSound.h"

using namespace wavebytes;
using namespace platform;

namespace {

// The device is a member, so it outlives the sounds that test bodies hold in local unique_ptrs.
class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path()
            / ("kelvaro-device-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
        ASSERT_EQ(device_.initialize(nullptr, 2, 2, 44100, 16), S_OK);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // Locks from offset 0 over the full size, so the region cannot wrap and the second pointer and
    // size may be null. The bytes are copied before the unlock because p is only valid while the
    // buffer is locked.
    Bytes contents(SoundBufferHandle b)
    {
        void* p;
        uint32_t n;
        EXPECT_TRUE(lockSoundBuffer(b, 0, getSoundBufferSize(b), &p, &n, nullptr, nullptr));
        Bytes out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        unlockSoundBuffer(b);
        return out;
    }

    std::filesystem::path path_;
    CSoundDevice device_;
};

// Values run from 1 to 200 and start again at 1, so a zero never occurs. The ramps of up to 80
// bytes also stay clear of 128, which lets the tests tell data from silence.
Bytes ramp(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(1 + i % 200);
    return b;
}

TEST_F(SoundDeviceTest, StaticSoundHoldsTheWholeDataInEveryBuffer)
{
    const Bytes samples = ramp(400);
    writeFile(path_, pcmWave(2, 44100, 16, samples));
    CSound* raw = nullptr;
    ASSERT_EQ(device_.create(&raw, path_.c_str(), CSoundDevice::kStaticBufferFlags, 0, 2), S_OK);
    std::unique_ptr<CSound> sound(raw);
    ASSERT_NE(sound->getBuffer(1), nullptr);
    EXPECT_EQ(sound->getBuffer(2), nullptr);
    EXPECT_EQ(contents(sound->getBuffer(0)), samples);
    EXPECT_EQ(contents(sound->getBuffer(1)), samples) << "a duplicate shares the bytes";
    EXPECT_EQ(sound->setVolume(-4000), S_OK);
    EXPECT_EQ(getSoundBufferVolume(sound->getBuffer(1)), -4000);
    // The buffer's pan is the given fraction times 10000: -0.5 becomes -5000.
    EXPECT_TRUE(sound->setPan(-0.5));
    EXPECT_EQ(getSoundBufferPan(sound->getBuffer(0)), -5000);
    EXPECT_FALSE(sound->isPlaying());
    // The 400 bytes last about 2.3 ms (100 frames at 44100 Hz), so without looping the buffers
    // could fall silent before the checks look at them.
    ASSERT_EQ(sound->play(0, CSound::kPlayLooping), S_OK);
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_EQ(sound->play(0, CSound::kPlayLooping), S_OK);
    EXPECT_TRUE(isSoundBufferPlaying(sound->getBuffer(1))) << "the second play takes the free buffer";
    // All playing: one of them starts over.
    ASSERT_EQ(sound->play(0, CSound::kPlayLooping), S_OK);
    EXPECT_TRUE(isSoundBufferPlaying(sound->getBuffer(0)));
    EXPECT_TRUE(isSoundBufferPlaying(sound->getBuffer(1)));
    EXPECT_EQ(sound->stop(), S_OK);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundDeviceTest, RefusalsOfCreation)
{
    CSound* sound = nullptr;
    writeFile(path_, pcmWave(1, 8000, 8, {}));
    EXPECT_EQ(device_.create(&sound, path_.c_str(), 0, 0, 1), E_FAIL) << "no data";
    writeFile(path_, riff({chunk("fmt ", format(2, 1, 8000, 4, {1, 2})), chunk("data", {1, 2, 3, 4})}));
    EXPECT_EQ(device_.create(&sound, path_.c_str(), 0, 0, 1), DSERR_BADFORMAT) << "not PCM";
    writeFile(path_, pcmWave(1, 8000, 24, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(device_.create(&sound, path_.c_str(), 0, 0, 1), DSERR_BADFORMAT) << "24 bits";
    writeFile(path_, pcmWave(2, 8000, 16, {1, 2}));
    EXPECT_EQ(device_.create(&sound, path_.c_str(), 0, 0, 1), E_FAIL) << "less than one frame";
    EXPECT_EQ(device_.create(&sound, nullptr, 0, 0, 1), E_INVALIDARG);
    EXPECT_EQ(device_.create(&sound, path_.c_str(), 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(device_.create(&sound, "/nonexistent.wav", 0, 0, 1), E_FAIL);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(device_.createFromResource(&sound, 7), S_OK) << "no resource: no sound, no failure";
    EXPECT_EQ(sound, nullptr);
    CSoundDevice closed;
    EXPECT_EQ(closed.create(&sound, path_.c_str(), 0, 0, 1), CO_E_NOTINITIALIZED);
    EXPECT_EQ(closed.setPrimaryBufferFormat(2, 44100, 16), CO_E_NOTINITIALIZED);
}

// A static sound takes the data the file holds, never more than its header
// claims beyond them; one past a static buffer's largest size is refused
// instead of being read into memory (a sparse 10 GB file costs no disk).
TEST_F(SoundDeviceTest, StaticSoundsAreBoundedByTheBytesPresent)
{
    const Bytes samples = ramp(400);
    writeFile(path_, riff({ chunk("fmt ", format(1, 2, 44100, 16)), chunk("data", samples, 0x7FFFFFF0) }));
    CSound* raw = nullptr;
    // Either answer is accepted for the overstated count; if a sound is made, its buffer must be
    // 400 bytes, what the file holds.
    const HResult claimed = device_.create(&raw, path_.c_str(), CSoundDevice::kStaticBufferFlags, 0, 1);
    std::unique_ptr<CSound> sound(raw);
    if (succeeded(claimed)) {
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(getSoundBufferSize(sound->getBuffer(0)), samples.size());
    }
    sound.reset();
    raw = nullptr;
    writeFile(path_, riff({ chunk("fmt ", format(1, 2, 44100, 16)), chunk("data", samples, 0xFFFFFFC0) }));
    // The header now claims nearly 4 GiB and the grown file really has that many bytes after it,
    // so cutting the count down to the file's end no longer makes the sound small.
    std::filesystem::resize_file(path_, uintmax_t(10) << 30);
    rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(failed(device_.create(&raw, path_.c_str(), CSoundDevice::kStaticBufferFlags, 0, 1)));
    getrusage(RUSAGE_SELF, &after);
    delete raw;
    // Linux gives ru_maxrss in kilobytes, so the limit is 64 MiB. It is a peak that never falls,
    // so memory taken and freed inside create() shows too.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST_F(SoundDeviceTest, LostBufferIsRestoredRefilledAndRewoundBeforeItPlays)
{
    // A second of sound, lost near its end: played from the start, it
    // reads no more than what the device could have taken since the play.
    const Bytes samples = ramp(44100);
    const uint32_t lostAt = 30000;
    writeFile(path_, pcmWave(1, 44100, 8, samples));
    CSound* raw = nullptr;
    ASSERT_EQ(device_.create(&raw, path_.c_str(), 0, 0, 1), S_OK);
    std::unique_ptr<CSound> sound(raw);
    SoundBufferHandle b = sound->getBuffer(0);
    // Without the moved cursor a missing rewind would go unnoticed.
    setSoundBufferPosition(b, lostAt);
    loseSoundBuffer(b);
    const auto played = std::chrono::steady_clock::now();
    ASSERT_EQ(sound->play(0, CSound::kPlayLooping), S_OK);
    const uint32_t position = getSoundBufferPosition(b);
    // One byte is one frame here, so seconds times 44100 is the distance the cursor may have run.
    // The check below applies up to about 0.59 s, (30000 - 4096) / 44100; on a slower run the
    // cursor could have reached 30000 again by playing.
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
    EXPECT_FALSE(isSoundBufferLost(b));
    EXPECT_EQ(contents(b), samples);
    // One device period of slack beside the time the run itself took.
    if (since * 44100 + 4096 < lostAt) {
        EXPECT_LT(position, lostAt) << "rewound";
    }
    sound->stop();
    bool restored = true;
    EXPECT_EQ(sound->restoreBuffer(b, &restored), S_FALSE);
    EXPECT_FALSE(restored);
}

TEST_F(SoundDeviceTest, FillBufferRepeatsOrPadsWithSilence)
{
    // Eight-bit silence is 128, sixteen-bit silence 0.
    for (uint16_t bits : {uint16_t(8), uint16_t(16)}) {
        SCOPED_TRACE(bits);
        const Bytes samples = ramp(6);
        writeFile(path_, pcmWave(1, 44100, bits, samples));
        CSound* raw = nullptr;
        ASSERT_EQ(device_.create(&raw, path_.c_str(), 0, 0, 1), S_OK);
        std::unique_ptr<CSound> sound(raw);
        // A bigger buffer over the same file shows the filling rules.
        CRiffWave* wave = new CRiffWave;
        ASSERT_EQ(wave->open(path_.c_str(), nullptr, CRiffWave::kRead), S_OK);
        SoundBufferHandle big = createSoundBuffer({1, 44100, bits}, 16);
        CSound bigSound(&big, 16, 1, wave);
        uint8_t silence = bits == 8 ? 128 : 0;
        Bytes padded = samples;
        padded.resize(16, silence);
        // Nothing has filled the buffer explicitly: the constructor already did, with six data
        // bytes and ten of silence.
        EXPECT_EQ(contents(big), padded);
        ASSERT_EQ(bigSound.fillBuffer(big, true), S_OK);
        Bytes repeated;
        while (repeated.size() < 16)
            repeated.insert(repeated.end(), samples.begin(), samples.end());
        // Three copies make 18 bytes; cut to 16, the buffer ends with bytes 1 to 4 of the third
        // copy.
        repeated.resize(16);
        EXPECT_EQ(contents(big), repeated);
    }
}

TEST_F(SoundDeviceTest, StreamingSoundRefillsBlocksAndStopsAfterItsData)
{
    // 10 blocks of data through a buffer of 4 blocks of 8 bytes.
    const Bytes samples = ramp(80);
    writeFile(path_, pcmWave(1, 44100, 8, samples));
    SoundSignalHandle event = createSoundSignal();
    CStreamingSound* raw = nullptr;
    ASSERT_EQ(device_.createStreaming(&raw, path_.c_str(), 0, 0, 4, 8, event), S_OK);
    std::unique_ptr<CStreamingSound> sound(raw);
    SoundBufferHandle b = sound->getBuffer(0);
    EXPECT_EQ(contents(b), Bytes(samples.begin(), samples.begin() + 32));

    // Drive the play cursor by hand: block k has been played when the
    // cursor has passed it.
    ASSERT_TRUE(playSoundBuffer(b, true));
    // Stopped, the buffer leaves the cursor where the loop below puts it.
    stopSoundBuffer(b);
    for (int k = 0; k < 12; ++k) {
        // For k = 3 this is 32 % 32 = 0: the last block is over when the cursor wraps to the
        // start.
        setSoundBufferPosition(b, static_cast<uint32_t>((k + 1) * 8 % 32));
        ASSERT_EQ(sound->handleNotification(false), S_OK);
        Bytes all = contents(b);
        Bytes block(all.begin() + (k % 4) * 8, all.begin() + (k % 4) * 8 + 8);
        // Creation took the first 32 bytes, so refill k starts at 32 + 8k: k = 5 takes bytes 72 to
        // 79, and from k = 6 on only silence is left.
        size_t from = static_cast<size_t>(32 + k * 8);
        Bytes want = from < samples.size() ? Bytes(samples.begin() + static_cast<long>(from),
                                                   samples.begin() + static_cast<long>(from + 8))
                                           : Bytes(8, 128);
        EXPECT_EQ(block, want) << "block " << k;
    }
    // Progress counts played blocks, 12 times 8, including the silent ones past the 80 data bytes.
    EXPECT_EQ(sound->getPlayProgress(), 96u);
    EXPECT_FALSE(isSoundBufferPlaying(b));
    closeSoundSignal(event);
}

TEST_F(SoundDeviceTest, LoopingStreamWrapsToTheStartInsideTheBlock)
{
    const Bytes samples = ramp(20);
    writeFile(path_, pcmWave(1, 44100, 8, samples));
    SoundSignalHandle event = createSoundSignal();
    CStreamingSound* raw = nullptr;
    ASSERT_EQ(device_.createStreaming(&raw, path_.c_str(), 0, 0, 2, 8, event), S_OK);
    std::unique_ptr<CStreamingSound> sound(raw);
    SoundBufferHandle b = sound->getBuffer(0);
    // The first 16 bytes fill the buffer; the next block holds 16..19 then 0..3.
    setSoundBufferPosition(b, 8);
    // The cursor at 8 has left block 0, so that block is the one refilled; true asks for looping.
    ASSERT_EQ(sound->handleNotification(true), S_OK);
    Bytes all = contents(b);
    Bytes block(all.begin(), all.begin() + 8);
    Bytes want(samples.begin() + 16, samples.end());
    want.insert(want.end(), samples.begin(), samples.begin() + 4);
    EXPECT_EQ(block, want);
    EXPECT_EQ(sound->reset(), S_OK);
    EXPECT_EQ(getSoundBufferPosition(b), 0u);
    closeSoundSignal(event);
}

}
