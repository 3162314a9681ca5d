#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"

namespace {

// Stands in for the player's own application class until the shell has it.
class PlayerApplication : public KApplication {
public:
    PlayerApplication() { setName("Kelvaro 3"); }
    void startUp() override { startQuitHookFromEnvironment(); }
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
