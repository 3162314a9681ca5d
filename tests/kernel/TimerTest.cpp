/*
 * Tests timers and their manager against a fake clock that moves only when a test assigns it. Each
 * test sets up timers, advances fakeNow and calls the manager's idle, which makes one pass over
 * the listed timers and fires those that are due. A Target records the firings and can start, stop
 * or release timers from inside its handler. The cases cover when a timer is due, how repeating
 * timers rearm, changes to the list during a pass, parking, and calls made after the manager is
 * gone.
 */
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Shared by the tests as the current tick. It is unsigned, so adding past 0xFFFFFFFF wraps to
// zero, which some tests rely on.
uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

// A timer target that counts its calls and may act from inside them.
class Target : public KThing {
public:
    void handleTimer(KTimer& timer) override
    {
        fired.push_back(&timer);
        // Read before the action runs, so it shows the state the manager left and not what the
        // action did by starting or stopping the timer.
        wasRunningInHandler.push_back(timer.isRunning());
        if (action)
            action(timer);
    }
    std::vector<KTimer*> fired;
    std::vector<bool> wasRunningInHandler;
    std::function<void(KTimer&)> action;
};

// Counts its own destruction, to see when the last reference goes.
class WatchedTimer : public KTimer {
public:
    // The flag must outlive the timer, whose destructor writes through it.
    explicit WatchedTimer(bool* destroyed)
        : flag(destroyed)
    {
    }
    ~WatchedTimer() override { *flag = true; }

private:
    bool* flag;
};

class TimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Expected ticks in the tests, such as 1030 or 1006, count from this value.
        fakeNow = 1000;
        platform::setTickSource(&fakeTicks);
        KTimerManager::createTimerManager();
    }
    void TearDown() override
    {
        // The manager goes first, while the fake clock is still in place; the remover and the tick
        // source are global settings and would otherwise carry over into the next test.
        KTimerManager::destroyTimerManager();
        KTimerManager::setIdleTaskRemover(nullptr);
        platform::setTickSource(nullptr);
    }
    KTimerManager& manager() { return KTimerManager::getTimerManager(); }

    // Passes at the current tick until one fires nothing; the number of
    // passes that fired.
    int passesUntilQuiet(Target& target)
    {
        int passes = 0;
        for (;;) {
            // The number of firings before and after tells whether the pass did anything. A pass
            // that fires several timers counts once, and the final quiet pass is not counted.
            const size_t before = target.fired.size();
            manager().idle();
            if (target.fired.size() == before)
                return passes;
            ++passes;
            // Ends the loop when a timer stays due at an unmoving tick; the result is then 10001,
            // which fails the comparison instead of hanging the test.
            if (passes > 10000)
                return passes;
        }
    }
};

TEST_F(TimerTest, UnsetPeriodTakesStartButStaysStopped)
{
    KTimerPtr timer(new KTimer());
    fakeNow = 4242;
    // Without a period the call records the tick but does not put the timer on the manager's list.
    timer->start();
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(timer->getStart(), 4242u);
    EXPECT_EQ(manager().getTimerCount(), 0);
}

TEST_F(TimerTest, StartOnRunningTimerKeepsItsStart)
{
    KTimerPtr timer(new KTimer());
    timer->setPeriod(50);
    timer->start();
    fakeNow += 30;
    // A second start on a running timer changes nothing: the start stays at 1000 and the timer is
    // listed once. Only after a stop does start take the current tick, 1030.
    timer->start();
    EXPECT_EQ(timer->getStart(), 1000u);
    EXPECT_EQ(manager().getTimerCount(), 1);
    timer->stop();
    timer->start();
    EXPECT_EQ(timer->getStart(), 1030u);
    timer->stop();
    EXPECT_EQ(manager().getTimerCount(), 0);
}

TEST_F(TimerTest, NegativePeriodStopsARunningTimer)
{
    KTimerPtr timer(new KTimer());
    timer->setPeriod(10);
    timer->start();
    ASSERT_EQ(manager().getTimerCount(), 1);
    timer->setPeriod(-1);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(manager().getTimerCount(), 0);
}

TEST_F(TimerTest, StoppedTimerIsDueWithNothingElapsed)
{
    KTimerPtr timer(new KTimer());
    timer->setPeriod(100);
    // Being due does not depend on elapsed time while the timer is stopped: nothing has passed of
    // a period of 100, yet the answer is true.
    EXPECT_TRUE(timer->isDue());
    EXPECT_EQ(timer->getElapsed(), 0);
}

TEST_F(TimerTest, DueOnlyWhenMoreThanThePeriodHasPassed)
{
    struct Case {
        int32_t period;
        uint32_t after;
        bool due;
    };
    // The comparison is strict: with a period of 20 the timer is not due at 20 ticks but is at 21,
    // and a period of 0 still needs one tick to pass.
    const Case cases[] = { { 0, 0, false }, { 0, 1, true }, { 20, 20, false }, { 20, 21, true } };
    for (const Case& c : cases) {
        KTimerPtr timer(new KTimer());
        timer->setPeriod(c.period);
        timer->start();
        // The clock is not set back between cases; each timer starts at the current tick, so only
        // the difference counts.
        fakeNow += c.after;
        EXPECT_EQ(timer->isDue(), c.due) << c.period << " +" << c.after;
        EXPECT_EQ(timer->getElapsed(), static_cast<int32_t>(c.after));
        timer->stop();
    }
}

TEST_F(TimerTest, OneShotIsUnlistedBeforeItsHandlerAndMayRestartThere)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    KTimerPtr timer(new KTimer());
    timer->setPeriod(5);
    timer->setTarget(target);
    int restarts = 1;
    target.action = [&](KTimer& t) {
        // A one-shot has left the list before its handler runs, which is what lets start in the
        // handler list it anew instead of being ignored as a start on a running timer.
        EXPECT_EQ(manager().getTimerCount(), 0);
        // Restarts on the first firing only, so the second one leaves the timer stopped.
        if (restarts-- > 0)
            t.start();
    };
    timer->start();
    fakeNow += 6;
    manager().idle();
    ASSERT_EQ(target.fired.size(), 1u);
    EXPECT_FALSE(target.wasRunningInHandler[0]);
    // Restarted from its handler: listed again, with a fresh start.
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->getStart(), 1006u);
    // The restart took tick 1006 as its start, so nothing has elapsed and a second pass at the
    // same tick must not fire.
    manager().idle();
    EXPECT_EQ(target.fired.size(), 1u);
    fakeNow += 6;
    manager().idle();
    EXPECT_EQ(target.fired.size(), 2u);
    EXPECT_FALSE(timer->isRunning());
    manager().idle();
    EXPECT_EQ(target.fired.size(), 2u);
    timer->resetTarget();
}

// A stall: started at T, period 20, the first pass comes at T + 1000. Also
// run just before the tick wraps, where a plain comparison would break.
TEST_F(TimerTest, RearmModesAfterAStall)
{
    struct Case {
        int32_t mode;
        int firings;
        uint32_t nextDue; // the last tick still not due, after T
    };
    // With a start of T and now at T + 1000, the fixed rate moves the start by 20 per firing, from
    // T to T + 980: 49 firings. Bounded catch-up first jumps to 1000 - 200 + 20 = 820, then steps
    // by 20 to 980: 1 + 8 = 9 firings. Fixed delay restarts at T + 1000 and fires once.
    const Case cases[] = { { KTimer::BoundedCatchUp, 9, 1000 }, { KTimer::FixedRate, 49, 1000 },
        { KTimer::FixedDelay, 1, 1020 } };
    // The second value lies 512 ticks before the wrap, so T + 1000 comes out as 488, numerically
    // smaller than the start.
    for (uint32_t T : { 5000u, 0xFFFFFE00u }) {
        for (const Case& c : cases) {
            KThingPtr holder(new Target());
            Target& target = static_cast<Target&>(holder.getObject());
            KTimerPtr timer(new KTimer());
            timer->setTarget(target);
            timer->setRepeat(1);
            timer->setMode(c.mode);
            timer->setPeriod(20);
            timer->setCatchUpLimit(200);
            fakeNow = T;
            timer->start();
            fakeNow = T + 1000;
            EXPECT_EQ(passesUntilQuiet(target), c.firings) << "mode " << c.mode << " T " << T;
            EXPECT_EQ(manager().getNextDueTime(), T + c.nextDue) << "mode " << c.mode << " T " << T;
            // The next due time is start plus period, a tick at which the timer is not yet due;
            // the firing comes one tick later.
            fakeNow = T + c.nextDue;
            manager().idle();
            EXPECT_EQ(target.fired.size(), static_cast<size_t>(c.firings));
            fakeNow = T + c.nextDue + 1;
            manager().idle();
            EXPECT_EQ(target.fired.size(), static_cast<size_t>(c.firings) + 1);
            timer->stop();
            timer->resetTarget();
        }
    }
}

TEST_F(TimerTest, CatchUpStartsFromTheLimitOnlyWhenTheLagExceedsIt)
{
    struct Case {
        uint32_t lag;
        uint32_t startAfter; // relative to T
    };
    // A lag equal to the limit is replayed as at a fixed rate.
    const Case cases[] = { { 200, 20 }, { 201, 201 - 200 + 20 } };
    for (const Case& c : cases) {
        KTimerPtr timer(new KTimer());
        timer->setRepeat(1);
        timer->setMode(KTimer::BoundedCatchUp);
        timer->setPeriod(20);
        timer->setCatchUpLimit(200);
        fakeNow = 7000;
        timer->start();
        fakeNow = 7000 + c.lag;
        // A single pass, to see the first rearm alone. At a lag of 201 the start becomes 7201 -
        // 200 + 20 = 7021; at 200 it simply moves one period to 7020.
        manager().idle();
        EXPECT_EQ(timer->getStart(), 7000 + c.startAfter) << c.lag;
        timer->stop();
    }
}

// With a period longer than the limit the new start lies ahead of now: the
// timer must wait, not fire on every pass.
TEST_F(TimerTest, CatchUpStartAheadOfNowIsNotDue)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    KTimerPtr timer(new KTimer());
    timer->setTarget(target);
    timer->setRepeat(1);
    timer->setMode(KTimer::BoundedCatchUp);
    timer->setPeriod(500);
    timer->setCatchUpLimit(200);
    timer->start();
    fakeNow += 2000;
    EXPECT_EQ(passesUntilQuiet(target), 1);
    // The pass at 3000 puts the start at 3000 - 200 + 500 = 3300. Elapsed time is signed, so it
    // reads -300 and not a huge number that would make the timer due.
    EXPECT_EQ(timer->getElapsed(), -300);
    EXPECT_FALSE(timer->isDue());
    // Now 3800, exactly 500 after the start of 3300 and so not yet due.
    fakeNow += 800;
    EXPECT_FALSE(timer->isDue());
    fakeNow += 1;
    EXPECT_TRUE(timer->isDue());
    timer->stop();
    timer->resetTarget();
}

TEST_F(TimerTest, UnknownModeLeavesTheStart)
{
    KTimerPtr timer(new KTimer());
    timer->setRepeat(1);
    // A value outside the three modes fires without rearming. The start stays at 1000, so the
    // timer remains due at this tick.
    timer->setMode(7);
    timer->setPeriod(10);
    timer->start();
    fakeNow += 11;
    manager().idle();
    EXPECT_EQ(timer->getStart(), 1000u);
    timer->stop();
}

TEST_F(TimerTest, TimerWithoutTargetStillFires)
{
    KTimerPtr once(new KTimer());
    once->setPeriod(0);
    KTimerPtr again(new KTimer());
    again->setPeriod(10);
    again->setRepeat(1);
    once->start();
    again->start();
    fakeNow += 11;
    manager().idle();
    EXPECT_FALSE(once->isRunning());
    EXPECT_TRUE(again->isRunning());
    // No mode was set, and the start moved to the tick of the pass, 1011, as with a fixed delay; a
    // fixed rate would have given 1010.
    EXPECT_EQ(again->getStart(), 1011u);
    again->stop();
}

TEST_F(TimerTest, NextDueTimeIsTheSoonestAcrossTheWrap)
{
    // Zero is the answer when no timer is listed.
    EXPECT_EQ(manager().getNextDueTime(), 0u);
    fakeNow = 0xFFFFFFF0u;
    KTimerPtr late(new KTimer());
    late->setPeriod(40); // due tick wraps to 0x18
    late->start();
    KTimerPtr soon(new KTimer());
    soon->setPeriod(5); // 0xFFFFFFF5
    soon->start();
    // As plain numbers 0x18 is less than 0xFFFFFFF5, yet the latter comes sooner: due ticks must
    // be compared by their distance from now.
    EXPECT_EQ(manager().getNextDueTime(), 0xFFFFFFF5u);
    soon->stop();
    EXPECT_EQ(manager().getNextDueTime(), 0x18u);
    late->stop();
    EXPECT_EQ(manager().getNextDueTime(), 0u);
}

TEST_F(TimerTest, PassFiresInListOrderAndReachesTimersStartedDuringIt)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    KTimerPtr a(new KTimer());
    KTimerPtr b(new KTimer());
    KTimerPtr c(new KTimer());
    for (KTimer* t : { a.getObjectPointer(), b.getObjectPointer(), c.getObjectPointer() }) {
        t->setTarget(target);
        t->setPeriod(0);
    }
    // The list follows the order of the starts, not of creation, so c comes before a.
    c->start();
    a->start();
    // b is started from a's handler: reached in the same pass only once it is due.
    target.action = [&](KTimer& t) {
        if (&t == a.getObjectPointer())
            b->start();
    };
    fakeNow += 1;
    // The handler starts b at the current tick with a period of 0. Nothing has elapsed for it, so
    // this pass lists it without firing it, and the next tick makes it due.
    manager().idle();
    ASSERT_EQ(target.fired.size(), 2u);
    EXPECT_EQ(target.fired[0], c.getObjectPointer());
    EXPECT_EQ(target.fired[1], a.getObjectPointer());
    EXPECT_TRUE(b->isRunning());
    fakeNow += 1;
    manager().idle();
    EXPECT_EQ(target.fired.back(), b.getObjectPointer());
    for (KTimer* t : { a.getObjectPointer(), b.getObjectPointer(), c.getObjectPointer() })
        t->resetTarget();
}

// Stopping timers from a handler shifts the list under the pass: every
// timer still listed and due fires once, none is skipped or fired twice.
TEST_F(TimerTest, HandlerStoppingTimersSkipsNoneOfTheRest)
{
    struct Case {
        const char* name;
        int stopper; // whose handler stops
        std::vector<int> stopped; // which timers it stops
        std::vector<int> expected;
    };
    // The timers are listed as 0, 1, 2. In the last case the handler of 1 removes 0 and 1, which
    // moves 2 to the front; a pass that merely went on to the next index would miss it.
    const Case cases[] = {
        { "itself", 0, { 0 }, { 0, 1, 2 } },
        { "an earlier one", 1, { 0 }, { 0, 1, 2 } },
        { "a later one", 0, { 1 }, { 0, 2 } },
        { "an earlier one and itself", 1, { 0, 1 }, { 0, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KThingPtr holder(new Target());
        Target& target = static_cast<Target&>(holder.getObject());
        KTimerPtr timers[3] = { KTimerPtr(new KTimer()), KTimerPtr(new KTimer()), KTimerPtr(new KTimer()) };
        for (KTimerPtr& t : timers) {
            t->setTarget(target);
            t->setPeriod(0);
            // Repeating timers are still listed while their handlers run, so stopping them there
            // really changes the list; a one-shot would already be off it.
            t->setRepeat(1);
            t->start();
        }
        target.action = [&](KTimer& t) {
            if (&t == timers[c.stopper].getObjectPointer())
                for (int k : c.stopped)
                    timers[k]->stop();
        };
        fakeNow += 1;
        manager().idle();
        std::vector<int> fired;
        // Turns the recorded pointers into indexes so that a failure prints readable numbers.
        for (KTimer* t : target.fired)
            for (int k = 0; k < 3; ++k)
                if (t == timers[k].getObjectPointer())
                    fired.push_back(k);
        EXPECT_EQ(fired, c.expected);
        for (KTimerPtr& t : timers) {
            t->stop();
            t->resetTarget();
        }
    }
}

TEST_F(TimerTest, HandlerDroppingTheLastReferenceDestroysTheTimerAfterItsStep)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    bool destroyed = false;
    KTimerPtr owner(new WatchedTimer(&destroyed));
    owner->setTarget(target);
    owner->setPeriod(0);
    owner->setRepeat(1);
    target.action = [&](KTimer& t) {
        // Together these calls give up the list's hold, the timer's hold on its target and the
        // test's own reference. The handler still has t as a parameter, so the object must not go
        // before it returns.
        t.stop();
        t.resetTarget();
        owner.releaseObject();
        // Still alive: the pass holds it until the step ends.
        EXPECT_FALSE(destroyed);
    };
    owner->start();
    fakeNow += 1;
    manager().idle();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager().getTimerCount(), 0);
}

TEST_F(TimerTest, RemovingTheLastTimerTakesTheManagerOffTheIdleTasks)
{
    // The lambda captures nothing, so what it writes to has to be static; it is cleared because it
    // would keep entries if the test ran again in the same process.
    static std::vector<KThing*> removed;
    removed.clear();
    KTimerManager::setIdleTaskRemover([](KThing& task) { removed.push_back(&task); });
    KTimerPtr a(new KTimer());
    KTimerPtr b(new KTimer());
    a->setPeriod(1);
    b->setPeriod(1);
    a->start();
    b->start();
    a->stop();
    // One timer is still listed, so the manager must stay among the idle tasks; the remover is
    // called when the list becomes empty.
    EXPECT_TRUE(removed.empty());
    b->stop();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], &manager());
}

TEST_F(TimerTest, CopyTakesTheSettingsButIsNotListed)
{
    KThingPtr holder(new Target());
    KTimerPtr original(new KTimer());
    original->setTarget(holder.getObject());
    original->setMode(KTimer::FixedRate);
    original->setRepeat(1);
    original->setCatchUpLimit(77);
    original->setPeriod(30);
    original->setUserValue(9);
    original->start();
    KTimerPtr copyHolder(new KTimer(*original));
    KTimer& copy = *copyHolder;
    // The running state is copied along with the settings, though the manager still lists the
    // original alone. A copy can thus report that it runs without ever being fired.
    EXPECT_TRUE(copy.isRunning());
    EXPECT_EQ(copy.getMode(), KTimer::FixedRate);
    EXPECT_EQ(copy.getRepeat(), 1);
    EXPECT_EQ(copy.getCatchUpLimit(), 77);
    EXPECT_EQ(copy.getPeriod(), 30);
    EXPECT_EQ(copy.getStart(), original->getStart());
    EXPECT_EQ(&copy.getTarget(), &holder.getObject());
    EXPECT_EQ(manager().getTimerCount(), 1);
    // Stopping the unlisted copy must leave the original's entry in place. It also clears the
    // copied running state, so that the start below lists the copy instead of being ignored.
    copy.stop();
    EXPECT_EQ(manager().getTimerCount(), 1);
    copy.start();
    EXPECT_EQ(manager().getTimerCount(), 2);
    copy.stop();
    original->stop();
    copy.resetTarget();
    original->resetTarget();
}

TEST_F(TimerTest, TargetQueries)
{
    KTimerPtr timer(new KTimer());
    // Begins with an object in it, so the test can see that a query without a target empties it.
    KThingPtr out(new KThing());
    EXPECT_FALSE(timer->getTarget(out));
    EXPECT_FALSE(out.hasObject());
    {
        ErrorRecorder recorder;
        // This form has no way to answer that there is no target, so it reports an error instead.
        timer->getTarget();
        EXPECT_EQ(recorder.codes(), std::vector<int32_t> { 18 });
    }
    KThingPtr holder(new KThing());
    timer->setTarget(holder.getObject());
    // The timer holds a reference of its own on the target: the count is 3 with it and 2 once the
    // target is reset.
    EXPECT_EQ(holder->getReferenceCount(), 3);
    EXPECT_TRUE(timer->getTarget(out));
    EXPECT_EQ(out.getObjectPointer(), holder.getObjectPointer());
    // Must be released before the last count is read, since it refers to the same object.
    out.releaseObject();
    timer->resetTarget();
    EXPECT_FALSE(timer->hasTarget());
    EXPECT_EQ(holder->getReferenceCount(), 2);
}

TEST_F(TimerTest, ManagerGoneStopsListedTimersAndRefusesNewOnes)
{
    KTimerPtr timer(new KTimer());
    timer->setPeriod(10);
    timer->start();
    // Destroying the manager stops the timers it lists. TearDown calls this again, so a second
    // destruction has to be harmless.
    KTimerManager::destroyTimerManager();
    EXPECT_FALSE(timer->isRunning());
    ErrorRecorder recorder;
    // The timer is already stopped, so this neither needs the manager nor reports an error.
    timer->stop();
    EXPECT_TRUE(recorder.empty());
    timer->start();
    EXPECT_FALSE(timer->isRunning());
    // Checked before the call below, which adds a report of its own.
    EXPECT_EQ(recorder.codes(), std::vector<int32_t> { 18 });
    KTimerManager::getTimerManager();
    // The signature shows that the manager is reached through a KThingPtr, whose getObject makes
    // the report when it is empty.
    EXPECT_EQ(recorder.reports().back().signature, "KThing& KThingPtr::getObject() const");
}

}

namespace {

TEST_F(TimerTest, TimerOffTheHeapIsRefused)
{
    KTimer local;
    // With no period set, start would leave the timer stopped anyway and the refusal would not be
    // tested.
    local.setPeriod(10);
    ErrorRecorder recorder;
    // An object on the stack ends with its scope whatever its reference count, so start must not
    // list it; it reports one error and leaves the timer stopped.
    local.start();
    EXPECT_FALSE(local.isRunning());
    EXPECT_EQ(manager().getTimerCount(), 0);
    EXPECT_EQ(recorder.codes(), std::vector<int32_t> { 3 });
}

}

namespace {

TEST_F(TimerTest, AParkedTimerWaitsForActivityAndIsThenDueAtOnce)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    KTimerPtr timer(new KTimer());
    timer->setTarget(target);
    timer->setPeriod(20);
    timer->setRepeat(1);
    timer->setQuiet(true);
    timer->park();
    EXPECT_FALSE(timer->isParked()) << "a stopped timer has nothing to park";
    timer->start();
    timer->park();
    EXPECT_TRUE(timer->isParked());
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(manager().getTimerCount(), 0);
    EXPECT_EQ(manager().getParkedCount(), 1);
    // Far beyond the period of 20, yet the pass does not fire the timer, because parking took it
    // off the list.
    fakeNow += 5000;
    manager().idle();
    EXPECT_TRUE(target.fired.empty());

    const uint32_t activity = manager().getActivityCount();
    manager().noteActivity();
    EXPECT_EQ(manager().getActivityCount(), activity + 1);
    EXPECT_FALSE(timer->isParked());
    EXPECT_TRUE(timer->isRunning());
    // Waking lists the timer as already due, so the next pass fires it without waiting out another
    // period.
    EXPECT_TRUE(timer->isDue());
    manager().idle();
    EXPECT_EQ(target.fired.size(), 1u);
    // From then on it keeps its period again.
    fakeNow += 20;
    manager().idle();
    EXPECT_EQ(target.fired.size(), 1u);
    // The firing at 6000 set a new start: 6020 is exactly one period later and not due, 6021 is.
    fakeNow += 1;
    manager().idle();
    EXPECT_EQ(target.fired.size(), 2u);
    timer->stop();
    timer->resetTarget();
}

TEST_F(TimerTest, AStartOrAStopEndsTheParking)
{
    for (bool restart : { true, false }) {
        SCOPED_TRACE(restart ? "start" : "stop");
        KTimerPtr timer(new KTimer());
        timer->setPeriod(20);
        timer->start();
        timer->park();
        // Well past the period, so a restart that kept the old start would be due at once.
        fakeNow += 100;
        if (restart)
            timer->start();
        else
            timer->stop();
        EXPECT_FALSE(timer->isParked());
        EXPECT_EQ(manager().getParkedCount(), 0);
        EXPECT_EQ(timer->isRunning(), restart);
        // A start counts its period from now, not due at once.
        if (restart) {
            EXPECT_FALSE(timer->isDue());
        }
        // Activity must no longer affect the timer: a stopped one is not revived, and a restarted
        // one goes on running.
        manager().noteActivity();
        EXPECT_EQ(timer->isRunning(), restart);
        timer->stop();
    }
}

// A timer that keeps time for others does not count as activity; any other
// firing does, and wakes the parked timers within the same pass.
TEST_F(TimerTest, FiringIsActivityUnlessTheTimerIsQuiet)
{
    KThingPtr holder(new Target());
    Target& target = static_cast<Target&>(holder.getObject());
    auto make = [&](int32_t period, bool quiet) {
        KTimerPtr t(new KTimer());
        t->setTarget(target);
        t->setPeriod(period);
        t->setRepeat(1);
        t->setQuiet(quiet);
        // Started before it is returned, because park does nothing to a stopped timer.
        t->start();
        return t;
    };
    KTimerPtr clock = make(10, true);
    KTimerPtr parked = make(10, true);
    parked->park();
    KTimerPtr loud = make(30, false);
    const uint32_t activity = manager().getActivityCount();
    fakeNow += 11;
    manager().idle();
    // At 1011 only clock is due. It is quiet, so the activity count stays put and parked is not
    // woken.
    EXPECT_EQ(target.fired, std::vector<KTimer*> { clock.getObjectPointer() });
    EXPECT_EQ(manager().getActivityCount(), activity);
    EXPECT_TRUE(parked->isParked());
    target.fired.clear();
    fakeNow += 20;
    manager().idle();
    // At 1031 clock has 20 ticks behind it and loud 31, so both fire. The firing of loud wakes
    // parked, which joins the end of the list already due and is reached in the same pass.
    EXPECT_EQ(target.fired,
        (std::vector<KTimer*> { clock.getObjectPointer(), loud.getObjectPointer(), parked.getObjectPointer() }));
    // Three firings raise the count by one, since clock and parked are both quiet.
    EXPECT_EQ(manager().getActivityCount(), activity + 1);
    for (KTimerPtr* t : { &clock, &parked, &loud }) {
        (*t)->stop();
        (*t)->resetTarget();
    }
}

TEST_F(TimerTest, ManagerGoneForgetsParkedTimers)
{
    KTimerPtr timer(new KTimer());
    timer->setPeriod(10);
    timer->start();
    timer->park();
    // The manager's parked timers are cleared as well as its listed ones, so the stop below finds
    // nothing to undo and reports no error.
    KTimerManager::destroyTimerManager();
    EXPECT_FALSE(timer->isParked());
    ErrorRecorder recorder;
    timer->stop();
    EXPECT_TRUE(recorder.empty());
}

}
