#pragma once

#include "core/KClass.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "support/EventPump.h"
#include "ui/KWindow.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

#include <string>
#include <vector>

namespace wintest {

// Every window the manager lists is closed, and what that posts delivered.
inline void closeListedWindows()
{
    KBag open(KWindowManager::getWindowManager().getWindowList());
    for (int32_t i = 0; i < open.getSize(); ++i)
        static_cast<KWindow&>(open.getAt(i)).close();
    open.removeAll();
    pumpUntilQuiet();
}

// The window manager, the routing and the window services go, no native
// message outlives the test, and the application is released.
inline void endWindowServices()
{
    KWindowManager::destroyWindowManager();
    setInputRouting(nullptr);
    setWindowServicesWin32(nullptr);
    platform::NativeMessage m;
    while (platform::peekMessage(m, nullptr, true)) { }
    KApplication::releaseApplication();
}

// An application whose window hooks record what reached them.
class WindowTestApplication : public KApplication {
public:
    KEventReturn doQuitRequest(KApplicationEvent&) override { return quitAnswer; }
    KEventReturn quitAnswer = 2;
};

// A window that records its hooks as "<name>:<hook>" in a shared log.
class RecordingWindow : public KWindow {
public:
    explicit RecordingWindow(std::vector<std::string>* Log = nullptr, const char* Name = "")
        : log(Log)
        , name(Name)
    {
    }
    bool doActivated(KWindowEvent&) override { return note("activated"); }
    bool doDeactivated(KWindowEvent&) override { return note("deactivated"); }
    bool doMoved(KWindowEvent&) override { return note("moved"); }
    bool doResized(KWindowEvent&) override { return note("resized"); }
    bool doUpdate(KWindowEvent&) override
    {
        note("update");
        return updateAnswer;
    }
    int32_t closeRequested(KWindowEvent&) override
    {
        note("close");
        return closeAnswer;
    }

    bool note(const char* hook)
    {
        if (log)
            log->push_back(name + ":" + hook);
        return false;
    }

    std::vector<std::string>* log;
    std::string name;
    bool updateAnswer = false;
    int32_t closeAnswer = 2;
};

// A registered class set, an application, the native window classes and a
// window manager for each test; every window still open is closed at the
// end and no message or event outlives the test.
class WindowFixture {
public:
    WindowFixture()
    {
        KClass::unregisterAll();
        bindGraphicsClasses();
        bindWindowClasses();
        application = new WindowTestApplication();
        registerKWindowClassesWin32();
        KWindowManager::createWindowManager();
    }
    ~WindowFixture()
    {
        closeListedWindows();
        endWindowServices();
    }

    WindowTestApplication& app() { return *application; }
    KWindowManager& manager() { return KWindowManager::getWindowManager(); }

    static void pump() { pumpUntilQuiet(); }

private:
    WindowTestApplication* application;
};

}
