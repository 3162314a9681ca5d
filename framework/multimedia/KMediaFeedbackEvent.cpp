/*
 * Offers the event to each listed handler until one answers, then to the application if none did.
 * The result is 1 when somebody handled it and 0 otherwise.
 */
#include "multimedia/KMediaFeedbackEvent.h"

#include "kernel/KApplication.h"

K_DEFINE_CLASS(KMediaFeedbackEvent)

const char* const kMediaTypeParameter = "MediaType";
const char* const kWordStartParameter = "WordStart";
const char* const kWordLengthParameter = "WordLength";
const char* const kElapsedTimeParameter = "ElapsedTime";

KMediaFeedbackEvent::KMediaFeedbackEvent() = default;

KMediaFeedbackEvent::~KMediaFeedbackEvent() = default;

KEventReturn KMediaFeedbackEvent::dispatch()
{
    // A handler may change the list; each is asked once, in list order.
    KBag asked(getHandlers());
    for (int32_t i = 0; i < asked.getSize(); ++i) {
        if (!asked.hasObjectAt(i))
            continue;
        // The pointer holds the handler through its own call, which may take it off the handler
        // list.
        KThingPtr hold(asked[i]);
        if (hold->handleEvent(*this))
            return 1;
    }
    if (!KApplication::hasApplication())
        return 0;
    KApplicationPtr application(KApplication::getApplication());
    return application->handleEvent(*this) ? 1 : 0;
}
