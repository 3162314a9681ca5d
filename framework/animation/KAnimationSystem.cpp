/*
 * Drives animation from two timers. A tick travels from the timer through the forwarder to
 * handleTimer, which advances the clock, steps the objects and then decides whether the timers can
 * be parked. A step updates the controllers first and tests collisions afterwards. Between ticks,
 * clock holds the animation time reached at lastTickTime, so code that takes elapsed time into one
 * must move the other as well; pause, setTickPeriod and handleTimer all do so.
 */
#include "animation/KAnimationSystem.h"

#include "animation/KAnimationController.h"
#include "animation/KAnimationObject.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimerManager.h"

#include <algorithm>

K_DEFINE_CLASS(KAnimationSystem)

namespace {

constexpr int32_t kListSize = 1024;

// What the timers aim at instead of the system itself: a counted target
// would keep a running system alive through its own timers.
class KAnimationTimerTarget : public KThing {
public:
    explicit KAnimationTimerTarget(KAnimationSystem& S) : system(&S) { }
    // Serves both timers; once forget has run, a late firing ends here and cannot reach the
    // destroyed system.
    void handleTimer(KTimer& timer) override
    {
        if (system)
            system->handleTimer(timer);
    }
    // Called from the system's destructor: the back pointer is not counted, and this object may
    // outlive the system if something else still holds it.
    void forget() { system = nullptr; }

private:
    KAnimationSystem* system;
};

void presize(KBag& bag)
{
    bag.setMinSize(kListSize);
    bag.setGrowSize(kListSize);
}

// The downcast is unchecked. It holds for objects and colliders because only addObject and
// addCollider fill them, and both take a KAnimationObject.
KAnimationObject& objectAt(const KBag& bag, int32_t i) { return static_cast<KAnimationObject&>(bag[i]); }

}

KAnimationSystem::KAnimationSystem()
{
    const uint32_t now = knsGetTicks();
    creationTime = now;
    lastTickTime = now;
    maximumCatchUpInterval = 1000;
    // Has to exist before the timers below are aimed at it.
    timerTarget = new KAnimationTimerTarget(*this);

    rateTimer = new KTimer();
    rateTimer->setPeriod(kRatePeriod);
    rateTimer->setTarget(*timerTarget);
    rateTimer->setRepeat(1);
    rateTimer->setQuiet(true);
    rateTimer->start();

    tickTimer = new KTimer();
    tickTimer->setPeriod(kTickPeriod);
    tickTimer->setMode(KTimer::BoundedCatchUp);
    tickTimer->setCatchUpLimit(500);
    tickTimer->setTarget(*timerTarget);
    tickTimer->setRepeat(1);
    tickTimer->setQuiet(true);
    tickTimer->start();

    paused = 0;
    singleStep = 0;
    presize(objects);
    presize(colliders);
    presize(hits);
}

KAnimationSystem::~KAnimationSystem()
{
    // The timers are silenced before the forwarder is cut off and released, so neither is left
    // aiming at it.
    dropTimer(rateTimer);
    dropTimer(tickTimer);
    if (timerTarget.hasObject())
        static_cast<KAnimationTimerTarget&>(timerTarget.getObject()).forget();
    timerTarget.releaseObject();
}

void KAnimationSystem::dropTimer(KTimerPtr& timer)
{
    if (!timer.hasObject())
        return;
    // Stopping and clearing the target matter even though the pointer is released next: a caller
    // of getTickTimer or getRateTimer may still keep the timer alive.
    timer->stop();
    timer->resetTarget();
    timer.releaseObject();
}

float KAnimationSystem::clockAt(uint32_t Now) const
{
    // Unsigned subtraction gives the right distance across a wrap of the tick count: from
    // 0xFFFFFFF0 to 0x10 is 32 ms, which adds 0.032 s.
    const int32_t elapsed = static_cast<int32_t>(Now - lastTickTime);
    return static_cast<float>(static_cast<long double>(clock) + elapsed / 1000.0L);
}

float KAnimationSystem::getClock() const { return resting && !paused ? clockAt(knsGetTicks()) : clock; }

void KAnimationSystem::pause()
{
    if (paused)
        return;
    // The time rested until now ran; only the paused time to come does not.
    if (resting) {
        const uint32_t now = knsGetTicks();
        clock = clockAt(now);
        lastTickTime = now;
    }
    paused = 1;
    // Cleared only after the rest has gone into clock; left set, it would make the first tick
    // after resume look like a wake-up from rest.
    resting = false;
    rateTimer->stop();
    rateTimer->resetTarget();
    tickTimer->stop();
    tickTimer->resetTarget();
}

void KAnimationSystem::resume()
{
    if (paused != 1)
        return;
    paused = 0;
    // Starting the interval anew drops the paused time: a clock paused at 5 s goes on from 5 s,
    // however long the pause was.
    lastTickTime = knsGetTicks();
    rateTimer->setTarget(*timerTarget);
    rateTimer->start();
    tickTimer->setTarget(*timerTarget);
    tickTimer->start();
}

bool KAnimationSystem::addObject(KAnimationObject& Object)
{
    if (objects.has(Object))
        return true;
    objects.append(Object);
    return false;
}

bool KAnimationSystem::removeObject(KAnimationObject& Object)
{
    if (!objects.has(Object))
        return false;
    // Keeps the object alive after it leaves objects, because removeCollider still resets its
    // flag.
    KThingPtr hold(Object);
    objects.remove(Object);
    removeCollider(Object);
    return true;
}

bool KAnimationSystem::addCollider(KAnimationObject& Object)
{
    // Reset before the duplicate test, so adding a listed collider again during a collision pass
    // makes it eligible once more if the pass has not reached it yet.
    Object.getStateFlags().reset(KAnimationObject::CollisionHandledFlag);
    if (colliders.has(Object))
        return true;
    colliders.append(Object);
    return false;
}

bool KAnimationSystem::removeCollider(KAnimationObject& Object)
{
    Object.getStateFlags().reset(KAnimationObject::CollisionHandledFlag);
    if (!colliders.has(Object))
        return false;
    colliders.remove(Object);
    return true;
}

void KAnimationSystem::removeAllObjects()
{
    objects.removeAll();
    colliders.removeAll();
    hits.removeAll();
}

void KAnimationSystem::setTickPeriod(int32_t Milliseconds)
{
    if (tickTimer->isParked()) {
        // The rest is taken in here, so the next tick catches none of it up.
        const uint32_t now = knsGetTicks();
        clock = clockAt(now);
        lastTickTime = now;
        resting = false;
        // Both timers were parked together, so both must run again; the tick timer is started
        // below with its new period.
        rateTimer->start();
    }
    tickTimer->setPeriod(Milliseconds);
    tickTimer->start();
}

void KAnimationSystem::setTickMode(int32_t Mode) { tickTimer->setMode(Mode); }

void KAnimationSystem::setCatchUpLimit(int32_t Milliseconds) { tickTimer->setCatchUpLimit(Milliseconds); }

void KAnimationSystem::handleTimer(KTimer& timer)
{
    if (&timer == tickTimer.getObjectPointer()) {
        ++tickCounter;
        if (paused)
            return;
        // The steps may drop the last outside reference.
        KThingPtr hold(isOnHeap() ? this : nullptr);
        // Running again after a rest: the ticks skipped would have done
        // nothing, so none is caught up.
        const bool woken = resting && tickTimer->isRunning();
        if (woken)
            resting = false;
        // Runs before the time is read, so the time spent redrawing counts into this tick.
        redraw();
        const uint32_t now = knsGetTicks();
        const int32_t elapsed = static_cast<int32_t>(now - lastTickTime);
        clock = clockAt(now);
        const int32_t p = tickTimer->getPeriod();
        // A period of 0 or less (a stopped timer) has no catch-up to run.
        if (singleStep == 0 && p > 0) {
            // Whole periods since the last tick: 100 ms at a period of 20 give n = 5. After a
            // rest, elapsed is cut to one period, so n is at most 1 and no catch-up loop runs.
            int32_t n = (woken ? std::min(elapsed, p) : elapsed) / p;
            // Bounds the work after a long stall. With an interval of 1000 and a period of 20 the
            // cap is 50, so a gap of 3000 ms gives 50 instead of 150, and missedTicks becomes 49.
            if (n > maximumCatchUpInterval / p)
                n = maximumCatchUpInterval / p;
            missedTicks = n - 1;
            if (missedTicks > 1) {
                const float dt = static_cast<float>(p / 1000.0);
                float t = clock;
                for (int32_t i = 0; i < missedTicks - 1; ++i) {
                    step(t);
                    t += dt;
                }
            }
        } else {
            missedTicks = 0;
        }
        step(clock);
        // Stores the reading taken before the steps, not a fresh one, so the time spent stepping
        // counts toward the next tick.
        lastTickTime = now;
        restIfIdle();
    } else if (&timer == rateTimer.getObjectPointer()) {
        measuredRate = static_cast<float>(tickCounter);
        tickCounter = 1;
    }
}

// Compares the activity count with the one stored by the previous tick. The first tick has nothing
// to compare with and only records its count. The count is read after the steps, so activity they
// cause also prevents a rest.
void KAnimationSystem::restIfIdle()
{
    // Tested again because the steps just run may have paused the system.
    if (paused || !KTimerManager::hasTimerManager())
        return;
    const uint32_t activity = KTimerManager::getTimerManager().getActivityCount();
    const bool idle = ticked && activity == activityAtTick;
    // Stored before the early return below, so the next tick compares with this one even when no
    // rest follows.
    activityAtTick = activity;
    ticked = true;
    if (!idle || !isAtRest())
        return;
    resting = true;
    tickTimer->park();
    rateTimer->park();
}

// The collider test mirrors the one in applyCollisions, a nonempty mask and visibility. Keep the
// two in line, or the clock could park while collisions are still due.
bool KAnimationSystem::isAtRest()
{
    for (int32_t i = 0; i < objects.getSize(); ++i)
        if (objectAt(objects, i).hasController())
            return false;
    for (int32_t i = 0; i < colliders.getSize(); ++i) {
        const KAnimationObject& collider = objectAt(colliders, i);
        if (collider.getCollisionMask().getFlags() != 0 && collider.isVisible())
            return false;
    }
    return true;
}

void KAnimationSystem::step(float Time)
{
    // The size is read again on each turn because a controller's update may change the list.
    for (int32_t i = 0; i < objects.getSize(); ++i) {
        KAnimationObject& object = objectAt(objects, i);
        if (!object.hasController())
            continue;
        KAnimationController& controller = object.getController();
        // Maps clock time to the controller's own time: rate 2 and offset 0.5 at time 3 give 6.5.
        // The product is formed in double and narrowed once.
        const double value = static_cast<double>(controller.getRate()) * Time + controller.getOffset();
        controller.update(static_cast<float>(value));
    }
    applyCollisions();
}

void KAnimationSystem::redraw() { }

void KAnimationSystem::applyCollisions()
{
    // Cleared in a loop of its own: the main loop marks objects further down the list, and
    // clearing there would wipe those marks.
    for (int32_t i = 0; i < colliders.getSize(); ++i)
        objectAt(colliders, i).getStateFlags().reset(KAnimationObject::CollisionHandledFlag);
    for (int32_t i = 0; i < colliders.getSize(); ++i) {
        // A collision handler may take the collider off the lists; the hold keeps it valid until
        // this turn ends.
        KThingPtr hold(colliders[i]);
        KAnimationObject& collider = static_cast<KAnimationObject&>(*hold);
        const KFlagSet& mask = collider.getCollisionMask();
        // A collider already hit by an earlier one is passed over. If A hits B, B is marked and
        // does not report the same pair again in this pass.
        if (mask.getFlags() == 0 || collider.getStateFlags().isSet(KAnimationObject::CollisionHandledFlag)
            || !collider.isVisible())
            continue;
        collider.getStateFlags().set(KAnimationObject::CollisionHandledFlag);
        // One bag is reused for all colliders, so its contents belong to a handler only during its
        // call.
        hits.removeAll();
        for (int32_t j = 0; j < objects.getSize(); ++j) {
            KAnimationObject& other = objectAt(objects, j);
            if (&other == &collider)
                continue;
            // The mask is asked first, so collidesWith runs only for groups this collider reacts
            // to.
            if (mask.isSet(other.getCollisionGroup()) && collider.collidesWith(other)) {
                other.getStateFlags().set(KAnimationObject::CollisionHandledFlag);
                hits.append(other);
            }
        }
        if (!hits.isEmpty())
            collider.handleCollisions(hits);
    }
}
