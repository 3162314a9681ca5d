/*
 * Takes a mouse position from window to host to object coordinates by subtracting one origin at a
 * time, and chooses which of the object's handlers hears a move.
 */
#include "widgets/KHostedIGOMouse.h"

namespace KHostedIGOMouse {

KWidePoint controlPoint(const KControl& Host, const KMouseEvent& Event)
{
    // An event at (120, 50) with the host's frame at (100, 40) gives (20, 10).
    const KGraphicRectangle frame = Host.getWindowFrame();
    return KWidePoint(Event.getPosition().getX() - frame.getX(), Event.getPosition().getY() - frame.getY());
}

KWidePoint objectPoint(const KInteractiveGraphicObject& Object, const KWidePoint& P)
{
    return KWidePoint(P.getX() - Object.getPosition().getX(), P.getY() - Object.getPosition().getY());
}

int32_t move(KInteractiveGraphicObject& Object, const KWidePoint& P, bool Pressed)
{
    // No bounds test here: a drag goes on outside the object, so its point may be negative.
    if (Pressed) {
        Object.mouseDragged(objectPoint(Object, P));
        return 1;
    }
    if (!Object.containsPoint(P))
        return 0;
    if (Object.getFlags().isSet(KInteractiveElement::MouseInsideFlag))
        Object.mouseMoved(objectPoint(Object, P));
    else
        Object.mouseInside(objectPoint(Object, P), true);
    return 1;
}

int32_t comeInside(KInteractiveGraphicObject& Object, const KWidePoint& P)
{
    if (!Object.containsPoint(P))
        return 0;
    Object.mouseInside(objectPoint(Object, P), true);
    return 1;
}

}
