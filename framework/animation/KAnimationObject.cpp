/*
 * Holds the state the animation clock works on and gives derived kinds virtual setters to
 * override. Copying has two halves: the controller is shared through its pointer, and copyFields
 * takes over the plain values. The collision methods are empty defaults.
 */
#include "animation/KAnimationObject.h"

#include "animation/KAnimationController.h"

K_DEFINE_CLASS(KAnimationObject)

KAnimationObject::KAnimationObject() = default;

KAnimationObject::KAnimationObject(const KAnimationObject& O)
    : KThing(O)
{
    if (O.controller.hasObject())
        controller.setObject(O.controller);
    copyFields(O);
}

KAnimationObject& KAnimationObject::operator=(const KAnimationObject& O)
{
    if (this == &O)
        return *this;
    // Assignment goes through the virtual calls, so an override hears of the change; a source with
    // no controller leaves this object without one.
    resetController();
    if (O.controller.hasObject())
        setController(&static_cast<KAnimationController&>(O.controller.getObject()));
    copyFields(O);
    return *this;
}

// Serves both the copy constructor and assignment, so a new plain field must be added here or
// copies will lack it.
void KAnimationObject::copyFields(const KAnimationObject& O)
{
    tag = O.tag;
    collisionMask = O.collisionMask;
    collisionGroup = O.collisionGroup;
    stateFlags = O.stateFlags;
    position = O.position;
    scale = O.scale;
    hotSpot = O.hotSpot;
}

KAnimationObject::~KAnimationObject() = default;

void KAnimationObject::setController(KAnimationController* Controller) { controller.setObject(Controller); }

void KAnimationObject::resetController() { controller.releaseObject(); }

// Touches the visible bit alone; the collision bit in the same set stays as it was.
void KAnimationObject::show() { stateFlags.set(VisibleFlag); }

void KAnimationObject::hide() { stateFlags.reset(VisibleFlag); }

void KAnimationObject::setPosition(float X, float Y) { position.setPoint(X, Y); }

void KAnimationObject::setPosition(const KAnimationPoint& P) { position = P; }

KAnimationPoint& KAnimationObject::getPosition() { return position; }

void KAnimationObject::setHotSpot(float X, float Y) { hotSpot.setVector(X, Y); }

void KAnimationObject::setHotSpot(const KAnimationVector& V) { hotSpot = V; }

KAnimationVector& KAnimationObject::getHotSpot() { return hotSpot; }

void KAnimationObject::setScale(float X, float Y) { scale.setVector(X, Y); }

void KAnimationObject::setScale(const KAnimationVector& V) { scale = V; }

KAnimationVector& KAnimationObject::getScale() { return scale; }

bool KAnimationObject::collidesWith(KAnimationObject&) { return false; }

void KAnimationObject::handleCollisions(KBag&) { }

KAnimationController& KAnimationObject::getController() const
{
    return static_cast<KAnimationController&>(controller.getObject());
}

bool KAnimationObject::getController(KAnimationControllerPtr& P) const
{
    // P is emptied even when there is no controller to give.
    P.releaseObject();
    if (!controller.hasObject())
        return false;
    P.setObject(&getController());
    return true;
}

// Calls the virtual show and hide, so overrides run here too; a value of 2, for instance, calls
// neither.
void KAnimationObject::setVisible(uint8_t V)
{
    if (V == 0)
        hide();
    else if (V == 1)
        show();
}
