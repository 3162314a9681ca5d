#include "widgets/KDisclosureControl.h"

#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KDisclosureControl)

KDisclosureControl::KDisclosureControl() = default;

KDisclosureControl::~KDisclosureControl() = default;

// Told only where a native window would be made: placed in an open window.
void KDisclosureControl::createNativeControl()
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (getNativeParentWin32(*this, x, y, width, height))
        knsNotYetImplemented("void KDisclosureControl::createNativeControl()");
}
