#include "kernel/KTimerManager.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimer.h"

K_DEFINE_CLASS(KTimerManager)

namespace {

KTimerManagerPtr theManager;
KTimerManager::IdleTaskRemover idleTaskRemover = nullptr;

}

KTimerManager::KTimerManager()
{
    // Presized so that starting and stopping timers does not allocate.
    timers.setMinSize(512);
    timers.setGrowSize(512);
}

KTimerManager::~KTimerManager()
{
    // A timer that outlives the manager is stopped, so that its later stop
    // does not look for a manager that is gone.
    for (int32_t i = 0; i < timers.getSize(); ++i)
        timerAt(i).running = false;
    timers.removeAll();
    for (int32_t i = 0; i < parked.getSize(); ++i)
        static_cast<KTimer&>(parked[i]).parked = false;
    parked.removeAll();
}

void KTimerManager::createTimerManager()
{
    if (!theManager.hasObject())
        theManager.setObject(new KTimerManager());
}

void KTimerManager::destroyTimerManager() { theManager.releaseObject(); }

KTimerManager& KTimerManager::getTimerManager() { return theManager.getObject(); }

bool KTimerManager::hasTimerManager() { return theManager.hasObject(); }

void KTimerManager::setIdleTaskRemover(IdleTaskRemover remover) { idleTaskRemover = remover; }

KTimer& KTimerManager::timerAt(int32_t position) const { return static_cast<KTimer&>(timers[position]); }

void KTimerManager::addTimer(KTimer& timer) { timers.append(timer); }

void KTimerManager::removeTimer(KTimer& timer)
{
    timers.remove(timer);
    if (timers.isEmpty() && idleTaskRemover)
        idleTaskRemover(*this);
}

void KTimerManager::parkTimer(KTimer& timer)
{
    if (timer.parked)
        return;
    timer.parked = true;
    parked.append(timer);
}

void KTimerManager::unparkTimer(KTimer& timer)
{
    if (!timer.parked)
        return;
    timer.parked = false;
    // May release the list's reference; the caller holds the timer.
    parked.remove(timer);
}

void KTimerManager::noteActivity()
{
    ++activityCount;
    while (!parked.isEmpty()) {
        KTimerPtr t(static_cast<KTimer&>(parked[0]));
        unparkTimer(*t);
        t->start();
        if (t->running)
            t->startTick = knsGetTicks() - static_cast<uint32_t>(t->period) - 1;
    }
}

void KTimerManager::idle()
{
    // A handler that destroys the manager must not pull it away mid-pass.
    KThingPtr self;
    if (isOnHeap())
        self.setObject(*this);
    // Each timer is looked at once per pass, however handlers stop, start
    // or park timers around it.
    const uint32_t pass = ++passes;
    int32_t i = 0;
    while (i < timers.getSize()) {
        KTimer& t = timerAt(i);
        if (t.seenInPass == pass || !t.isRunning() || !t.isDue()) {
            t.seenInPass = pass;
            ++i;
            continue;
        }
        t.seenInPass = pass;
        // The handler may drop the last other reference to t.
        KTimerPtr hold(t);
        if (t.getRepeat() == 0)
            t.stop();
        KThingPtr target;
        if (t.getTarget(target))
            target->handleTimer(t);
        if (t.getRepeat() == 1)
            t.rearm();
        if (!t.isQuiet())
            noteActivity();
        // The list may have changed anywhere: look again from its start,
        // past the timers seen already.
        i = 0;
    }
}

uint32_t KTimerManager::getNextDueTime() const
{
    uint32_t result = 0;
    bool found = false;
    for (int32_t i = 0; i < timers.getSize(); ++i) {
        const KTimer& t = timerAt(i);
        const uint32_t due = t.getStart() + static_cast<uint32_t>(t.getPeriod());
        // Ordered by distance, not by value, so that a wrap between the two
        // ticks does not invert them.
        if (!found || static_cast<int32_t>(due - result) < 0) {
            result = due;
            found = true;
        }
    }
    return result;
}
