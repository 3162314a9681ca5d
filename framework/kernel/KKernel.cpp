/*
 * Brings the process up and down around the application: the platform's services and window
 * classes first, then the error table, with the exit undoing this in reverse. It also holds a
 * small block of memory in reserve, wraps the C heap, rebuilds a command line from the program's
 * arguments and writes trace text. The reserve and the window manager's class name are file-wide
 * state shared by the functions below.
 */
#include "kernel/KKernel.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/Startup.h"
#include "platform/Text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* windowManagerClassName = nullptr;
void* emergencyReserve = nullptr;
constexpr uint32_t kReserveSize = 1024;

// The platform can always run the program here.
bool canRunOnThisPlatform() { return true; }

}

void knsInitOS()
{
    // The component model comes before object linking, and the window classes and common controls
    // after both; knsExitOS relies on this order.
    platform::showStartingCursor();
    if (!platform::initComponentModel())
        knsFatalError("knsInitOS", "CoInitialize error");
    if (!platform::initObjectLinking())
        knsFatalError("knsInitOS", "OleInitialize error");
    registerSplashWindowClassWin32();
    registerKWindowClassesWin32();
    registerDragObjectWindowClassWin32();
    registerMacStyleMenuWindowClassWin32();
    if (!initCommonControlsWin32())
        knsFatalError("knsInitOS", "InitCommonControls error");
    knsAllocateReserve();
}

void knsExitOS()
{
    // The reserve and the screen restorer go first, while the platform is still up; the rest
    // mirrors knsInitOS step by step from the last to the first.
    knsFreeReserve();
    knsCallScreenRestorer();
    exitCommonControlsWin32();
    unregisterMacStyleMenuWindowClassWin32();
    unregisterDragObjectWindowClassWin32();
    unregisterKWindowClassesWin32();
    unregisterSplashWindowClassWin32();
    platform::exitObjectLinking();
    platform::exitComponentModel();
}

void knsEnterKernel()
{
    knsInitOS();
    initErrorTable();
    if (!canRunOnThisPlatform())
        reportError(94, "void knsEnterKernel()");
    knsSetWindowManagerClassName("KWindowManager");
}

void knsExitKernel()
{
    // The error table goes before the platform, as it was set up after it.
    exitErrorTable();
    knsExitOS();
}

// The pointer is stored without a copy, so the text must outlive its use; a string literal does.
void knsSetWindowManagerClassName(const char* name) { windowManagerClassName = name; }

const char* knsGetWindowManagerClassName() { return windowManagerClassName; }

std::string knsMakeCommandLine(int argc, const char* const* argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        // An empty argument would not survive the parse of the line.
        if (!argv[i] || !*argv[i])
            continue;
        const std::string argument = platform::utf8ToCp1252(argv[i]);
        // The line has no escape for a double quote: an argument that would
        // not come back whole from it is left out, and said so.
        const bool spaced = argument.find(' ') != std::string::npos;
        // Quotes are added around spaced arguments, so an inner quote would end them early, and a
        // leading quote would read as an opening one. Thus a"b passes unchanged, while "ab and a
        // "b are left out.
        if (argument.find('"') != std::string::npos && (spaced || argument[0] == '"')) {
            std::fprintf(stderr, "argument left out, it holds a double quote: %s\n", argv[i]);
            continue;
        }
        // Testing the line, not the index, avoids stray spaces after skipped arguments: x, an
        // empty one and y z give x "y z".
        if (!commandLine.empty())
            commandLine += ' ';
        if (spaced)
            commandLine += '"' + argument + '"';
        else
            commandLine += argument;
    }
    return commandLine;
}

void knsAllocateReserve()
{
    // A second call keeps the block already held instead of leaking it.
    if (!emergencyReserve)
        emergencyReserve = knsAllocateMemory(kReserveSize, false);
}

void knsFreeReserve()
{
    if (emergencyReserve) {
        knsFreeMemory(emergencyReserve);
        emergencyReserve = nullptr;
    }
}

bool knsHasReserve() { return emergencyReserve != nullptr; }

void* knsAllocateMemory(uint32_t size, bool zeroFill)
{
    // malloc(0) may give null, which would read as a failure.
    const size_t bytes = size ? size : 1;
    return zeroFill ? std::calloc(1, bytes) : std::malloc(bytes);
}

void knsFreeMemory(void* block) { std::free(block); }

void knsCopyMemory(const void* source, void* destination, uint32_t count)
{
    if (count == 0 || !source || !destination)
        return;
    std::memmove(destination, source, count);
}

unsigned long long knsGetFreeMemory() { return platform::availableMemory(); }

int knsTracePrint(const char* format, ...)
{
    // 512 characters and the terminator. Longer text is cut, yet the result is the full length:
    // 600 characters print 512 and return 600.
    char text[513];
    va_list values;
    va_start(values, format);
    const int result = std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    platform::writeDebugText(text);
    return result;
}
