/*
 * Runs a message queue with window, timer and paint messages on top of Qt's event dispatcher.
 * Posted messages wait in a deque under a mutex, while timer and paint messages are made on demand
 * from the timers and windows when nothing is queued. getMessage alternates between pumping Qt,
 * taking a message and sleeping in Qt until an event, a post or the timer descriptor ends the
 * sleep. While a Qt loop started elsewhere runs, the dispatcher's aboutToBlock signal delivers the
 * queue instead. Before the first getMessage, peekMessage or waitMessage there is no dispatcher to
 * wake, and posts simply collect.
 */
#include "platform/EventLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <QThread>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/ThreadTimer.h"

namespace platform {

using namespace detail;
using SteadyClock = std::chrono::steady_clock;

namespace {

struct Loop {
    std::mutex mutex;  // guards queue and wakeUpDue, which any thread touches
    std::deque<NativeMessage> queue;
    // At most one wake-up is pending: a new schedule replaces it and firing clears it.
    std::optional<SteadyClock::time_point> wakeUpDue;
    std::optional<SteadyClock::time_point> waitLimit;  // GUI thread only
    QAbstractEventDispatcher* dispatcher = nullptr;  // set once on the GUI thread

    // Stays -1 until ensureLoop runs, or when the descriptor cannot be made; armTimerFd then does
    // nothing.
    int timerFd = -1;
    QSocketNotifier* notifier = nullptr;
    int waitDepth = 0;       // inside our own blocking wait
    bool inNestedHook = false;
    NestedLoopHook nestedHook;
};

// A procedure ran from input during the current wait (GUI thread only).
bool inputDelivered = false;
// Asked by getMessage when no message could be taken; a true answer makes it return WM_NULL
// instead of blocking.
PendingWorkCheck pendingWork = nullptr;
// Counts messages taken other than WM_NULL, plus input noted directly. It wraps, so compare two
// readings for difference, not for order.
uint32_t deliveries = 0;

struct ThreadTimer {
    uintptr_t id = 0;
    uint32_t interval = 1;
    // A tick on the wrapping 32-bit tickCount scale, so compare it through a signed difference.
    uint32_t due = 0;
    ThreadTimerProc procedure = nullptr;
};

// The windowless timers (GUI thread only).
std::vector<ThreadTimer> threadTimers;
uintptr_t lastThreadTimerId = 0;

Loop& loop()
{
    // Built on first use, so a thread may post before ensureLoop has run.
    static Loop l;
    return l;
}

// Turns an expired wake-up into a queued WM_NULL. The flag carries the decision out of the locked
// block, because enqueueMessage takes the same mutex and would deadlock inside it.
void checkWakeUpDue()
{
    Loop& l = loop();
    bool fire = false;
    {
        std::lock_guard lock(l.mutex);
        if (l.wakeUpDue && *l.wakeUpDue <= SteadyClock::now()) {
            // Cleared under the lock that tested it, so one schedule gives one message however
            // many callers check.
            l.wakeUpDue.reset();
            fire = true;
        }
    }
    if (fire)
        enqueueMessage(NativeMessage{nullptr, WM_NULL, 0, 0, tickCount(), 0, 0});
}

// Milliseconds until the first window timer falls due; -1 when none.
int64_t nextWindowTimerDelay()
{
    uint32_t now = tickCount();
    int64_t best = -1;
    for (WindowRecord* r : allWindows())
        for (const WindowTimer& t : r->timers) {
            // The signed difference survives the tick's wrap: due 5 with now 0xFFFFFFFB gives 10.
            // An overdue timer gives a negative number, raised to 0.
            int64_t d = std::max<int32_t>(static_cast<int32_t>(t.due - now), 0);
            if (best < 0 || d < best)
                best = d;
        }
    for (const ThreadTimer& t : threadTimers) {
        int64_t d = std::max<int32_t>(static_cast<int32_t>(t.due - now), 0);
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

// Arms the timer descriptor for the nearest of the window timers and the
// wake-up, or disarms it.
void armTimerFd()
{
    Loop& l = loop();
    if (l.timerFd < 0)
        return;
    // Empty means that nothing is due, which is kept apart from a delay of zero.
    std::optional<SteadyClock::duration> delay;
    int64_t timerDelay = nextWindowTimerDelay();
    if (timerDelay >= 0)
        delay = std::chrono::milliseconds(timerDelay);
    {
        std::lock_guard lock(l.mutex);
        for (const auto& due : {l.wakeUpDue, l.waitLimit}) {
            if (!due)
                continue;
            auto d = std::max(*due - SteadyClock::now(), SteadyClock::duration::zero());
            if (!delay || d < *delay)
                delay = d;
        }
    }
    // Left all zero this disarms the descriptor. The interval part stays zero in either case, so
    // one arming fires once.
    itimerspec setting{};
    if (delay) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*delay).count();
        if (ns <= 0)
            ns = 1;  // zero would disarm
        // The split keeps the nanosecond part below a second, as the call demands: 1500 ms becomes
        // 1 s and 500000000 ns.
        setting.it_value.tv_sec = ns / 1000000000;
        setting.it_value.tv_nsec = ns % 1000000000;
    }
    timerfd_settime(l.timerFd, 0, &setting, nullptr);
}

void drainOwnQueue();

// Runs each time Qt's dispatcher is about to sleep. For a foreign loop it delivers what is queued,
// through the hook if one is set, and then arms the descriptor so that this sleep ends in time for
// the next timer.
void onAboutToBlock()
{
    // loopLevel counts running QEventLoop objects, and the processEvents call in blockOnce is not
    // one of them. Level 0 with waitDepth set therefore means our own wait.
    Loop& l = loop();
    // Our own wait arms its timers itself; only a Qt loop of someone else
    // (a modal dialog's, a menu's) needs the queue delivered here.
    if (l.waitDepth > 0 && QThread::currentThread()->loopLevel() == 0)
        return;
    // A procedure run by the hook can make Qt block again; the flag keeps that from entering the
    // hook a second time.
    if (l.inNestedHook)
        return;
    l.inNestedHook = true;
    if (l.nestedHook)
        l.nestedHook();
    else
        drainOwnQueue();
    l.inNestedHook = false;
    // Armed after the delivery, since the procedures just run may have set or killed timers.
    armTimerFd();
}

void ensureLoop()
{
    Loop& l = loop();
    if (l.dispatcher)
        return;
    ensureQtApplication();
    auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    {
        // Locked because enqueueMessage and scheduleWakeUp read the pointer from other threads.
        std::lock_guard lock(l.mutex);
        l.dispatcher = dispatcher;
    }
    l.timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (l.timerFd >= 0) {
        l.notifier = new QSocketNotifier(l.timerFd, QSocketNotifier::Read);
        QObject::connect(l.notifier, &QSocketNotifier::activated, [] {
            uint64_t expirations;
            // An unread expiry keeps the descriptor readable and the notifier firing. The
            // descriptor is non-blocking, so the read that finds nothing more fails and ends the
            // loop.
            while (::read(loop().timerFd, &expirations, sizeof expirations) > 0) {
            }
            // Window and thread timers need no step here: waking is enough, as takeTimer finds
            // them by their due tick.
            checkWakeUpDue();
        });
    }
    QObject::connect(l.dispatcher, &QAbstractEventDispatcher::aboutToBlock, onAboutToBlock);
    watchPointer();
}

// With a filter, messages that have no window do not match.
bool matches(const NativeMessage& m, WindowHandle filter)
{
    return !filter || m.window == filter;
}

// Scans in queue order, so a filter can pull a message past earlier ones for other windows.
// Without remove the message is copied and stays queued.
bool takeQueued(NativeMessage& out, WindowHandle filter, bool remove)
{
    Loop& l = loop();
    std::lock_guard lock(l.mutex);
    for (auto it = l.queue.begin(); it != l.queue.end(); ++it) {
        // WM_QUIT comes out only once the queue holds nothing before it.
        if (matches(*it, filter) || (it->message == WM_QUIT && it == l.queue.begin())) {
            out = *it;
            if (remove)
                l.queue.erase(it);
            return true;
        }
    }
    return false;
}

// Returns the first due timer in window order, not the one longest overdue. Without remove the due
// tick stays, so the same timer is found again.
bool takeTimer(NativeMessage& out, WindowHandle filter, bool remove)
{
    uint32_t now = tickCount();
    for (WindowRecord* r : allWindows()) {
        if (filter && r->handle() != filter)
            continue;
        for (WindowTimer& t : r->timers) {
            if (static_cast<int32_t>(now - t.due) < 0)
                continue;
            const NativePoint here = lastCursorPos();
            out = NativeMessage{r->handle(), WM_TIMER, t.id, 0, now, here.x, here.y};
            // With interval 100, due 1000 and now 1350 the next tick is 1450.
            if (remove)
                t.due = now + t.interval;  // missed periods are not replayed
            return true;
        }
    }
    // Windowless timers belong to no window, so a filtered request does not see them.
    if (filter)
        return false;
    for (ThreadTimer& t : threadTimers) {
        if (static_cast<int32_t>(now - t.due) < 0)
            continue;
        const NativePoint here = lastCursorPos();
        out = NativeMessage{nullptr, WM_TIMER, t.id, 0, now, here.x, here.y};
        if (remove)
            t.due = now + t.interval;
        return true;
    }
    return false;
}

bool takePaint(NativeMessage& out, WindowHandle filter)
{
    for (WindowRecord* r : allWindows()) {
        if (filter && r->handle() != filter)
            continue;
        // A hidden window is passed over with its invalid area untouched, so its paint message can
        // still come once it is visible.
        if (r->widgetClass || (r->invalid.isEmpty() && !r->internalPaint) || !isWindowVisible(r->handle()))
            continue;
        // The message stays due until the procedure validates the area.
        const NativePoint here = lastCursorPos();
        out = NativeMessage{r->handle(), WM_PAINT, 0, 0, tickCount(), here.x, here.y};
        return true;
    }
    return false;
}

// Delivers Qt's pending events; our own wait never re-enters Qt from
// within Qt's about-to-block notification.
void pumpQt()
{
    if (loop().inNestedHook)
        return;
    emptyGraveyard();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Polled here too, so that a due wake-up is queued even when the notifier has not run.
    checkWakeUpDue();
}

// Sets the priority: queued messages, then timers, then painting. A queue that never empties
// therefore holds back both timers and repaints.
bool takeAny(NativeMessage& out, WindowHandle filter, bool remove)
{
    if (takeQueued(out, filter, remove))
        return true;
    if (takeTimer(out, filter, remove))
        return true;
    return takePaint(out, filter);
}

void note(const NativeMessage& m)
{
    setCurrentMessageInfo(m.time, m.x, m.y);
}

// A message taken from the queue for handling.
void taken(const NativeMessage& m)
{
    // WM_NULL merely wakes the loop, so it does not count as a delivery.
    if (m.message != WM_NULL)
        ++deliveries;
    note(m);
}

// Plays the part of the program's own loop while a foreign Qt loop runs, until nothing is ready.
// Characters made by translateMessage go to the head of the queue and are thus delivered next.
void drainOwnQueue()
{
    NativeMessage m;
    while (takeAny(m, nullptr, true)) {
        if (m.message == WM_QUIT) {
            // Returning at once matters: the loop would otherwise take the same message again
            // without end.
            enqueueMessage(m, true);  // for the program's own loop
            return;
        }
        taken(m);
        translateMessage(m);
        dispatchMessage(m);
        // The procedure may have destroyed the window, hence the lookup.
        if (m.message == WM_PAINT && findWindow(m.window)) {
            // A procedure that leaves the area invalid would loop here.
            validateRect(m.window, nullptr);
        }
    }
}

// Sleeps once inside Qt; a limit of 0 means no limit. Any Qt event can end the sleep early, so
// callers look for messages again afterwards.
void blockOnce(uint32_t limitMs)
{
    Loop& l = loop();
    {
        std::lock_guard lock(l.mutex);
        l.waitLimit.reset();
        if (limitMs > 0)
            l.waitLimit = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    }
    armTimerFd();
    ++l.waitDepth;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --l.waitDepth;
    {
        std::lock_guard lock(l.mutex);
        // A limit left behind would wake later sleeps of foreign loops for nothing.
        l.waitLimit.reset();
    }
    checkWakeUpDue();
}

}

namespace detail {

// Lets input that reached a procedure without passing through the queue end the wait in
// getMessage.
void noteInputDelivered()
{
    inputDelivered = true;
    ++deliveries;
}

// May be called from any thread. The dispatcher is copied under the lock and woken after it is
// released, so the woken thread does not run into a held mutex.
void enqueueMessage(const NativeMessage& message, bool atFront)
{
    Loop& l = loop();
    QAbstractEventDispatcher* dispatcher;
    {
        std::lock_guard lock(l.mutex);
        if (atFront)
            l.queue.push_front(message);
        else
            l.queue.push_back(message);
        dispatcher = l.dispatcher;
    }
    if (dispatcher)
        dispatcher->wakeUp();
}

}

bool getMessage(NativeMessage& message)
{
    ensureLoop();
    // Reset before the loop and not inside it: input delivered during blockOnce must still be seen
    // on the next round.
    inputDelivered = false;
    for (;;) {
        pumpQt();
        if (takeAny(message, nullptr, true))
            break;
        // Tested after takeAny, so a real message goes ahead of the empty wake-up.
        if (inputDelivered || (pendingWork && pendingWork())) {
            message = NativeMessage{nullptr, WM_NULL, 0, 0, tickCount(), 0, 0};
            break;
        }
        if (loop().inNestedHook) {
            // Called from inside a foreign Qt loop's notification: blocking
            // here would stall it, so hand out the wake-up message instead.
            message = NativeMessage{nullptr, WM_NULL, 0, 0, tickCount(), 0, 0};
            break;
        }
        blockOnce(0);
    }
    taken(message);
    return message.message != WM_QUIT;
}

// Never sleeps in Qt. Without remove nothing is counted or noted, and a WM_QUIT is reported with
// true like other messages.
bool peekMessage(NativeMessage& message, WindowHandle filter, bool remove)
{
    ensureLoop();
    pumpQt();
    if (!takeAny(message, filter, remove))
        return false;
    if (remove)
        taken(message);
    return true;
}

// Tells whether a message is ready and leaves it in place. It sleeps at most once, so false may
// come before the limit has passed.
bool waitMessage(uint32_t limitMs)
{
    ensureLoop();
    NativeMessage m;
    pumpQt();
    if (takeAny(m, nullptr, false))
        return true;
    if (loop().inNestedHook)
        return false;
    blockOnce(limitMs);
    pumpQt();
    return takeAny(m, nullptr, false);
}

bool translateMessage(const NativeMessage& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    std::string text;
    // Bits 16 to 23 of lParam: 0x001E0001 gives 0x1E.
    uint32_t slot = (static_cast<uint32_t>(message.lParam) >> 16) & 0xFF;
    if (!takeKeyText(slot, static_cast<uint32_t>(message.wParam), message.time, text) || text.empty())
        return false;
    uint32_t charMessage = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Last character first, each at the head, so they come out in order.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        NativeMessage m = message;
        m.message = charMessage;
        // One message per byte; the unsigned cast keeps a byte such as 0xC3 from being
        // sign-extended.
        m.wParam = static_cast<unsigned char>(*it);
        enqueueMessage(m, true);
    }
    return true;
}

LResult dispatchMessage(const NativeMessage& message)
{
    if (!message.window && message.message == WM_TIMER) {
        // Looked up by id, so that a timer killed meanwhile stays silent.
        for (const ThreadTimer& t : threadTimers)
            if (t.id == message.wParam) {
                note(message);
                // The loop ends right after the call, because the procedure may set or kill timers
                // and so invalidate the iteration.
                t.procedure(t.id);
                break;
            }
        return 0;
    }
    // Messages for a window destroyed since they were posted are dropped here.
    if (!message.window || !findWindow(message.window))
        return 0;
    note(message);
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

// True means queued, not that the window exists; that is checked on dispatch.
bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    if (!window)
        return false;
    enqueueMessage(NativeMessage{window, message, wParam, lParam, tickCount(), 0, 0});
    return true;
}

bool postThreadMessage(uint32_t message, WParam wParam, LParam lParam)
{
    enqueueMessage(NativeMessage{nullptr, message, wParam, lParam, tickCount(), 0, 0});
    return true;
}

// Goes to the back, so messages posted earlier are still handled first. Widening through intptr_t
// keeps the sign of a negative exit code.
void postQuitMessage(int32_t exitCode)
{
    enqueueMessage(NativeMessage{nullptr, WM_QUIT, static_cast<WParam>(static_cast<intptr_t>(exitCode)), 0,
                                 tickCount(), 0, 0});
}

// Replaces a pending wake-up. A delay of 0 just cancels it and returns false.
bool scheduleWakeUp(uint32_t delayMs)
{
    Loop& l = loop();
    QAbstractEventDispatcher* dispatcher;
    {
        std::lock_guard lock(l.mutex);
        l.wakeUpDue.reset();
        if (delayMs == 0)
            return false;
        l.wakeUpDue = SteadyClock::now() + std::chrono::milliseconds(delayMs);
        dispatcher = l.dispatcher;
    }
    // The GUI thread re-arms its timer before it blocks again.
    if (dispatcher)
        dispatcher->wakeUp();
    return true;
}

// A wake-up that has already fired sits in the queue as WM_NULL and is not withdrawn.
void cancelWakeUp()
{
    Loop& l = loop();
    std::lock_guard lock(l.mutex);
    l.wakeUpDue.reset();
}

uint32_t deliveryCount()
{
    return deliveries;
}

uint32_t wakeUpResolution()
{
    return 1;
}

void setNestedLoopHook(NestedLoopHook hook)
{
    loop().nestedHook = std::move(hook);
}

void setPendingWorkCheck(PendingWorkCheck check)
{
    pendingWork = check;
}

uintptr_t setThreadTimer(uint32_t intervalMs, ThreadTimerProc procedure)
{
    if (!procedure)
        return 0;
    ThreadTimer t;
    t.id = ++lastThreadTimerId;
    // Skips 0 when the counter wraps, as 0 is the failure result.
    if (t.id == 0)
        t.id = ++lastThreadTimerId;
    // With an interval of 0 a timer would be due again in the tick it was taken, and drainOwnQueue
    // would keep spinning on it.
    t.interval = std::max<uint32_t>(intervalMs, 1);
    t.due = tickCount() + t.interval;
    t.procedure = procedure;
    threadTimers.push_back(t);
    return t.id;
}

bool killThreadTimer(uintptr_t id)
{
    auto it = std::find_if(threadTimers.begin(), threadTimers.end(), [id](const ThreadTimer& t) { return t.id == id; });
    if (it == threadTimers.end())
        return false;
    threadTimers.erase(it);
    return true;
}

}
