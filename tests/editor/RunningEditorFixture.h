#pragma once

// The editor started as it starts, on a project of its own given on the
// command line, and a user's input sent through the platform: clicks on
// controls, drags and keys on the page, the Edit menu opened and picked.

#include "StartUpFixture.h"

#include "app/editor/EditMenu.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

#include <string>

namespace runningeditor {

using namespace startuptest;
namespace syn = platform::synthetic;

class RunningEditorFixture : public StartUpFixture {
protected:
    // The editor on a project of two pauses, the tape at its end.
    void startOnProject()
    {
        project = root / "Story" / "Story.TPD";
        writeProject(project);
        start("\"" + project.string() + "\"");
        pumpUntilQuiet();
        ASSERT_TRUE(app().hasProject());
    }

    static Tape& tape() { return window().getTape(); }
    static uint32_t pagePixel(int16_t X, int16_t Y)
    {
        uint16_t r = 0, g = 0, b = 0;
        window().getSpriteSystem().getSpriteSystem().getBackground().getGraphicDevice().getPixel(X, Y).getRGB(
            r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    }
    // A drag from (X1, Y) to (X2, Y) on the page, through the window's input.
    static void drag(int32_t X1, int32_t X2, int32_t Y)
    {
        const platform::WindowHandle h = window().getNativeWindow();
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, X1, Y, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(
            h, syn::MouseAction::Move, syn::MouseButton::None, (X1 + X2) / 2, Y, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, X2, Y, 0);
        pumpUntilQuiet();
    }
    static void click(KControl& C)
    {
        const platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2, y = C.getHeight() / 2;
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, x, y, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, x, y, 0);
        pumpUntilQuiet();
    }
    // A key pressed and released on the main window, Ctrl held with it
    // when asked.
    static void press(uint32_t VirtualKey, bool Control = false)
    {
        const platform::WindowHandle w = window().getNativeWindow();
        const uint32_t held = Control ? syn::ModControl : 0;
        if (Control)
            syn::sendKey(w, true, platform::VK_CONTROL, {}, held);
        syn::sendKey(w, true, VirtualKey, {}, held);
        runMessageSteps();
        syn::sendKey(w, false, VirtualKey, {}, held);
        if (Control)
            syn::sendKey(w, false, platform::VK_CONTROL, {}, 0);
        runMessageSteps();
    }
    static void runMessageSteps()
    {
        for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) { }
        pumpUntilQuiet();
    }

    template <class M> static M& barMenu()
    {
        const KBag& menus = KMenuManager::getMenuManager().getMenuBar().getMenus();
        for (int32_t i = 0; i < menus.getSize(); ++i)
            if (auto* found = dynamic_cast<M*>(&menus.getAt(i)))
                return *found;
        ADD_FAILURE() << "no such menu in the bar";
        return static_cast<M&>(menus.getAt(0));
    }
    static EditMenu& editMenu() { return barMenu<EditMenu>(); }
    // The frontmost open window of that class, or null.
    template <class D> static D* front()
    {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = windows.getSize() - 1; i >= 0; --i)
            if (auto* found = dynamic_cast<D*>(&windows.getAt(i)); found && found->isOpen())
                return found;
        return nullptr;
    }
    // The item's text as the opened menu shows it, up to its shortcut.
    static std::string shownTitle(KMenu& M, int32_t ID)
    {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        int32_t native = -1;
        if (!M.getItemWithID(ID).isShownNatively(&native))
            return "(not shown)";
        const std::string text = platform::getMenuEntry(M.getNativeMenu(), native).text;
        return text.substr(0, text.find('\t'));
    }
    static void pick(KMenu& M, int32_t ID)
    {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        int32_t native = -1;
        ASSERT_TRUE(M.getItemWithID(ID).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(M.getNativeMenu(), native));
        pumpUntilQuiet();
    }

    fs::path project;
};

}
