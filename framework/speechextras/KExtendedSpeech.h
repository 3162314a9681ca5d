#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "multimedia/KSpeech.h"

// The speech medium the system reads texts with: the user's speech
// exceptions are put into the text first, a plain inner speech says the
// result, and its word events come back as positions in the written text.
class KExtendedSpeech : public KSpeech {
    K_DECLARE_CLASS(KExtendedSpeech)

public:
    KExtendedSpeech();
    ~KExtendedSpeech() override;

    // The inner speech's word events, translated into the written text.
    bool handleEvent(KEvent& event) override;
    virtual bool notify(KThing& e);

    void setVolume(double V) override;
    void setSpeed(double S) override;
    double getSpeed() override;
    void release() override;
    void load() override;
    void unload() override;
    void play() override;
    void restart() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isDonePlaying() override;
    void update() override;
    void setText(const KString& Text) override;
    void setVoice(const KString& Name) override;

    const KString& getText() const { return text; }
    // Filled by the exceptions handler's substitution.
    KString& getSpokenText() { return spokenText; }
    KBag& getPositionMap() { return positionMap; }
    KSpeech& getInnerSpeech() { return *innerSpeech; }

private:
    KSpeechPtr innerSpeech;
    KBag positionMap;
    KString text;
    KString spokenText;
};

K_DECLARE_PTR(KExtendedSpeech, KSpeechPtr);
