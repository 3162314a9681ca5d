#include "EditorPreferences.h"
#include "TestAlertHook.h"

#include "app/setup/ProgramClasses.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "speechextras/KLibraryStartup.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"

namespace {

// Stands in for the editor's own application class until the shell has it.
class EditorApplication : public KApplication {
public:
    EditorApplication()
    {
        setName("Kelvaro 3");
        registerProgramClasses();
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
    bindProgramClasses();
    switchCharacter = '/';
    KApplicationPtr application(new EditorApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
