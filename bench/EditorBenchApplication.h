#pragma once

#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "core/KClass.h"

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

    // As the program's entry runs the editor: its classes bound, its main
    // window's class registered, Work at start-up, all released after.
    static void runOverMainWindow(const std::function<void(EditorBenchApplication&)>& Work)
    {
        bindProgramClasses();
        auto* application = new EditorBenchApplication();
        if (!KClass::isRegistered("TumbalWindow"))
            TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
        application->onStartUp = [application, &Work] { Work(*application); };
        application->run("TumbalWindow");
        TumbalWindow::releaseTumbalWindow();
        KApplication::releaseApplication();
    }
};
