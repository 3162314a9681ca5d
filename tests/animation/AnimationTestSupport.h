#pragma once

#include "animation/KAnimationClassBinding.h"
#include "core/KClass.h"
#include "kernel/KApplication.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaClassRegistration.h"
#include "platform/Clock.h"

#include <cstdint>

// The platform's tick count, moved by the test.
class FakeTicks {
public:
    FakeTicks()
    {
        now = 100000;
        platform::setTickSource(&ticks);
    }
    ~FakeTicks() { platform::setTickSource(nullptr); }
    void advance(uint32_t ms) { now += ms; }
    static uint32_t ticks() { return now; }

private:
    static inline uint32_t now = 0;
};

// A registry with the framework's and the animation classes, and a timer
// manager, for each test.
class AnimationFixture {
public:
    AnimationFixture()
    {
        KClass::unregisterAll();
        bindMultimediaClasses();
        bindAnimationClasses();
        application = new KApplication();
        registerMediaClasses();
        KTimerManager::createTimerManager();
    }
    ~AnimationFixture()
    {
        KTimerManager::destroyTimerManager();
        KApplication::releaseApplication();
    }

private:
    KApplication* application;
};
