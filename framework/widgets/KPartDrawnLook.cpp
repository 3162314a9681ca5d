/*
 * Turns a control's enabled flag and state into one part, and takes the outline colour from that
 * same part, so picture and outline cannot disagree. The drawing functions work on the device and
 * rectangle handed in and keep no state between calls.
 */
#include "widgets/KPartDrawnLook.h"

#include "graphics/KColor.h"
#include "kernel/KKeyboardManager.h"

namespace KPartDrawnLook {

Part wantedPart(const KControl& Control)
{
    // Disabled is tested before the state, so a disabled control whose state is still Pressed
    // gives DisabledPart.
    if (!Control.isEnabled())
        return DisabledPart;
    switch (Control.getState()) {
    case KInteractiveElement::Normal:
        return NormalPart;
    case KInteractiveElement::Rollover:
        return RolloverPart;
    case KInteractiveElement::Pressed:
        return PressedPart;
    default:
        return None;
    }
}

bool outlineColor(const KControl& Control, KColor& Colour)
{
    switch (wantedPart(Control)) {
    case DisabledPart:
        Colour = KColor(kColorMiddleGrey);
        return true;
    case NormalPart:
        Colour = KColor(kColorBlue);
        return true;
    case RolloverPart:
        Colour = KColor(kColorYellow);
        return true;
    case PressedPart:
        Colour = KColor(kColorRed);
        return true;
    default:
        return false;
    }
}

void drawEmptyOutline(const KControl& Control, KGraphicDevice& Device, const KGraphicRectangle& Rect)
{
    KColor colour;
    // On false the colour has not been set, so nothing may be drawn with it.
    if (!outlineColor(Control, colour))
        return;
    Device.setPenSize(8);
    Device.frameRectangle(Rect, colour);
}

void drawDecorations(KControl& Control, KGraphicDevice& Device, const KGraphicRectangle& Rect, bool Framed)
{
    if (Framed)
        Device.drawRaisedFrame(Rect);
    if (!::hasKeyboardManager())
        return;
    KKeyboardManager& keyboard = ::getKeyboardManager();
    // Focus is decided by address, and only after hasFocusElement has confirmed there is an
    // element to refer to.
    if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == &Control) {
        KGraphicRectangle focus = Rect;
        focus.inset(4, 4);
        Device.drawFocusRectangle(focus);
    }
}

}
