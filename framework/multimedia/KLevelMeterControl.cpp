/*
 * Keeps a level and a peak, and repaints them as a strip of segments whenever a level arrives.
 * setLevel limits the value, updates the peak and its tick, then calls draw, which reads both. No
 * timer runs here, so an expired peak is dropped only at the next setLevel.
 */
#include "multimedia/KLevelMeterControl.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KLevelMeterControl)

KLevelMeterControl::KLevelMeterControl()
    : peakTime(knsGetTicks())
{
}

void KLevelMeterControl::setLevel(float Value)
{
    // Written as a negated test because a comparison with a NaN is false; Value < 0.0f would let
    // one through.
    if (!(Value >= 0.0f))
        Value = 0.0f; // below 0 or not a number
    else if (Value > 100.0f)
        Value = 100.0f;
    level = Value;
    const uint32_t now = knsGetTicks();
    if (peak < level) {
        peak = level;
        peakTime = now;
    }
    // The unsigned difference stays right when the tick counter wraps. With a hold of 800, a peak
    // set at tick 1000 falls at the first call from tick 1801 on.
    if (static_cast<int32_t>(now - peakTime) > peakHold) {
        peak = 0.0f;
        peakTime = now;
    }
    draw();
}

void KLevelMeterControl::draw()
{
    if (!isVisible() || !hasParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& D = device.getObject();
    D.saveState();
    D.setForeColor(KColor(kColorBlack));
    const int32_t left = rect.getX();
    const int32_t top = rect.getY();
    const int32_t width = rect.getWidth();
    const int32_t height = rect.getHeight();
    const bool horizontal = width > height;
    const int32_t count = horizontal ? width / 10 : height / 10;
    if (count > 0) {
        // A width of 205 gives 20 segments and a step of 5; a peak of 100 then computes segment 20
        // and is limited to 19.
        const float step = 100.0f / static_cast<float>(count);
        auto segment = [&](int32_t i) {
            if (horizontal)
                return KGraphicRectangle(static_cast<int16_t>(left + 10 * i),
                                         static_cast<int16_t>(top + height / 2 - 6), 6, 12);
            return KGraphicRectangle(static_cast<int16_t>(left + width / 2 - 6),
                                     static_cast<int16_t>(top + height - 10 * i - 6), 12, 6);
        };
        for (int32_t i = 0; i < count; ++i) {
            const bool lit = level > static_cast<float>(i) * step;
            D.setForeColor(KColor(lit ? kColorDarkGrey : kColorLightGrey));
            D.paintRectangle(segment(i));
        }
        if (peak > 0.0f) {
            int32_t p = static_cast<int32_t>(peak / step);
            if (p > count - 1)
                p = count - 1;
            D.setForeColor(KColor(p >= count - 2 ? kColorRed : kColorDarkGrey));
            D.paintRectangle(segment(p));
        }
    }
    D.restoreState();
    releaseGraphicDevice(device);
}
