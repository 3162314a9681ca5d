#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SoundFixture.h"
#include "core/KMemory.h"
#include "multimedia/win32/CSoundDevice.h"
#include "multimedia/win32/CStreamingSound.h"
#include "multimedia/win32/SoundNotificationThread.h"

namespace {

class SoundNotificationThreadTest : public ::testing::Test, public SoundFixture {
public:
    SoundNotificationThreadTest() : SoundFixture(2) { }
};

// A streaming sound fed by the support's thread: each signal of its buffer
// refills the block that was played, looping as the sound's flag says.
TEST_F(SoundNotificationThreadTest, RefillsTheStreamingSoundOfTheSignal)
{
    KDirectSoundState* state = KSoundSupport::getSoundSupport().getDirectSoundState();
    ASSERT_NE(state->thread, nullptr);
    wavebytes::Bytes samples(40);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(1 + i);
    const std::string path = file("s.wav", wavebytes::pcmWave(1, 44100, 8, samples));
    platform::SoundSignalHandle signal = platform::createSoundSignal();
    CStreamingSound* streaming = nullptr;
    ASSERT_EQ(state->soundDevice->createStreaming(&streaming, path.c_str(), 0, 0, 2, 8, signal), S_OK);

    KSoundPtr s(sound(path));
    s->getFlags().set(KAbstractMedia::LoopFlag);
    auto* record = static_cast<KSoundEngineRecord*>(KMemory::allocate(sizeof(KSoundEngineRecord), true));
    record->streamingSound = streaming;
    s->setNativeHandle(record);
    s->KAbstractMedia::load();
    {
        std::lock_guard lock(state->listMutex);
        state->streamingSounds->append(*s);
        state->notificationEvents->push_back(signal);
    }
    wakeSoundNotificationThread(state);

    // Two blocks of the buffer hold bytes 0..15; each signal refills the
    // next block from the file: 16..23, 24..31, 32..39, then 0..7 (looping).
    platform::SoundBufferHandle b = streaming->getBuffer(0);
    auto block = [&](int k) {
        void* p;
        uint32_t n;
        platform::lockSoundBuffer(b, static_cast<uint32_t>(k * 8), 8, &p, &n, nullptr, nullptr);
        wavebytes::Bytes out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        platform::unlockSoundBuffer(b);
        return out;
    };
    const uint8_t firsts[] = {17, 25, 33, 1};
    for (int k = 0; k < 4; ++k) {
        platform::setSoundSignal(signal);
        // The thread takes the signal; wait, bounded, for the block it fills.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (block(k % 2)[0] != firsts[k] && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        EXPECT_EQ(block(k % 2)[0], firsts[k]) << "signal " << k;
    }

    // Unloading takes the sound and its signal out of the bags and wakes
    // the thread; closing the support then ends it.
    s->unload();
    EXPECT_EQ(state->streamingSounds->getSize(), 0);
    EXPECT_TRUE(state->notificationEvents->empty());
    EXPECT_EQ(s->getNativeHandle(), nullptr);
}

}
