#include "multimedia/win32/CPlayer.h"

#include <map>
#include <new>

#include "platform/EventLoop.h"
#include "platform/Messages.h"

using namespace platform;

namespace {

// GUI thread only: the players alive, by id.
std::map<uint32_t, CPlayer*>& livePlayers()
{
    static std::map<uint32_t, CPlayer*> players;
    return players;
}

uint32_t nextId = 1;

}

CPlayer::CPlayer(WindowHandle videoWindow, WindowHandle eventWindow)
    : videoWindow_(videoWindow), eventWindow_(eventWindow)
{
    id_ = nextId++;
    livePlayers()[id_] = this;
}

CPlayer::~CPlayer()
{
    shutdown();
    livePlayers().erase(id_);
}

CPlayer* CPlayer::findPlayer(uint32_t id)
{
    auto it = livePlayers().find(id);
    return it == livePlayers().end() ? nullptr : it->second;
}

HResult CPlayer::createInstance(WindowHandle videoWindow, WindowHandle eventWindow, CPlayer** player)
{
    if (!player)
        return E_POINTER;
    auto* p = new (std::nothrow) CPlayer(videoWindow, eventWindow);
    if (!p)
        return E_OUTOFMEMORY;
    HResult r = p->initialize();
    if (succeeded(r)) {
        *player = p;
        p->addRef();
    }
    p->release();
    return r;
}

HResult CPlayer::initialize()
{
    if (initialized_)
        return MF_E_ALREADY_INITIALIZED;
    initialized_ = true;
    return S_OK;
}

uint32_t CPlayer::addRef()
{
    return ++references_;
}

uint32_t CPlayer::release()
{
    uint32_t left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HResult CPlayer::openURL(const char* path)
{
    HResult r = closeSession();
    if (failed(r))
        return r;
    if (state_ != Closed)
        return E_UNEXPECTED;
    state_ = Ready;
    session_ = path ? openMediaSession(path) : nullptr;
    if (!session_) {
        state_ = Closed;
        return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
    }
    // Every stream needs an output: sound or picture. Any other kind fails
    // the opening.
    bool any = false;
    for (MediaStreamType t : getMediaSessionStreams(session_)) {
        if (t == MediaStreamType::Other) {
            closeSession();
            return E_FAIL;
        }
        any = true;
    }
    if (!any || !prepareMediaSession(session_, &CPlayer::invoke, this)) {
        closeSession();
        return E_FAIL;
    }
    sourceOpen_ = true;
    state_ = OpenPending;
    return S_OK;
}

void CPlayer::invoke(void* context, MediaSessionEvent event, int32_t status)
{
    auto* self = static_cast<CPlayer*>(context);
    if (event == MediaSessionEvent::Closed || self->state_ == Closing)
        return;
    uintptr_t number;
    {
        std::lock_guard<std::mutex> hold(self->pendingLock_);
        number = self->nextEventNumber_++;
        self->pending_.emplace(number, Event { event, status });
    }
    // The window's procedure hands WM_APP+1 to the player's handler; without
    // a window the loop takes it as a thread message.
    bool posted = self->eventWindow_
        ? postMessage(self->eventWindow_, WM_APP + 1, static_cast<WParam>(number), self->id_)
        : postThreadMessage(WM_APP + 1, static_cast<WParam>(number), self->id_);
    if (!posted) {
        std::lock_guard<std::mutex> hold(self->pendingLock_);
        self->pending_.erase(number);
    }
}

HResult CPlayer::handlePostedEvent(uintptr_t number)
{
    Event event {};
    {
        std::lock_guard<std::mutex> hold(pendingLock_);
        auto it = pending_.find(number);
        if (it == pending_.end())
            return S_FALSE;
        event = it->second;
        pending_.erase(it);
    }
    return handleEvent(event);
}

HResult CPlayer::handleEvent(const Event& event)
{
    HResult r = event.status < 0 ? E_FAIL : S_OK;
    // A source with no sound it can decode has nothing to play: a start
    // pending on it ends at once, so that whoever waits for its end is not
    // left waiting for good.
    if (event.type == MediaSessionEvent::Ready && failed(r)
        && (state_ == StartPending || state_ == OpenPending)) {
        sourceOpen_ = false;
        state_ = Stopped;
        return r;
    }
    if (succeeded(r)) {
        switch (event.type) {
        case MediaSessionEvent::Ready:
            volumeReady_ = getMediaSessionChannelCount(session_) > 0;
            setVolume(volume_, pan_);
            if (state_ == StartPending)
                r = startPlayback();
            else if (state_ == OpenPending)
                state_ = Stopped;
            break;
        case MediaSessionEvent::Ended:
            // Stopped as by stop: back at the start, so that the next play
            // (a loop's restart) plays it whole again.
            if (state_ == Started) {
                if (!stopMediaSession(session_))
                    r = E_FAIL;
                state_ = Stopped;
            }
            break;
        default:
            break;
        }
    }
    return r;
}

HResult CPlayer::startPlayback()
{
    if (!startMediaSession(session_))
        return E_FAIL;
    state_ = Started;
    return S_OK;
}

HResult CPlayer::play()
{
    switch (state_.load()) {
    case Paused:
    case Stopped:
        if (!session_ || !sourceOpen_)
            return E_UNEXPECTED;
        return startPlayback();
    case OpenPending:
        state_ = StartPending;
        return S_OK;
    default:
        return MF_E_INVALIDREQUEST;
    }
}

HResult CPlayer::pause()
{
    switch (state_.load()) {
    case StartPending:
        state_ = OpenPending;
        return S_OK;
    case Started:
        if (!session_ || !sourceOpen_)
            return E_UNEXPECTED;
        if (!pauseMediaSession(session_))
            return E_FAIL;
        state_ = Paused;
        return S_OK;
    default:
        return MF_E_INVALIDREQUEST;
    }
}

HResult CPlayer::stop()
{
    switch (state_.load()) {
    case StartPending:
        state_ = OpenPending;
        return S_OK;
    case Started:
    case Paused: // a paused player stops too, so that a stopped sound is silent
        if (!session_ || !sourceOpen_)
            return E_UNEXPECTED;
        if (!stopMediaSession(session_))
            return E_FAIL;
        state_ = Stopped;
        return S_OK;
    default:
        return MF_E_INVALIDREQUEST;
    }
}

bool CPlayer::isPlaying() const
{
    return state_ == StartPending || state_ == Started;
}

HResult CPlayer::setVolume(float volume, double pan)
{
    if (!volumeReady_) {
        volume_ = volume;
        return S_OK;
    }
    uint32_t channels = getMediaSessionChannelCount(session_);
    if (channels == 0)
        return E_FAIL;
    float all[2] = {volume, volume};
    if (!setMediaSessionVolumes(session_, all, channels < 2 ? channels : 2))
        return E_FAIL;
    volume_ = volume;
    pan_ = pan;
    if (pan != 0.0 && channels >= 2) {
        // The far channel is turned down by the pan's share; the near one
        // keeps the volume.
        float sides[2] = {volume * static_cast<float>(pan > 0 ? 1.0 - pan : 1.0),
                          volume * static_cast<float>(pan < 0 ? 1.0 + pan : 1.0)};
        setMediaSessionVolumes(session_, sides, 2);
    }
    return S_OK;
}

double CPlayer::getDuration()
{
    if (!session_)
        return 0.0;
    return getMediaSessionDuration(session_) * 1000.0;
}

double CPlayer::getPosition()
{
    if (!session_)
        return 0.0;
    return getMediaSessionPosition(session_) * 1000.0;
}

HResult CPlayer::closeSession()
{
    volumeReady_ = false;
    if (session_) {
        state_ = Closing;
        // Joins the worker: no event of this session is posted after it.
        closeMediaSession(session_);
        session_ = nullptr;
        // Its events still on their way are void: a message that comes
        // later finds nothing, and never acts on the next session.
        std::lock_guard<std::mutex> hold(pendingLock_);
        pending_.clear();
    }
    sourceOpen_ = false;
    state_ = Closed;
    return S_OK;
}

HResult CPlayer::shutdown()
{
    if (!initialized_)
        return S_OK;
    HResult r = closeSession();
    initialized_ = false;
    return r;
}
