#include "../controls/DialogFixture.h"

#include "app/dialogs/ControlSamplerDialog.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KMenuManager.h"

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
