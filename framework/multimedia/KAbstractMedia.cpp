/*
 * Keeps the life-cycle state and the stored settings that playable media share, without producing
 * any output. Loading registers the object with the media manager and unloading removes it; play
 * and stop make the manager update its idle registration, while pause and resume change only the
 * state. The usual course is load, play, stop, unload.
 */
#include "multimedia/KAbstractMedia.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMediaManager.h"

K_DEFINE_CLASS(KAbstractMedia)

namespace {

constexpr const char* kOverload = "Must be overloaded in child class!";

}

KAbstractMedia::KAbstractMedia() = default;

KAbstractMedia::KAbstractMedia(const KAbstractMedia& M)
    : KThing(M)
{
    // Only the KThing part has been copied by now; the handle, state and settings have their
    // defaults, so the new object does not share the source's handle.
    knsFatalError("KAbstractMedia::KAbstractMedia (const KAbstractMedia& M)", "Invalid Copy Constructor!");
}

// Not through the table: the kinds have unloaded in their own destructors.
KAbstractMedia::~KAbstractMedia() { unloadBase(); }

double KAbstractMedia::getDuration() { return 0.0; }

void KAbstractMedia::setVolume(double V) { volume = V; }

void KAbstractMedia::setPan(double P) { pan = P; }

void KAbstractMedia::setSpeed(double S) { speed = S; }

double KAbstractMedia::getSpeed() { return 0.5; }

void KAbstractMedia::setPosition(double P) { position = P; }

// Goes through the virtual setter, so a kind that overrides setPosition sees this move too.
// Positions are fractions: 0.0 is the start and 1.0 the end.
void KAbstractMedia::rewind() { setPosition(0.0); }

void KAbstractMedia::moveToEnd() { setPosition(1.0); }

void KAbstractMedia::release()
{
    // Comes first so that a kind's override still finds the handle. The base version leaves the
    // handle alone unless the state is Loaded, hence the separate clearing below.
    unload();
    nativeHandle = nullptr;
}

void KAbstractMedia::createFromResource(int16_t)
{
    knsAlert("KAbstractMedia::createFromResource(short ResID)", kOverload);
}

void KAbstractMedia::createFromFile(const KDiskObjectReference&)
{
    knsAlert("KAbstractMedia::createFromFile(const KDiskObjectReference& File)", kOverload);
}

void KAbstractMedia::load()
{
    if (state != Closed)
        return;
    state = Loaded;
    KMediaManager::getMediaManager().registerMedia(*this);
}

void KAbstractMedia::unload() { unloadBase(); }

void KAbstractMedia::unloadBase()
{
    // A Playing or Paused medium does not pass and has to be stopped first. A second call finds
    // Closed and does nothing, so the destructor may follow an explicit unload.
    if (state != Loaded)
        return;
    state = Closed;
    nativeHandle = nullptr;
    KMediaManager::getMediaManager().unregisterMedia(*this);
}

void KAbstractMedia::play()
{
    if (state != Loaded)
        return;
    state = Playing;
    // Called after the state has changed, so a manager that looks at the medium finds it Playing.
    KMediaManager::getMediaManager().updateIdleRegistration();
}

void KAbstractMedia::restart() { }

void KAbstractMedia::stop()
{
    // Paused media can be stopped as well. Both go back to Loaded, not Closed, so play may follow
    // without another load.
    if (state != Playing && state != Paused)
        return;
    state = Loaded;
    KMediaManager::getMediaManager().updateIdleRegistration();
}

void KAbstractMedia::pause()
{
    if (state == Playing)
        state = Paused;
}

void KAbstractMedia::resume()
{
    if (state == Paused)
        state = Playing;
}

bool KAbstractMedia::isPlaying() { return state == Playing; }

bool KAbstractMedia::isPaused() { return state == Paused; }

bool KAbstractMedia::isDonePlaying()
{
    knsAlert("KAbstractMedia::isDonePlaying()", kOverload);
    return true;
}

void KAbstractMedia::update() { }

void KAbstractMedia::setStreamingMode(KMediaStreamingMode M)
{
    if (state != Closed) {
        // The caller goes on with the mode it had.
        reportRecoverableError(4, "KAbstractMedia::setStreamingMode(KMediaStreamingMode M)");
        return;
    }
    streamingMode = M;
}

bool KAbstractMedia::hasNativeHandle(void** out) const
{
    // The caller's variable is written only when there is a handle and otherwise keeps its old
    // value, so the result has to be tested before using it.
    if (out && nativeHandle)
        *out = nativeHandle;
    return nativeHandle != nullptr;
}

void KAbstractMedia::copySettings(KAbstractMedia& M)
{
    // A playing medium refuses to unload, and one left listed while closed
    // would never leave the manager: stop it first, and drop a refuser.
    stop();
    unload();
    // With the base operations a Playing medium goes to Loaded and then Closed, and this is
    // skipped; it catches a kind whose overrides left another state.
    if (state != Closed && KMediaManager::hasMediaManager())
        KMediaManager::getMediaManager().unregisterMedia(*this);
    nativeHandle = nullptr;
    state = Closed;
    // Assigned directly, not through the virtual setters, so copying the settings calls no kind's
    // override.
    streamingMode = M.streamingMode;
    flags = M.flags;
    volume = M.volume;
    pan = M.pan;
    speed = M.speed;
    position = M.position;
    updateInterval = M.updateInterval;
}
