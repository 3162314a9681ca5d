#pragma once

// The editor's main window with the menu bar the start-up builds, the
// application clipboard, and an application that records which menu events
// reach it. Menus are opened and picked through the platform's native
// menus, as a user does; their state is read back from the native entries.

#include "MainWindowFixture.h"

#include "app/editor/AnimMenu.h"
#include "app/editor/EditMenu.h"
#include "app/editor/FileMenu.h"
#include "app/editor/ItemsMenu.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalClipboard.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "platform/Clipboard.h"
#include "platform/Menus.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"
#include "widgets/KToolsLibrary.h"

#include <map>
#include <string>
#include <vector>

namespace menutest {

using namespace mainwindowtest;

class RecordingApplication : public EditorTestApplication {
public:
    std::vector<std::string> reached;
    KEventReturn doMenuItem(KMenuEvent& E) override
    {
        reached.push_back("item");
        return TumbalApplication::doMenuItem(E);
    }
    KEventReturn doMenuInit(KMenuEvent& E) override
    {
        // The whole bar's update around a box or dialog is no menu opening.
        if (!KMenuBar::isUpdatingMenus())
            reached.push_back("init");
        return TumbalApplication::doMenuInit(E);
    }
    KEventReturn doMenuCommand(KMenuEvent& E) override
    {
        reached.push_back("command");
        return TumbalApplication::doMenuCommand(E);
    }
    KEventReturn doAbout(KMenuEvent& E) override
    {
        reached.push_back("about");
        return TumbalApplication::doAbout(E);
    }
    // The key codes that no window used up.
    std::vector<int32_t> keys;
    KEventReturn doKey(KKeyEvent& E) override
    {
        keys.push_back(E.getKeyCode());
        return TumbalApplication::doKey(E);
    }
};

// An item as the user sees it: its text up to the shortcut, and whether it
// can be picked.
struct Shown {
    std::string title;
    bool enabled = false;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << "\"" << s.title << "\"" << (s.enabled ? " on" : " off");
}

class MenuFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Text an earlier test left on the desktop's clipboard would come
        // in at the start and turn Paste on.
        if (platform::openClipboard(nullptr)) {
            platform::emptyClipboard();
            platform::closeClipboard();
        }
        KClass::unregisterAll();
        errorModeBefore = getErrorMode();
        knsEnterKernel();
        bindProgramForTest();
        recording = new RecordingApplication();
        application = recording;
        KApplicationPtr hold(*application);
        if (!KClass::isRegistered("TumbalWindow"))
            TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
        TumbalApplication::registerApplicationClasses();
        TumbalActions::createTumbalActions();
        application->start();
        ASSERT_TRUE(TumbalWindow::existsTumbalWindow());
        window().show(true);
        TapePtr empty(new Tape());
        window().setTape(*empty);
        window().setUpPage();
        TumbalClipboard::createTumbalClipboard();
        // The start-up makes the tools library before it builds the bar.
        KToolsLibrary::createToolsLibrary();
        app().buildMenuBar();
        pump();
    }
    void TearDown() override
    {
        pump();
        if (KCursorManager::hasCursorManager() && KCursorManager::getCursorManager().hasCaptureWindow())
            KCursorManager::getCursorManager().releaseCaptureWindow();
        TumbalClipboard::destroyTumbalClipboard();
        if (KMenuManager::hasMenuManager())
            KMenuManager::getMenuManager().removeMenuBar();
        app().formatMenu.releaseObject();
        KToolsLibrary::destroyToolsLibrary();
        MainWindowFixture::TearDown();
    }

    static KMenuBar& bar() { return KMenuManager::getMenuManager().getMenuBar(); }
    // The frontmost open window of that class, or null.
    template <class D> static D* front()
    {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = windows.getSize() - 1; i >= 0; --i)
            if (auto* found = dynamic_cast<D*>(&windows.getAt(i)); found && found->isOpen())
                return found;
        return nullptr;
    }
    template <class M> static M& menu()
    {
        const KBag& menus = bar().getMenus();
        for (int32_t i = 0; i < menus.getSize(); ++i)
            if (auto* found = dynamic_cast<M*>(&menus.getAt(i)))
                return *found;
        ADD_FAILURE() << "no such menu in the bar";
        return static_cast<M&>(menus.getAt(0));
    }
    static FileMenu& file() { return menu<FileMenu>(); }
    static EditMenu& edit() { return menu<EditMenu>(); }
    static AnimMenu& anim() { return menu<AnimMenu>(); }
    static ItemsMenu& toolbox() { return edit().getToolboxMenu(); }

    // What opening the menu shows, by item ID.
    static std::map<int32_t, Shown> open(KMenu& M)
    {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        std::map<int32_t, Shown> out;
        for (int32_t p = 1; p <= M.getNumberOfItems(); ++p) {
            KMenuItem& item = M.getItemAt(p);
            int32_t native = -1;
            if (item.getType() != kTextMenuItem || !item.isShownNatively(&native))
                continue;
            const platform::MenuEntry entry = platform::getMenuEntry(M.getNativeMenu(), native);
            out[item.getID()] = Shown { entry.text.substr(0, entry.text.find('\t')), entry.enabled };
        }
        return out;
    }
    // The item with that ID picked in the open menu.
    static void pick(KMenu& M, int32_t ID)
    {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        int32_t native = -1;
        ASSERT_TRUE(M.getItemWithID(ID).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(M.getNativeMenu(), native));
        pump();
    }

    // The enabled IDs of what the menu shows; the framework's own items
    // (the exit item) have none.
    static std::vector<int32_t> enabledIDs(const std::map<int32_t, Shown>& Items)
    {
        std::vector<int32_t> out;
        for (const auto& [id, shown] : Items)
            if (shown.enabled && id >= 0)
                out.push_back(id);
        return out;
    }

    // A project the command library made in a folder of its own, shown in
    // the window; its document is Story.TPD.
    void makeProject(const std::string& Folder)
    {
        ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(
            KString(Folder.c_str()), KString("Story"), KGraphicSize(640, 480)));
        window().showProject();
    }
    static void addStroke()
    {
        StrokePtr stroke(new Stroke());
        tape().insertTapeObject(*stroke);
    }

    RecordingApplication* recording = nullptr;
};

}
