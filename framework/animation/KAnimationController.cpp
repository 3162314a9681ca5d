/*
 * Keeps a controller's link to the object it drives, along with its rate and offset. Copies share
 * that object.
 */
#include "animation/KAnimationController.h"

#include "animation/KAnimationObject.h"

K_DEFINE_CLASS(KAnimationController)

KAnimationController::KAnimationController() = default;

KAnimationController::KAnimationController(const KAnimationController& C)
    : KThing(C)
    , offset(C.offset)
    , rate(C.rate)
{
    // Fills the pointer directly, because a virtual setObject would not reach a derived class from
    // here.
    if (C.object.hasObject())
        object.setObject(C.object);
}

KAnimationController& KAnimationController::operator=(const KAnimationController& C)
{
    // Without this test, resetObject would drop the link before it could be read back from the
    // same controller.
    if (this == &C)
        return *this;
    resetObject();
    if (C.object.hasObject())
        setObject(&static_cast<KAnimationObject&>(C.object.getObject()));
    offset = C.offset;
    rate = C.rate;
    return *this;
}

KAnimationController::~KAnimationController() { object.releaseObject(); }

void KAnimationController::setObject(KAnimationObject* Object) { object.setObject(Object); }

void KAnimationController::resetObject() { object.releaseObject(); }

void KAnimationController::update(float) { }

KAnimationObject& KAnimationController::getObject() const { return static_cast<KAnimationObject&>(object.getObject()); }

bool KAnimationController::getObject(KAnimationObjectPtr& P) const
{
    // Emptied first, so a false answer never leaves an earlier object in P.
    P.releaseObject();
    if (!object.hasObject())
        return false;
    P.setObject(&getObject());
    return true;
}
