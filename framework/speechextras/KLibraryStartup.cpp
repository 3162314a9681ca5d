#include "speechextras/KLibraryStartup.h"

#include "kernel/KApplication.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "speechextras/KSpeechExtrasLibrary.h"

void registerLibraryClasses()
{
    KMultiMediaLibrary::registerClasses();
    KSpeechExtrasLibrary::registerClasses();
}

void startLibraries(KApplication& Application)
{
    KMultiMediaLibrary::createMultiMediaLibrary();
    KSpeechExtrasLibrary::createSpeechExtrasLibrary();
    KMediaManager::getMediaManager().startMediaSupport(
        KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
    KLocalizerPtr language;
    const KString name = Application.getLocalizer(language) ? language->getLanguage() : KString("English");
    KMultiMediaLibrary::getMultiMediaLibrary().registerSoundFileKinds(name);
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(name);
}

void endLibraries()
{
    KMultiMediaLibrary::destroyMultiMediaLibrary();
    KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
}
