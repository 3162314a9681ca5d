/*
 * Turns the notifications of a native up-down window into PressEnded actions that name the arrow.
 * The minimum, maximum, value and increment take no part in this. After the action has been sent,
 * the notification still goes on to the base.
 */
#include "controls/KSmallArrowsControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"

K_DEFINE_CLASS(KSmallArrowsControl)

KSmallArrowsControl::KSmallArrowsControl()
{
    setStandardSize(1, KGraphicSize(13, 23));
    setStandardSize(2, KGraphicSize(15, 22));
    setStandardSize(3, KGraphicSize(15, 22));
    setSize(KGraphicSize(15, 23));
    getFlags().reset(FocusableFlag);
}

KSmallArrowsControl::~KSmallArrowsControl() { KSmallArrowsControl::destroyNativeControl(); }

// Gives the window no range, position or partner window, so a click changes no number anywhere by
// itself.
void KSmallArrowsControl::createNativeControl()
{
    createNativeWindow("msctls_updown32", platform::UDS_ARROWKEYS, KString());
}

void KSmallArrowsControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KSmallArrowsControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    // lParam is read as a pointer below, so a notification without one goes straight to the base.
    if (!record || record->message != platform::WM_NOTIFY || !record->lParam)
        return KControl::processNativeEvent(event);
    KControlPtr self(*this);
    const auto* header = reinterpret_cast<const platform::NotifyHeader*>(record->lParam);
    // Stays for a notification other than UDN_DELTAPOS and for a change of 0. Untouched native
    // arrows count from 100 down to 0, so the up arrow gives a negative change: -1 becomes
    // "UpButton" and 1 "DownButton".
    const char* part = "EntireControl";
    if (header->code == platform::UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const platform::UpDownNotify*>(record->lParam);
        if (change->iDelta < 0)
            part = "UpButton";
        else if (change->iDelta > 0)
            part = "DownButton";
    }
    auto* action = new KControlActionEvent();
    action->setControl(*this);
    action->setType(PressEnded);
    auto* named = new KVariable(KString(part));
    action->addParameter(KString("ControlPart"), *named);
    sendEvent(*action);
    return KControl::processNativeEvent(event);
}

int32_t KSmallArrowsControl::mouseDown(KMouseEvent&) { return 1; }

int32_t KSmallArrowsControl::mouseMove(KMouseEvent&) { return 1; }

int32_t KSmallArrowsControl::mouseUp(KMouseEvent&) { return 0; }
