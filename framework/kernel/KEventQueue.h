#pragma once

#include "kernel/KEvent.h"

class KClass;

// The one queue of posted events, in posting order; GUI thread only.

// The application's constructor and destructor make and empty it.
void createEventQueue();
// Removes and releases every event still queued.
void destroyEventQueue();

// The queue holds a reference; the caller keeps no pointer.
void postEvent(KEvent& event);
// Dispatches at once and answers the route's answer; a new event nobody
// else holds is deleted when this returns.
KEventReturn sendEvent(KEvent& event);
// Delivers the queued events first in, first out, also those posted while
// it runs. While a system dialog is open it delivers nothing: the events
// wait in the queue until the dialog has closed.
void processEvents();

// A queued event of the class (or a subclass) with that type.
bool isEventPending(const KClass& eventClass, int32_t type);
bool isEventOfClassPending(const KClass& eventClass);
bool hasPendingEvents();
int32_t getPendingEventCount();
