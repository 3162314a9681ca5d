#include "kernel/KMouseEvent.h"

#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"

K_DEFINE_CLASS(KMouseEvent)

KMouseEvent::KMouseEvent() = default;

KMouseEvent::KMouseEvent(const KMouseEvent& other)
    : KEvent()
    , globalPosition(other.globalPosition)
    , position(other.position)
    , buttonDown(other.buttonDown)
    , doubleClick(other.doubleClick)
    , button(other.button)
{
    if (other.hasWindow())
        window.setObject(other.getWindow());
    modifiers.setFlags(other.modifiers.getFlags());
}

KMouseEvent& KMouseEvent::operator=(const KMouseEvent& other)
{
    if (this == &other)
        return *this;
    KEvent::operator=(other);
    globalPosition = other.globalPosition;
    position = other.position;
    buttonDown = other.buttonDown;
    doubleClick = other.doubleClick;
    if (other.hasWindow())
        window.setObject(other.getWindow());
    modifiers.set(other.modifiers.getFlags());
    return *this;
}

KMouseEvent::~KMouseEvent() = default;

namespace {

bool fill(const KThingPtr& held, KThingPtr& P)
{
    P.releaseObject();
    if (!held.hasObject())
        return false;
    P.setObject(held.getObject());
    return true;
}

}

bool KMouseEvent::getWindow(KThingPtr& P) const { return fill(window, P); }

bool KMouseEvent::getLayer(KThingPtr& P) const { return fill(layer, P); }

void KMouseEvent::setTargetElement(KThing& object) { element.setObject(object); }

void KMouseEvent::resetTargetElement() { element.releaseObject(); }

bool KMouseEvent::getTargetElement(KThingPtr& P) const { return fill(element, P); }

void KMouseEvent::setWindow(KThing& object) { window.setObject(object); }

void KMouseEvent::resetWindow() { window.releaseObject(); }

void KMouseEvent::setLayer(KThing& object) { layer.setObject(object); }

void KMouseEvent::resetLayer() { layer.releaseObject(); }

KEventReturn KMouseEvent::dispatch()
{
    if (isNativeDialogOpen())
        return 1;
    if (!hasWindow() || getType() < Entered || getType() > ButtonUp)
        return 0;
    if (!KCursorManager::hasCursorManager())
        return offerMouseToApplication(*this);
    KCursorManager& manager = KCursorManager::getCursorManager();
    switch (getType()) {
    case Entered:
        return manager.dispatchMouseEnter(*this);
    case Left:
        return manager.dispatchMouseLeave(*this);
    case ButtonDown:
        return manager.dispatchMouseDown(*this);
    case Moved:
        return manager.dispatchMouseMove(*this);
    case StillDown:
        return manager.dispatchMouseStillDown(*this);
    case ButtonUp:
        return manager.dispatchMouseUp(*this);
    default:
        return 0;
    }
}

KEventReturn offerMouseToApplication(KMouseEvent& event)
{
    KApplication* application = KApplication::getApplication();
    if (!application)
        return 0;
    switch (event.getType()) {
    case KMouseEvent::Entered:
        return application->doMouseEnter(event);
    case KMouseEvent::Left:
        return application->doMouseLeave(event);
    case KMouseEvent::ButtonDown:
        return application->doMouseDown(event);
    case KMouseEvent::Moved:
        return application->doMouseMove(event);
    case KMouseEvent::StillDown:
        return application->doMouseStillDown(event);
    case KMouseEvent::ButtonUp:
        return application->doMouseUp(event);
    default:
        return 0;
    }
}
