#pragma once

#include "core/KClass.h"
#include "kernel/KActionEvent.h"

class KControl;
class KControlPtr;
class KWindow;

// A control acted: the type is the action kind (1 pressed, 2 tracked while
// pressed, 3 repeated while held, 4 released inside or completed; control
// kinds add their own), the target the control. Its dispatch offers it to
// the control, its parent controls, the control's window and the
// application, then applies a dialog's standard buttons.
class KControlActionEvent : public KActionEvent {
    K_DECLARE_CLASS(KControlActionEvent)
public:
    // Kind 4, no control.
    KControlActionEvent();
    // Takes the kind and the native data only: no control, no parameters.
    KControlActionEvent(const KControlActionEvent& other);
    ~KControlActionEvent() override;

    void setControl(KControl& control);
    // Error 18 when there is none.
    KControl& getControl() const;
    bool hasControl() const;
    bool getControl(KControlPtr& P) const;
    void resetControl();

    KEventReturn dispatch() override;
};

K_DECLARE_PTR(KControlActionEvent, KActionEventPtr);
