/*
 * Carries one key press or focus change from its origin to the keyboard manager. makeKeyEventWin32
 * turns a native message into a KeyPressed event, filling in code, time, modifiers and the focused
 * element; dispatch later picks the manager's route by the event's type. Focus events are made by
 * the manager itself and come back through the same dispatch.
 */
#include "kernel/KKeyEvent.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "platform/Input.h"
#include "platform/Messages.h"

K_DEFINE_CLASS(KKeyEvent)

KKeyEvent::KKeyEvent() = default;

KKeyEvent::KKeyEvent(const KKeyEvent& other)
    : KEvent()
    , element(other.element)
    , keyCode(other.keyCode)
    , modifiers(other.modifiers)
{
}

// The base part is not assigned, so the target keeps its own type and time: a FocusLost event
// assigned from a key press is still FocusLost.
KKeyEvent& KKeyEvent::operator=(const KKeyEvent& other)
{
    keyCode = other.keyCode;
    element.setObject(other.element);
    modifiers.setFlags(other.modifiers.getFlags());
    return *this;
}

KKeyEvent::~KKeyEvent() = default;

void KKeyEvent::setElement(KThing& object) { element.setObject(object); }

void KKeyEvent::resetElement() { element.releaseObject(); }

bool KKeyEvent::getElement(KThingPtr& P) const
{
    P.releaseObject();
    if (!element.hasObject())
        return false;
    P.setObject(element);
    return true;
}

KEventReturn KKeyEvent::dispatch()
{
    // Tested before the type, so focus changes are swallowed along with key presses while the
    // dialog is open.
    if (isNativeDialogOpen())
        return 1;
    if (!hasKeyboardManager())
        return 0;
    KKeyboardManager& manager = getKeyboardManager();
    switch (getType()) {
    case KeyPressed:
        return manager.dispatchKeyEvent(*this) ? 1 : 0;
    case FocusGained:
        return manager.dispatchFocusIn(*this) ? 1 : 0;
    case FocusLost:
        return manager.dispatchFocusOut(*this) ? 1 : 0;
    default:
        return 0;
    }
}

KKeyEvent* makeKeyEventWin32(const KNativeMessageRecord& record)
{
    int32_t code = 0;
    // Return, Tab and Escape also arrive as WM_CHAR with 13, 9 and 27. The lower bound of 32 drops
    // those, leaving such keys to their WM_KEYDOWN.
    if (record.message == platform::WM_CHAR) {
        if (record.wParam >= 32 && record.wParam <= 0xFF)
            code = static_cast<int32_t>(record.wParam);
    } else if (record.message == platform::WM_KEYDOWN) {
        code = record.wParam == 'W' ? 87 : convertVirtualKeyWin32(record.wParam);
    }
    // Decided before anything is allocated, so a message without a code leaves no event to
    // release.
    if (code == 0)
        return nullptr;
    auto* event = new KKeyEvent();
    event->setType(KKeyEvent::KeyPressed);
    event->setKeyCode(code);
    event->setTime(static_cast<int32_t>(record.time));
    event->setNativeEvent(&record);
    KFlagSet& modifiers = event->getModifiers();
    if (platform::isKeyDown(platform::VK_SHIFT))
        modifiers.set(KKeyEvent::ShiftDown);
    if (platform::isKeyDown(platform::VK_CONTROL))
        modifiers.set(KKeyEvent::ControlDown);
    if (platform::isKeyDown(platform::VK_CAPITAL))
        modifiers.set(KKeyEvent::CapsLockKeyDown);
    if (platform::isKeyDown(platform::VK_NUMLOCK))
        modifiers.set(KKeyEvent::NumLockKeyDown);
    // Both tests are needed, since getting a missing manager or a missing focus element raises
    // error 18.
    if (hasKeyboardManager() && getKeyboardManager().hasFocusElement())
        event->setElement(getKeyboardManager().getFocusElement());
    return event;
}
