/*
 * Checks that the notification-area icon passes its mouse messages to a hook while it is
 * installed, and that its tip shows the application's name. Each case creates the main window
 * where needed, adds the icon, posts or simulates mouse input, and pumps the queue so that the
 * window procedure receives it. The hook stores each message in one static list, which the tests
 * compare and clear.
 */
#include "TestApplication.h"
#include "TestMainWindow.h"

#include "kernel/win32/KMailslotWin32.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "platform/Messages.h"
#include "platform/Tray.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<uintptr_t, intptr_t>>& calls()
{
    // The hook is a plain function with no context argument, so its record has to live in static
    // storage and be cleared for each test.
    static std::vector<std::pair<uintptr_t, intptr_t>> seen;
    return seen;
}

void recordingHook(uintptr_t wParam, intptr_t lParam) { calls().emplace_back(wParam, lParam); }

// The notification-area icon of an application with its main window.
class TrayIconTest : public ::testing::Test, public ApplicationFixture {
protected:
    void SetUp() override { calls().clear(); }
    void TearDown() override
    {
        // The icon belongs to the main window, so it is removed while that window still exists.
        // The fixture's destructor releases the application only after TearDown.
        removeTrayIconWin32();
        platform::synthetic::resetTrayAvailable();
        app().closeMainWindow();
    }
    platform::WindowHandle mainWindow()
    {
        return reinterpret_cast<platform::WindowHandle>(app().getMainNativeWindow());
    }
    static void pump()
    {
        platform::NativeMessage m;
        // Unlike the fixture's drain, this dispatches the messages, so they reach the window and
        // through it the hook.
        while (platform::peekMessage(m, nullptr, true))
            platform::dispatchMessage(m);
    }
};

}

TEST_F(TrayIconTest, TheHookHearsTheIconOnlyWhereThereIsANotificationArea)
{
    struct Case {
        const char* name;
        bool area;
        bool mainWindow;
        bool icon;
    };
    const Case cases[] = {
        { "no notification area", false, true, false },
        { "no main window", true, false, false },
        { "both", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        platform::synthetic::setTrayAvailable(c.area);
        if (c.mainWindow)
            app().createMainWindow(testMainWindowClass());
        // Called in all three cases; without an area or a window it must add no icon and leave the
        // hook uninstalled.
        addTrayIconWin32(&recordingHook);
        const platform::WindowHandle window = c.mainWindow ? mainWindow() : nullptr;
        EXPECT_EQ(platform::hasTrayIcon(window, 1), c.icon);
        if (window) {
            // The callback message itself reaches the hook only once it is installed.
            platform::postMessage(window, kTrayIconMessageWin32, 1, platform::WM_MOUSEMOVE);
            pump();
        }
        if (c.icon) {
            ASSERT_TRUE(platform::synthetic::clickTrayIcon(window, 1, platform::synthetic::TrayClick::Right));
            pump();
            // The posted move comes first, then the button down and up that one simulated right
            // click produces, each with the icon's number 1 as wParam.
            EXPECT_EQ(calls(),
                (std::vector<std::pair<uintptr_t, intptr_t>> { { 1, platform::WM_MOUSEMOVE },
                    { 1, platform::WM_RBUTTONDOWN }, { 1, platform::WM_RBUTTONUP } }));
        } else {
            EXPECT_TRUE(calls().empty());
        }
        removeTrayIconWin32();
        EXPECT_FALSE(platform::hasTrayIcon(window, 1));
        if (window) {
            // Drops what was recorded while the icon was there, so anything found afterwards came
            // after the removal.
            calls().clear();
            platform::postMessage(window, kTrayIconMessageWin32, 1, platform::WM_LBUTTONUP);
            pump();
            EXPECT_TRUE(calls().empty());
        }
        app().closeMainWindow();
    }
}

TEST_F(TrayIconTest, TheTipIsTheApplicationsNameCutToItsRecord)
{
    struct Case {
        std::string name;
        std::string tip;
    };
    // The Win32 tip field holds 128 characters including the terminating null, so a name of 200 is
    // cut to 127.
    const Case cases[] = {
        { "Tray Icon Test", "Tray Icon Test" },
        { std::string(200, 'n'), std::string(127, 'n') },
    };
    platform::synthetic::setTrayAvailable(true);
    app().createMainWindow(testMainWindowClass());
    for (const Case& c : cases) {
        // The name is set before the icon is added, and each round adds a new icon, so the test
        // does not depend on an existing tip following a change of name.
        app().setName(KString(c.name.c_str()));
        addTrayIconWin32(&recordingHook);
        EXPECT_EQ(platform::trayIconTip(mainWindow(), 1), c.tip);
        removeTrayIconWin32();
    }
}
