/*
 * Speaks a text as one step of a tape, through a medium that is made with the element. The setters
 * store a value and pass it to the medium at once; passSettingsOn does the same for text, voice
 * and volume together after a copy or a read. start applies the speed rule, sets text, voice and
 * volume again and plays, after which poll leaves the tape when the voice is done or cannot speak.
 * The speed settings and the note that a missing engine was reported are shared by all elements.
 */
#include "app/tape/TumbalSpeech.h"

#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "multimedia/KSpeechSupport.h"

K_DEFINE_CLASS(TumbalSpeech)

namespace {

const char* const kPreferencesGroup = "MainPreferences";
// Marks a speed the user has not chosen; applySpeedRule then leaves the medium at its own speed.
constexpr int16_t kSpeedNeverSet = -1;
constexpr int16_t kNormalSpeed = 50;
bool missingEngineReported = false;

// The first voice of a new element. Copied elements take their source's voice, and a read replaces
// this one with the stored voice.
KString lastUsedVoice()
{
    KPreferences preferences;
    preferences.load(kPreferencesGroup);
    return preferences.getString("LastUsedVoice");
}

}

TumbalSpeech::TumbalSpeech()
    : speech(new KExtendedSpeech())
    , text(KApplication::translate("Hello, I'm talking to you!"))
    , voice(lastUsedVoice())
{
    setType(kSpeech);
    speech->load();
    passSettingsOn();
    // The speed is not one of the element's settings, so passSettingsOn does not cover it and each
    // constructor applies it separately.
    applySpeedRule(*speech);
}

TumbalSpeech::TumbalSpeech(const TumbalSpeech& Other)
    : TapeObject()
    , speech(new KExtendedSpeech())
    , text(Other.text)
    , voice(Other.voice)
    , waitUntilFinished(Other.waitUntilFinished)
    , volume(Other.volume)
{
    setType(kSpeech);
    if (!Other.isEnabled())
        disable();
    passSettingsOn();
    applySpeedRule(*speech);
}

// A voice still speaking is left to finish: the manager stops it. A silent
// one leaves the manager, whose list would otherwise keep it for good.
TumbalSpeech::~TumbalSpeech()
{
    if (speech.hasObject() && !speech->isPlaying())
        speech->unload();
    releaseSpeech();
}

// Only settings are taken over: this element keeps its own medium, and passSettingsOn brings that
// medium up to date. The speed waits for the next start.
void TumbalSpeech::copyFrom(const TumbalSpeech& Other)
{
    text = Other.text;
    waitUntilFinished = Other.waitUntilFinished;
    voice = Other.voice;
    volume = Other.volume;
    passSettingsOn();
}

// The tape's copy keeps the source's enabled flag, as every kind's does.
void TumbalSpeech::copyElementFrom(const TapeObject& Other)
{
    if (!Other.isEnabled())
        disable();
    if (const auto* other = dynamic_cast<const TumbalSpeech*>(&Other))
        copyFrom(*other);
}

void TumbalSpeech::passSettingsOn()
{
    // The medium can be gone after releaseSpeech. The fields still hold the settings then, and
    // start skips speaking.
    if (!speech.hasObject())
        return;
    speech->setText(text);
    speech->setVoice(voice);
    speech->setVolume(volume);
}

void TumbalSpeech::setText(const KString& S)
{
    text = S;
    if (speech.hasObject())
        speech->setText(text);
}

void TumbalSpeech::setVoice(const KString& S)
{
    voice = S;
    if (speech.hasObject())
        speech->setVoice(voice);
}

void TumbalSpeech::setVolume(double V)
{
    volume = V;
    if (speech.hasObject())
        speech->setVolume(volume);
}

bool TumbalSpeech::getSpeech(KExtendedSpeechPtr& Out) const
{
    Out.releaseObject();
    if (!speech.hasObject())
        return false;
    Out.setObject(speech);
    return true;
}

void TumbalSpeech::setSpeech(KExtendedSpeech* S) { speech = S; }
void TumbalSpeech::releaseSpeech() { speech.releaseObject(); }

namespace {
// While shared is false the other two fields are ignored and applySpeedRule reads the stored
// preferences on each call.
struct SharedSpeed {
    bool shared = false;
    int16_t percent = kSpeedNeverSet;
    bool custom = false;
};
SharedSpeed sharedSpeed;
}

// Media that exist already are not touched; an element picks up the new speed when its start
// applies the rule again.
void TumbalSpeech::shareSpeedSettings(int16_t Percent, bool Custom) { sharedSpeed = { true, Percent, Custom }; }

void TumbalSpeech::applySpeedRule(KAbstractMedia& Medium)
{
    int16_t percent = sharedSpeed.percent;
    bool custom = sharedSpeed.custom;
    if (!sharedSpeed.shared) {
        KPreferences preferences;
        preferences.load(kPreferencesGroup);
        // A missing entry must become kSpeedNeverSet, so that custom alone does not set a speed
        // nobody chose.
        percent = preferences.hasValue("SpeechSpeed") ? preferences.getShort("SpeechSpeed") : kSpeedNeverSet;
        custom = preferences.getBool("CustomSpeechSpeed");
    }
    // With custom on, 80 percent sets the speed to 0.8. With custom off, or at 50 or -1, the
    // medium is given back the speed it reports.
    if (custom && percent != kSpeedNeverSet && percent != kNormalSpeed)
        Medium.setSpeed(percent / 100.0);
    else
        Medium.setSpeed(Medium.getSpeed());
}

bool TumbalSpeech::hasActiveEngine()
{
    // The first test keeps getSpeechSupport from being called when there is no speech support.
    return KSpeechSupport::hasSpeechSupport() && KSpeechSupport::getSpeechSupport().openEngines != 0;
}

void TumbalSpeech::reportMissingEngine()
{
    // The engine is tested first, so that the run's one report is not used up while an engine is
    // open.
    if (hasActiveEngine() || !claimMissingEngineReport())
        return;
    knsAlert(KApplication::translate("Tessuma"), KApplication::translate("No Speech Synthesis is installed!"));
}

bool TumbalSpeech::claimMissingEngineReport()
{
    if (missingEngineReported)
        return false;
    missingEngineReported = true;
    return true;
}

void TumbalSpeech::resetMissingEngineReport() { missingEngineReported = false; }

// Section 1: the base block, the text, the voice, the waiting flag and the
// volume.
void TumbalSpeech::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TumbalSpeech::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    text.writeToFile(F, 1);
    voice.writeToFile(F, 1);
    F.writeBool(waitUntilFinished);
    F.writeDouble(volume);
    writer.end();
}

void TumbalSpeech::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalSpeech::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeObject::readFromFile(F);
        // Set after the base block is read, so the type is kSpeech whatever that block brought.
        setType(kSpeech);
        text.readFromFile(F);
        voice.readFromFile(F);
        // The flag takes one byte and the volume eight; a section without them leaves both fields
        // unchanged.
        if (reader.fits(9)) {
            F.readBool(waitUntilFinished);
            F.readDouble(volume);
        }
        // The medium still has the constructor's text and voice, so the values just read must be
        // passed on.
        passSettingsOn();
    }
    reader.skipSection();
    reader.end();
}

void TumbalSpeech::leaveTape()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// A voice this computer lacks falls back to the default one for this run
// only: the element keeps its own, for a computer that has it.
void TumbalSpeech::start()
{
    if (speech.hasObject()) {
        applySpeedRule(*speech);
        // Without an engine nothing is played, and a waiting element leaves the tape at its next
        // poll instead of here.
        if (hasActiveEngine()) {
            KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
            speech->setVolume(volume);
            speech->setText(text);
            // Only the medium gets the default voice. The voice field is unchanged, so writeToFile
            // still saves the chosen one.
            speech->setVoice(support.hasVoice(voice) ? voice : support.getDefaultVoice());
            speech->play();
        }
    }
    // The tape moves on while the voice may still be speaking.
    if (!waitUntilFinished)
        leaveTape();
}

void TumbalSpeech::poll()
{
    if (!waitUntilFinished)
        return;
    // A lost engine or a released medium also ends the wait, since no voice would ever finish and
    // the tape would stay here.
    if (!hasActiveEngine() || !speech.hasObject() || !speech->isPlaying())
        leaveTape();
}

bool TumbalSpeech::goesOnAfterPause() const
{
    return waitUntilFinished && speech.hasObject() && speech->isPaused();
}

void TumbalSpeech::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }
