#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KTimer;

// The one list of running timers, in the order they were started, and the
// firing pass the main loop calls once per step. The application creates
// the manager at start-up and destroys it at shutdown; tests may do the same
// and drive idle() themselves.
class KTimerManager : public KThing {
    K_DECLARE_CLASS(KTimerManager)
public:
    KTimerManager();
    // Releases the timers still listed (they stay marked as running).
    ~KTimerManager() override;

    static void createTimerManager();
    static void destroyTimerManager();
    // Error 18 ("KThing& KThingPtr::getObject() const") when there is none.
    static KTimerManager& getTimerManager();
    static bool hasTimerManager();

    // Called only by KTimer::start and KTimer::stop.
    void addTimer(KTimer& timer);
    void removeTimer(KTimer& timer);

    // The firing pass: every running timer that is due fires once, in list
    // order. A one-shot timer is stopped before its handler runs.
    void idle() override;

    // The program did something: a pass took input, a message or an event,
    // a timer that is not quiet fired, or an idle task ran. Every parked
    // timer runs again, due at once (in the same firing pass when that is
    // on the stack).
    void noteActivity();
    // Moves on with every noteActivity.
    uint32_t getActivityCount() const { return activityCount; }
    // Called only by KTimer::park, start and stop; the list counts them.
    void parkTimer(KTimer& timer);
    void unparkTimer(KTimer& timer);
    int32_t getParkedCount() const { return parked.getSize(); }

    int32_t getTimerCount() const { return timers.getSize(); }
    // The latest tick at which the soonest timer is still not due; 0 when no
    // timer runs. Subtract knsGetTicks() and read the result as int32_t: it
    // is negative for a timer already overdue.
    uint32_t getNextDueTime() const;

    // The application's loop may list the manager as an idle task; it
    // installs here how to take it off again once no timer is left.
    using IdleTaskRemover = void (*)(KThing& task);
    static void setIdleTaskRemover(IdleTaskRemover remover);

private:
    KTimer& timerAt(int32_t position) const;

    KBag timers;
    KBag parked;
    uint32_t activityCount = 0;
    uint32_t passes = 0;
};

K_DECLARE_PTR(KTimerManager, KThingPtr);
