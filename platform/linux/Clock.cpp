#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

    // Read by every thread that posts a message; a test may set it while
    // media workers run.
    std::atomic<TickSource> tickSource { nullptr };

}

uint32_t tickCount()
{
    if (const TickSource source = tickSource.load(std::memory_order_acquire))
        return source();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void setTickSource(TickSource source) { tickSource.store(source, std::memory_order_release); }

void sleepMilliseconds(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}
