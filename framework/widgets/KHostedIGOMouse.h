#pragma once

#include "controls/KControl.h"
#include "core/KWidePoint.h"
#include "kernel/KMouseEvent.h"
#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>

// The mouse steps of a control hosting a windowless graphic object (the
// graphic-object control's root, the list box's list): the controls layer's
// points taken into the control's and the object's coordinates, and the
// object told of moves and of the mouse coming inside it. The host checks
// first that it holds the object and keeps it alive for the call.
namespace KHostedIGOMouse {

// The event's window position in the host's coordinates, truncated.
KWidePoint controlPoint(const KControl& Host, const KMouseEvent& Event);
// A host point in the object's own coordinates.
KWidePoint objectPoint(const KInteractiveGraphicObject& Object, const KWidePoint& ControlPoint);
// A drag while the press lasts; else, over the object, a move within it or
// its coming inside, never a leaving. 1 when the object was told, else 0.
int32_t move(KInteractiveGraphicObject& Object, const KWidePoint& ControlPoint, bool Pressed);
// Over the object: it hears that the mouse is inside, 1; else 0.
int32_t comeInside(KInteractiveGraphicObject& Object, const KWidePoint& ControlPoint);

}
