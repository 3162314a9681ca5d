/*
 * These tests check what ends a wait in the message loop, in which order messages come out, and
 * that waiting uses almost no processor time. Messages come from posts, other threads, timers,
 * wake-ups and simulated desktop events; getMessage or peekMessage takes them out and
 * dispatchMessage hands them on. The fixture's log records what the windows received. The hooks,
 * the work check and the thread timer variables outlive a test, so each test sets or clears those
 * it uses.
 */
#include "WindowTestSupport.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/Clock.h"
#include "platform/ThreadTimer.h"
#include "platform/WindowTesting.h"

using namespace platform;
using windowtest::log;
using windowtest::pump;
using Steady = std::chrono::steady_clock;

namespace {

class EventLoopTest : public windowtest::WindowFixture {};

double cpuMilliseconds()
{
    // std::clock counts the processor time of the process, not elapsed time. Compared before and
    // after a wait, it tells a blocked thread from one that polls.
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double since(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

TEST_F(EventLoopTest, QuitEndsGetMessageWithTheExitCode)
{
    postQuitMessage(3);
    NativeMessage m;
    // False means the loop should end, but the message is still filled in, so the exit code can be
    // read from wParam.
    EXPECT_FALSE(getMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(EventLoopTest, ThreadMessagesComeOutWithoutAWindow)
{
    postThreadMessage(WM_APP, 'a', 0);
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.window, nullptr);
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_EQ(m.wParam, static_cast<WParam>('a'));
    // With no window there is no procedure to call, so the result is 0.
    EXPECT_EQ(dispatchMessage(m), 0);
}

TEST_F(EventLoopTest, PeekWithAFilterLeavesOtherWindowsMessages)
{
    WindowHandle a = make();
    WindowHandle b = make();
    postMessage(a, WM_USER + 1, 0, 0);
    postMessage(b, WM_USER + 2, 0, 0);
    NativeMessage m;
    // Passing false leaves the message in the queue, so the next call finds it again and removes
    // it, and the third finds none for b. The message for a was posted first and is still waiting.
    ASSERT_TRUE(peekMessage(m, b, false));
    EXPECT_EQ(m.message, WM_USER + 2u);
    ASSERT_TRUE(peekMessage(m, b));
    EXPECT_FALSE(peekMessage(m, b));
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.window, a);
}

TEST_F(EventLoopTest, AWaitForAnotherThreadsPostBlocksWithoutUsingTheProcessor)
{
    WindowHandle w = make();
    auto start = Steady::now();
    double cpu = cpuMilliseconds();
    std::thread poster([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        postMessage(w, WM_APP + 1, 7, 0);
    });
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    poster.join();
    EXPECT_EQ(m.message, WM_APP + 1u);
    EXPECT_EQ(m.wParam, 7u);
    // The bound is a little below the 200 ms sleep, to allow for timer rounding.
    EXPECT_GE(since(start), 190.0);
    EXPECT_LT(cpuMilliseconds() - cpu, 20.0);
}

TEST_F(EventLoopTest, TheWakeUpEndsABlockedWaitOnTime)
{
    auto start = Steady::now();
    double cpu = cpuMilliseconds();
    ASSERT_TRUE(scheduleWakeUp(120));
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    double waited = since(start);
    EXPECT_EQ(m.message, WM_NULL);
    EXPECT_EQ(m.window, nullptr);
    EXPECT_GE(waited, 119.0);
    EXPECT_LT(waited, 400.0);
    EXPECT_LT(cpuMilliseconds() - cpu, 20.0);
}

TEST_F(EventLoopTest, AWakeUpFromAnotherThreadAndCancelling)
{
    // Joining first means the wake-up was set by a thread that has already ended, and it must
    // still end the wait of this one.
    std::thread([] { EXPECT_TRUE(scheduleWakeUp(50)); }).join();
    auto start = Steady::now();
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, WM_NULL);
    EXPECT_LT(since(start), 300.0);

    EXPECT_TRUE(scheduleWakeUp(30));
    cancelWakeUp();
    // Waiting 80 ms goes well past the cancelled 30 ms, so false shows that nothing arrived.
    EXPECT_FALSE(waitMessage(80));

    // A zero delay sets nothing and drops the pending wake-up.
    EXPECT_TRUE(scheduleWakeUp(30));
    EXPECT_FALSE(scheduleWakeUp(0));
    EXPECT_FALSE(waitMessage(80));
}

TEST_F(EventLoopTest, WaitMessageIdlesUntilItsLimit)
{
    auto start = Steady::now();
    double cpu = cpuMilliseconds();
    EXPECT_FALSE(waitMessage(200));
    EXPECT_GE(since(start), 195.0);
    EXPECT_LT(cpuMilliseconds() - cpu, 20.0);
}

TEST_F(EventLoopTest, WindowTimersRepeatAtTheirInterval)
{
    WindowHandle w = make();
    ASSERT_EQ(setTimer(w, 5, 40), 5u);
    auto start = Steady::now();
    std::vector<double> at;
    NativeMessage m;
    // The count is tested first, so the loop does not block for a fourth firing.
    while (at.size() < 3 && getMessage(m)) {
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.window, w);
            EXPECT_EQ(m.wParam, 5u);
            at.push_back(since(start));
        }
        dispatchMessage(m);
    }
    ASSERT_EQ(at.size(), 3u);
    // Never early; late only by what a busy machine may add.
    for (size_t i = 0; i < at.size(); ++i) {
        // Firing n is due at 40 * n ms from the start, so the bounds are 35 to 190, then 75 to
        // 230, then 115 to 270. Measuring from the start also catches drift that adds up.
        EXPECT_GE(at[i], 40.0 * (i + 1) - 5.0) << "firing " << i;
        EXPECT_LE(at[i], 40.0 * (i + 1) + 150.0) << "firing " << i;
    }
    EXPECT_TRUE(killTimer(w, 5));
    EXPECT_FALSE(killTimer(w, 5));
    EXPECT_FALSE(waitMessage(100));
}

TEST_F(EventLoopTest, TimersAndPaintComeAfterPostedMessages)
{
    WindowHandle w = make();
    setTimer(w, 1, 1);
    invalidateRect(w, nullptr, false);
    // The sleep makes the timer due before the post, so all three are pending and their order
    // shows priority, not arrival.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    postMessage(w, WM_USER, 0, 0);
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, WM_TIMER);
    // The timer repeats every millisecond and ranks above painting, so while it runs it could keep
    // WM_PAINT from coming out.
    killTimer(w, 1);
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, WM_PAINT);
    dispatchMessage(m);
}

TEST_F(EventLoopTest, AForeignQtLoopStillDeliversOurQueue)
{
    WindowHandle w = make();
    std::thread poster([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        postMessage(w, WM_APP + 1, 0, 0);
    });
    // The post arrives after 30 ms, inside the 150 ms that the loop runs. Nothing here calls
    // getMessage, so a logged message was delivered by that loop.
    synthetic::runForeignLoop(150);
    poster.join();
    EXPECT_NE(windowtest::lastLogged(WM_APP + 1), nullptr);
}

TEST_F(EventLoopTest, AForeignQtLoopCallsTheHookInsteadWhenThereIsOne)
{
    WindowHandle w = make();
    int calls = 0;
    setNestedLoopHook([&calls] { ++calls; });
    postMessage(w, WM_APP + 2, 0, 0);
    synthetic::runForeignLoop(50);
    // The hook refers to a local variable, so it must be removed before the test returns. The
    // message it left in the queue is then delivered by pump().
    setNestedLoopHook(nullptr);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(windowtest::lastLogged(WM_APP + 2), nullptr);
    pump();
    EXPECT_NE(windowtest::lastLogged(WM_APP + 2), nullptr);
}

}

namespace {

// The timer procedure is a plain function and cannot capture anything, so it reports through these
// variables. Tests reset them before they start a timer.
std::vector<uintptr_t> threadTimerFirings;
uintptr_t threadTimerToKill = 0;

void noteThreadTimer(uintptr_t id)
{
    threadTimerFirings.push_back(id);
    if (id == threadTimerToKill)
        killThreadTimer(id);
}

TEST_F(EventLoopTest, AThreadTimerEndsTheWaitAndCallsItsProcedure)
{
    threadTimerFirings.clear();
    threadTimerToKill = 0;
    // A timer without a procedure is refused, and 0 is never a valid id, so it can mean "kill
    // none" in threadTimerToKill.
    EXPECT_EQ(setThreadTimer(10, nullptr), 0u);
    const uintptr_t id = setThreadTimer(30, &noteThreadTimer);
    ASSERT_NE(id, 0u);
    auto start = Steady::now();
    NativeMessage m;
    // A blocking wait with nothing else to end it.
    while (threadTimerFirings.size() < 2 && getMessage(m)) {
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.window, nullptr);
            EXPECT_EQ(m.wParam, id);
        }
        dispatchMessage(m);
    }
    // Two firings 30 ms apart are due at 60 ms; 55 leaves room for rounding.
    EXPECT_GE(since(start), 55.0);
    EXPECT_EQ(threadTimerFirings, (std::vector<uintptr_t>{ id, id }));
    EXPECT_TRUE(killThreadTimer(id));
    EXPECT_FALSE(killThreadTimer(id));
    EXPECT_FALSE(waitMessage(80));
}

TEST_F(EventLoopTest, AThreadTimerKilledByItsProcedureFiresNoMore)
{
    threadTimerFirings.clear();
    const uintptr_t id = setThreadTimer(5, &noteThreadTimer);
    threadTimerToKill = id;
    NativeMessage m;
    ASSERT_TRUE(getMessage(m));
    // The procedure kills its own timer while this call runs it, so no second firing may follow
    // and the later kill finds nothing.
    dispatchMessage(m);
    EXPECT_EQ(threadTimerFirings.size(), 1u);
    EXPECT_FALSE(waitMessage(40));
    EXPECT_FALSE(killThreadTimer(id));
}

// Serves as the pending work check. It stays true once an activation is logged, so the log has to
// be cleared before the wait under test.
bool activationLogged()
{
    for (const auto& l : log())
        if (l.message == WM_ACTIVATE)
            return true;
    return false;
}

// The desktop activating a window while the loop waits: the procedures
// hear of it at once, inside the delivery, and no message is made. What
// they left for the program (the framework's events) must end the wait.
TEST_F(EventLoopTest, WorkLeftByAProcedureDuringTheWaitEndsIt)
{
    WindowHandle a = make();
    WindowHandle b = make(400, 100);
    setActiveWindow(a);
    pump();
    log().clear();
    setPendingWorkCheck(&activationLogged);
    synthetic::postActivate(b);
    std::atomic<bool> returned { false };
    // If the wait never ends, this thread posts a quit after about 500 * 10 ms = 5 seconds, so the
    // test fails instead of hanging.
    std::thread guard([&returned] {
        for (int i = 0; i < 500 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned)
            postQuitMessage(9);
    });
    NativeMessage m;
    bool running = true;
    for (int i = 0; i < 20 && running; ++i) {
        running = getMessage(m);
        if (m.message == WM_NULL)
            break;
        dispatchMessage(m);
    }
    // Set before the join, so that the guard stops at its next 10 ms step and posts no quit.
    returned = true;
    guard.join();
    setPendingWorkCheck(nullptr);
    EXPECT_TRUE(running) << "the wait went on";
    EXPECT_EQ(m.message, WM_NULL);
    EXPECT_EQ(getActiveWindow(), b);
}

}
