/*
 * Drives a pop-up menu control with synthetic mouse input and checks who is told of a choice, and
 * in what order. The menu item and the control subclass write to one log that belongs to the
 * fixture, so a single vector shows the sequence. An answerer installed in the platform layer
 * stands in for the user and returns the identifier of the entry to choose, or 0 for none. The
 * last test leaves the log aside and looks at the border style and the drawn pixels.
 */
#include "ControlsFixture.h"

#include "controls/KPopUpMenuControl.h"
#include "graphics/KColor.h"
#include "platform/Menus.h"
#include "platform/NativeControls.h"
#include "platform/NativeValueControls.h"
#include "platform/WindowTesting.h"
#include "ui/KMenu.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

#include <gtest/gtest.h>

using namespace controlstest;
namespace s = platform::synthetic;

namespace {

// Leads the item and the control to the running test's log; it is null outside a fixture's life,
// so both check it before writing.
std::vector<std::string>* order = nullptr;

class TellingItem : public KMenuItem {
public:
    explicit TellingItem(const char* title) { setTitle(KString(title)); }
    bool doMenuItem(KMenuEvent&) override
    {
        if (order)
            order->push_back("item");
        return true;
    }
};

class SeeingMenuControl : public KPopUpMenuControl {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        // An action the base class handles ends here unlogged. What is left is logged only if it
        // comes from this control, so a type 1 action reads "control:1".
        if (KPopUpMenuControl::doControlAction(E))
            return true;
        if (order && E.hasControl() && &E.getControl() == this)
            order->push_back("control:" + std::to_string(E.getType()));
        return true;
    }
};

class PopUpMenuControlTest : public ::testing::Test, public ControlsFixture {
protected:
    PopUpMenuControlTest()
    {
        bindMenuClasses();
        KMenuManager::createMenuManager();
        order = &seen;
    }
    ~PopUpMenuControlTest() override
    {
        // The fixture's members are destroyed before its ControlsFixture base, so whatever that
        // base still holds must find null here and not a dead vector.
        order = nullptr;
        platform::setPopupMenuAnswerer({});
        KMenuManager::destroyMenuManager();
    }

    SeeingMenuControl& control(KWindow& W)
    {
        auto* C = new SeeingMenuControl();
        KControlPtr hold(*C);
        C->setFrame({ 20, 30, 100, 20 });
        layerOf(W).addControl(*C);
        return *C;
    }
    KMenu& menuWithItem()
    {
        menu.setObject(*new KMenu());
        item.setObject(*new TellingItem("Pick"));
        menu->appendItem(KString("First"));
        menu->appendItem(*item);
        return *menu;
    }
    void answerWithItem()
    {
        // Needs menuWithItem() first, since item is empty until then. The identifier is copied
        // into the lambda, which names "Pick", the second entry, and not merely the first.
        const uint32_t id = static_cast<uint32_t>(item->getNativeID());
        platform::setPopupMenuAnswerer([id](platform::MenuHandle) { return id; });
    }

    std::vector<std::string> seen;
    KMenuPtr menu;
    KMenuItemPtr item;
};

}

TEST_F(PopUpMenuControlTest, APressChoosesThroughTheMenuThenTellsOneAction)
{
    ActionWindow& W = openWindow();
    auto& C = control(W);
    EXPECT_EQ(C.getLabel().getFrame(), KGraphicRectangle(4, 2, 80, 16));
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(C.getLabel())), "Menu");
    EXPECT_FALSE(C.isFocusable());
    // In a control 100 wide the label ends at 4 + 80 = 84, so the presses at x = 92 land on the
    // control itself, beside its title.
    platform::WindowHandle h = getControlHWNDWin32(C);

    // No menu: nothing.
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 92, 10, platform::MK_LBUTTON);
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 92, 10, 0);
    pump();
    EXPECT_TRUE(seen.empty());

    C.setMenu(menuWithItem());
    answerWithItem();
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 92, 10, platform::MK_LBUTTON);
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 92, 10, 0);
    pump();
    EXPECT_EQ(seen, (std::vector<std::string> { "item", "control:1" }));

    // Closed without a choice: no action.
    seen.clear();
    platform::setPopupMenuAnswerer([](platform::MenuHandle) { return 0u; });
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 92, 10, platform::MK_LBUTTON);
    pump();
    EXPECT_TRUE(seen.empty());

    // Disabled: nothing is shown.
    answerWithItem();
    // The answerer would still pick the item, so an empty log shows that the press stopped before
    // any choice.
    C.disable();
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 92, 10, platform::MK_LBUTTON);
    pump();
    EXPECT_TRUE(seen.empty());
}

TEST_F(PopUpMenuControlTest, APressOnTheTitleLeadsToTheSameOneStepLater)
{
    ActionWindow& W = openWindow();
    auto& C = control(W);
    C.setMenu(menuWithItem());
    answerWithItem();
    C.setTitle(KString("Voices"));
    platform::WindowHandle label = getControlHWNDWin32(C.getLabel());
    EXPECT_EQ(platform::nativeControlShownText(label), "Voices");
    s::sendMouse(label, s::MouseAction::Press, s::MouseButton::Left, 10, 8, platform::MK_LBUTTON);
    EXPECT_TRUE(seen.empty());
    s::sendMouse(label, s::MouseAction::Release, s::MouseButton::Left, 10, 8, 0);
    pump();
    EXPECT_EQ(seen, (std::vector<std::string> { "item", "control:1" }));
}

TEST_F(PopUpMenuControlTest, TheBorderIsDrawnAndNativeOnlyWhileTheWindowExists)
{
    KPopUpMenuControlPtr C(*new KPopUpMenuControl());
    EXPECT_EQ(C->getStandardSize(2), KGraphicSize(80, 20));
    C->showBorder(true);
    EXPECT_TRUE(C->isBordered());
    ActionWindow& W = openWindow();
    C->setFrame({ 20, 30, 100, 20 });
    layerOf(W).addControl(*C);
    platform::WindowHandle h = getControlHWNDWin32(*C);
    // Showing the border before the native window exists sets only the control's own flag. The
    // style bit appears once the border is hidden and shown again with the window there.
    EXPECT_EQ(platform::getWindowStyle(h) & platform::WS_BORDER, 0u);
    C->hideBorder();
    C->showBorder(true);
    EXPECT_NE(platform::getWindowStyle(h) & platform::WS_BORDER, 0u);
    C->hideBorder();
    EXPECT_EQ(platform::getWindowStyle(h) & platform::WS_BORDER, 0u);
    EXPECT_FALSE(C->hasMenu());
    KMenuPtr none;
    EXPECT_FALSE(C->getMenu(none));

    // The arrow: mid grey, centred in the 16-pixel strip at the right.
    C->invalidate();
    pump();
    int32_t w = 0, hgt = 0;
    const std::vector<uint32_t> pixels = platform::nativeControlPixels(h, w, hgt);
    ASSERT_EQ(w, 100);
    // The strip covers x 84 to 99, so its centre is 92. Pixels lie row by row: row 9 gives index 9
    // * 100 + 92 = 992, and the mask drops the top byte.
    EXPECT_EQ(pixels[9 * w + 92] & 0xFFFFFF, 0x808080u);
    EXPECT_NE(pixels[9 * w + 60] & 0xFFFFFF, 0x808080u);
}
