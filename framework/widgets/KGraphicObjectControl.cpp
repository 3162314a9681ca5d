/*
 * Holds up to four pictures and draws the one that fits the control's present look. The setters
 * only swap references, and draw picks the part anew on each call, so a change shows at the next
 * drawing. Each part may be empty, which the has methods and the pointer-filling getters let
 * callers test.
 */
#include "widgets/KGraphicObjectControl.h"

#include "widgets/KPartDrawnLook.h"

K_DEFINE_CLASS(KGraphicObjectControl)

KGraphicObjectControl::KGraphicObjectControl() { getFlags().set(ShowsRolloverFlag); }

KGraphicObjectControl::~KGraphicObjectControl()
{
    normalObject.releaseObject();
    rolloverObject.releaseObject();
    pressedObject.releaseObject();
    disabledObject.releaseObject();
}

// Out is emptied before the test, so after a false answer the caller does not still hold an
// earlier object.
bool KGraphicObjectControl::fill(const KGraphicObjectPtr& Part, KGraphicObjectPtr& Out)
{
    Out.releaseObject();
    if (!Part.hasObject())
        return false;
    Out = Part;
    return true;
}

void KGraphicObjectControl::setNormalObject(KGraphicObject& Object) { normalObject.setObject(Object); }
void KGraphicObjectControl::removeNormalObject() { normalObject.releaseObject(); }
void KGraphicObjectControl::setRolloverObject(KGraphicObject& Object) { rolloverObject.setObject(Object); }
void KGraphicObjectControl::removeRolloverObject() { rolloverObject.releaseObject(); }
void KGraphicObjectControl::setPressedObject(KGraphicObject& Object) { pressedObject.setObject(Object); }
void KGraphicObjectControl::removePressedObject() { pressedObject.releaseObject(); }
void KGraphicObjectControl::setDisabledObject(KGraphicObject& Object) { disabledObject.setObject(Object); }
void KGraphicObjectControl::removeDisabledObject() { disabledObject.releaseObject(); }

void KGraphicObjectControl::setObjects(
    KGraphicObject* Normal, KGraphicObject* Rollover, KGraphicObject* Pressed, KGraphicObject* Disabled)
{
    // Emptying the parts first makes a null argument mean "no picture" instead of "keep the old
    // one". The calls go through the virtual setters, so a subclass that overrides them sees each
    // change.
    removeNormalObject();
    removeRolloverObject();
    removePressedObject();
    removeDisabledObject();
    if (Normal)
        setNormalObject(*Normal);
    if (Rollover)
        setRolloverObject(*Rollover);
    if (Pressed)
        setPressedObject(*Pressed);
    if (Disabled)
        setDisabledObject(*Disabled);
}

void KGraphicObjectControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    // Paired with restoreState below: clipping or pens changed by a picture must not reach what is
    // drawn later on this device.
    target.saveState();

    // The outline stands in only when all four parts are empty. With some part set but none
    // chosen, no picture is drawn, yet the decorations and children still are.
    if (!hasNormalObject() && !hasRolloverObject() && !hasPressedObject() && !hasDisabledObject()) {
        KPartDrawnLook::drawEmptyOutline(*this, target, rect);
    } else if (const KGraphicObjectPtr* chosen = KPartDrawnLook::chosenPart(*this, normalObject, rolloverObject, pressedObject, disabledObject)) {
        (*chosen)->draw(target, rect);
    }

    // Comes after the picture so that the decorations lie over it, and the children over both.
    KPartDrawnLook::drawDecorations(*this, target, rect, framed);
    drawChildren();
    target.restoreState();
    releaseGraphicDevice(device);
}
