#pragma once

#include "platform/EventLoop.h"
#include "platform/Messages.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace watchdogtest {

// Ends a modal wait that nothing else would end: the quit message, with an
// exit code the test does not expect, ends it.
class Watchdog {
public:
    explicit Watchdog(int milliseconds)
        : thread([this, milliseconds] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            while (!stopped && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!stopped) {
                fired = true;
                platform::postThreadMessage(platform::WM_QUIT, 99, 0);
            }
        })
    {
    }
    ~Watchdog()
    {
        stopped = true;
        thread.join();
    }
    bool hasFired() const { return fired; }

private:
    std::atomic<bool> stopped { false };
    std::atomic<bool> fired { false };
    std::thread thread;
};

}
