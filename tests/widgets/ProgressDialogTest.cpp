// The progress dialog driven as a long operation drives it, in a running
// program: the bar over the steps, Cancel from the native input.
#include "support/ErrorRecorder.h"
#include "support/ProgramFixture.h"
#include "support/Watchdog.h"

#include "kernel/KCursorManager.h"
#include "widgets/KProgressDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace programtest;
using watchdogtest::Watchdog;

namespace {

std::string text(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

class ProgressDialogTest : public ::testing::Test, public ProgramFixture {
protected:
    ProgressDialogTest()
    {
        KProgressDialog::registerClass("KProgressDialog", KDialog::getStaticClass(), 1);
        if (!KCursorManager::hasCursorManager())
            KCursorManager::createCursorManager();
    }
    static KControl& control(KInteractiveElement& E) { return dynamic_cast<KControl&>(E); }
};

}

TEST_F(ProgressDialogTest, ANewDialogHoldsItsTextsBarAndOnlyACancelButton)
{
    KProgressDialogPtr D(new KProgressDialog());
    EXPECT_EQ(D->getFrameRectangle().getSize(), KGraphicSize(350, 140));
    EXPECT_EQ(D->getStandardButtons(), int32_t(KDialog::CancelButton));
    // No title of its own: a plain dialog's.
    KDialogPtr plain(new KDialog());
    EXPECT_EQ(text(D->getTitle()), text(plain->getTitle()));
    EXPECT_EQ(D->getProgressBar().getFrame(), KGraphicRectangle(10, 35, 330, 20));
    EXPECT_FLOAT_EQ(D->getProgressBar().getValue(), 0.0f);
    EXPECT_EQ(D->getMessageText().getFrame(), KGraphicRectangle(10, 10, 330, 20));
    // The lower line is narrower: long texts are cut there first.
    EXPECT_EQ(D->getDetailText().getFrame(), KGraphicRectangle(10, 60, 230, 20));

    // Asked to open hidden, it opens shown.
    D->open(OpenHidden);
    EXPECT_TRUE(D->isOpen());
    EXPECT_TRUE(D->isVisible());
    EXPECT_TRUE(D->hasCancelButton());
    EXPECT_FALSE(D->hasOKButton());
    D->close();

    ErrorRecorder errors;
    KProgressBarControlPtr bar;
    EXPECT_TRUE(D->getProgressBar(bar));
    D->resetProgressBar();
    D->resetDetailText();
    EXPECT_FALSE(D->hasProgressBar());
    EXPECT_FALSE(D->getProgressBar(bar));
    EXPECT_FALSE(bar.hasObject());
    EXPECT_TRUE(errors.empty());
    D->getDetailText();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18 }));
}

TEST_F(ProgressDialogTest, TheBarShowsTheShareOfStepsDoneBeforeEachStep)
{
    struct Case {
        int32_t steps;
        std::vector<float> shown;
    };
    const std::vector<Case> cases {
        { 4, { 0, 25, 50, 75 } },
        { 3, { 0, 33, 66 } },
        { 1, { 0 } },
        { 0, {} },
        { -2, {} },
    };
    for (const Case& c : cases) {
        Watchdog watchdog(5000);
        std::vector<float> shown;
        std::vector<std::string> texts;
        bool visible = true;
        const bool finished = KProgressDialog::runSteps(c.steps, KString("Creating Preview..."),
            KString("Please Wait..."), [&](int32_t i, KProgressDialog& D) {
                EXPECT_EQ(int32_t(shown.size()), i);
                shown.push_back(D.getProgressBar().getValue());
                texts = { text(D.getMessageText().getText()), text(D.getDetailText().getText()) };
                visible = visible && D.isOpen() && D.isVisible();
            });
        EXPECT_TRUE(finished) << c.steps;
        EXPECT_EQ(shown, c.shown) << c.steps;
        EXPECT_TRUE(visible) << c.steps;
        if (!c.shown.empty()) {
            EXPECT_EQ(texts, (std::vector<std::string> { "Creating Preview...", "Please Wait..." }));
        }
        pump();
        // Closed and gone from the window list.
        EXPECT_EQ(manager().getDialogCount(), 0) << c.steps;
        EXPECT_FALSE(watchdog.hasFired());
    }
}

TEST_F(ProgressDialogTest, ACancelDuringAStepsLoopPassLetsThatStepAndTheNextRunAndNoMore)
{
    Watchdog watchdog(5000);
    std::vector<int32_t> ran;
    std::vector<bool> openAtWork;
    KProgressDialog* seen = nullptr;
    const bool finished = KProgressDialog::runSteps(8, KString("Creating Preview..."), KString("Please Wait..."),
        [&](int32_t i, KProgressDialog& D) {
            seen = &D;
            ran.push_back(i);
            openAtWork.push_back(D.isOpen());
            // The user's click waits for the next step's loop pass.
            if (i == 2)
                click(control(D.getCancelButton()));
        });
    EXPECT_FALSE(finished);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(ran, (std::vector<int32_t> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(openAtWork, (std::vector<bool> { true, true, true, false, false }));
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(ProgressDialogTest, TheWaitCursorShowsDuringTheStepsAndTheOldOneComesBack)
{
    KCursorManager& cursors = KCursorManager::getCursorManager();
    cursors.setCursor(0);
    std::vector<int32_t> during;
    KProgressDialog::runSteps(2, KString("m"), KString("d"),
        [&](int32_t, KProgressDialog&) { during.push_back(cursors.getCursor()); });
    EXPECT_EQ(during, (std::vector<int32_t> { 1, 1 }));
    EXPECT_EQ(cursors.getCursor(), 0);

    // Also after a cancel.
    KProgressDialog::runSteps(5, KString("m"), KString("d"), [&](int32_t i, KProgressDialog& D) {
        if (i == 0)
            D.close();
    });
    EXPECT_EQ(cursors.getCursor(), 0);
}
