#include "speechextras/KLibraryStartup.h"

#include "kernel/KApplication.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KToolsLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// With KELVARO_TEST_LIBRARIES=1 in the environment each step is told on the
// standard error, so that a test running a program sees their order.
void tell(const char* step)
{
    static const bool telling = [] {
        const char* setting = std::getenv("KELVARO_TEST_LIBRARIES");
        return setting && std::strcmp(setting, "1") == 0;
    }();
    if (telling)
        std::fprintf(stderr, "library %s\n", step);
}

}

void registerLibraryClasses()
{
    tell("register KToolsLibrary");
    KToolsLibrary::registerClasses();
    tell("register KMultiMediaLibrary");
    KMultiMediaLibrary::registerClasses();
    tell("register KSpeechExtrasLibrary");
    KSpeechExtrasLibrary::registerClasses();
}

void makeLibraries()
{
    tell("make KToolsLibrary");
    KToolsLibrary::createToolsLibrary();
    tell("make KMultiMediaLibrary");
    KMultiMediaLibrary::createMultiMediaLibrary();
    tell("make KSpeechExtrasLibrary");
    KSpeechExtrasLibrary::createSpeechExtrasLibrary();
}

void startLibraries(KApplication& Application)
{
    makeLibraries();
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
    tell("release KMultiMediaLibrary");
    KMultiMediaLibrary::destroyMultiMediaLibrary();
    tell("release KToolsLibrary");
    KToolsLibrary::destroyToolsLibrary();
    tell("release KSpeechExtrasLibrary");
    KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
}
