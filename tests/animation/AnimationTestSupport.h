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

#include "animation/KSprite.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"

// A solid picture of one 0xRRGGBB colour.
inline KImagePtr solidImage(int16_t w, int16_t h, uint32_t rgb)
{
    KImagePtr image(new KImage());
    image->create(KGraphicSize(w, h));
    const KColor colour(uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8),
        uint16_t((rgb & 0xFF) << 8));
    image->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), colour);
    return image;
}

// The pixel as 0x00RRGGBB.
inline uint32_t pixelAt(const KGraphicDevice& device, int x, int y)
{
    uint16_t r = 0, g = 0, b = 0;
    device.getPixel(int16_t(x), int16_t(y)).getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// A sprite of one solid frame placed at a point.
inline KSpritePtr solidSprite(int16_t w, int16_t h, uint32_t rgb, float x, float y)
{
    KSpritePtr sprite(new KSprite());
    sprite->addImage(*solidImage(w, h, rgb));
    sprite->setPosition(x, y);
    return sprite;
}
