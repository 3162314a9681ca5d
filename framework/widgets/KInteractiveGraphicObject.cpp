/*
 * Keeps the counted link of a windowless element and supplies empty draw methods, so a subclass
 * shows something only through the forms it overrides.
 */
#include "widgets/KInteractiveGraphicObject.h"

K_DEFINE_CLASS(KInteractiveGraphicObject)

KInteractiveGraphicObject::KInteractiveGraphicObject() = default;

KInteractiveGraphicObject::~KInteractiveGraphicObject() { link.releaseObject(); }

void KInteractiveGraphicObject::setParentIGO(KThing& Object) { link.setObject(Object); }

void KInteractiveGraphicObject::resetParentIGO() { link.releaseObject(); }

void KInteractiveGraphicObject::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }

void KInteractiveGraphicObject::draw(KGraphicDevice&, const KGraphicRectangle&) { }

void KInteractiveGraphicObject::draw(KGraphicDevice&, const KGraphicPoint&) { }

KThing& KInteractiveGraphicObject::getParentIGO() const { return link.getObject(); }

bool KInteractiveGraphicObject::getParentIGO(KThingPtr& Out) const
{
    // Emptied before the test, so when there is no link the caller does not keep an earlier object
    // in Out.
    Out.releaseObject();
    if (!link.hasObject())
        return false;
    Out.setObject(link.getObject());
    return true;
}
