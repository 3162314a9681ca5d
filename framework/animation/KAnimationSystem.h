#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KTimer.h"

#include <cstdint>

class KAnimationObject;

// The clock of everything that moves on a page: a 20 ms tick timer and a
// one-second rate timer, fired from the application's idle pass. Each
// running tick calls redraw, then steps the objects once, or several times
// after a late tick, with the animation time in seconds, which advances
// with real time only while the system runs. Both timers aim at a small
// forwarder the system owns, so a running system dies with its last
// outside reference and stops ticking. GUI thread only.
//
// At rest the clock parks its timers: once a tick finds that the program
// did nothing since the previous tick and nothing moves by itself
// (isAtRest), the ticks to come could neither move nor draw anything. The
// program's next activity (input, a message, an event, another timer, an
// idle task) makes the tick due at once; the clock then takes in the whole
// time that passed without catch-up steps for the ticks it skipped.
class KAnimationSystem : public KThing {
    K_DECLARE_CLASS(KAnimationSystem)
public:
    static constexpr int32_t kTickPeriod = 20;
    static constexpr int32_t kRatePeriod = 1000;

    // Starts both timers at once; needs the timer manager.
    KAnimationSystem();
    KAnimationSystem(const KAnimationSystem&) = delete;
    KAnimationSystem& operator=(const KAnimationSystem&) = delete;
    ~KAnimationSystem() override;

    void handleTimer(KTimer& timer) override;
    // Advances every object with a controller to the clock value, then the
    // collision pass.
    virtual void step(float Time);
    // Called at the start of every running tick; nothing here.
    virtual void redraw();
    // Nothing would move without something else changing it first: no
    // object has a controller and no collider takes part in collisions.
    virtual bool isAtRest();

    void pause();
    void resume();
    bool isPaused() const { return paused != 0; }
    // The timers are parked until the program's next activity.
    bool isResting() const { return resting; }
    // True when the object was listed already.
    bool addObject(KAnimationObject& Object);
    // False when the object was not listed.
    bool removeObject(KAnimationObject& Object);
    bool addCollider(KAnimationObject& Object);
    bool removeCollider(KAnimationObject& Object);
    void removeAllObjects();
    void setSingleStep(int32_t Flag) { singleStep = Flag; }
    void setTickPeriod(int32_t Milliseconds);
    void setTickMode(int32_t Mode);
    void setCatchUpLimit(int32_t Milliseconds);
    void applyCollisions();

    const KBag& getObjects() const { return objects; }
    const KBag& getColliders() const { return colliders; }
    KTimer& getTickTimer() const { return tickTimer.getObject(); }
    KTimer& getRateTimer() const { return rateTimer.getObject(); }
    // At rest no tick moves the clock, so a reading then counts the time
    // since the last tick itself.
    float getClock() const;
    int32_t getMissedTicks() const { return missedTicks; }
    int32_t getTickCounter() const { return tickCounter; }
    float getMeasuredRate() const { return measuredRate; }

private:
    void dropTimer(KTimerPtr& timer);
    float clockAt(uint32_t Now) const;
    void restIfIdle();

    KBag objects;
    KBag colliders;
    KBag hits;
    KTimerPtr tickTimer;
    KTimerPtr rateTimer;
    KThingPtr timerTarget;
    uint32_t paused = 0;
    int32_t singleStep = 0;
    uint32_t creationTime = 0;
    uint32_t lastTickTime = 0;
    int32_t maximumCatchUpInterval = 1000;
    int32_t tickCounter = 0;
    int32_t missedTicks = 0;
    float clock = 0.0f;
    float measuredRate = 0.0f;
    // The timer manager's activity count at the last tick; none before the
    // first.
    uint32_t activityAtTick = 0;
    bool ticked = false;
    bool resting = false;
};

K_DECLARE_PTR(KAnimationSystem, KThingPtr);
