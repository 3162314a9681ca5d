#pragma once

#include "multimedia/win32/CSound.h"

// A sound played through one circular buffer of notify-size blocks, each
// refilled from the wave file when the buffer signals that it has been
// played (on the notification thread).
class CStreamingSound : public CSound {
public:
    CStreamingSound(platform::SoundBufferHandle buffer, uint32_t bufferSize, CRiffWave* waveFile, uint32_t notifySize);

    HResult handleNotification(bool loop);
    HResult reset();

    uint32_t getPlayProgress() const { return playProgress_; }

private:
    uint32_t lastPlayPosition_ = 0;
    uint32_t playProgress_ = 0;
    uint32_t notifySize_ = 0;
    uint32_t nextWriteOffset_ = 0;
    bool fillWithSilence_ = false;
};
