/*
 * Plays one sound from a file or a resource through whichever engine accepts it. Streaming mode 0
 * keeps an engine record as the native handle and tries the Media Foundation player, then a
 * DirectShow graph, then the movie toolbox; mode 1 keeps a sound device buffer there instead. Each
 * operation first branches on the mode and then on the engine that is set, and afterwards passes
 * the change to the base class, which keeps the state. Loading happens on the first play, and a
 * failed load shows only in the state staying closed.
 */
#include "multimedia/KSound.h"

#include <algorithm>
#include <cmath>

#include "core/KError.h"
#include "core/KMemory.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/win32/CPlayer.h"
#include "multimedia/win32/CSound.h"
#include "multimedia/win32/CSoundDevice.h"
#include "multimedia/win32/CSoundGraph.h"
#include "multimedia/win32/CStreamingSound.h"
#include "multimedia/win32/EngineRefusal.h"
#include "multimedia/win32/MediaFoundationPlayer.h"
#include "multimedia/win32/QuickTimeEngine.h"
#include "multimedia/win32/SoundNotificationThread.h"

K_DEFINE_CLASS(KSound)

namespace {

// Volume to the sound device and the graph: -(1 - v) x 4000 hundredths of a
// decibel, so volume 0 plays at -40 dB.
int32_t levelOf(double v)
{
    // Volume 1 gives 0, which is no attenuation, and 0.5 gives -2000, which is -20 dB.
    return static_cast<int32_t>(-(1.0 - v) * 4000.0);
}

// Null while there is no sound support; load then gives up, and unload skips the streaming list.
KDirectSoundState* directSoundState()
{
    return KSoundSupport::hasSoundSupport() ? KSoundSupport::getSoundSupport().getDirectSoundState() : nullptr;
}

}

KSound::KSound()
{
    // A sound has to be made with new; one built elsewhere is reported here.
    if (!isOnHeap())
        reportError(3, "KSound::KSound()");
}

// The base is built afresh and only the source and the settings are taken over. The engine stays
// with the original, and the copy loads its own.
KSound::KSound(const KSound& Snd)
    : KAbstractMedia()
    , resourceId(Snd.resourceId)
    , file(Snd.file)
{
    copySettings(const_cast<KSound&>(Snd));
}

KSound& KSound::operator=(const KSound& Snd)
{
    if (this == &Snd)
        return *this;
    // A loaded source would share its engine: only closed sounds are copied.
    if (Snd.getState() != Closed) {
        reportRecoverableError(4, "KSound::operator=(const KSound& Snd)");
        return *this;
    }
    resourceId = Snd.resourceId;
    file = Snd.file;
    copySettings(const_cast<KSound&>(Snd));
    return *this;
}

KSound::~KSound()
{
    // Named with its class because a virtual call in a destructor would not reach a derived class
    // anyway.
    KSound::release();
}

// The handle's type depends on the mode: a record in mode 0, a CSound in mode 1. Casting without
// this test would read a CSound as a record. Null also means that nothing is loaded, so callers
// test the result.
KSoundEngineRecord* KSound::record() const
{
    return getStreamingMode() == 0 ? static_cast<KSoundEngineRecord*>(getNativeHandle()) : nullptr;
}

// Fills the control from the graph on first need and tells whether there is one. The pointer is
// the graph itself, so it must not be deleted separately.
bool KSound::takeMediaControl()
{
    KSoundEngineRecord* r = record();
    if (r && !r->mediaControl && r->graph)
        r->mediaControl = r->graph;
    return r && r->mediaControl;
}

// Works as takeMediaControl does, for duration and position queries.
bool KSound::takeMediaPosition()
{
    KSoundEngineRecord* r = record();
    if (r && !r->mediaPosition && r->graph)
        r->mediaPosition = r->graph;
    return r && r->mediaPosition;
}

void KSound::release()
{
    unload();
    // -1 stands for no resource, which makes load use the file.
    resourceId = -1;
    KAbstractMedia::release();
}

void KSound::createFromResource(int16_t ResID)
{
    release();
    // Set after release, which would put the number back to -1.
    resourceId = ResID;
    // Resources load only in mode 1; load reports an error for one in mode 0.
    setStreamingMode(1);
}

void KSound::createFromFile(const KDiskObjectReference& File)
{
    release();
    file = KFileReference(File);
}

void KSound::load()
{
    // Makes a repeated load harmless, which play relies on when it calls load each time.
    if (getState() != Closed)
        return;
    if (hasNativeHandle())
        reportRecoverableError(4, "KSound::load()");
    KDirectSoundState* state = directSoundState();
    if (!state)
        return;
    const KSoundSupport& support = KSoundSupport::getSoundSupport();
    const KString path = file.getPath().getAsNativeString(1);
    if (getStreamingMode() == 0) {
        auto* r = static_cast<KSoundEngineRecord*>(KMemory::allocate(sizeof(KSoundEngineRecord), true));
        if (!r)
            return;
        // Stored before an engine is tried, so that record() and the take calls below can find it.
        setNativeHandle(r);
        if (resourceId != -1)
            reportError(54, "KSound::load()");
        // First choice, tried only if the sound support has this engine open. The test that
        // follows reads player even when nothing was assigned, so it counts on the record starting
        // out zeroed.
        if (support.getOpenEngines() & KSoundSupport::MediaFoundationEngine)
            r->player = mfPlayerCreate(KSoundSupport::getMainNativeWindow(), path.getText());
        if (!r->player) {
            bool graphReady = false;
            if (!isMediaEngineRefused(KMediaEngine::DirectShow)) {
                r->graph = new CSoundGraph();
                // The steps stop at the first failure. The control is taken here only to prove
                // that the graph offers one.
                graphReady = succeeded(r->graph->renderFile(path.getText()))
                    && succeeded(r->graph->setDefaultSyncSource()) && takeMediaControl();
                // The control is taken anew when playing.
                r->mediaControl = nullptr;
                takeMediaPosition();
            }
            if (!graphReady) {
                // Through load and unload, which release the partial graph
                // and free the record.
                KAbstractMedia::load();
                // unload acts only on a loaded sound, hence the base load just before. It also
                // frees r, so the toolbox attempt below needs a record of its own.
                unload();
                // The movie toolbox is the last engine; a file that none
                // opened stays closed.
                if (!KMovieSupport::hasMovieSupport()
                    || !(KMovieSupport::getMovieSupport().getOpenEngines() & KMovieSupport::QuickTimeEngine))
                    return;
                r = static_cast<KSoundEngineRecord*>(KMemory::allocate(sizeof(KSoundEngineRecord), true));
                if (!r)
                    return;
                r->quickTimeSound = qt6SoundOpen(path.getText());
                if (!r->quickTimeSound) {
                    KMemory::dispose(r);
                    return;
                }
                // The handle is set only after the toolbox has opened the file. On failure the new
                // record is freed and the sound stays closed without a handle.
                setNativeHandle(r);
            }
        }
    } else if (getStreamingMode() == 1) {
        if (!state->soundDevice)
            return;
        CSound* sound = nullptr;
        HResult result = resourceId == -1
            ? state->soundDevice->create(&sound, path.getText(), CSoundDevice::kStaticBufferFlags, 0, 1)
            : state->soundDevice->createFromResource(&sound, static_cast<uint16_t>(resourceId));
        // Both a failed result and a missing buffer end the load with no handle set.
        if (failed(result) || !sound)
            return;
        setNativeHandle(sound);
    }
    KAbstractMedia::load();
    // The volume may have been set while no engine existed, so the stored value is sent to the new
    // one.
    setVolume(getVolume());
}

void KSound::unload()
{
    // Only a loaded sound is taken down, so release and the destructor may call this at any time.
    if (getState() != Loaded)
        return;
    if (hasNativeHandle()) {
        if (getStreamingMode() == 0) {
            KSoundEngineRecord* r = record();
            KDirectSoundState* state = directSoundState();
            if (r->streamingSound && state && state->streamingSounds) {
                // The position in the list is looked up at this point, and a negative one means
                // that the sound is not listed and has no signal to close.
                int32_t i = state->streamingSounds->findIndexOf(*this);
                // The thread lets go of the signal before it is closed.
                if (i >= 0)
                    platform::closeSoundSignal(detachStreamingSound(state, i));
                delete r->streamingSound;
                r->streamingSound = nullptr;
            }
            if (r->quickTimeSound) {
                qt6SoundClose(r->quickTimeSound);
                r->quickTimeSound = nullptr;
            }
            if (r->player) {
                mfPlayerDestroy(r->player);
                r->player = nullptr;
            }
            // The control and position are the graph's own.
            r->mediaPosition = nullptr;
            r->mediaControl = nullptr;
            // Deleted after both pointers into it have been cleared, and before the record that
            // holds it is freed.
            delete r->graph;
            r->graph = nullptr;
            KMemory::dispose(r);
        } else if (getStreamingMode() == 1) {
            delete static_cast<CSound*>(getNativeHandle());
        }
        // Cleared before the base class unloads, so no freed record or buffer can be reached
        // through the handle.
        setNativeHandle(nullptr);
    }
    KAbstractMedia::unload();
}

void KSound::play()
{
    load();
    // load returns nothing, so the state is the only sign that an engine was found.
    if (getState() != Loaded)
        return;
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound) {
                // The first part of the buffer is filled before it starts. It is played looping
                // whatever LoopFlag says.
                if (failed(r->streamingSound->reset())
                    || failed(r->streamingSound->fillBuffer(r->streamingSound->getBuffer(0), false))
                    || failed(r->streamingSound->play(0, CSound::kPlayLooping)))
                    return;
            } else if (r->quickTimeSound) {
                qt6SoundPlay(r->quickTimeSound);
            } else if (r->player) {
                mfPlayerPlay(r->player);
            } else if (r->graph && !r->mediaControl) {
                // load leaves the control null, which marks a graph not yet run. Taking it here
                // means that this branch runs the graph once per load.
                if (!takeMediaControl())
                    return;
                r->mediaControl->stop();
                // Returning here skips the base class, so a graph that did not start is not noted
                // as playing.
                if (failed(r->mediaControl->run()))
                    return;
            }
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle()))
            sound->play(0, getFlags().isSet(LoopFlag) ? CSound::kPlayLooping : 0);
    }
    KAbstractMedia::play();
}

void KSound::restart()
{
    if (!isPlaying())
        return;
    // For a graph sound this also unloads it, and play then loads it again from the file.
    stop();
    play();
}

void KSound::stop()
{
    // A paused sound can be stopped too; one that is neither playing nor paused is left alone.
    if (!isPlaying() && !isPaused())
        return;
    // Remembered for the end of the method: unloading inside the branch would free the record
    // before the base class has noted the stop.
    bool graphStopped = false;
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound) {
                r->streamingSound->stop();
                // stop resets the sound, while pause leaves this out so that resume can go on from
                // the same place.
                r->streamingSound->reset();
            } else if (r->quickTimeSound) {
                qt6SoundStop(r->quickTimeSound);
            } else if (r->player) {
                mfPlayerStop(r->player);
            } else if (r->graph && takeMediaControl()) {
                r->mediaControl->stop();
                graphStopped = true;
            }
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle())) {
            sound->stop();
            sound->reset();
        }
    }
    KAbstractMedia::stop();
    // Each play of a graph sound builds a new graph.
    if (graphStopped)
        unload();
}

void KSound::pause()
{
    if (!isPlaying())
        return;
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound) {
                r->streamingSound->stop();
            } else if (r->quickTimeSound) {
                qt6SoundPause(r->quickTimeSound);
            } else if (r->player) {
                mfPlayerPause(r->player);
            } else if (r->graph) {
                // Without a control the graph cannot be paused, and the sound goes on counting as
                // playing.
                if (!takeMediaControl())
                    return;
                r->mediaControl->pause();
            }
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle()))
            sound->stop();
    }
    KAbstractMedia::pause();
}

void KSound::resume()
{
    if (!isPaused())
        return;
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound) {
                // A failure leaves the sound paused, since the base class is not told.
                if (failed(r->streamingSound->play(0, CSound::kPlayLooping)))
                    return;
            } else if (r->quickTimeSound) {
                qt6SoundResume(r->quickTimeSound);
            } else if (r->player) {
                mfPlayerResume(r->player);
            } else if (r->graph) {
                if (!takeMediaControl())
                    return;
                r->mediaControl->run();
            }
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle()))
            sound->play(0, 0);
    }
    KAbstractMedia::resume();
}

// In seconds. 0.0 stands for unknown, which covers mode 1, a sound not loaded and a graph that
// cannot tell.
double KSound::getDuration()
{
    KSoundEngineRecord* r = record();
    if (!r)
        return 0.0;
    if (r->quickTimeSound)
        return qt6SoundGetDuration(r->quickTimeSound);
    // The player counts in milliseconds: 2500 becomes 2.5.
    if (r->player)
        return mfPlayerGetDuration(r->player) / 1000.0;
    double seconds = 0.0;
    if (r->graph && takeMediaPosition() && succeeded(r->mediaPosition->getDuration(&seconds)))
        return seconds;
    return 0.0;
}

void KSound::setVolume(double V)
{
    V = std::clamp(V, 0.0, 1.0);
    // Stored first, so the volume is kept even when no engine is loaded; load sends it on later.
    KAbstractMedia::setVolume(V);
    const int32_t level = levelOf(V);
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound)
                r->streamingSound->setVolume(level);
            else if (r->quickTimeSound)
                qt6SoundSetVolume(r->quickTimeSound, V);
            else if (r->player)
                mfPlayerSetVolume(r->player, V, getPan());
            else if (r->graph)
                r->graph->putVolume(level);
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle()))
            sound->setVolume(level);
    }
}

void KSound::setPan(double P)
{
    // -1 to 1, the ends included; 1.7 becomes 1.
    P = std::clamp(P, -1.0, 1.0);
    if (getStreamingMode() == 0) {
        if (KSoundEngineRecord* r = record()) {
            if (r->streamingSound) {
                r->streamingSound->setPan(P);
            } else if (r->quickTimeSound) {
                qt6SoundSetBalance(r->quickTimeSound, P);
            } else if (r->player) {
                // The player takes volume and pan in one call, so the unchanged volume goes along,
                // as the pan does in setVolume.
                mfPlayerSetVolume(r->player, getVolume(), P);
            } else if (r->graph) {
                // Scales to the graph's range of -10000 to 10000, so -0.5 becomes -5000. If the
                // graph refuses it, the stored pan keeps its old value.
                if (failed(r->graph->putBalance(static_cast<int32_t>(P * 10000.0))))
                    return;
            }
        }
    } else if (getStreamingMode() == 1) {
        if (auto* sound = static_cast<CSound*>(getNativeHandle()))
            sound->setPan(P);
    }
    KAbstractMedia::setPan(P);
}

bool KSound::isDonePlaying()
{
    if (!hasNativeHandle())
        return true;
    // A paused buffer is not playing either, so the pause is tested to keep it from counting as
    // finished.
    if (getStreamingMode() == 1)
        return !static_cast<CSound*>(getNativeHandle())->isPlaying() && !isPaused();
    if (getStreamingMode() != 0)
        return true;
    KSoundEngineRecord* r = record();
    if (r->streamingSound)
        return !r->streamingSound->isPlaying() && !isPaused();
    if (r->quickTimeSound)
        return qt6SoundIsDone(r->quickTimeSound);
    if (r->player)
        return mfPlayerIsDone(r->player);
    // A graph that gives no position counts as done, as do failed queries below, so nobody waits
    // for it without end.
    if (!r->graph || !takeMediaPosition())
        return true;
    double duration = 0.0, position = 0.0;
    if (failed(r->mediaPosition->getDuration(&duration)) || failed(r->mediaPosition->getCurrentPosition(&position)))
        return true;
    // Remembers that the graph has moved, to tell a start at 0 from a return to 0.
    if (position > 0.0)
        r->positionSeen = 1;
    if (position >= duration)
        return true;
    // With a duration of 3.0, position 0.0 right after the start gives false. Once 1.2 has been
    // seen, a later 0.0 means that the graph has gone back to its beginning, and the result is
    // true.
    return position == 0.0 && r->positionSeen;
}

// In seconds. -1.0 stands for unknown, because 0.0 is a real position at the start. Mode 1 sounds
// have no record and give -1.0.
double KSound::getPlayedSeconds()
{
    KSoundEngineRecord* r = record();
    if (!r)
        return -1.0;
    if (r->quickTimeSound)
        return qt6SoundGetPosition(r->quickTimeSound);
    if (r->player)
        return mfPlayerGetPosition(r->player) / 1000.0;
    double seconds = 0.0;
    if (r->graph && takeMediaPosition() && succeeded(r->mediaPosition->getCurrentPosition(&seconds)))
        return seconds;
    return -1.0;
}

// Gives the toolbox and the player their turn to work, so it has to be called repeatedly while
// they play. Graphs, streaming sounds and mode 1 buffers get nothing from it.
void KSound::update()
{
    if (KSoundEngineRecord* r = record()) {
        if (r->quickTimeSound)
            qt6SoundTask(r->quickTimeSound);
        else if (r->player)
            mfPlayerTask(r->player);
    }
}
