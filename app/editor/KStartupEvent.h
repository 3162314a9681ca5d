#pragma once

#include "kernel/KEvent.h"

#include <cstdint>

// An application event of type 1 with one number, handed to the
// application's event handler when dispatched. The editor defines it and
// neither registers, makes nor posts one.
class KStartupEvent : public KEvent {
    K_DECLARE_CLASS(KStartupEvent)
public:
    KStartupEvent();
    ~KStartupEvent() override;

    void setValue(int32_t V) { value = V; }
    int32_t getValue() const { return value; }

    KEventReturn dispatch() override;

private:
    int32_t value = 0;
};

K_DECLARE_PTR(KStartupEvent, KEventPtr);
