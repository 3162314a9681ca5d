#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// Opens the text-to-speech engines, keeps the sorted names of their voices
// and the default voice new speech media take. One for the application.
class KSpeechSupport : public KThing {
    K_DECLARE_CLASS(KSpeechSupport)

public:
    enum Engine : uint32_t {
        SpeechAPI4 = 1,
        SpeechAPI5 = 2,
    };

    KSpeechSupport();
    ~KSpeechSupport() override;

    static KSpeechSupport& getSpeechSupport();
    static bool hasSpeechSupport();
    static void createSpeechSupport();
    static void releaseSpeechSupport();

    void setEngines(uint32_t Engines) { engines = Engines; }
    uint32_t getEngines() const { return engines; }
    bool isEngineAvailable(uint32_t Engine) const;

    void open();
    void close();

    KString getVoiceAt(int16_t Index) const;
    int16_t indexOfVoice(const KString& Name) const;
    bool hasVoice(const KString& Name) const;
    KString& getDefaultVoice() { return defaultVoice; }

    // Read directly by their users.
    uint32_t openEngines = 0;
    KBag voices;

private:
    uint32_t engines = SpeechAPI4 | SpeechAPI5;
    KString defaultVoice;
    bool speechStarted = false;
};

K_DECLARE_PTR(KSpeechSupport, KThingPtr);
