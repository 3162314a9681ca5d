#include "speechextras/KSoundHiliteMedia.h"

#include "core/KArray.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "speechextras/KSoundHiliteMarker.h"

#include <algorithm>

K_DEFINE_CLASS(KSoundHiliteMedia)

KSoundHiliteMedia::KSoundHiliteMedia()
{
    if (!isOnHeap())
        reportError(3, "KSoundHiliteMedia::KSoundHiliteMedia()");
    makeTimers();
}

KSoundHiliteMedia::KSoundHiliteMedia(const KSoundHiliteMedia& Other)
    : KAbstractMedia()
{
    if (!isOnHeap())
        reportError(3, "KSoundHiliteMedia::KSoundHiliteMedia()");
    makeTimers();
    setMarkers(Other.markers);
    text = Other.text;
    soundFile = Other.soundFile;
}

KSoundHiliteMedia::~KSoundHiliteMedia()
{
    releaseTimers();
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
    }
    unload();
}

void KSoundHiliteMedia::makeTimers()
{
    stopwatch.setObject(new KTimer());
    stopwatch->setPeriod(kStopwatchPeriod);
    stopwatch->setRepeat(0);
    tickTimer.setObject(new KTimer());
    tickTimer->setPeriod(kTickPeriod);
    tickTimer->setRepeat(1);
}

void KSoundHiliteMedia::releaseTimers()
{
    for (KTimerPtr* t : { &stopwatch, &tickTimer }) {
        if (!t->hasObject())
            continue;
        (*t)->stop();
        (*t)->resetTarget();
        t->releaseObject();
    }
}

// The tick timer holds the medium only while it runs, so that a medium
// nobody plays is not kept alive by its own timer.
void KSoundHiliteMedia::stopClocks()
{
    if (stopwatch.hasObject())
        stopwatch->stop();
    if (tickTimer.hasObject()) {
        tickTimer->stop();
        tickTimer->resetTarget();
    }
}

int32_t KSoundHiliteMedia::getElapsed() const
{
    if (getState() == Paused)
        return heldElapsed;
    if (!stopwatch.hasObject() || !stopwatch->isRunning())
        return 0;
    return getPlayedTime();
}

// The sound's own position, not a clock started with it: the engine starts
// the sound later than it is asked to, and a loaded machine lets the two
// drift apart, so that a word would be told before it is heard.
int32_t KSoundHiliteMedia::getPlayedTime() const
{
    const double played = sound.hasObject() ? sound->getPlayedSeconds() : -1.0;
    if (played >= 0.0)
        return static_cast<int32_t>(played * 1000.0);
    return heldElapsed + stopwatch->getElapsed();
}

void KSoundHiliteMedia::handleTimer(KTimer& timer)
{
    if (!tickTimer.hasObject() || &timer != tickTimer.getObjectPointer() || !getFlags().isSet(WordFeedbackFlag))
        return;
    KThingPtr hold(*this);
    KMediaFeedbackEventPtr event(new KMediaFeedbackEvent());
    event->setTarget(*this);
    KVariablePtr elapsed(new KVariable(getElapsed()));
    event->setParameter(KString(kElapsedTimeParameter), *elapsed);
    event->addHandlers(getFeedbackTargets());
    sendEvent(*event);
}

void KSoundHiliteMedia::sendFeedback()
{
    KMediaFeedbackEventPtr event(new KMediaFeedbackEvent());
    event->setTarget(*this);
    KVariablePtr start(new KVariable(wordStart));
    KVariablePtr length(new KVariable(wordLength));
    KVariablePtr elapsed(new KVariable(getElapsed()));
    event->setParameter(KString(kWordStartParameter), *start);
    event->setParameter(KString(kWordLengthParameter), *length);
    event->setParameter(KString(kElapsedTimeParameter), *elapsed);
    event->addHandlers(getFeedbackTargets());
    sendEvent(*event);
}

void KSoundHiliteMedia::setVolume(double V)
{
    KAbstractMedia::setVolume(V);
    if (sound.hasObject())
        sound->setVolume(V);
}

void KSoundHiliteMedia::release()
{
    text.makeEmpty();
    markers.removeAll();
    clearSoundFile();
    releaseTimers();
}

void KSoundHiliteMedia::load()
{
    if (getState() == Loaded)
        return;
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
    }
    sound.setObject(new KSound());
    sound->createFromFile(soundFile);
    sound->load();
    if (sound->getState() == Loaded)
        KAbstractMedia::load();
    sound->setVolume(getVolume());
}

void KSoundHiliteMedia::unload()
{
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
        sound.releaseObject();
    }
    KAbstractMedia::unload();
}

void KSoundHiliteMedia::play()
{
    load();
    if (getState() != Loaded || text.getLength() < 1)
        return;
    // A released medium has no clocks to measure by.
    if (!stopwatch.hasObject() || !tickTimer.hasObject())
        makeTimers();
    lastWordStart = wordStart = wordLength = -1;
    nextMarker = 0;
    ++playCount;
    heldElapsed = 0;
    stopwatchExpired = false;
    sound->play();
    stopwatch->setPeriod(kStopwatchPeriod);
    stopwatch->start();
    tickTimer->setTarget(*this);
    tickTimer->start();
    // The first pass finds the first marker's time.
    setUpdateInterval(1);
    KAbstractMedia::play();
}

void KSoundHiliteMedia::restart()
{
    stop();
    play();
    KAbstractMedia::restart();
}

void KSoundHiliteMedia::stop()
{
    // A paused medium stops too: it holds its sound, which must not resume
    // by itself.
    const uint32_t s = getState();
    if (s != Playing && s != Paused)
        return;
    KThingPtr hold(*this);
    KAbstractMedia::stop();
    if (sound.hasObject())
        sound->stop();
    stopClocks();
    heldElapsed = 0;
    wordStart = wordLength = -1;
    sendFeedback();
}

void KSoundHiliteMedia::pause()
{
    if (getState() != Playing)
        return;
    // Past the hour nothing more is told, paused or not.
    stopwatchExpired = !stopwatch->isRunning();
    heldElapsed = stopwatchExpired ? 0 : getElapsed();
    if (sound.hasObject())
        sound->pause();
    stopClocks();
    KAbstractMedia::pause();
}

void KSoundHiliteMedia::resume()
{
    if (getState() != Paused)
        return;
    if (sound.hasObject())
        sound->resume();
    if (!stopwatchExpired) {
        // The hour counts from the play, not from each resume.
        stopwatch->setPeriod(kStopwatchPeriod - heldElapsed);
        stopwatch->start();
        tickTimer->setTarget(*this);
        tickTimer->start();
        setUpdateInterval(1);
    }
    KAbstractMedia::resume();
}

bool KSoundHiliteMedia::isDonePlaying()
{
    if (!sound.hasObject())
        return false;
    // The sound is a medium of the manager's too, and may have been stopped
    // at its end in the same pass, before this medium was asked.
    if (getState() == Playing && !sound->isPlaying() && !sound->isPaused())
        return true;
    return sound->isDonePlaying();
}

void KSoundHiliteMedia::update()
{
    if (!sound.hasObject() || !sound->isPlaying())
        return;
    const int32_t e = getElapsed();
    // Every marker passed since the last pass is told, in order: a pass
    // held back over several words loses none of them. A listener may stop
    // or play the medium again from its feedback.
    KThingPtr hold(*this);
    const uint32_t run = playCount;
    while (nextMarker < markers.getSize()) {
        const auto* m = dynamic_cast<const KSoundHiliteMarker*>(&markers[nextMarker]);
        if (m && m->getTime() >= e)
            break;
        ++nextMarker;
        if (!m || m->getWordStart() == lastWordStart)
            continue;
        lastWordStart = wordStart = m->getWordStart();
        wordLength = m->getWordLength();
        sendFeedback();
        if (run != playCount || getState() != Playing)
            return;
    }
    // The next pass comes when the sound passes the next marker, not up to a
    // whole pass later; never later than the default, so that the end of the
    // sound is seen as soon.
    const bool counting = stopwatch.hasObject() && stopwatch->isRunning();
    const auto* next = nextMarker < markers.getSize()
        ? dynamic_cast<const KSoundHiliteMarker*>(&markers[nextMarker])
        : nullptr;
    setUpdateInterval(counting && next ? std::clamp(next->getTime() + 1 - e, 1, kDefaultUpdateInterval)
                                       : kDefaultUpdateInterval);
}

void KSoundHiliteMedia::setText(const KString& T) { text = T; }

void KSoundHiliteMedia::setMarkers(const KArray& Markers)
{
    markers.removeAll();
    if (Markers.getIsDirect())
        return;
    for (int32_t i = 0; i < Markers.getSize(); ++i) {
        if (!Markers.hasObjectAt(i))
            continue;
        if (const auto* m = dynamic_cast<const KSoundHiliteMarker*>(&Markers[i]))
            markers.append(*new KSoundHiliteMarker(*m));
    }
}

void KSoundHiliteMedia::setSoundFile(const KFileReference& File) { soundFile = File; }

void KSoundHiliteMedia::clearSoundFile() { soundFile.setPath(KPath()); }

void KSoundHiliteMedia::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.newSection(1);
    markers.writeToFile(F, 1);
    soundFile.writeToFile(F, 1);
    text.writeToFile(F, 1);
    writer.end();
}

void KSoundHiliteMedia::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Only markers are kept: a stored bag may name any class.
        KBagPtr read(new KBag());
        read->readFromFile(F);
        read->keepReadObjects(
            [](const KThing& T) { return dynamic_cast<const KSoundHiliteMarker*>(&T) != nullptr; });
        setMarkers(*read);
        soundFile.readFromFile(F);
        text.readFromFile(F);
    }
    reader.end();
}
