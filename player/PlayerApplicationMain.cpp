#include "app/setup/ProgramClasses.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
#include "PlayerFilePlayback.h"
#include "PlayerTextSpeaking.h"
#include "speechextras/KLibraryStartup.h"
#include "core/KString.h"

namespace {

// Stands in for the player's own application class until the shell has it.
class PlayerApplication : public KApplication {
public:
    PlayerApplication()
    {
        setName("Kelvaro 3");
        registerProgramClasses();
    }
    void startUp() override
    {
        startLibraries(*this);
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr) {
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
