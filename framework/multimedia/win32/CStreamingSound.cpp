/*
 * Feeds a wave file through a single buffer, block by block. handleNotification writes the next
 * notifySize_ bytes, adds up how far playback has come, and stops the buffer once the whole file
 * has been played. reset puts the offsets, the silence flag and the file back to the start
 * together, because they must agree.
 */
#include "multimedia/win32/CStreamingSound.h"

#include <cstring>

#include "multimedia/win32/CRiffWave.h"

using namespace platform;

CStreamingSound::CStreamingSound(SoundBufferHandle buffer, uint32_t bufferSize, CRiffWave* waveFile,
                                 uint32_t notifySize)
    : CSound(&buffer, bufferSize, 1, waveFile), notifySize_(notifySize)
{
}

HResult CStreamingSound::handleNotification(bool loop)
{
    SoundBufferHandle buffer = getBuffer(0);
    if (!buffer || !waveFile_)
        return CO_E_NOTINITIALIZED;
    bool restored = false;
    HResult r = restoreBuffer(buffer, &restored);
    if (failed(r))
        return r;
    if (restored)
        return fillBuffer(buffer, false);

    void* part;
    uint32_t bytes;
    void* second;
    uint32_t secondBytes;
    if (!lockSoundBuffer(buffer, nextWriteOffset_, notifySize_, &part, &bytes, &second, &secondBytes))
        return E_FAIL;
    // The buffer is a whole number of blocks, so a lock that wraps round means the offset is off
    // its block boundary.
    if (secondBytes != 0) {
        unlockSoundBuffer(buffer);
        return E_UNEXPECTED;
    }
    auto* to = static_cast<uint8_t*>(part);
    // Once the file has run out, silence follows, which lets the last data play before the stop.
    if (fillWithSilence_) {
        std::memset(to, silenceByte(), bytes);
    } else {
        uint32_t got = 0;
        r = waveFile_->read(to, bytes, &got);
        if (succeeded(r) && got < bytes) {
            if (loop) {
                // The sound starts over within the same block, so a loop has no gap.
                while (got < bytes && succeeded(r)) {
                    uint32_t more = 0;
                    r = waveFile_->resetFile();
                    if (succeeded(r))
                        r = waveFile_->read(to + got, bytes - got, &more);
                    if (more == 0)
                        break;
                    got += more;
                }
            }
            if (got < bytes) {
                std::memset(to + got, silenceByte(), bytes - got);
                if (!loop)
                    fillWithSilence_ = true;
            }
        }
    }
    unlockSoundBuffer(buffer);
    if (failed(r))
        return r;

    uint32_t cursor = getSoundBufferPosition(buffer);
    // The cursor wraps: in a 4000-byte buffer, going from 3000 to 500 counts as 1500. A full lap
    // between two calls would go unnoticed.
    uint32_t played = cursor >= lastPlayPosition_ ? cursor - lastPlayPosition_ : bufferSize_ - lastPlayPosition_ + cursor;
    playProgress_ += played;
    lastPlayPosition_ = cursor;
    if (fillWithSilence_ && playProgress_ >= waveFile_->getSize())
        stopSoundBuffer(buffer);
    // Three blocks of 1000 bytes are written at 0, 1000, 2000 and then 0 again.
    nextWriteOffset_ = (nextWriteOffset_ + bytes) % bufferSize_;
    return S_OK;
}

HResult CStreamingSound::reset()
{
    SoundBufferHandle buffer = getBuffer(0);
    if (!buffer || !waveFile_)
        return CO_E_NOTINITIALIZED;
    lastPlayPosition_ = 0;
    playProgress_ = 0;
    nextWriteOffset_ = 0;
    fillWithSilence_ = false;
    bool restored = false;
    restoreBuffer(buffer, &restored);
    if (restored)
        fillBuffer(buffer, false);
    // Comes after the refill, which moves the file's read position.
    waveFile_->resetFile();
    return setSoundBufferPosition(buffer, 0) ? S_OK : E_FAIL;
}
