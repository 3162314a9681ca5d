#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "widgets/KFrameworkBinding.h"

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
        KMediaManager::createMediaManager();
        startQuitHookFromEnvironment();
    }
    void quit() override { KMediaManager::deleteMediaManager(); }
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
