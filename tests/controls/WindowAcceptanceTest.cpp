/*
 * Drives a shown window with synthetic mouse and key input and checks what its controls, the
 * window and the application record. Each test starts from a window with the buttons ok and cancel
 * and a text label. Buttons and window write to the fixture's log while the application keeps its
 * own, so the click test appends the second to the first before comparing. The Tab test follows
 * the focus both in the keyboard manager and in the platform.
 */
#include "ControlsFixture.h"

#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/WindowTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace controlstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// A shown window holding two push buttons and a static text, with the
// keyboard manager in place, as a program's window is.
class WindowAcceptanceTest : public ::testing::Test, public ControlsFixture {
protected:
    void SetUp() override
    {
        // Created before the window opens, so that a manager is in place when activation gives out
        // the focus.
        createKeyboardManager();
        W = &openWindow();
        W->log = &log;
        ok = add(new Recording<KPushButtonControl>(&log, "ok"), { 20, 20, 80, 24 });
        cancel = add(new Recording<KPushButtonControl>(&log, "cancel"), { 120, 20, 80, 24 });
        cancel->setTitle(KString("Cancel"));
        label = add(new KStaticTextNativeControl(), { 20, 70, 200, 20 });
        label->setText(KString("Hello"));
        pump();
    }
    void TearDown() override { releaseKeyboardManager(); }

    template <class T> T* add(T* control, const KGraphicRectangle& frame)
    {
        // A new control has no holder yet. This pointer holds it through the calls below, and held
        // then keeps it, so the raw pointers in the fixture stay valid.
        KControlPtr hold(*control);
        control->setFrame(frame);
        W->addControl(*control);
        held.emplace_back(*control);
        return control;
    }

    // Tab (with Shift when asked) pressed and released where the focus is.
    static void tab(bool shift)
    {
        // Read once, so that the release goes to the window that got the press even when the press
        // has moved the focus.
        platform::WindowHandle target = platform::getFocus();
        const uint32_t modifiers = shift ? platform::synthetic::ModShift : 0;
        platform::synthetic::sendKey(target, true, platform::VK_TAB, "\t", modifiers);
        platform::synthetic::sendKey(target, false, platform::VK_TAB, {}, modifiers);
        pump();
    }

    KThing* focus()
    {
        return getKeyboardManager().hasFocusElement() ? &getKeyboardManager().getFocusElement() : nullptr;
    }

    ActionLog log;
    ActionWindow* W = nullptr;
    KPushButtonControl* ok = nullptr;
    KPushButtonControl* cancel = nullptr;
    KStaticTextNativeControl* label = nullptr;
    std::vector<KControlPtr> held;
};

}

TEST_F(WindowAcceptanceTest, AClickOnAButtonClimbsToTheApplicationAndTheTextStaysSilent)
{
    ASSERT_TRUE(platform::isWindowVisible(getControlHWNDWin32(*ok)));
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(*label)), "Hello");

    click(*ok);
    log.insert(log.end(), app().log.begin(), app().log.end());
    EXPECT_EQ(log, (ActionLog { "ok:4", "window:4", "application:4" }));

    // Both logs must be emptied, or the first click's entries would be compared again.
    log.clear();
    app().log.clear();
    // The text is clicked first: an entry from it would stand ahead of cancel:4.
    click(*label);
    click(*cancel);
    log.insert(log.end(), app().log.begin(), app().log.end());
    EXPECT_EQ(log, (ActionLog { "cancel:4", "window:4", "application:4" }));
}

TEST_F(WindowAcceptanceTest, TabMovesTheFocusAlongTheButtonsAndShiftTabBack)
{
    // The window's activation gave the focus to its first focusable control.
    ASSERT_EQ(focus(), static_cast<KThing*>(ok));
    struct Step {
        bool shift;
        KThing* expected;
    };
    // The walk starts at ok, so the third step goes backwards past the first button to reach
    // cancel.
    const Step steps[] = {
        { false, cancel },
        { false, ok }, // round again: the text takes no focus
        { true, cancel },
        { true, ok },
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        tab(s.shift);
        EXPECT_EQ(focus(), s.expected);
        EXPECT_EQ(platform::getFocus(), getControlHWNDWin32(static_cast<KControl&>(*s.expected)));
    }
    EXPECT_TRUE(log.empty());
}
