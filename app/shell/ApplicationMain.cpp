#include "StartUpReport.h"
#include "TestAlertHook.h"

#include "app/editor/TumbalApplication.h"
#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"

namespace {

// For tests and figures of the whole program, from the environment.
void startTestHooks()
{
    startStartUpReportFromEnvironment();
    runAlertHookFromEnvironment();
}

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
