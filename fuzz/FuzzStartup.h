#pragma once

#include "core/KFileSystem.h"
#include "kernel/KKernel.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "kernel/KTimerManager.h"
#include "platform/MessageBox.h"
#include "speechextras/KLibraryStartup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzstartup {

inline std::string& lastBox()
{
    static std::string box;
    return box;
}

// The box the fatal stop showed says what stopped.
[[noreturn]] inline void abortOnFatalStop()
{
    std::fprintf(stderr, "fatal stop inside a fuzz run: %s\n", lastBox().c_str());
    std::abort();
}

// Entered as the programs enter: the native start-up, then the kernel with
// its error table, so that every code acts on its severity as in the
// program. A fatal stop aborts the run and libFuzzer keeps its input. Boxes
// are answered with their default button, as with no screen, but quietly.
inline void enterAsTheProgram()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    setNativeStartupWin32(nullptr, nullptr, "", kShowNormal, kApplicationIconID);
    knsEnterKernel();
    knsSetFatalStopObserver(&abortOnFatalStop);
    platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest& Request) {
        lastBox() = Request.caption + ": " + Request.text;
        return Request.defaultButton;
    });
}

// The managers the application makes and the libraries its start-up makes,
// once the program's classes are registered: a story's speech and sound
// elements are media of the media manager, and the speech exceptions are
// looked for through the file system.
inline void makeProgramLibraries()
{
    if (!KTimerManager::hasTimerManager())
        KTimerManager::createTimerManager();
    if (!KFileSystem::hasFileSystem())
        KFileSystem::createFileSystem();
    makeLibraries();
    // Released as the program's quit releases them, before the statics
    // that hold them go.
    std::atexit([] {
        endLibraries();
        KFileSystem::destroyFileSystem();
        KTimerManager::destroyTimerManager();
    });
}

}
