/*
 * Opens the control sampler dialog, pumps pending events, looks through its controls layer and
 * closes it again. The fixture binds the menu classes and creates the menu manager before a test
 * builds its dialog, and destroys the manager afterwards. Both tests record errors and message
 * boxes around the dialog's whole life and expect none.
 */
#include "../controls/DialogFixture.h"

#include "app/dialogs/ControlSamplerDialog.h"
#include "kernel/KTimerManager.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuManager.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"

#include <gtest/gtest.h>

namespace {

class ControlSamplerDialogTest : public ::testing::Test, public dialogtest::DialogFixture {
protected:
    ControlSamplerDialogTest()
    {
        bindMenuClasses();
        KMenuManager::createMenuManager();
    }
    ~ControlSamplerDialogTest() override { KMenuManager::destroyMenuManager(); }
};

}

TEST_F(ControlSamplerDialogTest, OpensWithEveryKindAndClosesCleanly)
{
    ErrorRecorder errors;
    MessageBoxAnswerer answers;
    {
        // The dialog pointer ends with this block, before the recorders are read, so errors raised
        // while it is let go count too.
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

TEST_F(ControlSamplerDialogTest, TheDrawnWidgetsScrollOnlyWhileTheSamplerIsOpen)
{
    ErrorRecorder errors;
    MessageBoxAnswerer answers;
    KTimerManager::createTimerManager();
    // Held outside the block so that the display can still be examined after the dialog has
    // closed.
    KTextDisplayControlPtr credits;
    {
        KDialogPtr dialog(*new ControlSamplerDialog());
        dialog->open(OpenAndShow);
        pump();
        const KBag& controls = static_cast<KControlsLayer&>(dialog->getControlsLayer()).getControls();
        int buttons = 0;
        for (int32_t i = 0; i < controls.getSize(); ++i) {
            KThing& control = controls.getAt(i);
            // The || yields a bool, so each control adds 0 or 1, even if it matched both types.
            buttons += dynamic_cast<KSimpleImageControl*>(&control) || dynamic_cast<KSimpleMultiImageControl*>(&control);
            if (auto* display = dynamic_cast<KTextDisplayControl*>(&control); display && display->isScrolling())
                credits = KTextDisplayControlPtr(*display);
        }
        EXPECT_EQ(buttons, 3);
        // An ASSERT leaves the test body, so the pointer is not used when no scrolling display was
        // found.
        ASSERT_TRUE(credits.hasObject());
        EXPECT_TRUE(credits->getScrollTimer().isRunning());
        dialog->close();
        pump();
    }
    // Closed, nothing keeps ticking or holding the credits.
    EXPECT_FALSE(credits->isScrolling());
    EXPECT_FALSE(credits->getScrollTimer().hasTarget());
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 0);
    // Gives up this test's hold on the display, and with it the timer, before the timer manager is
    // destroyed.
    credits.releaseObject();
    KTimerManager::destroyTimerManager();
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_TRUE(answers.boxes().empty());
}
