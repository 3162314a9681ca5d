/*
 * Checks the window manager's list of open windows: its order, which windows a dialog blocks, and
 * which window is found at a point, in front or active. A test makes its windows with make(),
 * which names and holds them, and opens them; order() and blocked() then turn the manager's list
 * back into those names. The list runs from back to front, so its last entry is the front-most
 * window, shown or hidden. Activation arrives as an event, so tests that depend on it pump first.
 */
#include "WindowFixture.h"

#include "kernel/KCursorManager.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"
#include "ui/KPaletteWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace wintest;

namespace {

class WindowManagerTest : public ::testing::Test, public WindowFixture {
protected:
    // A window of that stacking group, named for the order checks.
    KWindow& make(const std::string& name, int32_t group, const KGraphicRectangle& frame = { 0, 0, 100, 80 })
    {
        // The palette test casts what it gets for group 3 to KPaletteWindow, so this choice of
        // class must stay in step with that cast.
        KWindowPtr W(group == KWindow::PaletteLayer ? new KPaletteWindow() : new KWindow());
        W->setWindowLayer(group);
        W->setFrame(frame);
        names[&W.getObject()] = name;
        // Holding the window keeps the returned reference valid after it is closed, and keeps its
        // address from being reused as a key in names during the test.
        held.push_back(W);
        return W.getObject();
    }
    std::vector<std::string> order()
    {
        std::vector<std::string> out;
        const KBag& list = manager().getWindowList();
        // A listed window that make() did not name comes out as an empty string, since operator[]
        // adds the missing entry.
        for (int32_t i = 0; i < list.getSize(); ++i)
            out.push_back(names[&list.getAt(i)]);
        return out;
    }
    // Names are joined from back to front, so "ab1" means a, b and the dialog 1 are blocked, in
    // that order.
    std::string blocked()
    {
        std::string out;
        const KBag& list = manager().getWindowList();
        for (int32_t i = 0; i < list.getSize(); ++i)
            if (static_cast<KWindow&>(list.getAt(i)).isBlocked())
                out += names[&list.getAt(i)];
        return out;
    }
    std::map<const KThing*, std::string> names;
    std::vector<KWindowPtr> held;
};

}

TEST_F(WindowManagerTest, OpeningBringsAWindowToTheFrontOfItsGroupOnly)
{
    // In the third case the list is p, d when w arrives at the front. It steps behind d and stops,
    // giving p, w, d, although its group 2 is lower than the palette's 3.
    struct Case {
        std::vector<std::pair<const char*, int32_t>> opened;
        std::vector<std::string> expected;
    } cases[] = {
        { { { "a", 2 }, { "b", 2 } }, { "a", "b" } },
        // A palette opened while a dialog is in front lands right behind it.
        { { { "w", 2 }, { "d", 4 }, { "p", 3 } }, { "w", "p", "d" } },
        // A window moves back by one place per pass only.
        { { { "p", 3 }, { "d", 4 }, { "w", 2 } }, { "p", "w", "d" } },
        { { { "d", 4 }, { "a", 2 }, { "b", 2 } }, { "a", "b", "d" } },
    };
    for (const Case& c : cases) {
        for (const auto& [name, group] : c.opened)
            make(name, group).open(OpenHidden);
        EXPECT_EQ(order(), c.expected);
        // Closing takes a window off the manager's list, so the loop walks a copy; on the live
        // list the indices would shift and windows be skipped. The next case needs an empty list.
        KBag all(manager().getWindowList());
        for (int32_t i = 0; i < all.getSize(); ++i)
            static_cast<KWindow&>(all.getAt(i)).close();
    }
}

TEST_F(WindowManagerTest, DialogsBlockTheWindowsBehindThem)
{
    make("a", 2).open(OpenHidden);
    make("b", 2).open(OpenHidden);
    KWindow& first = make("1", 4);
    first.open(OpenHidden);
    EXPECT_EQ(blocked(), "ab");
    EXPECT_EQ(manager().getDialogCount(), 1);
    KWindow& second = make("2", 4);
    second.open(OpenHidden);
    // A dialog also blocks an earlier dialog behind it, and the block reaches the native window,
    // which stops being enabled.
    EXPECT_EQ(blocked(), "ab1");
    EXPECT_FALSE(platform::isWindowEnabled(first.getNativeWindow()));
    second.close();
    // Only the first dialog is released here: a and b still have that dialog in front of them.
    EXPECT_EQ(blocked(), "ab");
    EXPECT_TRUE(platform::isWindowEnabled(first.getNativeWindow()));
    first.close();
    EXPECT_EQ(blocked(), "");
    EXPECT_EQ(manager().getDialogCount(), 0);
}

TEST_F(WindowManagerTest, ADisabledWindowStaysDisabledWhenUnblocked)
{
    KWindow& W = make("w", 2);
    W.open(OpenHidden);
    // Disabled and blocked are separate states. The dialog's closing lifts the block alone, and
    // the native window must stay disabled for as long as the window itself is.
    W.disable();
    KWindow& dialog = make("d", 4);
    dialog.open(OpenHidden);
    dialog.close();
    EXPECT_FALSE(W.isBlocked());
    EXPECT_FALSE(W.isEnabled());
    EXPECT_FALSE(platform::isWindowEnabled(W.getNativeWindow()));
}

TEST_F(WindowManagerTest, FindsVisibleWindowsAtPointsAndInFrontToBackOrder)
{
    // The frames overlap from 150 to 200 on both axes: (175, 175) lies in both and must give the
    // front one, (50, 50) lies in back alone, and (400, 400) in neither.
    KWindow& back = make("back", 2, { 0, 0, 200, 200 });
    KWindow& hidden = make("hidden", 2, { 0, 0, 200, 200 });
    KWindow& front = make("front", 2, { 150, 150, 100, 100 });
    back.open(OpenAndShow);
    front.open(OpenAndShow);
    pump();
    // The hidden window is the front-most in the list, and skipped.
    hidden.open(OpenHidden);
    ASSERT_EQ(order(), (std::vector<std::string> { "back", "front", "hidden" }));

    struct Probe {
        KGraphicPoint point;
        KWindow* expected;
    } probes[] = {
        { KGraphicPoint(175, 175), &front },
        { KGraphicPoint(50, 50), &back },
        { KGraphicPoint(400, 400), nullptr },
    };
    for (const Probe& p : probes) {
        KWindowPtr found;
        // The manager answers twice, by its result and by filling the pointer, which stays null on
        // a miss. The input routing must agree with it for the same point.
        EXPECT_EQ(manager().findWindowAt(p.point, found), p.expected != nullptr);
        EXPECT_EQ(found.getObjectPointer(), p.expected);
        EXPECT_EQ(getInputRouting().findWindowAt(KWidePoint(p.point)), static_cast<KThing*>(p.expected));
    }
    EXPECT_EQ(&manager().getFrontWindow(), &front);
    EXPECT_EQ(&manager().getWindowBelow(front), &back);
    EXPECT_EQ(&manager().getWindowAbove(back), &front);
    EXPECT_FALSE(manager().hasWindowBelow(back));
    // The hidden window lies above front in the list, yet does not count as a window above it.
    EXPECT_FALSE(manager().hasWindowAbove(front));
    EXPECT_EQ(getInputRouting().getFrontWindow(), &front);
    EXPECT_EQ(getInputRouting().getWindowBelow(front), &back);
    // The native layer finds the window of a native window through the list.
    EXPECT_EQ(findFrameworkWindowWin32(front.getNativeWindow()), &front);
    front.close();
    // Unlike the search for the front window, the lookup by native window also finds a hidden one.
    EXPECT_EQ(findFrameworkWindowWin32(hidden.getNativeWindow()), &hidden);
    EXPECT_EQ(&manager().getFrontWindow(), &back);
}

TEST_F(WindowManagerTest, WithNoWindowVisibleThereIsNoFrontWindow)
{
    make("w", 2).open(OpenHidden);
    // The recorder starts after the opening, so it sees only the questions below. Asking
    // hasFrontWindow() reports nothing, while each getFrontWindow() call reports an error naming
    // its own overload.
    ErrorRecorder errors;
    EXPECT_FALSE(manager().hasFrontWindow());
    EXPECT_TRUE(errors.empty());
    manager().getFrontWindow();
    manager().getFrontWindow(KWindow::PaletteLayer);
    const std::vector<ErrorRecorder::Report> expected = {
        { 91, "KWindow& KWindowManager::getFrontWindow() const" },
        { 91, "KWindow& KWindowManager::getFrontWindow(long Layer) const" },
    };
    EXPECT_EQ(errors.reports(), expected);
}

TEST_F(WindowManagerTest, ClosingAWindowEndsItsCaptureAndItsActivation)
{
    // The fixture makes no cursor manager, so this test creates one and destroys it at the end.
    KCursorManager::createCursorManager();
    KWindow& other = make("o", 2);
    other.open(OpenHidden);
    KWindow& W = make("w", 2);
    W.open(OpenAndShow);
    pump();
    ASSERT_TRUE(manager().hasActiveWindow());
    KCursorManager::getCursorManager().setCaptureWindow(W);
    // Closing another window leaves the capture where it is.
    other.close();
    EXPECT_TRUE(KCursorManager::getCursorManager().hasCaptureWindow());
    W.close();
    EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
    EXPECT_FALSE(manager().hasActiveWindow());
    KCursorManager::destroyCursorManager();
}

TEST_F(WindowManagerTest, PalettesAreToolWindowsOwnedByTheMainWindowAndFloat)
{
    KPaletteWindow* palette = static_cast<KPaletteWindow*>(&make("p", 3));
    // The bits of 0x00800000 are already within 0x00C00000, so the whole style comes to
    // 0x06C80010.
    EXPECT_EQ(palette->getNativeStyle(), 0x06000010u | 0x00800000u | 0x00C00000u | 0x00080000u);
    EXPECT_EQ(palette->getWindowLayer(), 3);
    app().createMainWindow(*KClass::findClass("KWindow"));
    ASSERT_TRUE(app().hasMainWindow());
    // The application made this window, not make(), so it is named by hand for order().
    names[&app().getMainWindow()] = "main";
    palette->open(OpenAndShow);
    platform::WindowHandle native = palette->getNativeWindow();
    EXPECT_EQ(platform::getClassName(native), "KPaletteClass");
    // Both bits of the mask must be set; other extended style bits are ignored.
    EXPECT_EQ(platform::getWindowExStyle(native) & 0x90u, 0x90u);
    EXPECT_EQ(
        platform::getParent(native), reinterpret_cast<platform::WindowHandle>(app().getMainNativeWindow()));
    // An ordinary window opened later stays behind the palette.
    KWindow& W = make("w", 2);
    W.open(OpenAndShow);
    pump();
    // The main window, made hidden, stays at the back.
    EXPECT_EQ(order(), (std::vector<std::string> { "main", "w", "p" }));
    EXPECT_EQ(&manager().getFrontWindow(), palette);
    // The main window owns the palette, so the palette is closed first.
    palette->close();
    app().closeMainWindow();

    // Without a main window the palette has no owner.
    KPaletteWindow* alone = static_cast<KPaletteWindow*>(&make("q", 3));
    alone->open(OpenHidden);
    EXPECT_EQ(platform::getParent(alone->getNativeWindow()), nullptr);
}

TEST_F(WindowManagerTest, TheKernelSeesTheLastWindowOfTheManager)
{
    EXPECT_EQ(kksGetLastWindow(), nullptr);
    make("a", 2).open(OpenHidden);
    make("b", 2).open(OpenHidden);
    const KBag& list = manager().getWindowList();
    EXPECT_EQ(kksGetLastWindow(), &list.getAt(list.getSize() - 1));
    // Copied for the same reason as above: closing shortens the list being walked.
    KBag all(list);
    for (int32_t i = 0; i < all.getSize(); ++i)
        static_cast<KWindow&>(all.getAt(i)).close();
}
