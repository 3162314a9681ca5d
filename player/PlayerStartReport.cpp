#include "PlayerStartReport.h"

#include "TumbalWindow.h"
#include "app/setup/FirstPaintReport.h"
#include "kernel/KApplication.h"

#include <cstdlib>
#include <cstring>

bool startPlayerReportFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_BENCH_PLAYER");
    if (!setting || std::strcmp(setting, "1") != 0 || !KApplication::getApplication())
        return false;
    // The first page is on the screen once the story plays in the shown
    // window.
    startFirstPaintReport("first page", []() -> KWindow* {
        TumbalWindow* window = TumbalWindow::getPlayerWindow();
        return window && window->getMode() == TumbalWindow::Playing && window->isVisible() ? window : nullptr;
    });
    return true;
}
