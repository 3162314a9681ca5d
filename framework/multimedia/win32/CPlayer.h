#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "multimedia/win32/ComResults.h"
#include "platform/MediaSession.h"
#include "platform/Window.h"

// Plays a sound file through a media session. The session's events arrive
// on its worker thread (invoke), which keeps each in the player's pending
// events and posts WM_APP+1 to the event window (wParam: the event's
// number, lParam: the player's id); handlePostedEvent takes it out and acts
// on it on the GUI thread. The message owns nothing: an event still pending
// when its session closes goes with it, and a late, repeated or forged
// message finds no event. Counted: created with one reference.
class CPlayer {
public:
    enum State : uint32_t {
        Closed = 0,
        Ready = 1,
        OpenPending = 2,
        StartPending = 3,
        Started = 5,
        Paused = 6,
        Stopped = 7,
        Closing = 8,
    };

    // One session event as it waits for the GUI thread.
    struct Event {
        platform::MediaSessionEvent type;
        int32_t status;
    };

    static HResult createInstance(platform::WindowHandle videoWindow, platform::WindowHandle eventWindow,
                                  CPlayer** player);
    // The live player of an id, else null (it was destroyed).
    static CPlayer* findPlayer(uint32_t id);

    uint32_t addRef();
    uint32_t release();

    HResult openURL(const char* path);
    HResult play();
    HResult pause();
    HResult stop();
    bool isPlaying() const;
    HResult setVolume(float volume, double pan);
    // Milliseconds.
    double getDuration();
    // Milliseconds of the sound the device has taken; 0 without a session.
    double getPosition();
    HResult shutdown();
    // The pending event of that number, taken out and acted on; S_FALSE when
    // there is none (handled already, or dropped with its session).
    HResult handlePostedEvent(uintptr_t number);

    uint32_t getState() const { return state_.load(); }
    uint32_t getId() const { return id_; }

private:
    CPlayer(platform::WindowHandle videoWindow, platform::WindowHandle eventWindow);
    ~CPlayer();
    HResult initialize();
    HResult startPlayback();
    HResult closeSession();
    HResult handleEvent(const Event& event);
    static void invoke(void* context, platform::MediaSessionEvent event, int32_t status);

    std::atomic<uint32_t> references_{1};
    platform::MediaSessionHandle session_ = nullptr;
    bool sourceOpen_ = false;
    bool volumeReady_ = false; // the session's stream volume is there
    float volume_ = 1.0f;
    double pan_ = 0.0;
    platform::WindowHandle videoWindow_;
    platform::WindowHandle eventWindow_;
    std::atomic<uint32_t> state_{Closed};
    bool initialized_ = false;
    uint32_t id_ = 0;
    // Written by the session's worker, read by the GUI thread.
    mutable std::mutex pendingLock_;
    std::map<uintptr_t, Event> pending_;
    uintptr_t nextEventNumber_ = 1;
};
