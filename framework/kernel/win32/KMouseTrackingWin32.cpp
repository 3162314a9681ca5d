/*
 * Makes mouse events from the move, press and release messages and remembers which button is held.
 * For a move or a press, translateMouseMessageWin32 first lets releaseCapturedButtonWin32 compare
 * the two flags with the button bits in the message; a button that was let go unseen gets its up
 * event sent before the new event is returned. Native controls change the same flags through
 * setCapturedButtonsWin32, so a press on a control also counts as held here.
 */
#include "kernel/win32/KMouseTrackingWin32.h"

#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Messages.h"

namespace {

bool leftButtonDown = false;
bool rightButtonDown = false;

KMouseEvent* makeMouseEvent(
    int32_t type, KThing& window, const KNativeMessageRecord& record, int32_t button, bool buttonDown)
{
    auto* event = new KMouseEvent();
    event->setType(type);
    event->setTime(static_cast<int32_t>(record.time));
    event->setWindow(window);
    const KWidePoint local(platform::pointX(record.lParam), platform::pointY(record.lParam));
    // The message holds the position within the window. localToGlobal changes its argument in
    // place, so it works on a copy and the local point stays for setPosition.
    KWidePoint global(local);
    getInputRouting().localToGlobal(window, global);
    event->setPosition(local);
    event->setGlobalPosition(global);
    event->setButton(button);
    event->setButtonDown(buttonDown);
    if (record.wParam & platform::MK_SHIFT)
        event->getModifiers().set(1);
    if (record.wParam & platform::MK_CONTROL)
        event->getModifiers().set(2);
    return event;
}

// Window found in the manager's list and open.
KThing* openWindowOf(const KNativeMessageRecord& record)
{
    KThing* window = findFrameworkWindowWin32(toWindowHandleWin32(record.window));
    return window && getWindowServicesWin32().isOpen(*window) ? window : nullptr;
}

// Release messages are left out: the bit of the button just released is already clear in them, so
// an ordinary release would be taken for a missed one.
bool bringsButtonState(uint32_t message)
{
    return message == platform::WM_MOUSEMOVE || message == platform::WM_LBUTTONDOWN
        || message == platform::WM_RBUTTONDOWN;
}

}

void setCapturedButtonsWin32(bool left, bool right)
{
    leftButtonDown = left;
    rightButtonDown = right;
}

bool isLeftButtonCapturedWin32() { return leftButtonDown; }

bool isRightButtonCapturedWin32() { return rightButtonDown; }

void releaseCapturedButtonWin32(const KNativeMessageRecord& record, bool leftHeld, bool rightHeld)
{
    if (!bringsButtonState(record.message))
        return;
    // One up event is sent for each call; if both buttons are due, the right one is told. Both
    // flags are cleared afterwards.
    int32_t due = 0;
    if (leftButtonDown && !leftHeld)
        due = 1;
    if (rightButtonDown && !rightHeld)
        due = 2;
    if (due == 0)
        return;
    // The up event goes to the window of this message, which need not be where the button went
    // down, and it need not be open. With an unknown window the flags stay set, so a later message
    // can still bring the release.
    KThing* window = findFrameworkWindowWin32(toWindowHandleWin32(record.window));
    if (!window)
        return;
    KThingPtr hold(*window);
    sendEvent(*makeMouseEvent(KMouseEvent::ButtonUp, *window, record, due, false));
    leftButtonDown = false;
    rightButtonDown = false;
}

KMouseEvent* translateMouseMessageWin32(const KNativeMessageRecord& record)
{
    const bool leftHeld = record.wParam & platform::MK_LBUTTON;
    const bool rightHeld = record.wParam & platform::MK_RBUTTON;
    switch (record.message) {
    case platform::WM_MOUSEMOVE: {
        releaseCapturedButtonWin32(record, leftHeld, rightHeld);
        KThing* window = openWindowOf(record);
        if (!window)
            return nullptr;
        int32_t button = 0;
        bool down = false;
        // A button counts only if it is both followed and still held. One pressed in another
        // program and dragged in has its bit set but no flag, so the move is told with button 0.
        if (leftButtonDown && leftHeld) {
            button = 1;
            down = true;
        }
        if (rightButtonDown && rightHeld) {
            button = 2;
            down = true;
        }
        return makeMouseEvent(KMouseEvent::Moved, *window, record, button, down);
    }
    case platform::WM_LBUTTONDOWN:
    case platform::WM_RBUTTONDOWN: {
        releaseCapturedButtonWin32(record, leftHeld, rightHeld);
        const bool left = record.message == platform::WM_LBUTTONDOWN;
        // With the left button held, a right press returns here before its flag is set. The right
        // button's later release then finds no flag and is dropped too.
        if (left ? rightButtonDown : leftButtonDown)
            return nullptr;
        (left ? leftButtonDown : rightButtonDown) = true;
        // The flag is set even when the window is not open, so the matching release is still
        // recognized.
        KThing* window = openWindowOf(record);
        return window ? makeMouseEvent(KMouseEvent::ButtonDown, *window, record, left ? 1 : 2, true)
                      : nullptr;
    }
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP: {
        const bool left = record.message == platform::WM_LBUTTONUP;
        bool& flag = left ? leftButtonDown : rightButtonDown;
        if (!flag)
            return nullptr;
        // Cleared before the window is looked up, so a window closed during the press does not
        // leave the button marked as held.
        flag = false;
        KThing* window = openWindowOf(record);
        return window ? makeMouseEvent(KMouseEvent::ButtonUp, *window, record, left ? 1 : 2, false) : nullptr;
    }
    default:
        return nullptr;
    }
}
