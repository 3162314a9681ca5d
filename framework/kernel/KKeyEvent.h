#pragma once

#include "core/KFlagSet.h"
#include "kernel/KEvent.h"
#include "kernel/KKeyCodes.h"

#include <cstdint>

// A key press or a change of the keyboard focus. The key code is a
// character (32 to 255, Windows code page) or one of KKeyCodes.h; the
// element is the interactive element concerned. Its dispatch hands it to
// the keyboard manager.
class KKeyEvent : public KEvent {
    K_DECLARE_CLASS(KKeyEvent)
public:
    enum Type : int32_t {
        KeyPressed = 0,
        FocusGained = 1,
        FocusLost = 2,
    };
    // Each read from the key's current up or down state when the event is
    // made, not from a lock state.
    enum Modifier : uint32_t {
        ShiftDown = 1,
        ControlDown = 2,
        CapsLockKeyDown = 4,
        NumLockKeyDown = 8,
    };

    KKeyEvent();
    // Copy the key code, the element and the modifiers; the event part
    // stays as new.
    KKeyEvent(const KKeyEvent& other);
    KKeyEvent& operator=(const KKeyEvent& other);
    ~KKeyEvent() override;

    int32_t getKeyCode() const { return keyCode; }
    void setKeyCode(int32_t code) { keyCode = code; }
    KFlagSet& getModifiers() { return modifiers; }
    const KFlagSet& getModifiers() const { return modifiers; }

    virtual void setElement(KThing& element);
    virtual void resetElement();
    // Error 18 through the pointer when there is none.
    KThing& getElement() const { return element.getObject(); }
    bool hasElement() const { return element.hasObject(); }
    // Empties P first; false when there is no element.
    bool getElement(KThingPtr& P) const;

    // Counts as handled while a system dialog is open; otherwise the
    // keyboard manager routes it by type. No manager, or another type: 0.
    KEventReturn dispatch() override;

private:
    KThingPtr element;
    int32_t keyCode = 0;
    KFlagSet modifiers;
};

K_DECLARE_PTR(KKeyEvent, KEventPtr);

// The key event a native key message makes, new with count as after
// construction, or null when it makes none: WM_CHAR of a character 32 or
// above gives that character; WM_KEYDOWN gives the key's code (87 for the
// W key) and nothing for keys without one. The modifiers are read from the
// keys' current state and the focused element becomes the event's element.
KKeyEvent* makeKeyEventWin32(const KNativeMessageRecord& record);
