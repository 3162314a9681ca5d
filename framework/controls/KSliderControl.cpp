/*
 * Keeps a range, page and value for a native trackbar window and passes them on by messages. Each
 * setter stores its number first and then tells the window if there is one, so settings made
 * earlier wait for createNativeControl, which sends them all. Scroll messages come back through
 * processNativeEvent and become actions for the owner. These carry no position; the owner gets it
 * from getValue, which asks the window.
 */
#include "controls/KSliderControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"

K_DEFINE_CLASS(KSliderControl)

KSliderControl::KSliderControl()
{
    setStandardSize(1, KGraphicSize(16, 30));
    setStandardSize(2, KGraphicSize(16, 30));
}

KSliderControl::~KSliderControl() { KSliderControl::destroyNativeControl(); }

void KSliderControl::setMinimum(int32_t M)
{
    minimum = M;
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::sendMessage(h, platform::TBM_SETRANGEMIN, 1, minimum);
}

void KSliderControl::setMaximum(int32_t M)
{
    maximum = M;
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::sendMessage(h, platform::TBM_SETRANGEMAX, 1, maximum);
}

// Sends each end in its own message, so both travel as full 32-bit numbers.
void KSliderControl::setRange(int32_t Min, int32_t Max)
{
    setMinimum(Min);
    setMaximum(Max);
}

void KSliderControl::setPageSize(int32_t P)
{
    pageSize = P;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::sendMessage(h, platform::TBM_SETPAGESIZE, 0, pageSize);
        // The page is also the distance between ticks: with 0 to 100 and a page of 10 there is a
        // tick every 10 units.
        platform::sendMessage(h, platform::TBM_SETTICFREQ, static_cast<platform::WParam>(pageSize), 0);
    }
}

void KSliderControl::setValue(int32_t V, bool Update)
{
    // No limit to the range is applied here. Without Update the thumb stays put, and while a
    // window exists the next getValue replaces this number with the thumb's position.
    value = V;
    platform::WindowHandle h = getNativeWindowHandle();
    if (h && Update)
        platform::sendMessage(h, platform::TBM_SETPOS, 1, value);
}

int32_t KSliderControl::getValue()
{
    // Refreshes the stored value, so after the native window is gone the last position read is
    // still returned.
    if (platform::WindowHandle h = getNativeWindowHandle())
        value = static_cast<int32_t>(platform::sendMessage(h, platform::TBM_GETPOS, 0, 0));
    return value;
}

void KSliderControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KSliderControl::createNativeControl()
{
    // The shape at creation picks the direction: 16 x 30 is upright, 200 x 30 lies flat, and a
    // square counts as upright. Automatic ticks are what make the TBM_SETTICFREQ messages work.
    uint32_t style = platform::TBS_AUTOTICKS | platform::TBS_ENABLESELRANGE;
    if (getWidth() <= getHeight())
        style |= platform::TBS_VERT;
    if (!createNativeWindow("msctls_trackbar32", style, KString()))
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    platform::sendMessage(h, platform::TBM_SETRANGE, 1,
        platform::makeLParam(static_cast<int32_t>(minimum & 0xFFFF), static_cast<int32_t>(maximum & 0xFFFF)));
    // Must follow the range, because the trackbar limits a position to the range it has.
    platform::sendMessage(h, platform::TBM_SETPOS, 1, value);
    platform::sendMessage(h, platform::TBM_SETPAGESIZE, 0, pageSize);
    platform::sendMessage(h, platform::TBM_SETTICFREQ, static_cast<platform::WParam>(pageSize), 0);
}

void KSliderControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KSliderControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record || (record->message != platform::WM_HSCROLL && record->message != platform::WM_VSCROLL))
        return KControl::processNativeEvent(event);
    // Holds the control while the owner's handler runs, since that handler may let go of it.
    KControlPtr self(*this);
    // The low word is the scroll code. TB_THUMBTRACK alone means dragging; line, page and end
    // codes all become PressEnded.
    const bool tracking = platform::loWord(record->wParam) == platform::TB_THUMBTRACK;
    const int32_t kind = tracking ? Dragged : PressEnded;
    if (wantsAction(static_cast<uint32_t>(kind))) {
        KControlActionEventPtr action(*new KControlActionEvent());
        KControlActionEvent& E = action.getObject();
        E.setControl(*this);
        E.setType(kind);
        sendEvent(E);
        E.resetControl();
    }
    // The scroll counts as handled even when the owner did not want the action.
    return true;
}

int32_t KSliderControl::mouseDown(KMouseEvent& event)
{
    sendControlAction(PressStarted);
    return KControl::mouseDown(event);
}

int32_t KSliderControl::mouseMove(KMouseEvent& event) { return KControl::mouseMove(event); }

int32_t KSliderControl::mouseUp(KMouseEvent& event) { return KControl::mouseUp(event); }
