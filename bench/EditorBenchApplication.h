#pragma once

#include "app/editor/TumbalApplication.h"
#include "app/setup/ProgramClasses.h"

#include <functional>

// The editor's application for a bench: the program's classes, the bench's
// work at start-up, and a quit that leaves the run's figures alone.
class EditorBenchApplication : public TumbalApplication {
public:
    EditorBenchApplication() { registerProgramClasses(); }
    void startUp() override
    {
        onStartUp();
        requestQuit();
    }
    void quit() override { }
    std::function<void()> onStartUp = [] {};
};
