/*
 * Measures when a window has finished its first paint. A repeating timer polls a small watcher,
 * which returns without effect until the window exists and has nothing left to repaint; then it
 * prints one time stamp, stops the timer and asks the application to quit.
 */
#include "app/setup/FirstPaintReport.h"

#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "platform/Window.h"
#include "ui/KWindow.h"

#include <chrono>
#include <cstdio>

namespace {

class PaintWatcher : public KThing {
public:
    // Only the pointer to the label is kept, so the caller's string must outlive the watcher; a
    // literal does.
    PaintWatcher(const char* Label, ShownWindow Shown)
        : label(Label)
        , shown(Shown)
    {
    }
    void handleTimer(KTimer& Timer) override
    {
        KWindow* window = shown();
        if (!window)
            return;
        platform::NativeRect area;
        // A true result means an area still waits to be painted, so the next tick looks again.
        if (platform::getUpdateRect(window->getNativeWindow(), area))
            return;
        // The clock is read before anything is printed, so the cost of the output stays out of the
        // figure.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "%s ns %lld\n", label,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
        // Stopped before the quit is posted, so that no later tick prints a second line. Without
        // an application the line is still printed, but no quit follows.
        Timer.stop();
        if (KApplication* application = KApplication::getApplication())
            application->postQuitMessage(0);
    }

private:
    const char* label;
    ShownWindow shown;
};

}

void startFirstPaintReport(const char* Label, ShownWindow Shown)
{
    // The timer manager holds the started timer, and the timer its target.
    KThingPtr watcher(new PaintWatcher(Label, Shown));
    KTimerPtr timer(new KTimer());
    // The target and the timing are set before the start, so the first tick already finds its
    // watcher.
    timer->setTarget(*watcher);
    timer->setPeriod(1);
    timer->setRepeat(1);
    timer->start();
}
