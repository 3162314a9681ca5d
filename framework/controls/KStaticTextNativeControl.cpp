/*
 * Keeps a text and an alignment and gives both to a native "STATIC" window when it is made. Later
 * texts are also passed on to the window, while a later alignment is only stored.
 */
#include "controls/KStaticTextNativeControl.h"

#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"

#include <string>

K_DEFINE_CLASS(KStaticTextNativeControl)

KStaticTextNativeControl::KStaticTextNativeControl()
{
    getActionKinds().removeAll();
    getFlags().reset(FocusableFlag);
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 20));
    setSize(KGraphicSize(80, 20));
}

KStaticTextNativeControl::~KStaticTextNativeControl() { KStaticTextNativeControl::destroyNativeControl(); }

void KStaticTextNativeControl::setText(const KString& T)
{
    // The copy is what createNativeControl gives to a window made later.
    text = T;
    setControlTextWin32(*this, T);
}

void KStaticTextNativeControl::setAlignment(KTextAlignment A)
{
    // Stored before the check, so the next window gets it even when the box is shown.
    alignment = A;
    if (hasNativeControl())
        knsNotYetImplemented("void KStaticTextNativeControl::setAlignment(KTextAlignment A)");
}

void KStaticTextNativeControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KStaticTextNativeControl::createNativeControl()
{
    // The alignment is part of the window's style, chosen here alone. A value other than right or
    // centre gives left.
    const uint32_t style = alignment == kTextAlignRight ? platform::SS_RIGHT : alignment == kTextAlignCenter ? platform::SS_CENTER : platform::SS_LEFT;
    // Paints the new window now instead of waiting for its next paint message.
    if (createNativeWindow("STATIC", style, text))
        platform::updateWindow(getControlHWNDWin32(*this));
}

void KStaticTextNativeControl::destroyNativeControl() { KControl::destroyNativeControl(); }
