/*
 * Provides the menu tests with receivers that write what they are asked into one log, and with a
 * window, a bar and a File menu to route events through. The item and bar receivers answer false,
 * so an event passes on from them, while the application answers 1. SetUp registers the classes
 * before it creates the managers and the window, and TearDown starts with the managers and ends
 * with the class registry. A test that wants bar events has to install the bar itself.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/KClass.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "kernel/win32/KMenusWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Menus.h"
#include "support/EventPump.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "ui/KWindowClassBinding.h"
#include "ui/KWindowManager.h"
#include "ui/WindowFixture.h"

#include <string>
#include <vector>

namespace menutest {

// What the menu receivers of a test saw, in order.
inline std::vector<std::string>& menuLog()
{
    // A static local of an inline function is one object for all sources that include the header,
    // so receivers and tests share the same log.
    static std::vector<std::string> log;
    return log;
}

// A null text becomes an empty string, since a std::string must not be built from null.
inline std::string titleOf(const KString& S) { return S.getText() ? S.getText() : ""; }

class LoggingApplication : public KApplication {
public:
    KEventReturn doMenuItem(KMenuEvent&) override { return note("app:item"); }
    KEventReturn doMenuEvent2(KMenuEvent&) override { return note("app:draw"); }
    static KEventReturn note(const char* what)
    {
        menuLog().emplace_back(what);
        return 1;
    }
};

class LoggingBar : public KMenuBar {
public:
    bool doMenuItem(KMenuEvent&) override { return note("bar:item"); }
    bool doDrawItem(KMenuEvent&) override { return note("bar:draw"); }
    static bool note(const char* what)
    {
        menuLog().emplace_back(what);
        return false;
    }
};

class LoggingItem : public KMenuItem {
public:
    explicit LoggingItem(const char* title) { setTitle(KString(title)); }
    bool doMenuItem(KMenuEvent&) override
    {
        menuLog().push_back("item:" + titleOf(getTitle()));
        return false;
    }
};

inline void pump() { pumpUntilQuiet(); }

// An application, a window manager, the menu manager, one open window that
// shows a menu bar and a bar (not installed) with a "File" menu holding
// "Open".
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KClass::unregisterAll();
        bindGraphicsClasses();
        bindWindowClasses();
        bindMenuClasses();
        registerFrameworkClasses();
        new LoggingApplication();
        registerKWindowClassesWin32();
        registerMacStyleMenuWindowClassWin32();
        KWindowManager::createWindowManager();
        KMenuManager::createMenuManager();
        menuLog().clear();

        window = new KWindow();
        window->showMenuBar(true);
        window->setFrame(KGraphicRectangle(40, 50, 300, 200));
        window->open(OpenAndShow);

        bar = new LoggingBar();
        file = new KMenu();
        bar->append(*file, KString("File"));
        open = new LoggingItem("Open");
        file->appendItem(*open);
    }
    void TearDown() override
    {
        // An answerer set by a test may capture its locals, so it must not stay behind for the
        // next test.
        platform::setPopupMenuAnswerer({});
        // The manager goes while bar, menus and window still exist, as a test may have installed
        // the bar in that window.
        KMenuManager::destroyMenuManager();
        destroyMacStyleMenuBarWin32();
        setAcceleratorTranslatorWin32(nullptr);
        discardAcceleratorTableWin32();
        open.releaseObject();
        file.releaseObject();
        bar.releaseObject();
        wintest::closeListedWindows();
        window.releaseObject();
        // Delivers what closing the windows left in the queue before the window services end.
        pump();
        wintest::endWindowServices();
        KClass::unregisterAll();
    }
    KMenuManager& manager() { return KMenuManager::getMenuManager(); }

    KWindowPtr window;
    KPtrOf<LoggingBar, KMenuBarPtr> bar;
    KMenuPtr file;
    KMenuItemPtr open;
};

}
