#include "TestApplication.h"
#include "TestMainWindow.h"

#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KMailslotWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class TimerAction : public KThing {
public:
    void handleTimer(KTimer& timer) override
    {
        if (action)
            action(timer);
    }
    std::function<void(KTimer&)> action;
};

// Ends a run that would otherwise never end, with an exit code the test
// does not expect; quit() stops it once the run is over.
class Watchdog {
public:
    explicit Watchdog(int milliseconds)
        : thread([this, milliseconds] {
            const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
            while (!stopped && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!stopped)
                platform::postThreadMessage(platform::WM_QUIT, 99, 0);
        })
    {
    }
    ~Watchdog()
    {
        stopped = true;
        thread.join();
    }

private:
    std::atomic<bool> stopped { false };
    std::thread thread;
};

class RunLoopTest : public testing::Test, public ApplicationFixture {
protected:
    // Starts a timer from the start-up hook; the test keeps the objects.
    void startTimer(int32_t period, int32_t repeat, std::function<void(KTimer&)> action)
    {
        target = new TimerAction();
        static_cast<TimerAction&>(*target).action = std::move(action);
        timer = new KTimer();
        timer->setTarget(*target);
        timer->setPeriod(period);
        timer->setRepeat(repeat);
        timer->start();
    }
    KTimerPtr timer;
    KThingPtr target;
};

TEST_F(RunLoopTest, IdleLoopSleepsUntilTheNextTimer)
{
    Watchdog watchdog(20000);
    Clock::time_point fired;
    double cpuAtStart = 0;
    Clock::time_point start;
    app().onStartUp = [&] {
        startTimer(400, 0, [&](KTimer&) {
            fired = Clock::now();
            app().postQuitMessage(5);
        });
        start = Clock::now();
        cpuAtStart = cpuSeconds();
    };
    app().run(testMainWindowName());
    const double cpu = cpuSeconds() - cpuAtStart;
    EXPECT_EQ(getExitCodeWin32(), 5);
    EXPECT_GE(fired - start, std::chrono::milliseconds(400));
    // A loop that spun while waiting would have burnt the whole 400 ms.
    EXPECT_LT(cpu, 0.15);
}

TEST_F(RunLoopTest, RepeatingTimerFiresFromTheLoopNeverEarly)
{
    Watchdog watchdog(20000);
    std::vector<Clock::time_point> firings;
    app().onStartUp = [&] {
        firings.push_back(Clock::now());
        startTimer(20, 1, [&](KTimer& t) {
            firings.push_back(Clock::now());
            if (firings.size() == 6) {
                t.stop();
                app().requestQuit();
            }
        });
    };
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 0);
    ASSERT_EQ(firings.size(), 6u);
    for (size_t i = 1; i < firings.size(); ++i)
        EXPECT_GE(firings[i] - firings[i - 1], std::chrono::microseconds(19500)) << i;
    EXPECT_LT(firings.back() - firings.front(), std::chrono::seconds(5));
}

TEST_F(RunLoopTest, TextPostedByAnotherThreadWakesTheLoopAndArrivesOnce)
{
    Watchdog watchdog(20000);
    std::thread sender;
    double cpuAtStart = 0;
    Clock::time_point posted;
    Clock::time_point delivered;
    app().onStartUp = [&] {
        const auto window = reinterpret_cast<platform::WindowHandle>(app().getMainNativeWindow());
        cpuAtStart = cpuSeconds();
        sender = std::thread([&, window] {
            // Long enough for the loop to be blocked without a limit.
            platform::sleepMilliseconds(300);
            posted = Clock::now();
            // To the window and to the thread: both are translated once.
            platform::postMessage(window, platform::WM_APP, 'h', 0);
            platform::postThreadMessage(platform::WM_APP, 'i', 0);
            platform::postMessage(window, platform::WM_APP, 0, 0);
        });
    };
    app().onDataReceived = [&] {
        delivered = Clock::now();
        app().requestQuit();
    };
    app().run(testMainWindowName());
    sender.join();
    EXPECT_EQ(getExitCodeWin32(), 0);
    EXPECT_EQ(app().received, std::vector<std::string> { "hi" });
    EXPECT_LT(delivered - posted, std::chrono::seconds(2));
    EXPECT_LT(cpuSeconds() - cpuAtStart, 0.15);
}

TEST_F(RunLoopTest, MailslotTextArrivesAsReceivedData)
{
    Watchdog watchdog(20000);
    const KString name(("KelvaroLoopTest" + std::to_string(::getpid())).c_str());
    app().setName(name);
    const std::string longText(300, 'm');
    // The inbox does not wake the loop by itself: an idle task keeps the
    // passes going while the packets are read, one a pass.
    KThingPtr poller(new KThing());
    app().onStartUp = [&] {
        app().sendMessage(name, "hello");
        app().sendMessage(name, longText.c_str());
        app().addIdleTask(*poller);
    };
    app().onDataReceived = [&] {
        if (app().received.size() == 2) {
            app().removeIdleTask(*poller);
            app().requestQuit();
        }
    };
    app().run(testMainWindowName());
    closeMailslotWin32();
    EXPECT_EQ(app().received, (std::vector<std::string> { "hello", longText }));
}

TEST_F(RunLoopTest, EventsQueuedBeforeTheQuitMessageAreDeliveredInThatPass)
{
    Watchdog watchdog(20000);
    app().onStartUp = [&] {
        postEvent(*new KApplicationEvent(KApplicationEvent::OpenDocuments));
        app().postQuitMessage(3);
    };
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 3);
    EXPECT_EQ(app().calls, std::vector<std::string> { "doOpenDocuments" });
}

TEST_F(RunLoopTest, QuitTakenDuringStartUpStillEndsTheRun)
{
    Watchdog watchdog(10000);
    app().onStartUp = [&] {
        // As a start-up dialog does to stay responsive.
        app().postQuitMessage(4);
        app().pollEvents();
    };
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 4);
}

TEST_F(RunLoopTest, ForeignQtLoopKeepsTimersAndEventsGoing)
{
    Watchdog watchdog(20000);
    int fired = 0;
    size_t deliveredDuringLoop = 0;
    app().onStartUp = [&] {
        startTimer(20, 1, [&](KTimer&) { ++fired; });
        postEvent(*new KApplicationEvent(KApplicationEvent::OpenDocuments));
        // As a modal dialog or a pop-up menu would run it.
        platform::synthetic::runForeignLoop(300);
        deliveredDuringLoop = app().calls.size();
        timer->stop();
        app().postQuitMessage(0);
    };
    app().run(testMainWindowName());
    EXPECT_EQ(deliveredDuringLoop, 1u);
    EXPECT_GE(fired, 2);
}

TEST_F(RunLoopTest, DesktopActivationAndTheCloseBoxReachTheHooks)
{
    Watchdog watchdog(20000);
    app().onStartUp = [&] {
        const auto window = reinterpret_cast<platform::WindowHandle>(app().getMainNativeWindow());
        platform::synthetic::sendApplicationActive(false);
        platform::synthetic::sendApplicationActive(true);
        platform::synthetic::sendClose(window);
    };
    setExitCodeWin32(-1);
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 0);
    EXPECT_EQ(app().calls, (std::vector<std::string> { "doDeactivate", "doActivate", "doQuitRequest" }));
}

TEST_F(RunLoopTest, ActivationMessagesGiveOneEventPerChange)
{
    Watchdog watchdog(20000);
    app().onStartUp = [&] {
        const auto window = reinterpret_cast<platform::WindowHandle>(app().getMainNativeWindow());
        for (platform::WParam active : { 0, 0, 1, 1 })
            platform::sendMessage(window, platform::WM_ACTIVATEAPP, active, 0);
        app().postQuitMessage(0);
    };
    app().run(testMainWindowName());
    EXPECT_EQ(app().calls, (std::vector<std::string> { "doDeactivate", "doActivate" }));
}

}

TEST_F(RunLoopTest, AWaitingPassSleepsEvenInsideAPollingPassAndReportsTheQuit)
{
    Watchdog watchdog(20000);
    bool fired = false;
    bool answerWhileRunning = false;
    bool answerAtQuit = true;
    double cpu = 1;
    Clock::duration waited {};
    app().onHandleEvent = [&](KEvent&) {
        // As a modal dialog run from an event handler of a polling pass.
        startTimer(300, 0, [&](KTimer&) { fired = true; });
        const auto start = Clock::now();
        const double cpuAtStart = cpuSeconds();
        answerWhileRunning = true;
        while (!fired && answerWhileRunning)
            answerWhileRunning = app().waitAndPollEvents();
        cpu = cpuSeconds() - cpuAtStart;
        waited = Clock::now() - start;
        app().postQuitMessage(6);
        while (answerAtQuit)
            answerAtQuit = app().waitAndPollEvents();
    };
    app().onStartUp = [&] {
        auto* event = new KEvent();
        event->setType(1);
        postEvent(*event);
        app().pollEvents();
    };
    app().run(testMainWindowName());
    EXPECT_TRUE(fired);
    EXPECT_TRUE(answerWhileRunning);
    EXPECT_FALSE(answerAtQuit);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(cpu, 0.1);
    // The quit taken by the inner pass still ends the run.
    EXPECT_EQ(getExitCodeWin32(), 6);
}

namespace {

// Waits as a modal dialog does until a quit posted from another thread
// 300 ms later, measuring the processor time the wait took.
struct QuitAfterAWait {
    double cpu = 1;
    Clock::duration waited {};
    void wait(TestApplication& app)
    {
        std::thread ender([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            platform::postThreadMessage(platform::WM_QUIT, 7, 0);
        });
        const auto start = Clock::now();
        const double cpuAtStart = cpuSeconds();
        while (app.waitAndPollEvents()) { }
        cpu = cpuSeconds() - cpuAtStart;
        waited = Clock::now() - start;
        ender.join();
    }
};

class WaitingIdleTask : public KThing {
public:
    void idle() override
    {
        if (std::exchange(waitOnce, false))
            measure.wait(*app);
    }
    TestApplication* app = nullptr;
    bool waitOnce = true;
    QuitAfterAWait measure;
};

}

// No timer fires while a timer's handler runs, so one falling due must
// not keep a wait inside that handler awake.
TEST_F(RunLoopTest, AWaitInsideATimersHandlerSleepsThoughOtherTimersFallDue)
{
    Watchdog watchdog(20000);
    KTimerPtr overdue;
    KThingPtr overdueTarget(new TimerAction());
    QuitAfterAWait measure;
    app().onStartUp = [&] {
        startTimer(10, 0, [&](KTimer&) {
            overdue = new KTimer();
            overdue->setTarget(*overdueTarget);
            overdue->setPeriod(1);
            overdue->start();
            measure.wait(app());
        });
    };
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 7);
    EXPECT_GE(measure.waited, std::chrono::milliseconds(250));
    EXPECT_LT(measure.cpu, 0.1);
    overdue->stop();
}

// An idle task cannot run again inside its own idle call, so it must not
// keep a wait there awake either.
TEST_F(RunLoopTest, AWaitInsideAnIdleCallSleepsThoughItsTaskIsRegistered)
{
    Watchdog watchdog(20000);
    KPtrOf<WaitingIdleTask, KThingPtr> task(new WaitingIdleTask());
    task->app = &app();
    app().onStartUp = [&] { app().addIdleTask(*task); };
    app().run(testMainWindowName());
    EXPECT_EQ(getExitCodeWin32(), 7);
    EXPECT_GE(task->measure.waited, std::chrono::milliseconds(250));
    EXPECT_LT(task->measure.cpu, 0.1);
}

namespace {

// The loop's own wake-ups are not the program doing anything: a parked
// timer sleeps through them and runs again, in that same pass, once a
// message is handled.
TEST_F(RunLoopTest, AParkedTimerSleepsThroughWakeUpsAndRunsForTheNextMessage)
{
    Watchdog watchdog(20000);
    std::thread sender;
    std::atomic<bool> messagePosted { false };
    int firings = 0;
    bool firedAfterTheMessage = false;
    app().onStartUp = [&] {
        startTimer(10, 1, [&](KTimer& t) {
            if (++firings == 1) {
                t.park();
                sender = std::thread([&] {
                    // Each wakes the blocked loop for a pass of its own.
                    for (int i = 0; i < 5; ++i) {
                        platform::sleepMilliseconds(20);
                        platform::postThreadMessage(platform::WM_NULL, 0, 0);
                    }
                    platform::sleepMilliseconds(20);
                    messagePosted = true;
                    platform::postThreadMessage(platform::WM_APP, 'x', 0);
                });
            } else {
                firedAfterTheMessage = messagePosted;
                t.stop();
                app().requestQuit();
            }
        });
        timer->setQuiet(true);
    };
    app().run(testMainWindowName());
    sender.join();
    EXPECT_EQ(getExitCodeWin32(), 0);
    EXPECT_EQ(firings, 2);
    EXPECT_TRUE(firedAfterTheMessage);
}

}
