/*
 * Plays a sound from a set of equal buffers, which the object owns along with the wave file that
 * fills them. The constructor fills the first buffer; play then picks a free one, brings it back
 * if it was lost, and starts it. The streaming sound builds on this class and uses the same
 * filling and restoring. The wave file has a single read position, so fillBuffer rewinds it before
 * reading.
 */
#include "multimedia/win32/CSound.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "multimedia/win32/CRiffWave.h"

using namespace platform;

namespace {

// A lost buffer whose restore keeps failing is given up after this many
// tries of 10 ms each.
constexpr int kRestoreTries = 50;

}

CSound::CSound(SoundBufferHandle* buffers, uint32_t bufferSize, uint32_t count, CRiffWave* waveFile)
    : bufferSize_(bufferSize), waveFile_(waveFile), bufferCount_(count)
{
    buffers_ = new SoundBufferHandle[count];
    for (uint32_t i = 0; i < count; ++i)
        buffers_[i] = buffers[i];
    // The other buffers are duplicates that share the first one's bytes, so one fill serves them
    // all.
    if (count > 0)
        fillBuffer(buffers_[0], false);
    for (uint32_t i = 0; i < count; ++i)
        setSoundBufferPosition(buffers_[i], 0);
}

CSound::~CSound()
{
    for (uint32_t i = 0; i < bufferCount_; ++i)
        releaseSoundBuffer(buffers_[i]);
    delete[] buffers_;
    delete waveFile_;
}

// 8-bit samples are unsigned with their middle at 128; wider ones are signed, so zero is silent.
// Without a format the answer is zero.
uint8_t CSound::silenceByte() const
{
    const WaveFormatEx* f = waveFile_ ? waveFile_->getFormat() : nullptr;
    return f && f->bitsPerSample == 8 ? 128 : 0;
}

// A 400-byte sound in a 1000-byte buffer gives 400 bytes and 600 of silence or, with repeat, 400,
// 400 and 200.
HResult CSound::fillBuffer(SoundBufferHandle buffer, bool repeat)
{
    if (!buffer || !waveFile_)
        return CO_E_NOTINITIALIZED;
    // S_FALSE, for a buffer that was not lost, does not count as a failure.
    HResult r = restoreBuffer(buffer, nullptr);
    if (failed(r))
        return r;
    void* part;
    uint32_t bytes;
    if (!lockSoundBuffer(buffer, 0, bufferSize_, &part, &bytes, nullptr, nullptr))
        return E_FAIL;
    auto* to = static_cast<uint8_t*>(part);
    r = waveFile_->resetFile();
    uint32_t got = 0;
    if (succeeded(r))
        r = waveFile_->read(to, bytes, &got);
    if (succeeded(r)) {
        if (got == 0) {
            std::memset(to, silenceByte(), bytes);
        } else if (got < bytes && !repeat) {
            std::memset(to + got, silenceByte(), bytes - got);
        } else {
            while (got < bytes && succeeded(r)) {
                uint32_t more = 0;
                r = waveFile_->resetFile();
                if (succeeded(r))
                    r = waveFile_->read(to + got, bytes - got, &more);
                // Nothing read straight after a rewind means there is no data, and the loop would
                // not end by itself.
                if (more == 0)
                    break;
                got += more;
            }
            if (got < bytes)
                std::memset(to + got, silenceByte(), bytes - got);
        }
    }
    // Reached after a failed read too, so the buffer does not stay locked.
    unlockSoundBuffer(buffer);
    return failed(r) ? r : S_OK;
}

HResult CSound::restoreBuffer(SoundBufferHandle buffer, bool* restored)
{
    if (restored)
        *restored = false;
    if (!buffer)
        return CO_E_NOTINITIALIZED;
    if (!isSoundBufferLost(buffer))
        return S_FALSE;
    // Blocks the calling thread: 50 tries with 49 waits between them take about half a second.
    for (int i = 0; !restoreSoundBuffer(buffer); ++i) {
        if (i + 1 == kRestoreTries)
            return DSERR_BUFFERLOST;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (restored)
        *restored = true;
    return S_OK;
}

SoundBufferHandle CSound::getFreeBuffer()
{
    if (!buffers_ || bufferCount_ == 0)
        return nullptr;
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (!isSoundBufferPlaying(buffers_[i]))
            return buffers_[i];
    // With all buffers busy one is taken at random, and play cuts its sound short.
    return buffers_[static_cast<uint32_t>(std::rand()) % bufferCount_];
}

SoundBufferHandle CSound::getBuffer(uint32_t index)
{
    if (!buffers_ || index >= bufferCount_)
        return nullptr;
    return buffers_[index];
}

HResult CSound::play(uint32_t, uint32_t flags)
{
    if (!buffers_ || bufferCount_ == 0)
        return CO_E_NOTINITIALIZED;
    SoundBufferHandle buffer = getFreeBuffer();
    if (!buffer)
        return E_FAIL;
    bool restored = false;
    HResult r = restoreBuffer(buffer, &restored);
    if (failed(r))
        return r;
    // Restoring brings back the buffer but not its contents, so they are read from the wave file
    // again.
    if (restored) {
        fillBuffer(buffer, false);
        reset();
    }
    // A playing buffer chosen again starts over.
    if (isSoundBufferPlaying(buffer)) {
        stopSoundBuffer(buffer);
        setSoundBufferPosition(buffer, 0);
    }
    return playSoundBuffer(buffer, (flags & kPlayLooping) != 0) ? S_OK : E_FAIL;
}

HResult CSound::stop()
{
    if (!buffers_)
        return CO_E_NOTINITIALIZED;
    HResult r = S_OK;
    // S_OK is zero, so the OR keeps a failure while the loop still goes on to the remaining
    // buffers.
    for (uint32_t i = 0; i < bufferCount_; ++i)
        r |= stopSoundBuffer(buffers_[i]) ? S_OK : E_FAIL;
    return r;
}

HResult CSound::reset()
{
    if (!buffers_)
        return CO_E_NOTINITIALIZED;
    HResult r = S_OK;
    for (uint32_t i = 0; i < bufferCount_; ++i)
        r |= setSoundBufferPosition(buffers_[i], 0) ? S_OK : E_FAIL;
    return r;
}

bool CSound::isPlaying()
{
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (isSoundBufferPlaying(buffers_[i]))
            return true;
    return false;
}

// Ends at the first refusal, so buffers before it keep the new volume.
HResult CSound::setVolume(int32_t hundredthsDb)
{
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (!setSoundBufferVolume(buffers_[i], hundredthsDb))
            return DSERR_INVALIDPARAM;
    return S_OK;
}

bool CSound::setPan(double pan)
{
    // Maps -1.0..1.0 to -10000..10000 and drops the fraction: 0.25 gives 2500. The range is not
    // checked here.
    int32_t level = static_cast<int32_t>(pan * 10000.0);
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (!setSoundBufferPan(buffers_[i], level))
            return false;
    return true;
}
