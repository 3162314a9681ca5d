#include "StartUpReport.h"

#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "kernel/KTimer.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Looks at the window at every loop pass: its first paint has finished once
// the update area it was shown with has been taken, or had been by the first
// look.
class PaintWatcher : public KThing {
public:
    void handleTimer(KTimer& Timer) override
    {
        if (!TumbalWindow::existsTumbalWindow())
            return;
        platform::NativeRect area;
        const bool invalid
            = platform::getUpdateRect(TumbalWindow::getTumbalWindow().getNativeWindow(), area);
        if (invalid)
            return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "first paint ns %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
        Timer.stop();
        if (KApplication* application = KApplication::getApplication())
            application->postQuitMessage(0);
    }
};

}

bool startStartUpReportFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_BENCH_STARTUP");
    KApplication* application = KApplication::getApplication();
    if (!setting || std::strcmp(setting, "1") != 0 || !application)
        return false;
    if (auto* editor = dynamic_cast<TumbalApplication*>(application))
        std::fprintf(stderr, "start-up work ms %u\n", editor->getStartUpWorkMilliseconds());
    // The timer manager holds the started timer, and the timer its target.
    KThingPtr watcher(new PaintWatcher());
    KTimerPtr timer(new KTimer());
    timer->setTarget(*watcher);
    timer->setPeriod(1);
    timer->setRepeat(1);
    timer->start();
    return true;
}
