#pragma once

#include "core/KThing.h"
#include "kernel/KTimer.h"

#include <functional>
#include <utility>
#include <vector>

// Steps run from the loop's timer pass, each once its condition holds, so
// that a modal run is driven as a user drives it: one click at a time,
// each after the dialog has answered the last.
class ScriptedSteps : public KThing {
public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> then;
    };
    void handleTimer(KTimer&) override
    {
        if (next < steps.size() && steps[next].when()) {
            auto action = steps[next].then;
            ++next;
            action();
        }
    }
    bool done() const { return next == steps.size(); }
    // List on a 10 ms repeating timer, to run while the caller's modal run
    // waits: Holder keeps the steps and Timer the timer, which the owner
    // stops before the loop goes.
    static ScriptedSteps& start(KThingPtr& Holder, KTimerPtr& Timer, std::vector<Step> List)
    {
        auto* s = new ScriptedSteps();
        Holder.setObject(*s);
        s->steps = std::move(List);
        Timer.setObject(new KTimer());
        Timer->setTarget(*s);
        Timer->setPeriod(10);
        Timer->setRepeat(1);
        Timer->start();
        return *s;
    }
    std::vector<Step> steps;
    size_t next = 0;
};
