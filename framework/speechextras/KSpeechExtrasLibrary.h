#pragma once

#include "core/KClass.h"
#include "core/KLocalizer.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// The speech extras' library object, one per program: registers the
// subsystem's classes, reads the speech exceptions (through their handler),
// holds the subsystem's texts in French, Italian and German and registers
// the sound-highlight file type.
class KSpeechExtrasLibrary : public KThing {
    K_DECLARE_CLASS(KSpeechExtrasLibrary)

public:
    KSpeechExtrasLibrary();
    ~KSpeechExtrasLibrary() override;

    static void createSpeechExtrasLibrary();
    static KSpeechExtrasLibrary& getSpeechExtrasLibrary();
    static bool hasSpeechExtrasLibrary();
    static void destroySpeechExtrasLibrary();

    // Once per run; later calls do nothing.
    static void registerClasses();

    virtual void setLocalizer(KLocalizer& Localizer);
    virtual void releaseLocalizer();
    // Error 18 when none is held.
    KLocalizer& getLocalizer() const;
    bool hasLocalizer() const { return localizer.hasObject(); }
    // The library's text for the key; error 18 without the library.
    static KString translate(const KString& English);

    // Makes the language current in the library's texts and describes the
    // sound-highlight files in it.
    void registerFileTypes(const KString& Language);

private:
    void fillLocalizer();

    KLocalizerPtr localizer;
};

K_DECLARE_PTR(KSpeechExtrasLibrary, KThingPtr);
