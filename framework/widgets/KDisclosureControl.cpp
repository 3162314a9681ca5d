#include "widgets/KDisclosureControl.h"

#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KDisclosureControl)

KDisclosureControl::KDisclosureControl() = default;

KDisclosureControl::~KDisclosureControl() = default;

void KDisclosureControl::createNativeControl() { knsNotYetImplemented("void KDisclosureControl::createNativeControl()"); }
