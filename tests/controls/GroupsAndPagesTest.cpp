/*
 * Checks the controls that hold others, namely groups, piles and tabbed pages, along with the bare
 * tab control. Each is placed in a window, changed through its methods or by synthetic clicks, and
 * then compared with its native window. Two kinds of visibility are kept apart: isVisible() is the
 * control's own mark, while platform::isWindowVisible() tells whether the native window really
 * shows. Sheets and pages have to exist before controls are put on them. A native handle is good
 * only until the window is made again, so the tests fetch it anew after such a step.
 */
#include "ControlsFixture.h"

#include "controls/KGroupControl.h"
#include "controls/KPagesControl.h"
#include "controls/KPileControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KTabControl.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/TabControl.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;
namespace s = platform::synthetic;

namespace {

class GroupsAndPagesTest : public ::testing::Test, public ControlsFixture {
protected:
    GroupsAndPagesTest() { createKeyboardManager(); }
    ~GroupsAndPagesTest() override { releaseKeyboardManager(); }

    template <class T> T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        // Holds the control until the layer has taken it, since callers pass a bare new object.
        // The frame is set first, so the control already has its size when it enters the layer.
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }
    // Returns an object nobody holds yet: the caller must wrap it in a KControlPtr before handing
    // it on. Only the top edge varies, which keeps buttons on one sheet from overlapping.
    static KPushButtonControl* button(int16_t top)
    {
        auto* B = new KPushButtonControl();
        B->setFrame({ 10, top, 80, 20 });
        return B;
    }
    static KControl* focused()
    {
        // The manager hands out a reference, so it is asked first whether there is a focus
        // element. Null means either no focus element or one that is no KControl.
        return getKeyboardManager().hasFocusElement() ? dynamic_cast<KControl*>(&getKeyboardManager().getFocusElement())
                                                      : nullptr;
    }
};

}

TEST_F(GroupsAndPagesTest, AGroupIsABoxOrAnOutlineAndItsChildrenFollow)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    W.log = &log;
    auto& G = place(W, new KGroupControl(), { 10, 10, 200, 150 });
    KControlPtr child(*button(30));
    G.addChild(static_cast<KControl&>(child.getObject()));
    platform::WindowHandle h = getControlHWNDWin32(G);
    EXPECT_EQ(platform::getClassName(h), "BUTTON");
    EXPECT_EQ(platform::nativeControlShownText(h), "Group");
    EXPECT_FALSE(G.isFocusable());

    // The caption of a live box stays until the window is made again.
    G.setTitle(KString("Options"));
    EXPECT_EQ(platform::nativeControlShownText(h), "Group");

    const platform::WindowHandle oldChild = getControlHWNDWin32(static_cast<KControl&>(child.getObject()));
    // Changing the frame kind needs a native window of another class, so the group's window is
    // made again and its children's windows with it. Handles taken before this call are stale.
    G.setNativeFrame(false);
    platform::WindowHandle outline = getControlHWNDWin32(G);
    EXPECT_EQ(platform::getClassName(outline), "STATIC");
    const platform::WindowHandle newChild = getControlHWNDWin32(static_cast<KControl&>(child.getObject()));
    EXPECT_NE(newChild, oldChild);
    EXPECT_EQ(platform::getParent(newChild), outline);
    G.setNativeFrame(true);
    // The title set earlier appears only now, because this box was made after setTitle.
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(G)), "Options");

    // A click on the group is nobody's action.
    log.clear();
    platform::WindowHandle box = getControlHWNDWin32(G);
    // The point (150, 120) lies inside the 200 by 150 group but clear of the button, which covers
    // x 10 to 90 and y 30 to 50.
    s::sendMouse(box, s::MouseAction::Press, s::MouseButton::Left, 150, 120, platform::MK_LBUTTON);
    s::sendMouse(box, s::MouseAction::Release, s::MouseButton::Left, 150, 120, 0);
    pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(GroupsAndPagesTest, APileShowsOneSheetAndGivesEachSheetItsFocusBack)
{
    ActionWindow& W = openWindow();
    auto& P = place(W, new KPileControl(), { 10, 10, 200, 150 });
    EXPECT_EQ(platform::getClassName(getControlHWNDWin32(P)), "STATIC");
    // The sheets must be there before addControl names them. Sheet 0 gets two buttons, sheet 2
    // gets one, and sheet 1 stays empty.
    P.setSheetCount(3);
    KPushButtonControl* a = button(10);
    KPushButtonControl* b = button(40);
    KPushButtonControl* c = button(10);
    KControlPtr ha(*a), hb(*b), hc(*c);
    P.addControl(a, 0);
    P.addControl(b, 0);
    P.addControl(c, 2);
    // Refused, the control stays the caller's.
    KPushButtonControl* outside = button(70);
    // Since the pile refuses this control, this pointer is what keeps it alive and frees it at the
    // end.
    KControlPtr hOutside(*outside);
    P.addControl(outside, 5);
    EXPECT_FALSE(outside->hasParentControl());
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_FALSE(platform::isWindowVisible(getControlHWNDWin32(*c)));

    // The second button of the sheet, not the first, so that its return below proves a remembered
    // focus and not just a search for the first focusable control.
    getKeyboardManager().setFocusElement(*b);
    P.setCurrentSheet(2);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(focused(), nullptr);  // a sheet visited first gets no focus
    getKeyboardManager().setFocusElement(*c);
    P.setCurrentSheet(0);
    EXPECT_EQ(focused(), b);
    P.setCurrentSheet(2);
    EXPECT_EQ(focused(), c);

    // An index naming no sheet changes nothing and reports nothing.
    ErrorRecorder errors;
    // With three sheets the valid indices are 0 to 2, so 7 and -1 fail on either side.
    P.setCurrentSheet(7);
    P.setCurrentSheet(-1);
    EXPECT_EQ(P.getCurrentSheet(), 2);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(errors.codes().empty());

    // Hiding and showing the pile keeps only the current sheet marked shown.
    P.hide();
    // The mark belongs to the control itself and stays true although the pile around it is hidden.
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(a->isVisible());
    // Showing the pile with its children must not bring up the buttons of other sheets, so the
    // native windows are checked here and not just the marks.
    P.show(true);
    EXPECT_FALSE(platform::isWindowVisible(getControlHWNDWin32(*a)));
    EXPECT_TRUE(platform::isWindowVisible(getControlHWNDWin32(*c)));

    // A removed sheet's controls stay children as they were.
    P.removeSheet(2);
    EXPECT_EQ(P.getSheetCount(), 2);
    EXPECT_TRUE(P.containsDescendant(*c));
}

TEST_F(GroupsAndPagesTest, PagesFollowTheirTabsAndResizing)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    W.log = &log;
    auto& T = place(W, new KPagesControl(), { 0, 0, 300, 200 });
    KString first("First"), second("Second"), third("Third");
    T.addPage(first);
    T.addPage(second);
    // Rectangles are left, top, width, height. The page lies 2 inside the left, right and bottom
    // edges and 21 below the top: 300 - 4 = 296 and 200 - 23 = 177.
    EXPECT_EQ(T.getPageFrame(), KGraphicRectangle(2, 21, 296, 177));
    EXPECT_EQ(T.getPage(0).getFrame(), KGraphicRectangle(2, 21, 296, 177));
    EXPECT_TRUE(T.getPage(0).isVisible());
    EXPECT_TRUE(T.getPage(0).isEnabled());
    EXPECT_FALSE(T.getPage(1).isVisible());
    EXPECT_FALSE(T.getPage(1).isEnabled());
    EXPECT_EQ(T.getDisplayRect(), KGraphicRectangle(2, 21, 296, 177));

    KPushButtonControl* onFirst = button(10);
    KPushButtonControl* onSecond = button(40);
    KControlPtr h1(*onFirst), h2(*onSecond);
    // With no page named, the control goes to page 0, which is the current one here.
    T.addControl(*onFirst);
    T.addControlToPage(*onSecond, 1);
    KPushButtonControl* outside = button(5);
    KControlPtr hOutside(*outside);
    T.addControlToPage(*outside, 9);
    EXPECT_FALSE(outside->hasParentControl()) << "refused, the control stays the caller's";
    EXPECT_FALSE(onSecond->isVisible());
    // The button was made visible and enabled; being put on a page that is not shown turns both
    // off.
    EXPECT_FALSE(onSecond->isEnabled());

    // A real click on the second tab: the page changes, no action is told.
    platform::WindowHandle h = getControlHWNDWin32(T);
    // The native control is asked where its second tab lies, so the click at the middle does not
    // depend on title widths or fonts.
    const platform::NativeRect tab = platform::tabControlTabRect(h, 1);
    ASSERT_FALSE(tab.isEmpty());
    // Focus is put on page 0 before leaving it, which is what setCurrentTab(0) brings back further
    // down.
    getKeyboardManager().setFocusElement(*onFirst);
    const int32_t x = (tab.left + tab.right) / 2, y = (tab.top + tab.bottom) / 2;
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, x, y, platform::MK_LBUTTON);
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, x, y, 0);
    pump();
    EXPECT_EQ(T.getCurrentTab(), 1);
    EXPECT_TRUE(T.getPage(1).isVisible());
    EXPECT_FALSE(T.getPage(0).isVisible());
    EXPECT_FALSE(T.getPage(0).isEnabled());
    EXPECT_TRUE(log.empty());
    // The page shown for the first time: the window's first focusable one.
    EXPECT_NE(focused(), onFirst);

    T.setCurrentTab(0);
    EXPECT_EQ(focused(), onFirst);
    EXPECT_EQ(platform::tabControlShownIndex(h), 0);

    // An index naming no page changes nothing.
    ErrorRecorder errors;
    T.setCurrentTab(4);
    EXPECT_EQ(T.getCurrentTab(), 0);
    EXPECT_TRUE(T.getPage(0).isVisible());
    EXPECT_TRUE(errors.codes().empty());

    // Resizing resizes every page.
    T.setFrame({ 0, 0, 250, 150 });
    // The same margins as before: 250 - 4 = 246 and 150 - 23 = 127. Page 1 is hidden at this time
    // and is resized all the same.
    EXPECT_EQ(T.getPage(1).getFrame(), KGraphicRectangle(2, 21, 246, 127));

    // A new native window shows the titles with the current tab selected.
    T.addPage(third);
    T.setCurrentTab(2);
    // Keeps the control alive between removal and adding, when the layer no longer holds it.
    KControlPtr keep(T);
    layerOf(W).removeControl(T);
    layerOf(W).addControl(T);
    // The old handle belonged to the window that went with the removal.
    h = getControlHWNDWin32(T);
    EXPECT_EQ(platform::tabControlCount(h), 3);
    EXPECT_EQ(platform::tabControlTitle(h, 2), "Third");
    EXPECT_EQ(platform::tabControlShownIndex(h), 2);
    EXPECT_EQ(T.findTab(KString("Second")), 1);
    // The search respects case, and -1 stands for no match.
    EXPECT_EQ(T.findTab(KString("second")), -1);
}

TEST_F(GroupsAndPagesTest, ATabControlAloneKeepsItsTitlesAndIgnoresBadIndices)
{
    MessageBoxAnswerer answers;
    KTabControlPtr T(*new KTabControl());
    EXPECT_TRUE(T->isFocusable());
    KString a("A"), b("B");
    T->appendTab(a);
    T->appendTab(b);
    T->setCurrentTab(5);
    T->setCurrentTab(-2);
    EXPECT_EQ(T->getCurrentTab(), 0);
    T->setCurrentTab(1);
    // The display area is worked out from the native window; with none there is an empty
    // rectangle.
    EXPECT_EQ(T->getDisplayRect(), KGraphicRectangle(0, 0, 0, 0));
    // This only brings up the message box. Both titles stay, so index 1 can still be the shown tab
    // at the end.
    T->removeTab(0);
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, "void KTabControl::removeTab(long ID)");

    ActionWindow& W = openWindow();
    T->setFrame({ 0, 0, 200, 100 });
    layerOf(W).addControl(*T);
    // The tab chosen while there was no window is applied when the native control is made.
    EXPECT_EQ(platform::tabControlShownIndex(getControlHWNDWin32(*T)), 1);
}

TEST_F(GroupsAndPagesTest, ASheetFilledBeforeTheWindowShowsStaysHidden)
{
    // Built by hand because openWindow() would open it at once, and here the pile must be filled
    // before the window opens.
    auto* unopened = new ActionWindow();
    KWindowPtr holdWindow(*unopened);
    // The copy in held keeps the window referenced after the local pointer is gone.
    held.push_back(holdWindow);
    unopened->setFrame(KGraphicRectangle(50, 50, 300, 200));
    ActionWindow& W = *unopened;
    auto& P = place(W, new KPileControl(), { 10, 10, 200, 150 });
    P.setSheetCount(2);
    KPushButtonControl* a = button(10);
    KPushButtonControl* b = button(10);
    KControlPtr ha(*a), hb(*b);
    P.addControl(a, 0);
    P.addControl(b, 1);
    // Opening shows the window with its contents; the button on sheet 1 must stay out of that.
    W.open(OpenAndShow);
    pump();
    EXPECT_TRUE(platform::isWindowVisible(getControlHWNDWin32(*a)));
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(platform::isWindowVisible(getControlHWNDWin32(*b)));
}
