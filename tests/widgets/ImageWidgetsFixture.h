#pragma once

#include "controls/ControlsFixture.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"
#include "platform/GraphicDevice.h"
#include "platform/GraphicTypes.h"
#include "platform/Resources.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace widgetstest {

using controlstest::ActionLog;
using controlstest::ActionWindow;

// The platform's tick count, moved by the test.
class FakeTicks {
public:
    FakeTicks()
    {
        now = 100000;
        platform::setTickSource(&ticks);
    }
    ~FakeTicks() { platform::setTickSource(nullptr); }
    FakeTicks(const FakeTicks&) = delete;
    FakeTicks& operator=(const FakeTicks&) = delete;
    void advance(uint32_t ms) { now += ms; }
    static uint32_t ticks() { return now; }

private:
    static inline uint32_t now = 0;
};

// An 8-bit channel after the image kit's brightness and contrast change,
// worked on its 16-bit form as the picture operations define it.
inline uint8_t adjusted(uint8_t channel, double brightness, double contrast)
{
    double offset = std::clamp(std::trunc(brightness * 65536.0), -65536.0, 65536.0);
    double factor = 1.0 + contrast;
    if (factor == 0.0)
        factor = 0.01;
    double v = std::trunc((double(uint32_t(channel) << 8) - 32768.0) * factor + 32768.0) + offset;
    v = std::clamp(v, 0.0, 65535.0);
    return uint8_t(uint32_t(v) >> 8);
}

// The integer mean of the three 16-bit channels, back to 8 bits.
inline uint8_t greyOf(uint8_t r, uint8_t g, uint8_t b)
{
    return uint8_t(((uint32_t(r) << 8) + (uint32_t(g) << 8) + (uint32_t(b) << 8)) / 3 >> 8);
}

struct Rgb {
    uint8_t r, g, b;
    platform::ColorRef ref() const { return platform::rgb(r, g, b); }
    Rgb adjust(double brightness, double contrast) const
    {
        return { adjusted(r, brightness, contrast), adjusted(g, brightness, contrast),
            adjusted(b, brightness, contrast) };
    }
    Rgb grey() const
    {
        const uint8_t m = greyOf(r, g, b);
        return { m, m, m };
    }
};

inline KColor colorOf(Rgb c) { return KColor(uint16_t(c.r << 8), uint16_t(c.g << 8), uint16_t(c.b << 8)); }

// A picture of W x H whose left half is the colour, opaque, and whose right
// half is transparent (a black-and-white mask, alpha mode 2).
inline KAlphaImagePtr halfOpaque(int16_t w, int16_t h, Rgb colour)
{
    KAlphaImagePtr picture(new KAlphaImage());
    picture->create(KGraphicSize(w, h));
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), colorOf(colour));
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(w, h));
    mask->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), KColor(kColorWhite));
    mask->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, int16_t(w / 2), h), KColor(kColorBlack));
    picture->setMaskImage(*mask);
    picture->setAlphaMode(2);
    return picture;
}

// An opaque picture of one colour.
inline KAlphaImagePtr solid(int16_t w, int16_t h, Rgb colour)
{
    KAlphaImagePtr picture(new KAlphaImage());
    picture->create(KGraphicSize(w, h));
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), colorOf(colour));
    return picture;
}

// The controls fixture with the image and text widgets registered, a timer
// manager and the test's own artwork cleared after each test.
class ImageWidgetsFixture : public controlstest::ControlsFixture {
public:
    ImageWidgetsFixture()
    {
        KClass* control = KControl::getStaticClass();
        KSimpleImageControl::registerClass("KSimpleImageControl", control, 1);
        KSimpleMultiImageControl::registerClass("KSimpleMultiImageControl", control, 1);
        KTextDisplayControl::registerClass("KTextDisplayControl", control, 1);
        KTimerManager::createTimerManager();
    }
    ~ImageWidgetsFixture()
    {
        KTimerManager::destroyTimerManager();
        platform::removeTestPictureResources();
    }

    template <class T> T& place(ActionWindow& W, T* control, const KGraphicRectangle& frame)
    {
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }

    static platform::ColorRef pixel(const KControl& C, int32_t x, int32_t y)
    {
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y) & 0xFFFFFF;
    }

    // A mouse event handed to the window's controls layer, window coordinates.
    static int32_t mouse(KWindow& W, int32_t type, int32_t x, int32_t y)
    {
        KControlsLayer& L = layerOf(W);
        KMouseEvent* E = new KMouseEvent();
        KEventPtr hold(*E);
        E->setType(type);
        E->setWindow(W);
        E->setLayer(L);
        E->setPosition(KWidePoint(x, y));
        switch (type) {
        case KMouseEvent::ButtonDown:
            return L.mouseDown(*E);
        case KMouseEvent::Moved:
            return L.mouseDrag(*E);
        case KMouseEvent::ButtonUp:
            return L.mouseUp(*E);
        default:
            return L.mouseStillDown(*E);
        }
    }
};

}
