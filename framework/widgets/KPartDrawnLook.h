#pragma once

#include "controls/KControl.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"

#include <cstdint>

// What the part-drawn controls share: which of their four parts a look
// shows, the outline of a control with nothing to show, and the frame and
// focus decorations drawn over the part.
namespace KPartDrawnLook {

enum Part : int32_t { None = -1, NormalPart = 0, RolloverPart = 1, PressedPart = 2, DisabledPart = 3 };

// The part the control's look asks for; None for an enabled control in a
// state without a look of its own (hidden, or forced into state 3).
Part wantedPart(const KControl& Control);

// The holder of the part the look asks for, the normal one when that part
// is empty; null when the look asks for none or nothing is held.
template <class Holder>
const Holder* chosenPart(const KControl& Control, const Holder& Normal, const Holder& Rollover,
    const Holder& Pressed, const Holder& Disabled)
{
    const Holder* chosen = nullptr;
    switch (wantedPart(Control)) {
    case NormalPart:
        chosen = &Normal;
        break;
    case RolloverPart:
        chosen = &Rollover;
        break;
    case PressedPart:
        chosen = &Pressed;
        break;
    case DisabledPart:
        chosen = &Disabled;
        break;
    default:
        return nullptr;
    }
    if (!chosen->hasObject())
        chosen = &Normal;
    return chosen->hasObject() ? chosen : nullptr;
}

// The colour of the outline by the look: grey when disabled, else blue,
// yellow or red by state; false when the state has no outline.
bool outlineColor(const KControl& Control, KColor& Colour);

// The 8-pixel outline of a control with nothing to show.
void drawEmptyOutline(const KControl& Control, KGraphicDevice& Device, const KGraphicRectangle& Rect);

// The raised frame when framed, then the focus rectangle inset by 4 when
// the control holds the keyboard focus.
void drawDecorations(KControl& Control, KGraphicDevice& Device, const KGraphicRectangle& Rect, bool Framed);

}
