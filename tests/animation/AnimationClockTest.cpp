/*
 * Tests the animation clock on fake time: a test advances the tick count and then hands the system
 * a timer itself or lets the timer manager find what is due. A recording system logs the step
 * times and counts redraws, from which the tests read catch-up, pausing and resting. The first
 * fixture mostly calls the tick directly; the one derived from it goes through the manager, whose
 * activity notes wake a resting clock. Controllers, collisions, copied objects and the order of
 * class registration are checked besides.
 */
#include "AnimationTestSupport.h"

#include "animation/KAnimationController.h"
#include "animation/KAnimationObject.h"
#include "animation/KAnimationSystem.h"
#include "core/KBag.h"
#include "kernel/KTimerManager.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Real stepping goes on behind the log, since step calls the base. redraw does not: it only
// counts, so nothing is drawn.
class RecordingSystem : public KAnimationSystem {
public:
    explicit RecordingSystem(bool* gone = nullptr) : destroyed(gone) { }
    ~RecordingSystem() override
    {
        if (destroyed)
            *destroyed = true;
    }
    void step(float Time) override
    {
        steps.push_back(Time);
        KAnimationSystem::step(Time);
    }
    void redraw() override { ++redraws; }
    std::vector<float> steps;
    int redraws = 0;
    // Written by the destructor, so the bool has to outlive the system; null when a test does not
    // ask.
    bool* destroyed;
};

class AnimationClockTest : public testing::Test, public AnimationFixture {
protected:
    AnimationClockTest() : system(new RecordingSystem()) { }
    // Hands the tick over directly, without the timer deciding whether it is due. That is how a
    // tick after 15 ms can be tested although the period is 20.
    void tickAfter(uint32_t ms)
    {
        ticks.advance(ms);
        system->handleTimer(system->getTickTimer());
    }
    // The cast holds because the constructor puts a RecordingSystem into the pointer.
    RecordingSystem& sys() { return static_cast<RecordingSystem&>(*system); }

    // Declared before the system, so that the fake time is in place when the system starts its
    // timers and is still there when it is destroyed.
    FakeTicks ticks;
    KAnimationSystemPtr system;
};

TEST_F(AnimationClockTest, ANewClockRunsBothTimersAtOnce)
{
    KTimer& tick = system->getTickTimer();
    KTimer& rate = system->getRateTimer();
    // Nothing in the fixture starts the timers; the system's constructor has to.
    EXPECT_TRUE(tick.isRunning());
    EXPECT_TRUE(rate.isRunning());
    EXPECT_EQ(tick.getPeriod(), 20);
    EXPECT_EQ(tick.getMode(), KTimer::BoundedCatchUp);
    EXPECT_EQ(tick.getCatchUpLimit(), 500);
    EXPECT_EQ(rate.getPeriod(), 1000);
    EXPECT_EQ(rate.getMode(), KTimer::FixedDelay);
    EXPECT_EQ(system->getClock(), 0.0f);
    EXPECT_FALSE(system->isPaused());
}

TEST_F(AnimationClockTest, LateTicksRunCatchUpStepsFromTheNewClockValue)
{
    // Missed ticks are the whole periods in the delay less one: 59 ms hold two periods of 20, so
    // one is missed; 15 ms hold none, which gives -1. The steps equal the missed ticks but are at
    // least one. Delays count up to 1000 ms: 50 periods less one give 49, and 5000 ms give no
    // more.
    struct Case {
        uint32_t late;
        int steps;
        int missed;
    } cases[] = {
        { 15, 1, -1 }, { 20, 1, 0 }, { 40, 1, 1 }, { 59, 1, 1 }, { 60, 2, 2 }, { 79, 2, 2 }, { 100, 4, 4 },
        { 999, 48, 48 }, { 1000, 49, 49 }, { 5000, 49, 49 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        sys().steps.clear();
        const float before = system->getClock();
        tickAfter(c.late);
        const float clock = system->getClock();
        // The limit holds for the steps only: after 5000 ms the clock has still moved by the full
        // five seconds.
        EXPECT_FLOAT_EQ(clock - before, c.late / 1000.0f);
        ASSERT_EQ(static_cast<int>(sys().steps.size()), c.steps);
        EXPECT_EQ(system->getMissedTicks(), c.missed);
        // Catch-up steps at clock, clock + dt, ...; the last one at the clock.
        float t = clock;
        // At 100 ms the four steps come at clock, clock + 0.02, clock + 0.04 and clock again. The
        // times are compared exactly, so the sum is built by repeated adding; a product could
        // round differently.
        for (int i = 0; i + 1 < c.steps; ++i) {
            EXPECT_EQ(sys().steps[i], t);
            t += 0.02f;
        }
        EXPECT_EQ(sys().steps.back(), clock);
    }
    // The count is not cleared between the cases: ten ticks make ten redraws, however many steps
    // each took.
    EXPECT_EQ(sys().redraws, 10);
}

TEST_F(AnimationClockTest, SingleStepRunsOneStepPerTick)
{
    // Without this setting the 100 ms below would take four steps, and the 5000 ms would take 49.
    // The clock still gets all the time, 0.1 and then 5 seconds.
    system->setSingleStep(1);
    tickAfter(100);
    EXPECT_EQ(sys().steps.size(), 1u);
    EXPECT_EQ(system->getMissedTicks(), 0);
    tickAfter(5000);
    EXPECT_EQ(sys().steps.size(), 2u);
    EXPECT_FLOAT_EQ(system->getClock(), 5.1f);
}

TEST_F(AnimationClockTest, PauseTwiceThenResumeOnceResumesAndPausedTimeIsNotCounted)
{
    // Resuming a clock that runs must leave no credit behind that would cancel the pause further
    // down.
    system->resume();
    EXPECT_FALSE(system->isPaused());
    tickAfter(20);
    // Pauses do not add up: the single resume below ends both.
    system->pause();
    system->pause();
    EXPECT_TRUE(system->isPaused());
    EXPECT_FALSE(system->getTickTimer().isRunning());
    EXPECT_FALSE(system->getTickTimer().hasTarget());
    EXPECT_FALSE(system->getRateTimer().isRunning());
    // A tick that still arrives while paused counts but moves nothing.
    const int redraws = sys().redraws;
    // The timer is stopped and has no target, so the tick is delivered by hand. Its 3000 ms must
    // not show up later: after the resume and 20 ms more the clock reads 0.04, not 3.04.
    tickAfter(3000);
    EXPECT_EQ(sys().redraws, redraws);
    EXPECT_FLOAT_EQ(system->getClock(), 0.02f);
    system->resume();
    EXPECT_FALSE(system->isPaused());
    EXPECT_TRUE(system->getTickTimer().isRunning());
    EXPECT_TRUE(system->getTickTimer().hasTarget());
    EXPECT_TRUE(system->getRateTimer().isRunning());
    tickAfter(20);
    EXPECT_FLOAT_EQ(system->getClock(), 0.04f);
}

TEST_F(AnimationClockTest, TheFirstRateSampleCountsOneTickFewerThanLaterOnes)
{
    for (int i = 0; i < 50; ++i)
        tickAfter(20);
    // Fifty ticks of 20 ms make one second, and the rate timer's turn is then called by hand. The
    // second sample follows fifty ticks as well, and the test holds it to 51.
    system->handleTimer(system->getRateTimer());
    EXPECT_EQ(system->getMeasuredRate(), 50.0f);
    for (int i = 0; i < 50; ++i)
        tickAfter(20);
    system->handleTimer(system->getRateTimer());
    EXPECT_EQ(system->getMeasuredRate(), 51.0f);
    // Another timer is not the clock's.
    KTimerPtr stranger(new KTimer());
    // If any timer but the tick's were taken for the rate timer, this call would measure anew with
    // no tick since the last sample, and the 51 would be lost.
    system->handleTimer(*stranger);
    EXPECT_EQ(system->getMeasuredRate(), 51.0f);
}

TEST_F(AnimationClockTest, ATickPeriodOfZeroRunsOneStepInsteadOfDividingByIt)
{
    system->setTickPeriod(0);
    // At the usual period of 20 the same delay takes four steps.
    tickAfter(100);
    EXPECT_EQ(sys().steps.size(), 1u);
}

class RecordingController : public KAnimationController {
public:
    // The base is not called; the value is only noted.
    void update(float Value) override { values.push_back(Value); }
    std::vector<float> values;
};

TEST_F(AnimationClockTest, ControllersGetRateTimesTimePlusOffset)
{
    KAnimationObjectPtr driven(new KAnimationObject());
    KAnimationObjectPtr plain(new KAnimationObject());
    RecordingController* controller = new RecordingController();
    // Keeps the controller alive while the test goes on using the plain pointer.
    KAnimationControllerPtr held(controller);
    controller->setRate(2.0f);
    controller->setOffset(1.0f);
    driven->setController(controller);
    controller->setObject(&*driven);
    // addObject tells whether the object was there already. The second adding of the driven one
    // makes no second entry: the controller is updated once, and one removal is enough.
    EXPECT_FALSE(system->addObject(*plain));
    EXPECT_FALSE(system->addObject(*driven));
    EXPECT_TRUE(system->addObject(*driven));
    // Rate 2 times time 3 plus offset 1 gives 7.
    system->step(3.0f);
    EXPECT_EQ(controller->values, std::vector<float> { 7.0f });
    // The two refer to each other; the test breaks the cycle.
    controller->resetObject();
    driven->resetController();
    EXPECT_TRUE(system->removeObject(*driven));
    EXPECT_FALSE(system->removeObject(*driven));
}

TEST_F(AnimationClockTest, ObjectsCopyTheirSettingsAndShareTheController)
{
    KAnimationObjectPtr a(new KAnimationObject());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getScale(), KAnimationVector(1.0f, 1.0f));
    // Any value but zero counts as visible.
    a->setVisible(2);
    EXPECT_TRUE(a->isVisible());
    a->setVisible(0);
    EXPECT_FALSE(a->isVisible());
    KAnimationControllerPtr c(new KAnimationController());
    a->setController(&*c);
    a->setPosition(3.0f, 4.0f);
    a->setHotSpot(1.0f, 2.0f);
    a->setScale(KAnimationVector(2.0f, 0.5f));
    a->setCollisionGroup(4);
    a->getCollisionMask().set(8);
    a->setTag(9);
    // Each setting checked below was given a value on the original first, so one the copy leaves
    // out would show.
    KAnimationObjectPtr b(new KAnimationObject(*a));
    // Compares addresses: the copy refers to the same controller and not to a second one.
    EXPECT_EQ(&b->getController(), &*c);
    EXPECT_EQ(b->getPosition(), KAnimationPoint(3.0f, 4.0f));
    EXPECT_EQ(b->getHotSpot(), KAnimationVector(1.0f, 2.0f));
    EXPECT_EQ(b->getScale(), KAnimationVector(2.0f, 0.5f));
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getCollisionGroup(), 4u);
    EXPECT_EQ(b->getCollisionMask().getFlags(), 8u);
    EXPECT_EQ(b->getTag(), 9);
    // Has to exist before the calls whose error it is to record.
    ErrorRecorder errors;
    KAnimationObjectPtr bare(new KAnimationObject());
    KAnimationControllerPtr none;
    // The form with a pointer to fill answers false when there is no controller. The plain form
    // cannot say so in its result, and error 18 has to be recorded by then.
    EXPECT_FALSE(bare->getController(none));
    bare->getController();
    EXPECT_TRUE(errors.hasCode(18));
}

// Writes each check and each set of hits to a shared log, so that a test can compare their order
// as text. The casts need all colliders in the system to be of this class, and the log has to live
// as long as the objects use it.
class CollidingObject : public KAnimationObject {
public:
    CollidingObject(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) { }
    bool collidesWith(KAnimationObject& Other) override
    {
        log.push_back(name + " tests " + static_cast<CollidingObject&>(Other).name);
        return touching;
    }
    void handleCollisions(KBag& Hits) override
    {
        std::string line = name + " hit";
        for (int32_t i = 0; i < Hits.getSize(); ++i)
            line += " " + static_cast<CollidingObject&>(Hits[i]).name;
        log.push_back(line);
    }
    std::string name;
    std::vector<std::string>& log;
    // The answer to each check this object makes, whichever the other object is.
    bool touching = true;
};

TEST_F(AnimationClockTest, TheCollisionPassFollowsMaskGroupEarlierHitsAndVisibility)
{
    std::vector<std::string> log;
    // Makes an object and adds it to the system, but not to the colliders; that list is filled
    // separately below, and its order is the order of the checks.
    auto make = [&](const char* name, uint32_t group, uint32_t mask) {
        KAnimationObjectPtr o(new CollidingObject(name, log));
        o->setCollisionGroup(group);
        o->getCollisionMask().set(mask);
        system->addObject(*o);
        return o;
    };
    // An object checks those whose group shares a bit with its mask. Mask 2 of a meets group 2 of
    // b, d and the hidden one, but not group 4 of c. Mask 2 of d also fits its own group, yet it
    // never checks itself.
    KAnimationObjectPtr a = make("a", 1, 2);
    KAnimationObjectPtr b = make("b", 2, 1);
    KAnimationObjectPtr c = make("c", 4, 0);
    KAnimationObjectPtr d = make("d", 2, 2);
    KAnimationObjectPtr hidden = make("hidden", 2, 2);
    hidden->hide();
    // Like addObject, it tells whether the entry was there already.
    EXPECT_FALSE(system->addCollider(*a));
    EXPECT_TRUE(system->addCollider(*a));
    system->addCollider(*b);
    system->addCollider(*c);
    system->addCollider(*d);
    system->addCollider(*hidden);
    system->applyCollisions();
    // a hits b, d and the hidden one, so none of them runs its own check; c
    // has no mask. A hidden object is still hit.
    EXPECT_EQ(log, (std::vector<std::string> { "a tests b", "a tests d", "a tests hidden", "a hit b d hidden" }));
    log.clear();
    // The checks of a still run but hit nothing, which leaves b and d free to make their own in
    // the second pass.
    static_cast<CollidingObject&>(*a).touching = false;
    system->applyCollisions();
    // Now b and d check for themselves; the hidden collider never does.
    EXPECT_EQ(log,
        (std::vector<std::string> { "a tests b", "a tests d", "a tests hidden", "b tests a", "b hit a", "d tests b",
            "d tests hidden", "d hit b hidden" }));
    EXPECT_TRUE(system->removeCollider(*a));
    EXPECT_FALSE(system->removeCollider(*a));
    // Clears the colliders too, although only a was taken out of them by hand.
    system->removeAllObjects();
    EXPECT_EQ(system->getObjects().getSize(), 0);
    EXPECT_EQ(system->getColliders().getSize(), 0);
}

TEST_F(AnimationClockTest, TheClockTicksFromTheTimerManagerAndAReleasedSystemStops)
{
    bool destroyed = false;
    KAnimationSystemPtr running(new RecordingSystem(&destroyed));
    RecordingSystem& r = static_cast<RecordingSystem&>(*running);
    // One millisecond more than the tick period, so the manager finds the tick due.
    ticks.advance(21);
    KTimerManager::getTimerManager().idle();
    EXPECT_EQ(r.redraws, 1);
    // The count includes the timers of the fixture's own system, so only the difference is
    // checked: the released system takes its tick timer and its rate timer along.
    const int32_t timers = KTimerManager::getTimerManager().getTimerCount();
    running.releaseObject();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), timers - 2);
    // By now both timers of the released system would be due; one left with the manager would fire
    // for an object that is gone.
    ticks.advance(1000);
    KTimerManager::getTimerManager().idle();
}


// The clock's passes from the timer manager, each a tick later.
class RestingClockTest : public AnimationClockTest {
protected:
    // The default lies just over the tick period of 20, so each pass makes a running tick due.
    void pass(uint32_t ms = 21)
    {
        ticks.advance(ms);
        KTimerManager::getTimerManager().idle();
    }
    KTimerManager& manager() { return KTimerManager::getTimerManager(); }
};

TEST_F(RestingClockTest, NothingHappeningParksTheClockUntilActivityAndTheRestIsNotCaughtUp)
{
    pass();
    EXPECT_FALSE(system->isResting()) << "the first tick has nothing to compare with";
    pass();
    EXPECT_TRUE(system->isResting());
    EXPECT_TRUE(system->getTickTimer().isParked());
    EXPECT_TRUE(system->getRateTimer().isParked());
    EXPECT_EQ(sys().redraws, 2);
    const float before = system->getClock();
    // These 50 passes of 21 ms put 1050 ms into the rest, and not one of them may redraw.
    for (int i = 0; i < 50; ++i)
        pass();
    EXPECT_EQ(sys().redraws, 2);

    sys().steps.clear();
    // No time passes between the note and idle, so the tick must be due from the waking itself.
    manager().noteActivity();
    manager().idle();
    EXPECT_EQ(sys().redraws, 3) << "due at once";
    EXPECT_FLOAT_EQ(system->getClock() - before, 50 * 21 / 1000.0f);
    // An ordinary tick 1050 ms late would take 49 steps; the time rested goes to the clock but
    // calls for no catch-up.
    EXPECT_EQ(sys().steps.size(), 1u);
    EXPECT_FALSE(system->isResting());
    EXPECT_TRUE(system->getTickTimer().isRunning());
    EXPECT_TRUE(system->getRateTimer().isRunning());
    pass();
    EXPECT_EQ(sys().redraws, 4);
    EXPECT_TRUE(system->isResting()) << "nothing happened since";
}

TEST_F(RestingClockTest, TheRestedTimeIsOnTheClockWhenReadOrRestarted)
{
    struct Case {
        const char* name;
        std::function<void(KAnimationSystem&)> restart;
        // Time that passes after the restart before the next tick.
        uint32_t after;
    };
    // Each wait matches the way the clock is woken: activity makes the tick due at once, so 0 is
    // enough, while the new period of 40 needs 41 ms and the resumed period of 20 needs 21.
    const Case cases[] = {
        { "read only", [](KAnimationSystem&) { }, 0 },
        { "a new tick period", [](KAnimationSystem& s) { s.setTickPeriod(40); }, 41 },
        { "paused and resumed", [](KAnimationSystem& s) {
             s.pause();
             s.resume();
         },
            21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KAnimationSystemPtr clock(new RecordingSystem());
        auto& recorded = static_cast<RecordingSystem&>(*clock);
        pass();
        pass();
        ASSERT_TRUE(clock->isResting());
        const float rested = clock->getClock();
        // Time moves on without a pass of the manager, so the clock read next has to count the
        // rest without the help of a tick.
        ticks.advance(1500);
        EXPECT_FLOAT_EQ(clock->getClock() - rested, 1.5f) << "read during the rest";
        c.restart(*clock);
        EXPECT_FLOAT_EQ(clock->getClock() - rested, 1.5f) << "read after the restart";
        recorded.steps.clear();
        manager().noteActivity();
        pass(c.after);
        ASSERT_FALSE(recorded.steps.empty());
        // With the period of 40 the step comes at 1500 + 41 ms, that is 1.541 seconds after the
        // value read at the start of the rest.
        EXPECT_FLOAT_EQ(recorded.steps.back() - rested, (1500 + c.after) / 1000.0f);
        EXPECT_EQ(recorded.steps.size(), 1u) << "no catch-up steps for the rest";
    }
}

TEST_F(RestingClockTest, PauseAndResumeLeaveTheRest)
{
    pass();
    pass();
    ASSERT_TRUE(system->isResting());
    // Pausing turns the parked timers into stopped ones. Activity wakes what is parked, and so it
    // must not start this clock again.
    system->pause();
    EXPECT_FALSE(system->isResting());
    EXPECT_FALSE(system->getTickTimer().isParked());
    manager().noteActivity();
    EXPECT_FALSE(system->getTickTimer().isRunning()) << "paused stays paused";
    system->resume();
    const int redraws = sys().redraws;
    pass();
    EXPECT_EQ(sys().redraws, redraws + 1);
}

// Whatever moves by itself, or a timer firing on every pass (a tape that
// plays), keeps the clock ticking; an object that moves only when told
// does not.
TEST_F(RestingClockTest, WhatKeepsTheClockTicking)
{
    // Declared outside the cases because the colliders keep a reference to it.
    std::vector<std::string> log;
    struct Case {
        const char* name;
        // The vector holds what a case has made, so that it lives through the passes and can be
        // cleaned up afterwards.
        std::function<void(KAnimationSystem&, std::vector<KThingPtr>&)> arrange;
        bool ticking;
    };
    const Case cases[] = {
        { "a plain object",
            [](KAnimationSystem& s, std::vector<KThingPtr>& keep) {
                KAnimationObjectPtr o(new KAnimationObject());
                s.addObject(*o);
                keep.emplace_back(*o);
            },
            false },
        { "an object with a controller",
            [](KAnimationSystem& s, std::vector<KThingPtr>& keep) {
                KAnimationObjectPtr o(new KAnimationObject());
                KAnimationControllerPtr c(new KAnimationController());
                o->setController(&*c);
                s.addObject(*o);
                keep.emplace_back(*o);
                keep.emplace_back(*c);
            },
            true },
        { "a collider with a mask",
            [&log](KAnimationSystem& s, std::vector<KThingPtr>& keep) {
                KAnimationObjectPtr o(new CollidingObject("c", log));
                // There is no other collider it could hit: the mask alone has to keep the clock
                // ticking.
                o->getCollisionMask().set(1);
                s.addObject(*o);
                s.addCollider(*o);
                keep.emplace_back(*o);
            },
            true },
        { "a hidden collider",
            [&log](KAnimationSystem& s, std::vector<KThingPtr>& keep) {
                KAnimationObjectPtr o(new CollidingObject("c", log));
                o->getCollisionMask().set(1);
                // The mask is the same as in the case before; being hidden is what lets the clock
                // rest.
                o->setVisible(0);
                s.addCollider(*o);
                keep.emplace_back(*o);
            },
            false },
        { "a collider without a mask",
            [&log](KAnimationSystem& s, std::vector<KThingPtr>& keep) {
                KAnimationObjectPtr o(new CollidingObject("c", log));
                s.addCollider(*o);
                keep.emplace_back(*o);
            },
            false },
        { "a timer firing every pass",
            [](KAnimationSystem&, std::vector<KThingPtr>& keep) {
                KTimerPtr t(new KTimer());
                // With no period to wait for, the timer is due on each pass.
                t->setPeriod(0);
                t->setRepeat(1);
                t->start();
                keep.emplace_back(*t);
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KAnimationSystemPtr clock(new RecordingSystem());
        std::vector<KThingPtr> keep;
        c.arrange(*clock, keep);
        for (int i = 0; i < 20; ++i)
            pass();
        // A clock kept busy redraws on each of the 20 passes. An idle one redraws twice, because
        // its first tick has nothing to compare with, and then rests.
        EXPECT_EQ(static_cast<RecordingSystem&>(*clock).redraws, c.ticking ? 20 : 2);
        EXPECT_EQ(clock->isResting(), !c.ticking);
        // A timer left running would keep the clocks of the following cases awake, and the objects
        // should not hold on to their controllers.
        for (KThingPtr& k : keep)
            if (auto* o = dynamic_cast<KAnimationObject*>(k.getObjectPointer()); o && o->hasController())
                o->resetController();
            else if (auto* t = dynamic_cast<KTimer*>(k.getObjectPointer()))
                t->stop();
        clock->removeAllObjects();
    }
}

}

namespace {

class MediaRegistrationTest : public testing::Test, public AnimationFixture { };

// The animation rows come first, each after its parent, and a second call
// registers nothing.
TEST_F(MediaRegistrationTest, AnimationAndMediaRowsRegisterInTableOrderWithTheirParents)
{
    const char* expected[] = { "KAnimationController", "KAnimationObject", "KAnimationPoint", "KAnimationSystem",
        "KAnimationVector", "KBresenham", "KSprite", "KSpriteLayer", "KSpriteSystem", "KAbstractMedia",
        "KMediaFeedbackEvent", "KMediaManager" };
    std::vector<std::string> seen;
    // The walk starts at the first animation class, so classes registered before it do not matter.
    for (KClass* c = KClass::findClass("KAnimationController"); c; c = c->getNext())
        seen.emplace_back(c->getName());
    // Other classes may follow the twelve expected ones. A shorter list has to end the test here,
    // because the loop below would read past its end.
    ASSERT_GE(seen.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(seen[i], expected[i]);
    EXPECT_EQ(KClass::findClass("KSprite")->getSuperClass(), KClass::findClass("KAnimationObject"));
    EXPECT_EQ(KClass::findClass("KSpriteSystem")->getSuperClass(), KClass::findClass("KAnimationSystem"));
    EXPECT_EQ(KClass::findClass("KBresenham")->getVersion(), 1);
    registerMediaClasses();
    size_t after = 0;
    for (KClass* c = KClass::findClass("KAnimationController"); c; c = c->getNext())
        ++after;
    EXPECT_EQ(after, seen.size());
    // Created by name, as stored blocks are.
    KThingPtr point(KClass::findClass("KAnimationPoint")->createObject());
    EXPECT_TRUE(point->isEqualOrSubClass("KAnimationPoint"));
}

}
