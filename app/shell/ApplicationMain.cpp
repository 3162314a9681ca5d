#include "animation/KAnimationClassBinding.h"
#include "app/tape/StandInPageView.h"
#include "app/tape/TapeClassRegistration.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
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
        registerTapeClasses();
    }
    void startUp() override
    {
        KMediaManager::createMediaManager();
        // The main window was made hidden; the start-up shows it.
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr) {
            window->show(true);
            page.attach(*window);
        }
        startQuitHookFromEnvironment();
    }
    void quit() override
    {
        page.detach();
        KMediaManager::deleteMediaManager();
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
