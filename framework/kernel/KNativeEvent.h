#pragma once

#include "kernel/KEvent.h"

#include <cstdint>

// A platform message that no framework event describes, carried whole (its
// record is the event's native data) through the event machinery. Its
// dispatch is the native layer's default processing of the message. The
// result word is how a handler tells a control's window procedure that the
// message has been dealt with completely (1): the control's previous
// procedure then does not run.
class KNativeEvent : public KEvent {
    K_DECLARE_CLASS(KNativeEvent)
public:
    enum Type : int32_t { Native = 2 };

    // Type 2, result 0, no message record yet.
    KNativeEvent();
    // Not provided: both show the not-implemented notice. The copy is a
    // plain new event of type 0 with result 0; assignment changes nothing.
    KNativeEvent(const KNativeEvent& other);
    KNativeEvent& operator=(const KNativeEvent& other);
    ~KNativeEvent() override;

    void setResult(int32_t R) { result = R; }
    int32_t getResult() const { return result; }

    // kksProcessNativeEvent's answer.
    KEventReturn dispatch() override;

private:
    int32_t result = 0;
};

K_DECLARE_PTR(KNativeEvent, KEventPtr);

// A new native event (count as after construction) holding a copy of the
// record.
KNativeEvent* makeNativeEventWin32(const KNativeMessageRecord& record);

// Error 100 with "KEventReturn kksProcessNativeEvent(KNativeEvent& Event)"
// and 0 for an event of another class; otherwise the native layer's
// processing of it.
KEventReturn kksProcessNativeEvent(KEvent& event);
