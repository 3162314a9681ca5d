#include "widgets/KWorkingControl.h"

#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KWorkingControl)

KWorkingControl::KWorkingControl() = default;

KWorkingControl::~KWorkingControl() = default;

void KWorkingControl::createNativeControl() { knsNotYetImplemented("void KWorkingControl::createNativeControl()"); }

void KWorkingControl::startIndicator() { }

void KWorkingControl::stopIndicator() { }
