#include "kernel/KMouseEvent.h"

#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"

K_DEFINE_CLASS(KMouseEvent)

KMouseEvent::KMouseEvent() = default;

KMouseEvent::~KMouseEvent() = default;

void KMouseEvent::setWindow(KThing& object) { window.setObject(object); }

void KMouseEvent::resetWindow() { window.releaseObject(); }

void KMouseEvent::setLayer(KThing& object) { layer.setObject(object); }

void KMouseEvent::resetLayer() { layer.releaseObject(); }

KEventReturn KMouseEvent::dispatch()
{
    if (isNativeDialogOpen())
        return 1;
    if (!hasWindow() || !KCursorManager::hasCursorManager())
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
