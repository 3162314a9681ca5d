#pragma once

#include <cstdint>

// An idle task that needs its call only now and then says so here, so that
// the run loop may block between its calls instead of spinning.
class KIdleWaitBound {
public:
    virtual ~KIdleWaitBound() = default;
    // Milliseconds the loop may block before the task's next call: 0 asks
    // for a pass at once, a negative answer puts no bound on the wait.
    virtual int32_t getIdleWaitLimit() const = 0;
};
