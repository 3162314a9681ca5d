/*
 * Brings up the framework's windows, menus, dialogs and controls for a test and records what
 * arrives at the application. SetUp binds the classes, makes the application and then the
 * managers, and TearDown undoes this after the test has run. Windows opened through openWindow are
 * kept alive in held until the test or TearDown empties it. RecordingApplication and
 * FormatListener both pick out format events with isFormatEvent, but the first logs into its own
 * list and the second into one the test supplies.
 */
#pragma once

#include <gtest/gtest.h>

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
#include "kernel/KKeyboardManager.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/Menus.h"
#include "support/EventPump.h"
#include "ui/KCustomMenu.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KDialog.h"
#include "ui/KDialogClassBinding.h"
#include "ui/KDialogHandler.h"
#include "ui/KElementClassBinding.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuManager.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowManager.h"
#include "ui/WindowFixture.h"
#include "widgets/KColorButtonControl.h"
#include "widgets/KColorMenu.h"
#include "widgets/KColorMenuItem.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KWidgetClassBinding.h"

#include <functional>
#include <string>
#include <vector>

namespace formattest {

using Log = std::vector<std::string>;

// What reached the application: format events as "app:<code>", control
// actions as "app:action:<kind>".
class RecordingApplication : public KApplication {
public:
    bool handleEvent(KEvent& E) override
    {
        // Other events are answered with false, without a log entry and without a call to
        // KApplication. The check is also what makes the two casts below valid.
        if (!KFormatEvent::isFormatEvent(E))
            return false;
        log.push_back("app:" + std::to_string(static_cast<KFormatEvent&>(E).getFormatCode()));
        // Keeps a counted pointer, so a test can still read the event once the dispatch is over.
        events.emplace_back(static_cast<KFormatEvent&>(E));
        return answer;
    }
    KEventReturn doControlAction(KControlActionEvent& E) override
    {
        log.push_back("app:action:" + std::to_string(E.getType()));
        return 0;
    }
    KEventReturn doMenuItem(KMenuEvent&) override
    {
        log.push_back("app:menu");
        return 1;
    }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 2; }
    Log log;
    std::vector<KFormatEventPtr> events;
    bool answer = true;
};

// Any window or object that notes the format events offered to it.
template <class Base> class FormatListener : public Base {
public:
    FormatListener(Log* L, const char* Name)
        : log(L)
        , name(Name)
    {
    }
    bool handleEvent(KEvent& E) override
    {
        // Events of other kinds go on to Base, so a listening window still reacts to them as
        // usual. A format event ends here and does not reach Base.
        if (!KFormatEvent::isFormatEvent(E))
            return Base::handleEvent(E);
        log->push_back(name);
        return answer;
    }
    // Not owned: the log must live as long as the listener can still be offered events.
    Log* log;
    std::string name;
    // False by default, so a listener notes the event and lets it travel on unless the test says
    // otherwise.
    bool answer = false;
};

// The framework's window, menu, dialog and control layers with their
// managers, a recording application, and the widget classes registered
// as the programs register them.
class FormatWidgetsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts with no registered classes, whatever test ran before in the same process.
        KClass::unregisterAll();
        bindGraphicsClasses();
        bindWindowClasses();
        bindElementClasses();
        bindMenuClasses();
        bindDialogClasses();
        bindControlClasses();
        app = new RecordingApplication();
        registerKWindowClassesWin32();
        installNativeControlsWin32();
        KWindowManager::createWindowManager();
        installElementRouting();
        KCursorManager::createCursorManager();
        KMenuManager::createMenuManager();
        KDialogHandler::createDialogHandler();
        KTimerManager::createTimerManager();
        createKeyboardManager();
        bindWidgetClasses();
        KToolsLibrary::registerClasses();
    }
    void TearDown() override
    {
        // The answerer may refer to local variables of the test body that has just ended, so it
        // goes before anything else can open a menu.
        platform::setPopupMenuAnswerer({});
        held.clear();
        wintest::closeListedWindows();
        // The managers go in the reverse of the order in which SetUp made them: keyboard, timer,
        // dialog, menu, cursor. The classes are unregistered last, when the windows and managers
        // are gone.
        releaseKeyboardManager();
        KTimerManager::destroyTimerManager();
        KDialogHandler::destroyDialogHandler();
        KMenuManager::destroyMenuManager();
        KCursorManager::destroyCursorManager();
        wintest::endWindowServices();
        KClass::unregisterAll();
    }

    // An open window of client size 300 x 200.
    KWindow& openWindow(KWindow* W = nullptr)
    {
        if (!W)
            W = new KWindow();
        // The counted pointer is taken before the window gets its frame and is opened, so a window
        // made here has an owner from the start; the copy in held keeps it alive after the return.
        KWindowPtr hold(*W);
        held.push_back(hold);
        W->setFrame(KGraphicRectangle(50, 50, 300, 200));
        W->open(OpenAndShow);
        return *W;
    }

    // The cast is unchecked and relies on the window's controls layer being a KControlsLayer.
    static KControlsLayer& layerOf(KWindow& W) { return static_cast<KControlsLayer&>(W.getControlsLayer()); }
    static void pump() { pumpUntilQuiet(); }

    // Answers the next pop-ups with the item the chooser picks from the
    // shown menu (0: dismissed).
    static void answerPopups(std::function<uint32_t(platform::MenuHandle)> pick)
    {
        platform::setPopupMenuAnswerer(std::move(pick));
    }

    RecordingApplication* app = nullptr;
    std::vector<KWindowPtr> held;
};

}
