#include "app/document/StandInShell.h"
#include "app/document/TumbalActions.h"
#include "app/setup/ProgramClasses.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
#include "PlayerFilePlayback.h"
#include "PlayerTextSpeaking.h"
#include "TumbalApplication.h"
#include "speechextras/KLibraryStartup.h"
#include "core/KLocalizer.h"
#include "core/KString.h"

#include <cctype>

namespace {

bool isProjectFile(const KString& Path)
{
    const char* text = Path.getText();
    const int32_t n = Path.getLength();
    if (n < 4 || text[n - 4] != '.')
        return false;
    return std::toupper(static_cast<unsigned char>(text[n - 3])) == 'T'
        && std::toupper(static_cast<unsigned char>(text[n - 2])) == 'P'
        && std::toupper(static_cast<unsigned char>(text[n - 1])) == 'D';
}

// Stands in for the player's own start-up until the shell has it.
class PlayerApplication : public TumbalApplication {
public:
    PlayerApplication()
    {
        setName("Kelvaro 3");
        registerProgramClasses();
        registerClasses();
    }
    void startUp() override
    {
        // The editor's texts in the editor's interface language: the boxes
        // the two programs share read the same.
        installProgramLocalizer(*this);
        getLocalizer().setLanguage(storedInterfaceLanguage());
        startLibraries(*this);
        loadPreferences();
        KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr;
        if (window) {
            window->showMenuBar(true);
            createMenuBar();
        }
        // A project is played on the shell's page, and "/Q" quits at its end.
        if (window && getFileArguments().getSize() > 0
            && isProjectFile(static_cast<const KString&>(getFileArguments()[0]))) {
            window->show(true);
            startQuitHookFromEnvironment();
            shell.start(*this, *window, true);
            if (!TumbalActions::getTumbalActions().hasProject())
                postQuitMessage(2);
            return;
        }
        if (window) {
            window->show(true);
            page.attach(*window);
        }
        startQuitHookFromEnvironment();
        // A file named on the command line is played (a text file spoken),
        // and its end ends the program.
        if (getFileArguments().getSize() > 0
            && (PlayerTextSpeaking::isTextFile(static_cast<const KString&>(getFileArguments()[0]))
                || PlayerTextSpeaking::isHighlightFile(static_cast<const KString&>(getFileArguments()[0])))) {
            speaking.setObject(new PlayerTextSpeaking());
            if (!speaking->start(static_cast<const KString&>(getFileArguments()[0]),
                    page.isAttached() ? &page.getSpriteSystem() : nullptr))
                postQuitMessage(2);
        } else if (getFileArguments().getSize() > 0) {
            playback.setObject(new PlayerFilePlayback());
            if (!playback->start(static_cast<const KString&>(getFileArguments()[0])))
                postQuitMessage(2);
        }
    }
    void quit() override
    {
        if (playback.hasObject())
            playback->stop();
        playback.releaseObject();
        // The text shows on the page until the speaking stops.
        if (speaking.hasObject())
            speaking->stop();
        speaking.releaseObject();
        shell.stop();
        page.detach();
        savePreferences();
        endLibraries();
    }
    KEventReturn doWindowUpdate(KWindowEvent& event) override
    {
        StandInPageView& shown = shownPage();
        if (!shown.isShowing(event.getWindow()))
            return 0;
        shown.showWhole();
        return 1;
    }
    KEventReturn doWindowResized(KWindowEvent& event) override
    {
        StandInPageView& shown = shownPage();
        if (!shown.isShowing(event.getWindow()))
            return 0;
        shown.centre();
        shown.showWhole();
        return 1;
    }
    KEventReturn doKey(KKeyEvent& event) override { return shell.key(event); }
    KEventReturn doMouseDown(KMouseEvent& event) override { return shell.mouseDown(event); }
    KEventReturn doMouseUp(KMouseEvent& event) override { return shell.mouseUp(event); }
    KEventReturn doMouseMove(KMouseEvent& event) override { return shell.mouseMove(event); }

private:
    StandInPageView& shownPage() { return shell.getPage().isAttached() ? shell.getPage() : page; }

    StandInShell shell;
    KPtrOf<PlayerFilePlayback, KThingPtr> playback;
    StandInPageView page;
    KPtrOf<PlayerTextSpeaking, KThingPtr> speaking;
};

}

void applicationMain()
{
    bindProgramClasses();
    switchCharacter = '/';
    KApplicationPtr application(new PlayerApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
