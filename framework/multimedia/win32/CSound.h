#pragma once

#include <cstdint>

#include "multimedia/win32/ComResults.h"
#include "platform/SoundOutput.h"

class CRiffWave;

// A sound held whole in one or more sound buffers of the same bytes: the
// first one made, the others duplicates of it, so that the sound can be
// heard several times at once. Main thread only.
class CSound {
public:
    static constexpr uint32_t kPlayLooping = 1;

    // Takes over the buffers and the wave file; fills the first buffer.
    CSound(platform::SoundBufferHandle* buffers, uint32_t bufferSize, uint32_t count, CRiffWave* waveFile);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    HResult fillBuffer(platform::SoundBufferHandle buffer, bool repeat);
    // S_OK when the buffer had been lost and is restored, S_FALSE when it
    // was not lost.
    HResult restoreBuffer(platform::SoundBufferHandle buffer, bool* restored);
    platform::SoundBufferHandle getFreeBuffer();
    platform::SoundBufferHandle getBuffer(uint32_t index);
    HResult play(uint32_t priority, uint32_t flags);
    HResult stop();
    HResult reset();
    bool isPlaying();
    HResult setVolume(int32_t hundredthsDb);
    bool setPan(double pan);

    uint32_t getBufferSize() const { return bufferSize_; }
    CRiffWave* getWaveFile() const { return waveFile_; }

protected:
    uint8_t silenceByte() const;

    platform::SoundBufferHandle* buffers_ = nullptr;
    uint32_t bufferSize_ = 0;
    CRiffWave* waveFile_ = nullptr;
    uint32_t bufferCount_ = 0;
};
