/*
 * Start-up steps that have nothing to do on Linux simply succeed, free memory comes from sysinfo,
 * and debug text goes to stderr.
 */
#include "platform/Startup.h"

#include <cstdio>
#include <sys/sysinfo.h>

namespace platform {

void showStartingCursor() { }

bool initComponentModel() { return true; }

bool initObjectLinking() { return true; }

bool initCommonControls() { return true; }

void exitCommonControls() { }

void exitObjectLinking() { }

void exitComponentModel() { }

uint64_t availableMemory()
{
    struct sysinfo info = {};
    if (sysinfo(&info) != 0)
        return 0;
    // A zero unit counts as one byte, or the sum would be multiplied away.
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    return (static_cast<uint64_t>(info.freeram) + info.bufferram + info.freeswap) * unit;
}

void writeDebugText(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}
