#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KDiskObjectReference;

// How a medium holds its data; for a sound 0 plays it from its file through
// a player engine, 1 holds it whole in a sound buffer.
using KMediaStreamingMode = uint32_t;

// The base of every playable medium: the life-cycle state, the engine's
// handle, the playback settings, the flags and the receivers of its feedback
// events. It plays nothing itself: each kind talks to its engine first and
// calls the base operation last, which moves the state and tells the media
// manager. Transitions that do not fit the state are refused silently. GUI
// thread only.
class KAbstractMedia : public KThing {
    K_DECLARE_CLASS(KAbstractMedia)
public:
    enum State : uint32_t {
        Closed = 0,
        Loaded = 1,
        Playing = 2,
        Paused = 3,
    };
    enum Flag : uint32_t {
        LoopFlag = 1, // the manager restarts the medium when it has finished
        WordFeedbackFlag = 4, // speech sends word events
    };
    // How often a playing medium wants its update by default: one animation
    // tick.
    static constexpr int32_t kDefaultUpdateInterval = 20;

    KAbstractMedia();
    // Media are never copied: a fatal error. Kinds use copySettings.
    KAbstractMedia(const KAbstractMedia& M);
    ~KAbstractMedia() override;

    virtual double getDuration();
    virtual void setVolume(double V);
    virtual void setPan(double P);
    virtual void setSpeed(double S);
    // 0.5, whatever is stored; getStoredSpeed gives the stored value.
    virtual double getSpeed();
    virtual void setPosition(double P);
    virtual void rewind();
    virtual void moveToEnd();
    // Unloads, then forgets the handle without freeing it.
    virtual void release();
    virtual void createFromResource(int16_t ResID);
    virtual void createFromFile(const KDiskObjectReference& File);
    virtual void load();
    virtual void unload();
    virtual void play();
    virtual void restart();
    virtual void stop();
    virtual void pause();
    virtual void resume();
    virtual bool isPlaying();
    virtual bool isPaused();
    // The base has no test of its own: an alert, then true.
    virtual bool isDonePlaying();
    // Called by the manager's idle pass while playing, before isDonePlaying.
    virtual void update();

    uint32_t getState() const { return state; }
    KFlagSet& getFlags() { return flags; }
    const KFlagSet& getFlags() const { return flags; }
    void setFlags(const KFlagSet& F) { flags = F; }
    KBag& getFeedbackTargets() { return feedbackTargets; }
    KMediaStreamingMode getStreamingMode() const { return streamingMode; }
    // Only while closed; otherwise error 4 and the mode stays.
    void setStreamingMode(KMediaStreamingMode M);
    double getVolume() const { return volume; }
    double getPan() const { return pan; }
    double getStoredSpeed() const { return speed; }
    double getPosition() const { return position; }
    bool hasNativeHandle(void** out = nullptr) const;
    void* getNativeHandle() const { return nativeHandle; }
    // Forgets the old handle without freeing it.
    void setNativeHandle(void* handle) { nativeHandle = handle; }
    // Unloads this medium, then takes the other's mode, flags and settings;
    // the feedback targets stay.
    void copySettings(KAbstractMedia& M);

    // Milliseconds between the updates the medium wants while it plays; the
    // media manager lets the run loop sleep that long between its passes.
    int32_t getUpdateInterval() const { return updateInterval; }
    void setUpdateInterval(int32_t Milliseconds) { updateInterval = Milliseconds > 0 ? Milliseconds : 1; }

private:
    void unloadBase();

    void* nativeHandle = nullptr;
    uint32_t state = Closed;
    KMediaStreamingMode streamingMode = 0;
    KFlagSet flags;
    KBag feedbackTargets;
    double volume = 1.0;
    double pan = 0.0;
    double speed = 0.5;
    double position = 0.0;
    int32_t updateInterval = kDefaultUpdateInterval;
};

K_DECLARE_PTR(KAbstractMedia, KThingPtr);
