/*
 * Stores a percentage and sends it to a native progress bar as a whole number of tenths. The
 * window does its own painting, so draw is empty. The range set in createNativeControl and the
 * scaling in setValue belong together and must be changed together.
 */
#include "controls/KProgressBarControl.h"

#include "controls/KNativeControlWin32.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"

#include <cmath>

K_DEFINE_CLASS(KProgressBarControl)

KProgressBarControl::KProgressBarControl()
{
    setStandardSize(1, KGraphicSize(100, 20));
    setStandardSize(2, KGraphicSize(100, 20));
    setSize(KGraphicSize(100, 20));
    getFlags().reset(FocusableFlag);
}

KProgressBarControl::~KProgressBarControl() { KProgressBarControl::destroyNativeControl(); }

void KProgressBarControl::setValue(float percent)
{
    value = percent;
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // Tenths, cut towards zero; a value beyond any number is no position.
    const double tenths = std::trunc(static_cast<double>(percent) * 10.0);
    // 37.56 becomes position 375. The limits come before the cast because converting a double
    // outside the range of int32_t is undefined; infinity and NaN give 0.
    const int32_t position = std::isfinite(tenths) ? static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, tenths))) : 0;
    platform::sendMessage(h, platform::PBM_SETPOS, static_cast<platform::WParam>(static_cast<intptr_t>(position)), 0);
}

void KProgressBarControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KProgressBarControl::createNativeControl()
{
    const uint32_t style = getHeight() > getWidth() ? platform::PBS_VERTICAL : 0;
    if (!createNativeWindow("msctls_progress32", style, KString("Progress Bar Control")))
        return;
    // 1000 tenths are 100 %, the full bar.
    platform::sendMessage(getNativeWindowHandle(), platform::PBM_SETRANGE32, 0, 1000);
}

void KProgressBarControl::destroyNativeControl() { KControl::destroyNativeControl(); }

void KProgressBarControl::draw() { }
