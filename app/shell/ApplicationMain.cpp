#include "TestAlertHook.h"

#include "app/editor/TumbalApplication.h"
#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"

namespace {

// For tests of the whole program on a display, from the environment.
void startTestHooks() { runAlertHookFromEnvironment(); }

}

void applicationMain()
{
    bindProgramClasses();
    switchCharacter = '/';
    showSplashAtStart = true;
    TumbalApplication::setStartedHook(&startTestHooks);
    TumbalApplication::createTumbalApplication();
    TumbalApplication::getTumbalApplication().run("TumbalWindow");
    TumbalApplication::releaseTumbalApplication();
    KApplication::releaseApplication();
}
