/*
 * Speaks a written text through an inner KSpeech after the exceptions handler has turned it into
 * spoken text. setText stores the text, lets the handler work on this object and passes the spoken
 * text on; play makes this object the inner speech's one feedback target. Word events then reach
 * notify, which looks their positions up in the position map and sends a new event to this
 * object's own feedback targets. Calls such as pause and resume check this object's state, then
 * act on the inner speech first and the base class second.
 */
#include "speechextras/KExtendedSpeech.h"

#include <cstdint>

#include "core/KError.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "speechextras/KSpeechExceptionHandler.h"

K_DEFINE_CLASS(KExtendedSpeech)

namespace {

int32_t mappedAt(const KBag& Map, int32_t Pos)
{
    // The bag holds the positions themselves in its pointer slots, as setIsDirect sets up, so the
    // pointer is turned back into a number.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Map.getDirectDataAt(Pos)));
}

}

KExtendedSpeech::KExtendedSpeech()
{
    if (!isOnHeap())
        reportError(3, "KExtendedSpeech::KExtendedSpeech()");
    innerSpeech.setObject(new KSpeech());
    innerSpeech->getFlags().set(WordFeedbackFlag);
    positionMap.setIsDirect(true);
    positionMap.setMinSize(512);
}

KExtendedSpeech::~KExtendedSpeech()
{
    // The inner speech is stopped and unloaded whatever the state here; the last call does its
    // work only when this object is Loaded.
    innerSpeech->stop();
    innerSpeech->unload();
    unload();
}

bool KExtendedSpeech::handleEvent(KEvent& event) { return notify(event); }

bool KExtendedSpeech::notify(KThing& e)
{
    auto* event = dynamic_cast<KMediaFeedbackEvent*>(&e);
    if (!event)
        return false;
    KThingPtr target;
    // Events sent from below carry this object as target; translating one again would map a
    // written position a second time.
    if (event->getTarget(target) && target.getObjectPointer() == this)
        return false;
    const int32_t count = positionMap.getSize();
    if (count == 0)
        return false;
    int32_t s = event->getParameter(KString(kWordStartParameter)).getLong();
    // The last character, inclusive: start 5 and length 3 give 7.
    int32_t last = s + event->getParameter(KString(kWordLengthParameter)).getLong() - 1;
    if (s < 1)
        s = 0;
    // A word at or past the map's end stands for nothing written; one whose
    // last character falls before its start is taken as that one character.
    if (s >= count)
        return true;
    if (last > count - 1)
        last = count - 1;
    if (last < s)
        last = s;
    const int32_t a = mappedAt(positionMap, s);
    const int32_t b = mappedAt(positionMap, last);
    // With a = 10 and b = 14 the length sent is 5; where the map runs backwards no word is sent.
    if (b - a + 1 <= 0)
        return true;
    KMediaFeedbackEventPtr out(new KMediaFeedbackEvent());
    out->setTarget(*this);
    out->addHandlers(getFeedbackTargets());
    KVariablePtr start(new KVariable(a));
    KVariablePtr length(new KVariable(b - a + 1));
    out->setParameter(KString(kWordStartParameter), *start);
    out->setParameter(KString(kWordLengthParameter), *length);
    sendEvent(*out);
    return true;
}

void KExtendedSpeech::setVolume(double V)
{
    innerSpeech->setVolume(V);
    KAbstractMedia::setVolume(V);
}

void KExtendedSpeech::setSpeed(double S)
{
    innerSpeech->setSpeed(S);
    KAbstractMedia::setSpeed(S);
}

double KExtendedSpeech::getSpeed() { return innerSpeech->getSpeed(); }

void KExtendedSpeech::release() { text.makeEmpty(); }

void KExtendedSpeech::load()
{
    if (getState() != Closed)
        return;
    innerSpeech->load();
    KAbstractMedia::load();
}

void KExtendedSpeech::unload()
{
    if (getState() != Loaded)
        return;
    innerSpeech->unload();
    innerSpeech->getFeedbackTargets().removeAll();
    KAbstractMedia::unload();
}

void KExtendedSpeech::play()
{
    load();
    if (getState() != Loaded)
        return;
    // Clearing first keeps this object registered once, however often play runs.
    innerSpeech->getFeedbackTargets().removeAll();
    innerSpeech->getFeedbackTargets().append(*this);
    innerSpeech->play();
    KAbstractMedia::play();
}

void KExtendedSpeech::restart()
{
    innerSpeech->restart();
    KAbstractMedia::restart();
}

void KExtendedSpeech::stop()
{
    // A paused speech stops too: otherwise it could never be stopped
    // without resuming it first.
    if (getState() != Playing && getState() != Paused)
        return;
    innerSpeech->stop();
    // The inner speech holds this object only while it speaks: a counted
    // target kept beyond would keep both alive for good.
    innerSpeech->getFeedbackTargets().removeAll();
    KAbstractMedia::stop();
}

void KExtendedSpeech::pause()
{
    if (getState() != Playing)
        return;
    innerSpeech->pause();
    KAbstractMedia::pause();
}

void KExtendedSpeech::resume()
{
    if (getState() != Paused)
        return;
    innerSpeech->resume();
    KAbstractMedia::resume();
}

bool KExtendedSpeech::isDonePlaying() { return innerSpeech->isDonePlaying(); }

void KExtendedSpeech::update() { innerSpeech->update(); }

void KExtendedSpeech::setText(const KString& Text)
{
    text = Text;
    // The handler comes between the two: it needs the new text and leaves its result in
    // spokenText.
    KSpeechExceptionHandler::getSpeechExceptionHandler().applyExceptions(*this);
    innerSpeech->setText(spokenText);
}

void KExtendedSpeech::setVoice(const KString& Name) { innerSpeech->setVoice(Name); }
