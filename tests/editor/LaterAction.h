#pragma once

// An action run once from the timer pass of a later loop step, as a user's
// press arrives inside a modal run.

#include "core/KThing.h"
#include "kernel/KTimer.h"

#include <functional>

class Later : public KThing {
public:
    std::function<void()> action;
    void handleTimer(KTimer& T) override
    {
        T.stop();
        if (action)
            action();
    }
};

// Target holds the action for as long as the timer may fire.
inline KTimerPtr runLater(KThingPtr& Target, int32_t Milliseconds, std::function<void()> Action)
{
    Target.setObject(*new Later());
    static_cast<Later&>(*Target).action = std::move(Action);
    KTimerPtr timer(new KTimer());
    timer->setTarget(*Target);
    timer->setPeriod(Milliseconds);
    timer->start();
    return timer;
}
