#include "EditorPreferences.h"
#include "TestAlertHook.h"

#include "animation/KAnimationClassBinding.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaStartup.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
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
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr) {
            window->show(true);
            page.attach(*window);
        }
        loadEditorPreferences(preferences);
        startQuitHookFromEnvironment();
        runAlertHookFromEnvironment();
    }
    void quit() override
    {
        saveEditorPreferences(preferences);
        page.detach();
        endMediaSupports();
        KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
    }
    KEventReturn doWindowUpdate(KWindowEvent& event) override
    {
        if (!page.isShowing(event.getWindow()))
            return 0;
        page.showWhole();
        return 1;
    }
    KEventReturn doWindowResized(KWindowEvent& event) override
    {
        if (!page.isShowing(event.getWindow()))
            return 0;
        page.centre();
        page.showWhole();
        return 1;
    }

private:
    StandInPageView page;
    KPreferences preferences;
};

}

void applicationMain()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    switchCharacter = '/';
    KApplicationPtr application(new EditorApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
