/*
 * Starts a drawing state with a black foreground on a white background, while pen mode and width
 * take the defaults in the class. Copying assigns the four fields and nothing of the base.
 */
#include "graphics/KGraphicDeviceState.h"

#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KGraphicDeviceState)

KGraphicDeviceState::KGraphicDeviceState()
    : foreColor(kColorBlack)
    , backColor(kColorWhite)
{
}

KGraphicDeviceState::KGraphicDeviceState(const KGraphicDeviceState& other)
    : KThing(other)
{
    knsFatalError(
        "KGraphicDeviceState::KGraphicDeviceState (const KGraphicDeviceState&)", "Invalid Copy Constructor!");
}

void KGraphicDeviceState::copyFrom(const KGraphicDeviceState& other)
{
    backColor = other.backColor;
    foreColor = other.foreColor;
    penMode = other.penMode;
    penSize = other.penSize;
}

void KGraphicDeviceState::applyToNativeDevice(NativeDeviceWin32&) { }
