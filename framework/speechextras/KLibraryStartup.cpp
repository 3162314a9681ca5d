#include "speechextras/KLibraryStartup.h"

#include "kernel/KApplication.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KToolsLibrary.h"

void registerLibraryClasses()
{
    KToolsLibrary::registerClasses();
    KMultiMediaLibrary::registerClasses();
    KSpeechExtrasLibrary::registerClasses();
}

void startLibraries(KApplication& Application)
{
    KToolsLibrary::createToolsLibrary();
    KMultiMediaLibrary::createMultiMediaLibrary();
    KSpeechExtrasLibrary::createSpeechExtrasLibrary();
    KMediaManager::getMediaManager().startMediaSupport(
        KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
    KLocalizerPtr language;
    const KString name = Application.getLocalizer(language) ? language->getLanguage() : KString("English");
    // The widget library's only setting of its language; a name it does not
    // hold leaves it in English.
    KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(name);
    KMultiMediaLibrary::getMultiMediaLibrary().registerSoundFileKinds(name);
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(name);
}

void endLibraries()
{
    KMultiMediaLibrary::destroyMultiMediaLibrary();
    KToolsLibrary::destroyToolsLibrary();
    KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
}
