#pragma once

#include "core/KClass.h"
#include "kernel/KEvent.h"

// What a playing medium tells its feedback targets (the word being spoken,
// the time elapsed), sent at once with the medium as target and its targets
// as handlers. The route reaches the handlers whatever the type and also
// while a system dialog is open; the application hears it only when no
// handler answers.
class KMediaFeedbackEvent : public KEvent {
    K_DECLARE_CLASS(KMediaFeedbackEvent)
public:
    KMediaFeedbackEvent();
    ~KMediaFeedbackEvent() override;

    KEventReturn dispatch() override;
};

K_DECLARE_PTR(KMediaFeedbackEvent, KEventPtr);

// The parameter names.
extern const char* const kMediaTypeParameter; // "MediaType": "Speech"
extern const char* const kWordStartParameter; // "WordStart"
extern const char* const kWordLengthParameter; // "WordLength"
extern const char* const kElapsedTimeParameter; // "ElapsedTime"
