#include "EditorPreferences.h"
#include "TestAlertHook.h"

#include "animation/KAnimationClassBinding.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KLibraryStartup.h"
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
        registerLibraryClasses();
    }
    void startUp() override
    {
        startLibraries(*this);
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
        endLibraries();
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
