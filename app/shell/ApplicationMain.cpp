#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaStartup.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KWindow.h"
#include "widgets/KFrameworkBinding.h"

namespace {

// Stands in for the editor's own application class until the shell has it.
class EditorApplication : public KApplication {
public:
    EditorApplication()
    {
        setName("Kelvaro 3");
        registerMediaClasses();
        KSpeechExtrasLibrary::registerClasses();
    }
    void startUp() override
    {
        startMediaSupports();
        KSpeechExtrasLibrary::createSpeechExtrasLibrary();
        KLocalizerPtr language;
        KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(
            getLocalizer(language) ? language->getLanguage() : KString("English"));
        // The main window was made hidden; the start-up shows it.
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr)
            window->show(true);
        startQuitHookFromEnvironment();
    }
    void quit() override
    {
        endMediaSupports();
        KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
    }
};

}

void applicationMain()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    switchCharacter = '/';
    KApplicationPtr application(new EditorApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
