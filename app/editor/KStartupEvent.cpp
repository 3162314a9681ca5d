/*
 * Sets the event's type to 1 on construction and, when dispatched, hands the event to the running
 * application and reports whether it was handled.
 */
#include "app/editor/KStartupEvent.h"

#include "kernel/KApplication.h"

K_DEFINE_CLASS(KStartupEvent)

KStartupEvent::KStartupEvent() { setType(1); }

KStartupEvent::~KStartupEvent() = default;

KEventReturn KStartupEvent::dispatch()
{
    KApplication* application = KApplication::getApplication();
    // With no application the event counts as unhandled.
    if (!application)
        return 0;
    KApplicationPtr hold(*application);
    return application->handleEvent(*this) ? 1 : 0;
}
