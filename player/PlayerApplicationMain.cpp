#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaStartup.h"
#include "widgets/KFrameworkBinding.h"
#include "PlayerFilePlayback.h"
#include "core/KString.h"

namespace {

// Stands in for the player's own application class until the shell has it.
class PlayerApplication : public KApplication {
public:
    PlayerApplication()
    {
        setName("Kelvaro 3");
        registerMediaClasses();
    }
    void startUp() override
    {
        startMediaSupports();
        startQuitHookFromEnvironment();
        // A file named on the command line is played, and its end ends the
        // program.
        if (getFileArguments().getSize() > 0) {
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
        endMediaSupports();
    }

private:
    KPtrOf<PlayerFilePlayback, KThingPtr> playback;
};

}

void applicationMain()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    switchCharacter = '/';
    KApplicationPtr application(new PlayerApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
