#pragma once

#include "core/KClass.h"
#include "core/KLocalizer.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// The media library object, one per program: registers the media and
// animation classes, makes the media singletons and releases them, registers
// the sound and movie file kinds and holds the media texts in French,
// Italian and German. The supports stay closed until the start-up opens
// them through the media manager. GUI thread only.
class KMultiMediaLibrary : public KThing {
    K_DECLARE_CLASS(KMultiMediaLibrary)

public:
    KMultiMediaLibrary();
    // Closes all media and the supports, then releases the singletons.
    ~KMultiMediaLibrary() override;

    static void createMultiMediaLibrary();
    static KMultiMediaLibrary& getMultiMediaLibrary();
    static bool hasMultiMediaLibrary();
    static void destroyMultiMediaLibrary();

    // Once per registry; the application's constructor calls it before the
    // library exists.
    static void registerClasses();

    virtual void setLocalizer(KLocalizer& Localizer);
    virtual void resetLocalizer();
    // Error 18 when none is held.
    KLocalizer& getLocalizer() const;
    bool getLocalizer(KLocalizerPtr& Out) const;
    bool hasLocalizer() const { return localizer.hasObject(); }
    // Through the library's texts; the English text itself while there is
    // no library or no localiser.
    static KString translate(const KString& English);

    // Makes the language current in the library's texts and describes the
    // sound and movie kinds in it.
    void registerSoundFileKinds(const KString& Language);

private:
    static void registerFileKinds();
    void fillLocalizer();

    KLocalizerPtr localizer;
};

K_DECLARE_PTR(KMultiMediaLibrary, KThingPtr);
