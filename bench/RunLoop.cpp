// Figures of the main loop: the processor time of an idle program, the
// punctuality of a 20 ms repeating timer and the latency of a post from
// another thread. Prints them; it is not a test.
#include "Measure.h"
#include "animation/KAnimationClassBinding.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/KWindow.h"
#include "widgets/KFrameworkBinding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <time.h>

using namespace benchmeasure;

namespace {

// Hands each firing to a function, so that a measurement can be written as a lambda. The action
// must be set before the timer starts, because calling an empty std::function throws.
class Target : public KThing {
public:
    void handleTimer(KTimer& timer) override { action(timer); }
    std::function<void(KTimer&)> action;
};

// Turns two of the application's virtual calls into hooks. Both start as functions that do
// nothing, so a measurement sets only those it needs.
class BenchApplication : public KApplication {
public:
    void startUp() override { onStartUp(); }
    KEventReturn doDataReceived(KApplicationEvent&) override
    {
        onData();
        return 1;
    }
    std::function<void()> onStartUp = [] {};
    std::function<void()> onData = [] {};
};

// Runs one application from start-up to quit.
void runApplication(const std::function<void(BenchApplication&)>& prepare)
{
    // The hooks are set before run, which calls startUp. The release comes after run has returned,
    // so the next measurement begins with an application of its own.
    auto* application = new BenchApplication();
    prepare(*application);
    application->run("KWindow");
    KApplication::releaseApplication();
}

// Holds the timer and its target beyond the start-up callback. It has to stand outside
// runApplication, since the timer fires long after the callback has returned.
struct Timing {
    KTimerPtr timer;
    KThingPtr target;
};

// Sets the action, target, period, repeat and mode before start, so that no firing can meet a
// half-prepared timer. Starting again with the same Timing replaces the references it held.
KTimer& startTimer(
    Timing& t, int32_t period, int32_t repeat, int32_t mode, std::function<void(KTimer&)> action)
{
    auto* target = new Target();
    target->action = std::move(action);
    t.target = target;
    t.timer = new KTimer();
    t.timer->setTarget(*target);
    t.timer->setPeriod(period);
    t.timer->setRepeat(repeat);
    t.timer->setMode(mode);
    t.timer->start();
    return *t.timer;
}

void idleProcessorTime()
{
    Timing t;
    // These stand outside the callbacks because the timer's action writes them by reference after
    // onStartUp has ended, and they are printed once the loop is over.
    double cpuStart = 0;
    Clock::time_point start;
    double cpu = 0;
    double wall = 0;
    runApplication([&](BenchApplication& a) {
        a.onStartUp = [&] {
            start = Clock::now();
            cpuStart = cpuSeconds();
            // Fires after 2 seconds, in which this bench gives the loop nothing else to do; the
            // action then takes the readings and ends the run.
            startTimer(t, 2000, 0, KTimer::FixedDelay, [&](KTimer&) {
                cpu = cpuSeconds() - cpuStart;
                wall = ms(Clock::now() - start);
                a.requestQuit();
            });
        };
    });
    // cpu is in seconds and wall in milliseconds, hence the factor: 0.01 s over 2,000 ms prints as
    // 10 ms and 0.5 %.
    std::printf("idle for %.0f ms: processor time %.2f ms (%.3f%% of one core; target under 1%%)\n", wall,
        cpu * 1000, cpu * 1000 / wall * 100);
}

// A medium that never ends, so the manager stays an idle task.
class EndlessMedium : public KAbstractMedia {
public:
    bool isDonePlaying() override { return false; }
    void update() override { ++updates; }
    int updates = 0;
};

// The idle program again, with the page compositor set up as the page view
// sets it and, in the second run, a medium playing.
void idleWithCompositor(bool withMedium)
{
    Timing t;
    double cpuStart = 0;
    Clock::time_point start;
    double cpu = 0;
    double wall = 0;
    int updates = 0;
    runApplication([&](BenchApplication& a) {
        a.onStartUp = [&] {
            registerMediaClasses();
            KMediaManager::createMediaManager();
            KSpriteSystemPtr page(new KSpriteSystem());
            KSpriteLayerPtr layer(new KSpriteLayer());
            KAbstractMediaPtr medium(new EndlessMedium());
            // The page is set up only if there is a main window and it is a KWindow; otherwise the
            // pointer stays null and this part is skipped.
            if (KWindow* window = a.hasMainWindow() ? dynamic_cast<KWindow*>(&a.getMainWindow()) : nullptr) {
                window->show(true);
                page->setDrawingMode(2);
                page->setSceneRectangle(KGraphicRectangle(0, 0, 1024, 768));
                page->setDevice(window);
                // Painted before redrawAll, so that the first drawing already has its white page.
                page->getBackground().getGraphicDevice().paintRectangle(
                    KGraphicRectangle(0, 0, 1024, 768), KColor(kColorWhite));
                page->addLayer(*layer);
                page->redrawAll();
            }
            // The medium is created in both runs but loaded and played only in the second, so the
            // difference between the two is the cost of playing it.
            if (withMedium) {
                medium->load();
                medium->play();
            }
            // Both readings come after the set-up, whose cost is therefore not in the figure.
            start = Clock::now();
            cpuStart = cpuSeconds();
            // The three pointers are locals of onStartUp, so they are captured by value, and the
            // copies keep the objects until the timer fires. The lambda is mutable because it
            // releases its own copy of page.
            startTimer(t, 2000, 0, KTimer::FixedDelay, [&, page, layer, medium](KTimer&) mutable {
                // The readings come first, so that taking things down is not measured.
                cpu = cpuSeconds() - cpuStart;
                wall = ms(Clock::now() - start);
                // The cast holds because medium was made as an EndlessMedium above.
                updates = static_cast<EndlessMedium&>(*medium).updates;
                medium->stop();
                medium->unload();
                // The page gives up its layers and its device while the window still exists, the
                // media manager goes after the medium has stopped, and the request to quit comes
                // last.
                page->removeAllLayers();
                page->resetDevice();
                page.releaseObject();
                KMediaManager::deleteMediaManager();
                a.requestQuit();
            });
        };
    });
    if (withMedium)
        std::printf("idle with the page compositor and a medium playing for %.0f ms: processor time %.2f ms "
                    "(%.3f%% of one core; target under 1%%), %d media passes (%.1f a second)\n",
            wall, cpu * 1000, cpu * 1000 / wall * 100, updates, updates * 1000.0 / wall);
    else
        std::printf("idle with the page compositor set up (it rests) for %.0f ms: processor time %.2f ms "
                    "(%.3f%% of one core; target under 1%%)\n",
            wall, cpu * 1000, cpu * 1000 / wall * 100);
}

// Takes two measures of each firing: the time since the one before, and the distance from a fixed
// schedule. One late firing makes a long period and then a short one, while the schedule shows
// whether the delay adds up.
void repeatingTimer()
{
    Timing t;
    std::vector<double> lateness;
    std::vector<double> periods;
    Clock::time_point origin;
    Clock::time_point last;
    runApplication([&](BenchApplication& a) {
        a.onStartUp = [&] {
            origin = Clock::now();
            last = origin;
            // Fixed rate: firing k is due k periods after the start.
            startTimer(t, 20, 1, KTimer::FixedRate, [&](KTimer& timer) {
                const Clock::time_point now = Clock::now();
                // The list still lacks this firing, so its size plus one is the firing's number.
                // The third is due at 60 ms; coming at 60.4 ms, it is 0.4 ms late.
                const auto k = static_cast<double>(lateness.size() + 1);
                lateness.push_back(ms(now - origin) - 20.0 * k);
                periods.push_back(ms(now - last));
                last = now;
                // 250 firings are 5 seconds. The timer is stopped before the quit, so the list
                // does not grow any further.
                if (lateness.size() == 250) {
                    timer.stop();
                    a.requestQuit();
                }
            });
        };
    });
    std::vector<double> periodLateness;
    // A period after a late firing can be short, so these values may be negative: 19.6 ms gives
    // -0.4.
    for (double p : periods)
        periodLateness.push_back(p - 20.0);
    std::printf("20 ms timer over %zu firings (%.0f ms): period median %.3f ms, worst %.3f ms; period "
                "lateness median "
                "%.3f ms (target under 1 ms), worst %.3f ms; lateness against the schedule median %.3f ms, "
                "worst %.3f "
                "ms\n",
        lateness.size(), ms(last - origin), median(periods),
        *std::max_element(periods.begin(), periods.end()), median(periodLateness),
        *std::max_element(periodLateness.begin(), periodLateness.end()), median(lateness),
        *std::max_element(lateness.begin(), lateness.end()));
}

// The sender thread and the loop take turns: the sender notes the time, posts and waits, and
// onData measures and sets the flag that lets it go on. So only one post is under way at a time,
// and waiting in a queue behind others is not measured.
void postLatency()
{
    std::vector<double> latencies;
    std::atomic<int64_t> postedAt { 0 };
    std::thread sender;
    std::atomic<bool> deliveredFlag { false };
    runApplication([&](BenchApplication& a) {
        a.onStartUp = [&] {
            sender = std::thread([&] {
                for (int i = 0; i < 200; ++i) {
                    // Long enough for the loop to block again.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    // Must be cleared before the post. Cleared after it, the flag could wipe out a
                    // delivery that had already come, and the sender would wait for ever.
                    deliveredFlag = false;
                    // Stored before the post, so that onData finds the time of this post and not
                    // of the one before.
                    postedAt = Clock::now().time_since_epoch().count();
                    platform::postThreadMessage(platform::WM_APP, 'x', 0);
                    platform::postThreadMessage(platform::WM_APP, 0, 0);
                    // The sender's naps of 200 microseconds do not enter the figure, since onData
                    // reads the clock itself.
                    while (!deliveredFlag)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                // Ends the loop after the last delivery, as nothing else in this measurement asks
                // it to quit.
                platform::postThreadMessage(platform::WM_QUIT, 0, 0);
            });
        };
        a.onData = [&] {
            // The count came from the same clock's duration, so this gives back the exact moment
            // of the post.
            const Clock::time_point posted { Clock::duration(postedAt.load()) };
            // ms gives milliseconds, so the factor turns them into microseconds.
            latencies.push_back(ms(Clock::now() - posted) * 1000);
            // Set last: once it is true, the sender may store a new time and post again.
            deliveredFlag = true;
        };
    });
    // The sender posts the quit as its last act, so the wait here is short. It cannot be left out,
    // since destroying a thread that was not joined ends the program.
    sender.join();
    std::printf("post from another thread to delivery over %zu posts: median %.1f us, worst %.1f us\n",
        latencies.size(), median(latencies), *std::max_element(latencies.begin(), latencies.end()));
}

}

int main()
{
    // The 0 leaves a value that is already set, so the environment can still choose another Qt
    // platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The bindings are made once for the whole program, while each measurement below creates and
    // releases an application of its own.
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    idleProcessorTime();
    idleWithCompositor(false);
    idleWithCompositor(true);
    repeatingTimer();
    postLatency();
    return 0;
}
