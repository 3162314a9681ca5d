#include "../controls/DialogFixture.h"

#include "app/dialogs/ControlSamplerDialog.h"
#include "kernel/KTimerManager.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "widgets/KColorButtonControl.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

class ControlSamplerDialogTest : public ::testing::Test, public dialogtest::DialogFixture {
protected:
    ControlSamplerDialogTest()
    {
        bindMenuClasses();
        KMenuManager::createMenuManager();
        KToolsLibrary::createToolsLibrary();
    }
    ~ControlSamplerDialogTest() override
    {
        platform::setPopupMenuAnswerer({});
        KToolsLibrary::destroyToolsLibrary();
        KMenuManager::destroyMenuManager();
    }

    // The first control of the kind whose test holds.
    template <class T> static T* find(KDialog& D, const std::function<bool(T&)>& test)
    {
        const KBag& controls = static_cast<KControlsLayer&>(D.getControlsLayer()).getControls();
        for (int32_t i = 0; i < controls.getSize(); ++i)
            if (auto* C = dynamic_cast<T*>(&controls.getAt(i)); C && test(*C))
                return C;
        return nullptr;
    }
    static std::string text(const KString& S) { return S.getText() ? S.getText() : ""; }
};

}

TEST_F(ControlSamplerDialogTest, OpensWithEveryKindAndClosesCleanly)
{
    ErrorRecorder errors;
    MessageBoxAnswerer answers;
    {
        KDialogPtr dialog(*new ControlSamplerDialog());
        dialog->open(OpenAndShow);
        pump();
        EXPECT_GT(static_cast<KControlsLayer&>(dialog->getControlsLayer()).getControls().getSize(), 15);
        dialog->close();
        pump();
    }
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_TRUE(answers.boxes().empty());
}

TEST_F(ControlSamplerDialogTest, TheFormatMenusAndTheColourButtonReportIntoTheStatus)
{
    KDialogPtr dialog(*new ControlSamplerDialog());
    dialog->open(OpenAndShow);
    pump();
    auto* status = find<KStaticTextNativeControl>(
        *dialog, [](KStaticTextNativeControl& C) { return text(C.getText()) == "Nothing chosen yet."; });
    auto* format = find<KPopUpMenuControl>(*dialog, [](KPopUpMenuControl& C) { return text(C.getTitle()) == "Format"; });
    auto* colour = find<KColorButtonControl>(*dialog, [](KColorButtonControl&) { return true; });
    ASSERT_TRUE(status && format && colour);

    // Bold, in the style submenu of the Format button's menu.
    KMenu& styles = format->getMenu().getItemAt(3).getSubMenu();
    const uint32_t bold = static_cast<uint32_t>(styles.getItemAt(2).getNativeID());
    platform::setPopupMenuAnswerer([bold](platform::MenuHandle) { return bold; });
    click(*format);
    EXPECT_EQ(text(status->getText()), "Format 8: FontStyle=1");
    EXPECT_TRUE(styles.getItemAt(2).isChecked());

    // The colour button's basic palette: its seventh cell, red.
    platform::setPopupMenuAnswerer(
        [](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 6).id; });
    click(*colour);
    EXPECT_EQ(text(status->getText()), "Colour button: FFFF 0000 0000");
    dialog->close();
    pump();
}

TEST_F(ControlSamplerDialogTest, TheDrawnWidgetsScrollOnlyWhileTheSamplerIsOpen)
{
    ErrorRecorder errors;
    MessageBoxAnswerer answers;
    KTimerManager::createTimerManager();
    KTextDisplayControlPtr credits;
    {
        KDialogPtr dialog(*new ControlSamplerDialog());
        dialog->open(OpenAndShow);
        pump();
        const KBag& controls = static_cast<KControlsLayer&>(dialog->getControlsLayer()).getControls();
        int buttons = 0;
        for (int32_t i = 0; i < controls.getSize(); ++i) {
            KThing& control = controls.getAt(i);
            buttons += dynamic_cast<KSimpleImageControl*>(&control) || dynamic_cast<KSimpleMultiImageControl*>(&control);
            if (auto* display = dynamic_cast<KTextDisplayControl*>(&control); display && display->isScrolling())
                credits = KTextDisplayControlPtr(*display);
        }
        EXPECT_EQ(buttons, 3);
        ASSERT_TRUE(credits.hasObject());
        EXPECT_TRUE(credits->getScrollTimer().isRunning());
        dialog->close();
        pump();
    }
    // Closed, nothing keeps ticking or holding the credits.
    EXPECT_FALSE(credits->isScrolling());
    EXPECT_FALSE(credits->getScrollTimer().hasTarget());
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 0);
    credits.releaseObject();
    KTimerManager::destroyTimerManager();
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_TRUE(answers.boxes().empty());
}
