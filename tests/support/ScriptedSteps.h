#pragma once

#include "core/KThing.h"
#include "kernel/KTimer.h"

#include <functional>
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
    std::vector<Step> steps;
    size_t next = 0;
};
