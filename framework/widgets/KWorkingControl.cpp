#include "widgets/KWorkingControl.h"

#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KWorkingControl)

KWorkingControl::KWorkingControl() = default;

KWorkingControl::~KWorkingControl() = default;

// Told only where a native window would be made: placed in an open window.
void KWorkingControl::createNativeControl()
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (getNativeParentWin32(*this, x, y, width, height))
        knsNotYetImplemented("void KWorkingControl::createNativeControl()");
}

void KWorkingControl::startIndicator() { }

void KWorkingControl::stopIndicator() { }
