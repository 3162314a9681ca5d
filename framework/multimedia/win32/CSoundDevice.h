#pragma once

#include <cstdint>

#include "multimedia/win32/ComResults.h"
#include "multimedia/win32/WaveFormatEx.h"
#include "platform/SoundOutput.h"
#include "platform/Window.h"

class CSound;
class CStreamingSound;

// The sound device and the factory of sounds. Holds the sound output open
// from a successful initialize to its destruction.
class CSoundDevice {
public:
    static constexpr uint32_t kStaticBufferFlags = 0x100E2;

    CSoundDevice() = default;
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // The window and level are the platform's concern only: one device
    // serves every window.
    HResult initialize(platform::WindowHandle window, uint32_t cooperativeLevel, uint16_t channels,
                       uint32_t samplesPerSecond, uint16_t bitsPerSample);
    HResult setPrimaryBufferFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
    bool hasDevice() const { return open_; }

    HResult create(CSound** sound, const char* fileName, uint32_t flags, uint32_t algorithm3d, uint32_t count);
    HResult createFromMemory(CSound** sound, const uint8_t* data, uint32_t size, const WaveFormatEx* format,
                             uint32_t flags, uint32_t algorithm3d, uint32_t count);
    HResult createFromResource(CSound** sound, uint16_t id);
    HResult createStreaming(CStreamingSound** sound, const char* fileName, uint32_t flags, uint32_t algorithm3d,
                            uint32_t notifyCount, uint32_t notifySize, platform::SoundSignalHandle event);

private:
    HResult makeBuffer(const WaveFormatEx* format, uint32_t size, platform::SoundBufferHandle& buffer) const;
    HResult createOn(CSound** sound, class CRiffWave* wave, const WaveFormatEx* format, uint32_t size, uint32_t count);

    bool open_ = false;
};
