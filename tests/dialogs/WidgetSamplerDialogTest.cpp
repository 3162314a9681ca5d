/*
 * Works the widget sampler dialog with synthetic mouse input and prepared menu answers, then reads
 * the dialog's status text to see what was reported. Widgets are found by type in the controls
 * layer. Clicks may go to an inner native control, yet the status must name the widget around it.
 * Events are pumped after mouse input, before the status is read.
 */
#include "../controls/DialogFixture.h"

#include "app/dialogs/WidgetSamplerDialog.h"
#include "platform/NativeValueControls.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "controls/KPopUpMenuControl.h"
#include "platform/Menus.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "widgets/KColorButtonControl.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KWidgetClassBinding.h"

#include <gtest/gtest.h>

namespace {

// A string without text may return a null pointer, which std::string must not be built from, so it
// becomes "".
std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

class WidgetSamplerDialogTest : public ::testing::Test, public dialogtest::DialogFixture {
protected:
    WidgetSamplerDialogTest()
    {
        bindWidgetClasses();
        KToolsLibrary::registerClasses();
        bindMenuClasses();
        KMenuManager::createMenuManager();
        KToolsLibrary::createToolsLibrary();
    }
    ~WidgetSamplerDialogTest() override
    {
        // An answerer set by a test is global to the platform layer and is removed here so that it
        // does not answer for the next test. The library and the manager then go in the reverse
        // order of their creation.
        platform::setPopupMenuAnswerer({});
        KToolsLibrary::destroyToolsLibrary();
        KMenuManager::destroyMenuManager();
    }
    // Returns the first control of type T in the bag's order, or null. The pointer is borrowed
    // from the dialog, so it must not be used after the dialog is gone.
    template <class T> static T* find(KDialog& D)
    {
        const KBag& controls = static_cast<KControlsLayer&>(D.getControlsLayer()).getControls();
        for (int32_t i = 0; i < controls.getSize(); ++i)
            if (auto* found = dynamic_cast<T*>(&controls[i]))
                return found;
        return nullptr;
    }
};

}

TEST_F(WidgetSamplerDialogTest, EachWidgetActsAsOneControlTowardsTheDialog)
{
    ErrorRecorder errors;
    MessageBoxAnswerer answers;
    {
        KDialogPtr hold(*new WidgetSamplerDialog());
        // The reference owns nothing; hold keeps the dialog alive for as long as it is used.
        auto& dialog = static_cast<WidgetSamplerDialog&>(hold.getObject());
        dialog.open(OpenAndShow);
        pump();
        EXPECT_EQ(bytes(dialog.getStatus()), "Nothing done yet.");

        KEditValueControl* seconds = find<KEditValueControl>(dialog);
        ASSERT_NE(seconds, nullptr);
        platform::WindowHandle arrows = getControlHWNDWin32(seconds->getArrowsControl());
        // The point 7, 4 lies on the upper arrow, as the UpButton in the status confirms. Press
        // carries the button mask and release carries 0, since the button is up by then.
        platform::synthetic::sendMouse(arrows, platform::synthetic::MouseAction::Press,
            platform::synthetic::MouseButton::Left, 7, 4, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(arrows, platform::synthetic::MouseAction::Release,
            platform::synthetic::MouseButton::Left, 7, 4, 0);
        pump();
        // The arrows took the click, but the action is reported under the edit value control's
        // name.
        EXPECT_EQ(bytes(dialog.getStatus()), "KEditValueControl: action 4 UpButton, value 2.5");

        KLabelPopUpListControl* voice = find<KLabelPopUpListControl>(dialog);
        ASSERT_NE(voice, nullptr);
        platform::WindowHandle list = getControlHWNDWin32(voice->getListControl());
        // The list is clicked first, and only then is an entry chosen in it.
        platform::synthetic::sendMouse(list, platform::synthetic::MouseAction::Press,
            platform::synthetic::MouseButton::Left, 20, 10, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(list, platform::synthetic::MouseAction::Release,
            platform::synthetic::MouseButton::Left, 20, 10, 0);
        ASSERT_TRUE(platform::nativeComboClickEntry(list, 1));
        pump();
        EXPECT_EQ(bytes(dialog.getStatus()), "KLabelPopUpListControl: action 4, item Bruno");
        dialog.close();
        pump();
    }
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_TRUE(answers.boxes().empty());
}

TEST_F(WidgetSamplerDialogTest, TheFormatMenusAndTheColourButtonReportIntoTheStatus)
{
    ErrorRecorder errors;
    KDialogPtr hold(*new WidgetSamplerDialog());
    auto& dialog = static_cast<WidgetSamplerDialog&>(hold.getObject());
    dialog.open(OpenAndShow);
    pump();
    auto* format = find<KPopUpMenuControl>(dialog);
    auto* colour = find<KColorButtonControl>(dialog);
    // Both pointers are checked here because the lines below dereference them.
    ASSERT_TRUE(format && colour);
    EXPECT_EQ(bytes(format->getTitle()), "Format");

    // Bold, in the style submenu of the Format button's menu.
    KMenu& styles = format->getMenu().getItemAt(3).getSubMenu();
    const uint32_t bold = static_cast<uint32_t>(styles.getItemAt(2).getNativeID());
    // The answerer is set before the click, because the menu asks for its choice while the click
    // is handled. Returning the item's native ID stands for picking Bold, and the ID is captured
    // by value.
    platform::setPopupMenuAnswerer([bold](platform::MenuHandle) { return bold; });
    click(*format);
    EXPECT_EQ(bytes(dialog.getStatus()), "Format 8: FontStyle=1");
    EXPECT_TRUE(styles.getItemAt(2).isChecked());

    // The colour button's basic palette: its seventh cell, red.
    platform::setPopupMenuAnswerer([](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 6).id; });
    // The new answerer has replaced the one for Bold. It looks up the ID from the handle it is
    // given, and index 6 is the seventh cell because entries count from 0.
    click(*colour);
    // The components are shown as 16-bit hexadecimal values, red first, so full red is FFFF 0000
    // 0000.
    EXPECT_EQ(bytes(dialog.getStatus()), "Colour button: FFFF 0000 0000");
    dialog.close();
    pump();
    EXPECT_TRUE(errors.codes().empty());
}
