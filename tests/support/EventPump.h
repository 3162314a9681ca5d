#pragma once

#include "kernel/KEventQueue.h"
#include "platform/EventLoop.h"

// Native messages and posted framework events until both are quiet: a few
// passes at least, since one delivery often posts the next message.
inline void pumpUntilQuiet()
{
    platform::NativeMessage m;
    for (int pass = 0; pass < 20; ++pass) {
        bool any = false;
        while (platform::peekMessage(m, nullptr, true)) {
            platform::dispatchMessage(m);
            any = true;
        }
        if (hasPendingEvents()) {
            processEvents();
            any = true;
        }
        if (!any && pass > 2)
            return;
    }
}
