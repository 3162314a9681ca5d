#pragma once

#include "controls/KControl.h"
#include "controls/KControlActionEvent.h"
#include "controls/KControlClassBinding.h"
#include "controls/KControlsLayer.h"
#include "controls/KNativeControlWin32.h"
#include "core/KClass.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/EventPump.h"
#include "ui/KElementClassBinding.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindow.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowManager.h"
#include "ui/WindowFixture.h"

#include <string>
#include <vector>

namespace controlstest {

// Every control action that reached a hook, as "<who>:<kind>".
using ActionLog = std::vector<std::string>;

class ActionApplication : public KApplication {
public:
    KEventReturn doControlAction(KControlActionEvent& E) override
    {
        log.push_back("application:" + std::to_string(E.getType()));
        return 0;
    }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 2; }
    ActionLog log;
};

class ActionWindow : public KWindow {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        if (log)
            log->push_back("window:" + std::to_string(E.getType()));
        return answer;
    }
    ActionLog* log = nullptr;
    bool answer = false;
};

// A control of any kind whose action hook records and answers as told.
template <class Base> class Recording : public Base {
public:
    explicit Recording(ActionLog* Log = nullptr, const char* Name = "control")
        : log(Log)
        , name(Name)
    {
    }
    bool doControlAction(KControlActionEvent& E) override
    {
        Base::doControlAction(E);
        if (log)
            log->push_back(name + ":" + std::to_string(E.getType()));
        return answer;
    }
    ActionLog* log;
    std::string name;
    bool answer = false;
};

// A control kind that makes no native window of its own.
class WindowlessControl : public KControl {
public:
    void createNativeControl() override { }
};

// Registered classes, an application, the native window classes, the
// controls installed and a window manager for each test; windows still
// open are closed and no message or event outlives the test.
class ControlsFixture {
public:
    ControlsFixture()
    {
        KClass::unregisterAll();
        bindGraphicsClasses();
        bindWindowClasses();
        bindElementClasses();
        bindControlClasses();
        application = new ActionApplication();
        registerKWindowClassesWin32();
        installNativeControlsWin32();
        KWindowManager::createWindowManager();
        installElementRouting();
        KCursorManager::createCursorManager();
    }
    ~ControlsFixture()
    {
        wintest::closeListedWindows();
        KCursorManager::destroyCursorManager();
        wintest::endWindowServices();
        KClass::unregisterAll();
    }

    ActionApplication& app() { return *application; }

    // An open window of client size 300 x 200 that records control actions.
    ActionWindow& openWindow(OpenMode mode = OpenAndShow)
    {
        auto* W = new ActionWindow();
        KWindowPtr hold(*W);
        held.push_back(hold);
        W->setFrame(KGraphicRectangle(50, 50, 300, 200));
        W->open(mode);
        return *W;
    }

    static KControlsLayer& layerOf(KWindow& W) { return static_cast<KControlsLayer&>(W.getControlsLayer()); }

    static void pump() { pumpUntilQuiet(); }

    // A press and release in the middle of the control's native window,
    // left for the caller's loop to deliver.
    static void sendClick(KControl& C)
    {
        using platform::synthetic::MouseAction;
        using platform::synthetic::MouseButton;
        platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2;
        const int32_t y = C.getHeight() / 2;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x, y, 0);
    }
    static void click(KControl& C)
    {
        sendClick(C);
        pump();
    }

    // The window's rectangle in its parent's client coordinates.
    static platform::NativeRect placeInParent(platform::WindowHandle window)
    {
        platform::NativeRect outer = platform::getWindowRect(window);
        platform::NativePoint origin;
        platform::clientToScreen(platform::getParent(window), origin);
        return { outer.left - origin.x, outer.top - origin.y, outer.right - origin.x,
            outer.bottom - origin.y };
    }

    std::vector<KWindowPtr> held;

private:
    ActionApplication* application;
};

}
