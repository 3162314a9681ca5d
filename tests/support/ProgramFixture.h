#pragma once

// A test that starts as the programs start: the kernel entry, the framework
// layers bound, an application initialised with its main window open and
// shown and active, every manager in place. Dialogs, alerts and menus then
// open over a real main window, as they do for the user.
//
// Only for test folders that link the controls layer.

#include "controls/KControl.h"
#include "controls/KControlClassBinding.h"
#include "controls/KNativeControlWin32.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKernel.h"
#include "kernel/KTimer.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/EventPump.h"
#include "ui/KDialogClassBinding.h"
#include "ui/KElementClassBinding.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindow.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowManager.h"

#include <functional>
#include <string>
#include <vector>

namespace programtest {

// The application of a program: its start and its end are the run's own,
// without the loop in between, which the test drives.
class ProgramApplication : public KApplication {
public:
    ProgramApplication() { setName("Kelvaro Test"); }
    void start()
    {
        init("KWindow");
        setState(Starting);
        // As the programs' start-up does: the hidden main window is shown.
        if (KWindow* W = mainWindow())
            W->show(true);
        setState(Running);
    }
    void end()
    {
        if (getState() < Quitting)
            shutdown();
    }
    KWindow* mainWindow() { return hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr; }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 0; }
    KEventReturn doKey(KKeyEvent&) override
    {
        ++keysReachingTheApplication;
        return 0;
    }
    int keysReachingTheApplication = 0;
};

// Runs an action from the loop's timer pass once the delay has passed.
class DelayedAction : public KThing {
public:
    void handleTimer(KTimer&) override
    {
        if (action)
            action();
    }
    std::function<void()> action;
};

class ProgramFixture {
public:
    ProgramFixture()
    {
        KClass::unregisterAll();
        // The kernel acts on the error table from now on; the mode before it
        // comes back at the end, so later tests of the same program meet
        // the errors as they would alone.
        errorModeBefore = getErrorMode();
        knsEnterKernel();
        bindGraphicsClasses();
        bindElementClasses();
        bindMenuClasses();
        bindWindowClasses();
        bindDialogClasses();
        bindControlClasses();
        installNativeControlsWin32();
        installElementRouting();
        application = new ProgramApplication();
        KApplicationPtr hold(*application);
        application->start();
        pumpUntilQuiet();
    }
    ~ProgramFixture()
    {
        for (KTimerPtr& T : timers)
            T->stop();
        timers.clear();
        targets.clear();
        pumpUntilQuiet();
        application->end();
        KApplication::releaseApplication();
        setInputRouting(nullptr);
        setWindowServicesWin32(nullptr);
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) { }
        knsExitKernel();
        setErrorMode(errorModeBefore);
        KClass::unregisterAll();
    }

    ProgramApplication& app() { return *application; }
    KWindow& mainWindow() { return *application->mainWindow(); }
    static KWindowManager& manager() { return KWindowManager::getWindowManager(); }
    static void pump() { pumpUntilQuiet(); }

    // The action runs from the timer pass of a later loop step (a modal
    // run's loop included).
    void after(int32_t milliseconds, std::function<void()> action)
    {
        auto* target = new DelayedAction();
        targets.emplace_back(*target);
        target->action = std::move(action);
        KTimerPtr timer(new KTimer());
        timer->setTarget(*target);
        timer->setPeriod(milliseconds);
        timer->setRepeat(0);
        timer->start();
        timers.push_back(timer);
    }

    // A left click in the middle of the control, through the native input.
    static void click(KControl& C)
    {
        using platform::synthetic::MouseAction;
        using platform::synthetic::MouseButton;
        platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2;
        const int32_t y = C.getHeight() / 2;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x, y, 0);
    }

    // A key typed on the keyboard: it goes where the desktop sends keys.
    static void typeKey(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        platform::synthetic::sendKeyToFocus(true, virtualKey, {}, modifiers);
        platform::synthetic::sendKeyToFocus(false, virtualKey, {}, modifiers);
    }

private:
    ProgramApplication* application = nullptr;
    int32_t errorModeBefore = 0;
    std::vector<KTimerPtr> timers;
    std::vector<KThingPtr> targets;
};

}
