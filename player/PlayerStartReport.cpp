#include "PlayerStartReport.h"

#include "TumbalWindow.h"
#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Looks at the window at every loop pass: the first page is on the screen
// once the story plays and the window has no area left to paint.
class PageWatcher : public KThing {
public:
    void handleTimer(KTimer& Timer) override
    {
        TumbalWindow* window = TumbalWindow::getPlayerWindow();
        if (!window || window->getMode() != TumbalWindow::Playing || !window->isVisible())
            return;
        platform::NativeRect area;
        if (platform::getUpdateRect(window->getNativeWindow(), area))
            return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "first page ns %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
        Timer.stop();
        if (KApplication* application = KApplication::getApplication())
            application->postQuitMessage(0);
    }
};

}

bool startPlayerReportFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_BENCH_PLAYER");
    if (!setting || std::strcmp(setting, "1") != 0 || !KApplication::getApplication())
        return false;
    // The timer manager holds the started timer, and the timer its target.
    KThingPtr watcher(new PageWatcher());
    KTimerPtr timer(new KTimer());
    timer->setTarget(*watcher);
    timer->setPeriod(1);
    timer->setRepeat(1);
    timer->start();
    return true;
}
