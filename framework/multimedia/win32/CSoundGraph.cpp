/*
 * Plays a sound file through a media session and turns its events into plain blocking calls.
 * renderFile opens and prepares the session and waits until onEvent reports it ready; the other
 * calls then act on that session and return an error without one. The ready and ended flags are
 * set by onEvent and guarded by mutex_.
 */
#include "multimedia/win32/CSoundGraph.h"

#include <cmath>

using namespace platform;

CSoundGraph::~CSoundGraph()
{
    closeMediaSession(session_);
}

// context is the graph that renderFile gave to prepareMediaSession. Waiters are notified after the
// lock is dropped, so they can take it at once.
void CSoundGraph::onEvent(void* context, MediaSessionEvent event, int32_t status)
{
    auto* self = static_cast<CSoundGraph*>(context);
    {
        std::lock_guard lock(self->mutex_);
        if (event == MediaSessionEvent::Ready) {
            self->ready_ = true;
            self->readyStatus_ = status;
        } else if (event == MediaSessionEvent::Ended) {
            self->ended_ = true;
        }
    }
    self->changed_.notify_all();
}

// A graph holds one session: a second call while it is open is refused.
HResult CSoundGraph::renderFile(const char* path)
{
    if (session_ || !path)
        return E_UNEXPECTED;
    session_ = openMediaSession(path);
    if (!session_)
        return E_FAIL;
    bool hasAudio = false;
    for (MediaStreamType t : getMediaSessionStreams(session_))
        hasAudio |= t == MediaStreamType::Audio;
    if (!hasAudio || !prepareMediaSession(session_, &CSoundGraph::onEvent, this)) {
        closeMediaSession(session_);
        session_ = nullptr;
        return E_FAIL;
    }
    std::unique_lock lock(mutex_);
    // The flag is tested under the lock, so a Ready event that came before the wait is not missed.
    changed_.wait(lock, [&] { return ready_; });
    if (readyStatus_ < 0) {
        // Unlocked before closing, so that onEvent can still take the mutex meanwhile.
        lock.unlock();
        closeMediaSession(session_);
        session_ = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HResult CSoundGraph::run()
{
    if (!session_)
        return E_UNEXPECTED;
    {
        std::lock_guard lock(mutex_);
        // Cleared before the start, as clearing it afterwards could wipe out the end of a very
        // short sound.
        ended_ = false;
        running_ = true;
    }
    return startMediaSession(session_) ? S_OK : E_FAIL;
}

HResult CSoundGraph::pause()
{
    if (!session_)
        return E_UNEXPECTED;
    running_ = false;
    return pauseMediaSession(session_) ? S_OK : E_FAIL;
}

HResult CSoundGraph::stop()
{
    if (!session_)
        return E_UNEXPECTED;
    running_ = false;
    return stopMediaSession(session_) ? S_OK : E_FAIL;
}

HResult CSoundGraph::getDuration(double* seconds)
{
    if (!session_ || !seconds)
        return E_POINTER;
    *seconds = getMediaSessionDuration(session_);
    return S_OK;
}

HResult CSoundGraph::getCurrentPosition(double* seconds)
{
    if (!session_ || !seconds)
        return E_POINTER;
    std::lock_guard lock(mutex_);
    // At its end the graph stands at its duration.
    *seconds = ended_ ? getMediaSessionDuration(session_) : getMediaSessionPosition(session_);
    return S_OK;
}

HResult CSoundGraph::putVolume(int32_t level)
{
    if (!session_)
        return E_UNEXPECTED;
    if (level < -10000 || level > 0)
        return E_INVALIDARG;
    volume_ = level;
    applyLevels();
    return S_OK;
}

HResult CSoundGraph::putBalance(int32_t balance)
{
    if (!session_)
        return E_UNEXPECTED;
    if (balance < -10000 || balance > 10000)
        return E_INVALIDARG;
    balance_ = balance;
    applyLevels();
    return S_OK;
}

// 2000 hundredths of a decibel make a factor of ten, so -2000 gives 0.1. Balance lowers one side
// and leaves the other: volume -500 with balance 1000 gives about 0.18 on the first channel and
// 0.56 on the second.
void CSoundGraph::applyLevels()
{
    auto gain = [](int32_t hundredthsDb) { return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0)); };
    float sides[2] = {gain(volume_ - (balance_ > 0 ? balance_ : 0)), gain(volume_ - (balance_ < 0 ? -balance_ : 0))};
    setMediaSessionVolumes(session_, sides, 2);
}
