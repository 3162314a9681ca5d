/*
 * Speaks a text through one of two speech engines, chosen at load by which open one lists the
 * voice. The choice is kept in a record stored as the medium's native handle, and later calls
 * branch on its isSpeechAPI5: Speech API 5 calls take the record, Speech API 4 calls take none.
 * play loads on demand, stop must come before unload, and update has to be called repeatedly while
 * speaking to keep the word position current.
 */
#include "multimedia/KSpeech.h"

#include <algorithm>

#include "core/KError.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI4.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "multimedia/win32/SpeechEngineRecord.h"

K_DEFINE_CLASS(KSpeech)

namespace {

// The fraction is cut, not rounded: 0.5 gives 50, 0.999 gives 99. Callers pass values within 0 to
// 1.
uint16_t percentOf(double V)
{
    return static_cast<uint16_t>(V * 100);
}

double clamped(double V)
{
    return std::clamp(V, 0.0, 1.0);
}

}

KSpeech::KSpeech()
{
    if (!isOnHeap())
        reportError(3, "KSpeech::KSpeech()");
    // Without speech support the voice stays empty, and load finds no engine to open.
    if (KSpeechSupport::hasSpeechSupport())
        voice = KSpeechSupport::getSpeechSupport().getDefaultVoice();
}

KSpeech::~KSpeech()
{
    unload();
    // unload acts only on a Loaded medium, so a record held in another state is freed here; after
    // a successful unload this does nothing.
    freeRecord();
}

SpeechEngineRecord* KSpeech::record() const
{
    return static_cast<SpeechEngineRecord*>(getNativeHandle());
}

void KSpeech::freeRecord()
{
    SpeechEngineRecord* r = record();
    if (!r)
        return;
    if (r->voice)
        speech5ReleaseVoice(r);
    delete r;
    // Cleared so that record() reads null from here on and a second call returns early.
    setNativeHandle(nullptr);
}

void KSpeech::setVolume(double V)
{
    // Clamped whether loaded or not: a stored value out of range would reach
    // the engine at the next load.
    V = clamped(V);
    // With no record the value is only stored, and load hands it to the engine later.
    if (SpeechEngineRecord* r = record()) {
        if (r->isSpeechAPI5)
            speech5SetVolume(r, percentOf(V));
        else
            speech4SetVolume(percentOf(V));
    }
    KAbstractMedia::setVolume(V);
}

void KSpeech::setSpeed(double S)
{
    S = clamped(S);
    if (SpeechEngineRecord* r = record()) {
        if (r->isSpeechAPI5)
            speech5SetRate(r, percentOf(S));
        else
            speech4SetSpeed(percentOf(S));
    }
    KAbstractMedia::setSpeed(S);
}

// Answers 0.5 whatever setSpeed was given; load reads the set value through getStoredSpeed
// instead.
double KSpeech::getSpeed() { return 0.5; }

void KSpeech::release()
{
    voice.makeEmpty();
    text.makeEmpty();
    // -1 stands for no current word, as after stop.
    wordStart = wordLength = -1;
}

void KSpeech::load()
{
    if (getState() != Closed)
        return;
    auto* r = new SpeechEngineRecord();
    if (KSpeechSupport::hasSpeechSupport() && (KSpeechSupport::getSpeechSupport().openEngines & KSpeechSupport::SpeechAPI5)) {
        KBag listed;
        // Asks the engine itself for its names, so that a match tells which engine has the voice.
        // Speech API 5 is tried first and wins when both list it.
        speech5LoadVoices(listed);
        bool found = false;
        for (int32_t i = 0; i < listed.getSize() && !found; ++i)
            found = static_cast<const KString&>(listed[i]) == voice;
        if (found) {
            r->isSpeechAPI5 = true;
            r->owner = this;
            // From here the handle owns the record. It is set before the voice is created because
            // freeRecord finds the record only through it.
            setNativeHandle(r);
            // A failure ends the load without trying Speech API 4, and the medium stays Closed.
            if (!speech5CreateVoice(r, voice)) {
                freeRecord();
                return;
            }
            speech5SetVolume(r, percentOf(getVolume()));
            speech5SetRate(r, percentOf(getStoredSpeed()));
            KAbstractMedia::load();
            return;
        }
    }
    if (KSpeechSupport::hasSpeechSupport() && (KSpeechSupport::getSpeechSupport().openEngines & KSpeechSupport::SpeechAPI4)) {
        KBag listed;
        speech4GetVoices(listed);
        bool found = false;
        for (int32_t i = 0; i < listed.getSize() && !found; ++i)
            found = static_cast<const KString&>(listed[i]) == voice;
        if (found) {
            setNativeHandle(r);
            if (!speech4SelectVoice(voice)) {
                freeRecord();
                return;
            }
            speech4SetVolume(percentOf(getVolume()));
            speech4SetSpeed(percentOf(getStoredSpeed()));
            KAbstractMedia::load();
            return;
        }
    }
    // No open engine lists the voice, so nothing took the record over; the medium stays Closed and
    // play returns without speaking.
    delete r;
}

void KSpeech::unload()
{
    // A playing or paused medium is left alone, which is why setVoice calls stop first.
    if (getState() != Loaded)
        return;
    if (!record()->isSpeechAPI5)
        speech4Release();
    freeRecord();
    KAbstractMedia::unload();
}

void KSpeech::play()
{
    load();
    // Also turns away a medium already playing or paused, for which load did nothing.
    if (getState() != Loaded || text.isEmpty())
        return;
    // Forgets the last play's word, so that the same first word is reported again. A first word at
    // 0 with length 5 differs from 0, 0 and is sent.
    lastSentStart = lastSentLength = 0;
    if (record()->isSpeechAPI5)
        speech5Speak(record(), text);
    else
        speech4Speak(text);
    KAbstractMedia::play();
}

void KSpeech::restart()
{
    stop();
    play();
    KAbstractMedia::restart();
}

void KSpeech::stop()
{
    // Beyond skipping needless work, this keeps record() from being used when there is none.
    if (getState() != Playing && getState() != Paused)
        return;
    if (record()->isSpeechAPI5)
        speech5Stop(record());
    else
        speech4Stop();
    KAbstractMedia::stop();
    wordStart = wordLength = -1;
}

void KSpeech::pause()
{
    if (getState() != Playing)
        return;
    if (record()->isSpeechAPI5)
        speech5Pause(record());
    else
        speech4Pause();
    KAbstractMedia::pause();
}

void KSpeech::resume()
{
    if (getState() != Paused)
        return;
    if (record()->isSpeechAPI5)
        speech5Resume(record());
    else
        speech4Resume();
    KAbstractMedia::resume();
}

bool KSpeech::isDonePlaying()
{
    // Without a record nothing can be speaking, which counts as done.
    SpeechEngineRecord* r = record();
    if (!r)
        return true;
    return r->isSpeechAPI5 ? !speech5IsSpeaking(r) : !speech4IsSpeaking();
}

void KSpeech::update()
{
    SpeechEngineRecord* r = record();
    if (!r)
        return;
    if (r->isSpeechAPI5) {
        // The poll comes before the two reads, and this branch sends no word event itself.
        speech5Poll(r);
        wordStart = speech5GetWordStart(r);
        wordLength = speech5GetWordLength(r);
        return;
    }
    wordStart = static_cast<int32_t>(speech4GetWordStart());
    wordLength = static_cast<int32_t>(speech4GetWordLength());
    if (!getFlags().isSet(WordFeedbackFlag))
        return;
    // The pair sent last is this medium's own, from its play on.
    if (wordStart == lastSentStart && wordLength == lastSentLength)
        return;
    // An empty word is neither sent nor remembered. For "Hello world", 0, 5 is sent once however
    // often update sees it, then 6, 5.
    if (wordLength > 0) {
        sendWordEvent(wordStart, wordLength);
        lastSentStart = wordStart;
        lastSentLength = wordLength;
    }
}

void KSpeech::setText(const KString& Text) { text = Text; }

void KSpeech::setVoice(const KString& Name)
{
    if (voice == Name)
        return;
    if (!KSpeechSupport::hasSpeechSupport())
        return;
    KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
    if (support.hasVoice(Name)) {
        // A name the support does not list, other than the "Fred" case below, changes nothing: the
        // old voice stays and goes on speaking.
        voice = Name;
    } else if (Name == "Fred" && support.hasVoice(KString("Mike"))) {
        voice = "Mike";
    } else {
        return;
    }
    // The record is tied to the old voice; dropping it makes the next play load the new one.
    stop();
    unload();
}

void KSpeech::speak(const KString& Voice, const KString& Text)
{
    stop();
    setText(Text);
    if (Text.isEmpty())
        return;
    // Must precede play, which loads with the voice set by then. An unknown name leaves the
    // previous voice to speak the text.
    setVoice(Voice);
    play();
}

void KSpeech::stopSpeaking() { stop(); }

void KSpeech::sendWordEvent(int32_t Start, int32_t Length)
{
    KMediaFeedbackEventPtr event(new KMediaFeedbackEvent());
    event->addHandlers(getFeedbackTargets());
    KVariablePtr type(new KVariable(KString("Speech")));
    KVariablePtr start(new KVariable(Start));
    KVariablePtr length(new KVariable(Length));
    event->setParameter(KString(kMediaTypeParameter), *type);
    event->setParameter(KString(kWordStartParameter), *start);
    event->setParameter(KString(kWordLengthParameter), *length);
    event->setTarget(*this);
    sendEvent(*event);
}
