/*
 * Routes a window's drawing, mouse and key events to a stacked list of graphic objects. A mouse
 * point is divided by the zooms into object space, matched against the stack from the top, and
 * passed on relative to the object's position. Drawing goes the other way, multiplying object
 * rectangles by the zooms. Rollover, press and focus are counted references kept apart from the
 * list, and the handlers update them. Handlers also hold the objects they call, since a callback
 * may remove them.
 */
#include "widgets/KGraphicObjectsLayer.h"

#include "graphics/KImage.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "ui/KWindow.h"

#include <cstdint>

K_DEFINE_CLASS(KGraphicObjectsLayer)

namespace {

// Cuts toward zero and then narrows to 16 bits: 15 at zoom 1.5 is 22.5 and gives 22.
int16_t scaled(int32_t V, double Zoom) { return int16_t(int32_t(double(V) * Zoom)); }

int32_t unscaled(int32_t V, double Zoom) { return Zoom == 0.0 ? 0 : int32_t(double(V) / Zoom); }

}

KGraphicObjectsLayer::KGraphicObjectsLayer() = default;

KGraphicObjectsLayer::~KGraphicObjectsLayer()
{
    // Goes through removeIGO so that objects outliving the layer do not keep a pointer to it.
    removeAllIGOs();
    rolloverObject.releaseObject();
    pressedObject.releaseObject();
    focusObject.releaseObject();
}

KInteractiveGraphicObject& KGraphicObjectsLayer::objectAt(int32_t Index) const
{
    return static_cast<KInteractiveGraphicObject&>(objects[Index]);
}

void KGraphicObjectsLayer::addIGO(KInteractiveGraphicObject& Object)
{
    objects.append(Object);
    // The object gets a plain back pointer to the layer, which removeIGO has to reset.
    Object.setLayer(this);
}

bool KGraphicObjectsLayer::hasIGO(const KInteractiveGraphicObject& Object) const
{
    return objects.has(Object);
}

void KGraphicObjectsLayer::removeIGO(KInteractiveGraphicObject& Object)
{
    // The list may own the last reference, and resetLayer still needs the object after it has left
    // the list.
    KInteractiveGraphicObjectPtr hold(Object);
    objects.remove(Object);
    Object.resetLayer();
}

void KGraphicObjectsLayer::removeAllIGOs()
{
    while (!objects.isEmpty())
        removeIGO(objectAt(0));
}

void KGraphicObjectsLayer::setXZoom(double Zoom)
{
    xZoom = Zoom;
    if (KWindow* W = getWindowPointer())
        W->invalidate();
}

void KGraphicObjectsLayer::setYZoom(double Zoom)
{
    yZoom = Zoom;
    if (KWindow* W = getWindowPointer())
        W->invalidate();
}

KWidePoint KGraphicObjectsLayer::toObjectSpace(const KWidePoint& P) const
{
    return KWidePoint(unscaled(P.getX(), xZoom), unscaled(P.getY(), yZoom));
}

// Position and size are scaled and cut separately: x 10 and width 5 at zoom 1.5 give x 15 and
// width 7.
KGraphicRectangle KGraphicObjectsLayer::toWindowSpace(const KWideRectangle& R) const
{
    const int16_t x = scaled(R.getX(), xZoom);
    const int16_t w = scaled(R.getWidth(), xZoom);
    const int16_t y = scaled(R.getY(), yZoom);
    const int16_t h = scaled(R.getHeight(), yZoom);
    return KGraphicRectangle(x, y, w, h);
}

// Both values are in object space: point (50, 40) on an object at (30, 10) becomes (20, 30).
// Outside the object the result can be negative or beyond its size.
KWidePoint KGraphicObjectsLayer::relative(const KWidePoint& P, const KInteractiveGraphicObject& Object)
{
    return KWidePoint(P.getX() - Object.getPosition().getX(), P.getY() - Object.getPosition().getY());
}

// --- drawing -------------------------------------------------------------------------

void KGraphicObjectsLayer::drawIGO(KInteractiveGraphicObject& Object)
{
    KWindow* W = getWindowPointer();
    if (!W)
        return;
    KInteractiveGraphicObjectPtr hold(Object);
    const KGraphicRectangle target = toWindowSpace(KWideRectangle(Object.getPosition().getX(),
        Object.getPosition().getY(), Object.getSize().getWidth(), Object.getSize().getHeight()));
    if (!Object.getOwnFlags().isSet(KInteractiveGraphicObject::DrawOffscreenFlag)) {
        Object.draw(*W, target);
        return;
    }
    // The offscreen picture is made in the target's size, so an empty or negative size has nothing
    // to create or copy.
    if (target.getWidth() <= 0 || target.getHeight() <= 0)
        return;
    KImagePtr picture(new KImage());
    picture->create(target.getSize());
    // Inside the picture the object draws at the origin; its place in the window is applied only
    // when the picture is copied.
    Object.draw(picture->getGraphicDevice(), KGraphicRectangle(0, 0, target.getWidth(), target.getHeight()));
    picture->draw(*W, target);
}

bool KGraphicObjectsLayer::draw(KWindowEvent&)
{
    if (!getWindowPointer())
        return false;
    // An object's drawing may change the list; each drawn is held.
    KBag shown(objects);
    for (int32_t i = 0; i < shown.getSize(); ++i)
        drawIGO(static_cast<KInteractiveGraphicObject&>(shown[i]));
    return false;
}

void KGraphicObjectsLayer::invalidateRect(const KWideRectangle& rect)
{
    if (KWindow* W = getWindowPointer())
        W->invalidateRect(toWindowSpace(rect));
}

// --- hit testing and the mouse -------------------------------------------------------

KInteractiveGraphicObject* KGraphicObjectsLayer::findTop(const KWidePoint& P) const
{
    // Objects are drawn from index 0 up, so the search runs down from the end to find the one seen
    // on top.
    for (int32_t i = objects.getSize() - 1; i >= 0; --i)
        if (objectAt(i).containsPoint(P))
            return &objectAt(i);
    return nullptr;
}

bool KGraphicObjectsLayer::hitTest(const KGraphicPoint& point)
{
    return findTop(toObjectSpace(KWidePoint(point))) != nullptr;
}

void KGraphicObjectsLayer::moveRollover(KInteractiveGraphicObject& Found, const KWidePoint& P)
{
    // Found is held because the previous object's mouseLeft may remove it from the layer before it
    // is used below.
    KInteractiveGraphicObjectPtr found(Found);
    if (rolloverObject.hasObject()) {
        KInteractiveGraphicObjectPtr previous(rolloverObject);
        // Cleared before the call, so during mouseLeft the layer no longer names the object being
        // left as its rollover.
        rolloverObject.releaseObject();
        previous->mouseLeft(relative(P, *previous));
    }
    rolloverObject.setObject(Found);
    Found.mouseInside(relative(P, Found), true);
}

int32_t KGraphicObjectsLayer::mouseEntered(KMouseEvent& event)
{
    KGraphicObjectsLayerPtr self(*this);
    const KWidePoint P = toObjectSpace(event.getPosition());
    KInteractiveGraphicObject* found = findTop(P);
    if (!found)
        return 0;
    // During a press another object does not become the rollover; the event still counts as
    // handled.
    if (pressedObject.hasObject() && pressedObject.getObjectPointer() != found)
        return 1;
    KInteractiveGraphicObjectPtr hold(*found);
    rolloverObject.setObject(*found);
    found->mouseInside(relative(P, *found), true);
    return 1;
}

int32_t KGraphicObjectsLayer::mouseExited(KMouseEvent& event)
{
    if (!rolloverObject.hasObject())
        return 0;
    KGraphicObjectsLayerPtr self(*this);
    KInteractiveGraphicObjectPtr previous(rolloverObject);
    rolloverObject.releaseObject();
    // In object space like every other handler's point.
    previous->mouseLeft(relative(toObjectSpace(event.getPosition()), *previous));
    return 1;
}

int32_t KGraphicObjectsLayer::mouseDown(KMouseEvent& event)
{
    KGraphicObjectsLayerPtr self(*this);
    const KWidePoint P = toObjectSpace(event.getPosition());
    KInteractiveGraphicObject* found = findTop(P);
    if (!found)
        return 0;
    KInteractiveGraphicObjectPtr hold(*found);
    // An object that refuses the press is not recorded, so later drags and the release are not
    // sent to it as the pressed object.
    if (!found->mouseDown(relative(P, *found), event))
        return 0;
    pressedObject.setObject(*found);
    return 4;
}

int32_t KGraphicObjectsLayer::mouseDrag(KMouseEvent& event)
{
    if (objects.isEmpty())
        return 0;
    KGraphicObjectsLayerPtr self(*this);
    const KWidePoint P = toObjectSpace(event.getPosition());
    // The pressed object gets each drag wherever the pointer is, even outside its own area, and
    // the rollover stays as it was.
    if (pressedObject.hasObject()) {
        KInteractiveGraphicObjectPtr pressed(pressedObject);
        pressed->mouseDragged(relative(P, *pressed));
        return 1;
    }
    KInteractiveGraphicObject* found = findTop(P);
    if (!found)
        return 0;
    // Without a press this is where movement from one object to another is noticed: the same
    // object hears a move, a different one takes over the rollover. Over empty space the earlier
    // rollover remains.
    if (rolloverObject.getObjectPointer() == found)
        found->mouseMoved(relative(P, *found));
    else
        moveRollover(*found, P);
    return 1;
}

int32_t KGraphicObjectsLayer::mouseStillDown(KMouseEvent& event)
{
    if (!pressedObject.hasObject())
        return 0;
    KGraphicObjectsLayerPtr self(*this);
    KInteractiveGraphicObjectPtr pressed(pressedObject);
    pressed->mouseStillDown(relative(toObjectSpace(event.getPosition()), *pressed));
    return 0;
}

int32_t KGraphicObjectsLayer::mouseUp(KMouseEvent& event)
{
    if (objects.isEmpty())
        return 0;
    KGraphicObjectsLayerPtr self(*this);
    const KWidePoint P = toObjectSpace(event.getPosition());
    if (pressedObject.hasObject()) {
        KInteractiveGraphicObjectPtr pressed(pressedObject);
        // Cleared before the call, so the object's mouseUp already finds no press in progress and
        // may start something new.
        pressedObject.releaseObject();
        pressed->mouseUp(relative(P, *pressed));
    }
    // Searched after mouseUp, because that call may have moved, added or removed objects. Where
    // nothing lies under the pointer the answer is 0, even if a pressed object was just told.
    KInteractiveGraphicObject* found = findTop(P);
    if (!found)
        return 0;
    if (rolloverObject.getObjectPointer() != found)
        moveRollover(*found, P);
    return 1;
}

// --- keys ----------------------------------------------------------------------------

bool KGraphicObjectsLayer::climb(KInteractiveElement& Start, KeyHook Hook, KKeyEvent& event)
{
    // Holds the element being asked, so its hook can let go of it and the parent can still be read
    // afterwards.
    KInteractiveElementPtr at(Start);
    for (;;) {
        // Calling through the member pointer still picks the override of the element's actual
        // class.
        if ((at.getObject().*Hook)(event))
            return true;
        KInteractiveElement* up = at->getParentPointer();
        if (!up)
            return false;
        at.setObject(*up);
    }
}

bool KGraphicObjectsLayer::handleFocusIn(KKeyEvent& event)
{
    // The old focus goes first, so an event with no element, or one that is not a graphic object,
    // leaves the layer without focus.
    focusObject.releaseObject();
    if (!event.hasElement())
        return false;
    KThing& named = event.getElement();
    if (&named == this || !named.isEqualOrSubClass(KInteractiveGraphicObject::getStaticClass()))
        return false;
    KInteractiveGraphicObject& object = static_cast<KInteractiveGraphicObject&>(named);
    // Set before the climb and kept whatever the climb answers; a false result does not mean the
    // focus was refused.
    focusObject.setObject(object);
    return climb(object, &KInteractiveElement::handleFocusIn, event);
}

bool KGraphicObjectsLayer::handleKeyEvent(KKeyEvent& event)
{
    if (!focusObject.hasObject())
        return false;
    // A separate reference, since handling the key may move or clear the layer's focus.
    KInteractiveGraphicObjectPtr focus(focusObject);
    return climb(*focus, &KInteractiveElement::handleKeyEvent, event);
}

bool KGraphicObjectsLayer::handleFocusOut(KKeyEvent& event)
{
    KGraphicObjectsLayerPtr self(*this);
    bool answer = false;
    if (event.hasElement()) {
        // The object told is the one the event names, which need not be the one in focusObject.
        KThingPtr named(event.getElement());
        if (named->isEqualOrSubClass(KInteractiveGraphicObject::getStaticClass()))
            answer = climb(static_cast<KInteractiveGraphicObject&>(named.getObject()),
                &KInteractiveElement::handleFocusOut, event);
    }
    // The focus is dropped whatever the event named and whatever the hooks answered.
    focusObject.releaseObject();
    return answer;
}

void KGraphicObjectsLayer::collectFocusable(KBag& B) { B.removeAll(); }

KGraphicRectangle KGraphicObjectsLayer::getBounds() const { return KGraphicRectangle(0, 0, 0, 0); }
