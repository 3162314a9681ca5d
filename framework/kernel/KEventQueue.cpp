/*
 * Keeps posted events in one bag and delivers them from the front, while sendEvent goes past the
 * bag and dispatches at once. The pending tests look only at what is still in the bag.
 */
#include "kernel/KEventQueue.h"

#include "core/KBag.h"
#include "core/KClass.h"

namespace {

KBag eventQueue;

}

void createEventQueue()
{
    eventQueue.setMinSize(64);
    eventQueue.setGrowSize(64);
}

void destroyEventQueue() { eventQueue.removeAll(); }

void postEvent(KEvent& event) { eventQueue.append(event); }

KEventReturn sendEvent(KEvent& event)
{
    // A stack event cannot be counted; it is dispatched as it is.
    if (!event.isOnHeap())
        return event.dispatch();
    KEventPtr hold(event);
    return hold->dispatch();
}

void processEvents()
{
    while (!eventQueue.isEmpty() && !isNativeDialogOpen()) {
        KEventPtr event(static_cast<KEvent&>(eventQueue[0]));
        // Taken out before the dispatch, so a handler that calls processEvents itself does not
        // deliver this event again; the pointer above keeps the event alive meanwhile.
        eventQueue.removeAt(0);
        event->dispatch();
    }
}

bool isEventPending(const KClass& eventClass, int32_t type)
{
    for (int32_t i = 0; i < eventQueue.getSize(); ++i) {
        const KEvent& event = static_cast<const KEvent&>(eventQueue[i]);
        if (event.isEqualOrSubClass(eventClass) && event.getType() == type)
            return true;
    }
    return false;
}

bool isEventOfClassPending(const KClass& eventClass)
{
    for (int32_t i = 0; i < eventQueue.getSize(); ++i)
        if (eventQueue[i].isEqualOrSubClass(eventClass))
            return true;
    return false;
}

bool hasPendingEvents() { return !eventQueue.isEmpty(); }

int32_t getPendingEventCount() { return eventQueue.getSize(); }
