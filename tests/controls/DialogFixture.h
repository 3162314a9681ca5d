#pragma once

#include "ControlsFixture.h"

#include "controls/KPushButtonControl.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "support/Watchdog.h"
#include "ui/KDialog.h"
#include "ui/KDialogClassBinding.h"
#include "ui/KMenuManager.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace dialogtest {

// Runs an action from the loop's timer pass once the delay has passed.
class TimerAction : public KThing {
public:
    void handleTimer(KTimer&) override
    {
        if (action)
            action();
    }
    std::function<void()> action;
};

using watchdogtest::Watchdog;

// An object told of the button presses of a dialog not run modally.
class ButtonListener : public KThing {
public:
    bool handleEvent(KEvent& E) override
    {
        types.push_back(E.getType());
        return true;
    }
    std::vector<int32_t> types;
};

// The controls fixture with the dialog classes bound, a timer manager and
// a keyboard manager, so that dialogs run modally and take keys.
class DialogFixture : public controlstest::ControlsFixture {
public:
    DialogFixture()
    {
        bindDialogClasses();
        KTimerManager::createTimerManager();
        createKeyboardManager();
    }
    ~DialogFixture()
    {
        for (KTimerPtr& T : timers)
            T->stop();
        timers.clear();
        targets.clear();
        releaseKeyboardManager();
        KTimerManager::destroyTimerManager();
    }

    static KWindowManager& manager() { return KWindowManager::getWindowManager(); }

    // The action runs from the timer pass of a later loop step.
    void after(int32_t milliseconds, std::function<void()> action)
    {
        auto* target = new TimerAction();
        targets.emplace_back(*target);
        target->action = std::move(action);
        KTimerPtr timer(new KTimer());
        timer->setTarget(*target);
        timer->setPeriod(milliseconds);
        timer->start();
        timers.push_back(timer);
    }

    // A key pressed and released on the window, as the desktop gives it.
    static void pressKey(KWindow& W, uint32_t virtualKey)
    {
        platform::synthetic::sendKey(W.getNativeWindow(), true, virtualKey);
        platform::synthetic::sendKey(W.getNativeWindow(), false, virtualKey);
    }

    static KPushButtonControl& buttonOf(KInteractiveElement& E)
    {
        return dynamic_cast<KPushButtonControl&>(E);
    }

    std::vector<KTimerPtr> timers;
    std::vector<KThingPtr> targets;
};

}
