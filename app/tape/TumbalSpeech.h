#pragma once

#include "app/tape/TapeObject.h"
#include "core/KString.h"
#include "speechextras/KExtendedSpeech.h"

// Speaks a text in a voice while the story plays; with waiting the tape
// stays on the element until the voice has finished. Each element owns its
// medium for its whole life, and the medium always holds the element's
// text, voice and volume. Draws nothing.
class TumbalSpeech : public TapeObject {
    K_DECLARE_CLASS(TumbalSpeech)
public:
    TumbalSpeech();
    // The settings, with a medium of its own that is not loaded yet.
    TumbalSpeech(const TumbalSpeech& Other);
    ~TumbalSpeech() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // The settings; the flag and bookmark stay this element's.
    void copyFrom(const TumbalSpeech& Other);
    void copyElementFrom(const TapeObject& Other) override;

    void setText(const KString& S);
    const KString& getText() const { return text; }
    void setVoice(const KString& S);
    const KString& getVoice() const { return voice; }
    void setVolume(double V);
    double getVolume() const { return volume; }
    void setWaitUntilFinished(bool B) { waitUntilFinished = B; }
    bool getWaitUntilFinished() const { return waitUntilFinished; }
    KExtendedSpeech& getSpeech() const { return speech.getObject(); }
    bool hasSpeech() const { return speech.hasObject(); }
    bool getSpeech(KExtendedSpeechPtr& Out) const;

    // The user's own speed when one is set and it is not the normal 50 %;
    // otherwise the medium keeps the speed it reports.
    static void applySpeedRule(KAbstractMedia& Medium);
    // The running program's speed settings, so that a speed chosen now is
    // heard now; until a program shares them the stored settings count.
    static void shareSpeedSettings(int16_t Percent, bool Custom);
    // True when the speech support has an engine open.
    static bool hasActiveEngine();
    // Tells the user once per run that stories cannot speak here, when the
    // speech support has no engine; called as a story with speech is read.
    static void reportMissingEngine();
    // The run's one telling that nothing can speak, whoever tells it: true
    // only the first time.
    static bool claimMissingEngineReport();
    // Lets the next missing engine be told again (a new run, in tests).
    static void resetMissingEngineReport();

    void start() override;
    void poll() override;
    bool goesOnAfterPause() const override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;

    virtual void setSpeech(KExtendedSpeech* S);
    virtual void releaseSpeech();

private:
    void passSettingsOn();
    void leaveTape();

    KExtendedSpeechPtr speech;
    KString text;
    KString voice;
    bool waitUntilFinished = true;
    double volume = 1.0;
};

K_DECLARE_PTR(TumbalSpeech, TapeObjectPtr);
