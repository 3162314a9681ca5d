/*
 * Builds the application object, runs it and takes it down again. During the run the framework
 * calls the overrides: startUp() opens the libraries, the preferences and the shell, quit() closes
 * them, and the input and close events go straight to the shell. Window events are answered only
 * for the window that shows the shell's page. The classes are bound before the application is
 * made, and its constructor registers them before run() is called.
 */
#include "EditorPreferences.h"
#include "TestAlertHook.h"

#include "app/document/StandInShell.h"
#include "app/document/TumbalActions.h"
#include "app/setup/ProgramClasses.h"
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
        // Loaded whether or not there is a main window, because quit() saves the group in both
        // cases.
        loadEditorPreferences(preferences);
        // The main window was made hidden; the start-up shows it.
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr) {
            window->show(true);
            // The shell gets the preferences before it starts, so its start can already use them.
            shell.usePreferences(preferences);
            shell.start(*this, *window, false);
        }
        startQuitHookFromEnvironment();
        // Comes last because the alert opens over the main window, which must be shown by then.
        runAlertHookFromEnvironment();
    }
    void quit() override
    {
        // Saved before the shell stops and the libraries end.
        saveEditorPreferences(preferences);
        shell.stop();
        endLibraries();
    }
    KEventReturn doWindowUpdate(KWindowEvent& event) override
    {
        // 0 leaves the event of another window unhandled; 1 reports it as done.
        if (!shell.getPage().isShowing(event.getWindow()))
            return 0;
        shell.getPage().showWhole();
        return 1;
    }
    KEventReturn doWindowResized(KWindowEvent& event) override
    {
        if (!shell.getPage().isShowing(event.getWindow()))
            return 0;
        // Centred first, so that the page is shown at its place in the resized window.
        shell.getPage().centre();
        shell.getPage().showWhole();
        return 1;
    }
    void printPage(KGraphicDevice& printer, const KGraphicRectangle& printable, int32_t page) override
    {
        // Without a TumbalActions object nothing is printed; getActions() is asked only once one
        // is known to exist.
        if (TumbalActions::existsActions())
            TumbalActions::getActions().printPage(printer, printable, page);
    }
    bool handleEvent(KEvent& event) override
    {
        return KApplication::handleEvent(event);
    }
    KEventReturn doKey(KKeyEvent& event) override { return shell.key(event); }
    KEventReturn doMouseDown(KMouseEvent& event) override { return shell.mouseDown(event); }
    KEventReturn doMouseUp(KMouseEvent& event) override { return shell.mouseUp(event); }
    KEventReturn doMouseMove(KMouseEvent& event) override { return shell.mouseMove(event); }
    KEventReturn doCloseRequest(KWindowEvent&) override { return shell.closeRequest(); }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return shell.closeRequest(); }

private:
    StandInShell shell;
    KPreferences preferences;
};

}

void applicationMain()
{
    bindProgramClasses();
    switchCharacter = '/';
    KApplicationPtr application(new EditorApplication());
    application->run("KWindow");
    // Lets go of the local pointer first, so that this function no longer refers to the
    // application when releaseApplication() runs.
    application.releaseObject();
    KApplication::releaseApplication();
}
