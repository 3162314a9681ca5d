/*
 * Binds the program's classes and sets the start options and the started hook before the
 * application is created, run and released.
 */
#include "PlayerStartReport.h"
#include "TumbalApplication.h"
#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"

void applicationMain()
{
    bindProgramClasses();
    switchCharacter = '/';
    showSplashAtStart = true;
    TumbalApplication::setStartedHook([] { startPlayerReportFromEnvironment(); });
    KApplicationPtr application(new TumbalApplication());
    application->run("TumbalWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
