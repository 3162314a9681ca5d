#pragma once

#include "controls/KControl.h"
#include "core/KClass.h"

// A busy indicator with no native form yet: placing it in a window shows
// the not-yet-implemented notice and makes no native window.
class KWorkingControl : public KControl {
    K_DECLARE_CLASS(KWorkingControl)
public:
    KWorkingControl();
    ~KWorkingControl() override;

    void createNativeControl() override;
    // Nothing defines what these show yet; they change nothing.
    virtual void startIndicator();
    virtual void stopIndicator();
};

K_DECLARE_PTR(KWorkingControl, KControlPtr);
