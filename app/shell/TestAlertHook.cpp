/*
 * Opens a modal alert on request and turns its answer into the exit code.
 */
#include "TestAlertHook.h"

#include "kernel/KApplication.h"
#include "ui/KAlert.h"

#include <cstdlib>
#include <cstring>

bool runAlertHookFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_TEST_ALERT");
    KApplication* application = KApplication::getApplication();
    // Only the exact text "1" counts; an unset or different value opens nothing.
    if (!setting || std::strcmp(setting, "1") != 0 || !application)
        return false;
    KAlertPtr alert(new KAlert());
    alert->setMessage(KString("Test alert"));
    const int32_t result = alert->runModal(OpenAndShow);
    application->postQuitMessage(10 + result);
    return true;
}
