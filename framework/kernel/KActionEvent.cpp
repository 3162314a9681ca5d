/*
 * Routes an action event: one aimed at an interactive element goes to the application, then along
 * the installed element route and last to doAction, any other to the base handlers.
 */
#include "kernel/KActionEvent.h"

#include "kernel/KApplication.h"

K_DEFINE_CLASS(KActionEvent)

namespace {

KActionEvent::ElementRoute elementRoute = nullptr;

bool isInteractiveElement(KThing& object)
{
    // Tested by name: the element classes lie in a layer above this one.
    return KClass::isRegistered("KInteractiveElement") && object.isEqualOrSubClass("KInteractiveElement");
}

}

void KActionEvent::setElementRoute(ElementRoute route) { elementRoute = route; }

KActionEvent::KActionEvent() { setType(4); }

KActionEvent::KActionEvent(const KActionEvent& other)
    : KEvent(other)
{
}

KActionEvent::~KActionEvent() = default;

KEventReturn KActionEvent::dispatch()
{
    // Dropped with a non-zero answer: nobody hears of actions during a native dialog.
    if (isNativeDialogOpen())
        return 1;
    if (!hasTarget() || !isInteractiveElement(getTarget()))
        return dispatchToHandlers();
    if (!KApplication::hasApplication())
        return 0;
    KApplicationPtr application(KApplication::getApplication());
    application->handleEvent(*this);
    KThingPtr element(getTarget());
    KEventReturn answer = elementRoute ? elementRoute(*this, *element) : 0;
    // Zero means unanswered, also when no route is installed.
    if (answer == 0)
        answer = application->doAction(*this);
    return answer;
}
