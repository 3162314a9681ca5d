/*
 * Checks the switch and the application, prints the work time if the application is a
 * TumbalApplication, and leaves the paint to startFirstPaintReport().
 */
#include "StartUpReport.h"

#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/FirstPaintReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool startStartUpReportFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_BENCH_STARTUP");
    KApplication* application = KApplication::getApplication();
    if (!setting || std::strcmp(setting, "1") != 0 || !application)
        return false;
    if (auto* editor = dynamic_cast<TumbalApplication*>(application))
        std::fprintf(stderr, "start-up work ms %u\n", editor->getStartUpWorkMilliseconds());
    // The window is looked up when the function is called, not here; until it exists the answer is
    // null.
    startFirstPaintReport("first paint", []() -> KWindow* {
        return TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    });
    return true;
}
