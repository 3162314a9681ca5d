#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

    TickSource tickSource = nullptr;

}

uint32_t tickCount()
{
    if (tickSource)
        return tickSource();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void setTickSource(TickSource source) { tickSource = source; }

void sleepMilliseconds(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}
