#pragma once

#include "controls/KControl.h"
#include "core/KClass.h"

// An expand-and-collapse control with no native form yet: placing it in a
// window shows the not-yet-implemented notice and makes no native window.
class KDisclosureControl : public KControl {
    K_DECLARE_CLASS(KDisclosureControl)
public:
    KDisclosureControl();
    ~KDisclosureControl() override;

    void createNativeControl() override;
};

K_DECLARE_PTR(KDisclosureControl, KControlPtr);
