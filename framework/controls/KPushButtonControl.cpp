/*
 * Wraps a native button and turns its click into a posted PressEnded action. The action comes from
 * the native WM_COMMAND alone; mouseUp only resets flags and look, so one click isn't reported
 * twice.
 */
#include "controls/KPushButtonControl.h"

#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"

#include <string>

K_DEFINE_CLASS(KPushButtonControl)

KPushButtonControl::KPushButtonControl()
    : title("OK")
{
    getActionKinds().removeAll();
    getActionKinds().add(PressEnded);
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 20));
    setSize(KGraphicSize(80, 20));
}

KPushButtonControl::~KPushButtonControl() { KPushButtonControl::destroyNativeControl(); }

void KPushButtonControl::setTitle(const KString& T)
{
    title = T;
    // The title is stored first, and createNativeControl passes it on, so a title set before the
    // window exists isn't lost.
    setControlTextWin32(*this, T);
}

void KPushButtonControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KPushButtonControl::createNativeControl() { createNativeWindow("button", platform::BS_PUSHBUTTON, title); }

void KPushButtonControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KPushButtonControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record || record->message != platform::WM_COMMAND)
        return KControl::processNativeEvent(event);
    // Other notifications, and clicks nobody wants, end here as unhandled without going to
    // KControl.
    if (platform::hiWord(record->wParam) != platform::BN_CLICKED || !wantsAction(PressEnded))
        return false;
    postControlAction(PressEnded);
    return true;
}

int32_t KPushButtonControl::mouseUp(KMouseEvent&)
{
    if (!getFlags().isSet(PressedFlag))
        return 0;
    getFlags().reset(PressedFlag);
    // Rollover needs both the pointer inside and a control that shows rollover; otherwise the look
    // returns to Normal.
    if (getFlags().isSet(MouseInsideFlag))
        setDrawState(getFlags().isSet(ShowsRolloverFlag) ? Rollover : Normal);
    else
        setDrawState(Normal);
    return 0;
}
