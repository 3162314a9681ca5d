/*
 * Tests dialogs from opening to closing: the row of standard buttons and its layout, modal runs
 * and their results, keys, clicks, blocking of other windows, named objects and failures to open.
 * The button mask uses 1 for OK, 2 for Cancel and 4 for Apply, and the same numbers select a
 * button's title or value and come back as the modal result. A modal run does not return until the
 * dialog is done, so whatever ends it is scheduled with after() beforehand and runs from the
 * loop's timer pass. Dialogs not run modally are driven by synthetic clicks or keys followed by a
 * pump. Many checks depend on the 400 x 200 client size that the plain dialog sets.
 */
#include "DialogFixture.h"

#include "core/KVariable.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "support/ErrorRecorder.h"
#include "ui/KMenuBar.h"

#include <gtest/gtest.h>

#include <time.h>

using namespace controlstest;
using namespace dialogtest;

namespace {

// Processor time used by the whole process, all threads together. Time spent asleep does not
// count, which is what tells a sleeping wait from a polling one.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A dialog of client size 400 x 200 with nothing of its own.
class PlainDialog : public KDialog {
public:
    // The standard buttons are placed from this size: the rightmost at x 300, which is 400 - 10 -
    // 90, and all at y 170, which is 200 - 10 - 20.
    PlainDialog() { setFrame(KGraphicRectangle(60, 60, 400, 200)); }
    bool doControlAction(KControlActionEvent& E) override
    {
        ++actions;
        // With handlesActions set, the call to KDialog is skipped, so the standard closing and
        // result never happen. The action is counted either way.
        return handlesActions || KDialog::doControlAction(E);
    }
    int actions = 0;
    bool handlesActions = false;
};

class DialogTest : public ::testing::Test, public DialogFixture {
protected:
    // The fixture's list holds the dialog until the fixture itself goes, so references stay good
    // through the test, also after the dialog is closed.
    PlainDialog& makeDialog()
    {
        auto* D = new PlainDialog();
        KDialogPtr hold(*D);
        held.push_back(hold);
        return *D;
    }
};

// Throws std::bad_cast if the element is not a control, which fails the test instead of comparing
// a wrong frame.
KGraphicRectangle frameOf(KInteractiveElement& E) { return dynamic_cast<KControl&>(E).getFrame(); }

}

TEST_F(DialogTest, StandardButtonsStandInARightAlignedRowAlongTheBottom)
{
    struct Case {
        int32_t mask;
        // Left edges, 0 for a button that is not made.
        int16_t ok, cancel, apply;
    };
    const Case cases[] = {
        { 3, 200, 300, 0 },
        { 7, 100, 200, 300 },
        { 1, 300, 0, 0 },
        { 5, 200, 0, 300 },
        { 0, 0, 0, 0 },
    };
    // The row is filled from the right in the order Apply, Cancel, OK, with a step of 100. Mask 7
    // gives 300, 200 and 100; mask 5 has no Cancel, so OK moves up to 200 and leaves no gap.
    for (const Case& c : cases) {
        PlainDialog& D = makeDialog();
        D.setStandardButtons(c.mask);
        D.open(OpenAndShow);
        pump();
        KInteractiveElementPtr ok, cancel, apply;
        const struct {
            bool made;
            int16_t x;
            KInteractiveElementPtr* button;
        } rows[] = {
            { D.getOKButton(ok), c.ok, &ok },
            { D.getCancelButton(cancel), c.cancel, &cancel },
            { D.getApplyButton(apply), c.apply, &apply },
        };
        for (const auto& row : rows) {
            // A left edge of 0 in the table stands for a button that must not exist, so the
            // expected answer of the getter follows from it.
            EXPECT_EQ(row.made, row.x != 0) << "mask " << c.mask << " at " << row.x;
            if (!row.made)
                continue;
            KControl& B = dynamic_cast<KControl&>(row.button->getObject());
            EXPECT_EQ(B.getFrame(), KGraphicRectangle(row.x, 170, 90, 20)) << "mask " << c.mask;
            EXPECT_TRUE(layerOf(D).containsControl(B));
            // The native button stands where its frame says.
            const platform::NativeRect placed = placeInParent(getControlHWNDWin32(B));
            EXPECT_EQ(placed.left, row.x);
            EXPECT_EQ(placed.top, 170);
            EXPECT_EQ(placed.width(), 90);
        }
        // The KWindow versions are named outright because the dialog has Cancel functions of its
        // own: these check what the window keeps for its default and cancel button, not whether
        // the dialog made one.
        EXPECT_EQ(D.KWindow::hasDefaultButton(), (c.mask & 1) != 0) << "mask " << c.mask;
        EXPECT_EQ(D.KWindow::hasCancelButton(), (c.mask & 2) != 0) << "mask " << c.mask;
        if (c.mask & 1) {
            EXPECT_EQ(&D.getDefaultButton(), &D.getOKButton());
        }
        if (c.mask & 2) {
            EXPECT_EQ(&D.KWindow::getCancelButton(), &D.getCancelButton());
        }
        D.close();
    }
}

TEST_F(DialogTest, AHiddenOpeningMakesTheButtonsAndShowsNothingUntilShown)
{
    PlainDialog& D = makeDialog();
    D.open(OpenHidden);
    pump();
    EXPECT_TRUE(D.isOpen());
    EXPECT_FALSE(D.isVisible());
    EXPECT_FALSE(platform::isWindowVisible(D.getNativeWindow()));
    // No mask was set, so this also shows that a dialog makes OK and Cancel by default.
    EXPECT_TRUE(D.hasOKButton());
    EXPECT_TRUE(D.hasCancelButton());
    EXPECT_TRUE(manager().containsWindow(D));
    D.show(true);
    EXPECT_TRUE(D.isVisible());
    EXPECT_TRUE(platform::isWindowVisible(D.getNativeWindow()));
}

namespace {

// At namespace scope because the two hooks in the test below capture nothing and can reach their
// state only this way.
bool movieSupportAnswer = false;
std::vector<platform::WindowHandle> attachedMovieWindows;

}

TEST_F(DialogTest, TheMovieSupportIsGivenANewDialogWindowWhenItAsks)
{
    KWindow::movieWindowTest = [] { return movieSupportAnswer; };
    KWindow::movieWindowAttach = [](platform::WindowHandle W) { attachedMovieWindows.push_back(W); };
    for (const bool answer : { false, true }) {
        movieSupportAnswer = answer;
        attachedMovieWindows.clear();
        PlainDialog& D = makeDialog();
        D.open(OpenAndShow);
        const std::vector<platform::WindowHandle> expected = answer
            ? std::vector<platform::WindowHandle> { D.getNativeWindow() }
            : std::vector<platform::WindowHandle> {};
        EXPECT_EQ(attachedMovieWindows, expected) << answer;
        D.close();
    }
    // The hooks are static members of KWindow and would otherwise stay in place for windows opened
    // by later tests.
    KWindow::movieWindowTest = nullptr;
    KWindow::movieWindowAttach = nullptr;
}

TEST_F(DialogTest, TitlesAndValuesReachTheButtons)
{
    PlainDialog& D = makeDialog();
    D.setButtonTitle(1, KString("Yes"));
    D.setButtonTitle(2, KString("No"));
    // Titles go by the single button numbers 1, 2 and 4. The number 3 is none of them, so OK and
    // Cancel keep their titles and Apply keeps its default one.
    D.setButtonTitle(3, KString("Ignored"));
    D.setButtonValue(1, 10);
    D.setButtonValue(4, 40);
    D.setStandardButtons(7);
    D.open(OpenAndShow);
    EXPECT_EQ(platform::getWindowText(getControlHWNDWin32(buttonOf(D.getOKButton()))), "Yes");
    EXPECT_EQ(platform::getWindowText(getControlHWNDWin32(buttonOf(D.getCancelButton()))), "No");
    EXPECT_EQ(platform::getWindowText(getControlHWNDWin32(buttonOf(D.getApplyButton()))), "Apply");
    // The value given for a button becomes the ID of its control.
    EXPECT_EQ(D.getOKButton().getID(), 10);
    EXPECT_EQ(D.getApplyButton().getID(), 40);
    // A value given later reaches the button at once; a title does not.
    D.setButtonValue(2, 20);
    D.setButtonTitle(1, KString("Later"));
    EXPECT_EQ(D.getCancelButton().getID(), 20);
    EXPECT_EQ(buttonOf(D.getOKButton()).getTitle(), KString("Yes"));
}

TEST_F(DialogTest, SettingTheButtonsReplacesTheRowOnlyWhileOpen)
{
    PlainDialog& D = makeDialog();
    D.setStandardButtons(1);
    // While the dialog is closed the mask is only remembered; the button is made by open.
    EXPECT_FALSE(D.hasOKButton());
    D.open(OpenAndShow);
    ASSERT_TRUE(D.hasOKButton());
    // Keeps the removed button alive, so that the layer can still be asked about it after the row
    // has been replaced.
    KInteractiveElementPtr firstOK;
    D.getOKButton(firstOK);

    D.setStandardButtons(2);
    EXPECT_FALSE(D.hasOKButton());
    EXPECT_FALSE(layerOf(D).containsControl(dynamic_cast<KControl&>(firstOK.getObject())));
    ASSERT_TRUE(D.hasCancelButton());
    // Alone in the row, Cancel takes the rightmost place.
    EXPECT_EQ(frameOf(D.getCancelButton()), KGraphicRectangle(300, 170, 90, 20));
    // The removed OK button is no longer the window's default button.
    EXPECT_FALSE(D.hasDefaultButton());
    EXPECT_TRUE(D.KWindow::hasCancelButton());

    D.setStandardButtons(0);
    EXPECT_FALSE(D.hasCancelButton());
    EXPECT_FALSE(D.KWindow::hasCancelButton());
    EXPECT_TRUE(layerOf(D).getControls().isEmpty());
}

TEST_F(DialogTest, ReopeningMakesOnlyTheMissingButtons)
{
    // The first opening makes OK at 200 and Cancel at 300, and closing keeps them. The second
    // opening must return the same OK object at the same place, not at the 100 that a new row of
    // three would give it.
    PlainDialog& D = makeDialog();
    D.open(OpenAndShow);
    KInteractiveElementPtr ok;
    D.getOKButton(ok);
    D.close();
    D.setStandardButtons(7);
    D.open(OpenAndShow);
    EXPECT_EQ(&D.getOKButton(), ok.getObjectPointer());
    EXPECT_EQ(frameOf(D.getOKButton()), KGraphicRectangle(200, 170, 90, 20));
    // Apply takes the first free place from the right.
    EXPECT_EQ(frameOf(D.getApplyButton()), KGraphicRectangle(300, 170, 90, 20));
    // The button kept from the first opening has a native window again.
    EXPECT_TRUE(getControlHWNDWin32(dynamic_cast<KControl&>(ok.getObject())) != nullptr);
}

TEST_F(DialogTest, AdjustSizeLeavesRoomForTheButtonsStillToCome)
{
    // The width and height are what adjustSize adds to the 150 x 40 control. The margins take 32
    // each way, and a closed dialog that will still make its buttons adds 40 to the height: 40 +
    // 72 = 112 instead of 72.
    struct Case {
        const char* what;
        int32_t mask;
        bool open;
        int16_t width, height;
    };
    const Case cases[] = {
        { "closed, default buttons", 3, false, 32, 72 },
        { "closed, no buttons", 0, false, 32, 32 },
        { "open, no buttons", 0, true, 32, 32 },
    };
    for (const Case& c : cases) {
        PlainDialog& D = makeDialog();
        D.setStandardButtons(c.mask);
        auto* text = new KPushButtonControl();
        KControlPtr hold(*text);
        text->setFrame(KGraphicRectangle(20, 30, 150, 40));
        layerOf(D).addControl(*text);
        if (c.open)
            D.open(OpenAndShow);
        D.adjustSize();
        EXPECT_EQ(D.getFrameRectangle().getWidth(), 150 + c.width) << c.what;
        EXPECT_EQ(D.getFrameRectangle().getHeight(), 40 + c.height) << c.what;
        // Only the dialog changes its size; the control stays where it was put, even though its
        // corner is not at the margin.
        EXPECT_EQ(text->getFrame(), KGraphicRectangle(20, 30, 150, 40)) << c.what;
        D.close();
    }
    // Open with its buttons: they count among the controls.
    PlainDialog& D = makeDialog();
    D.open(OpenAndShow);
    D.adjustSize();
    // The default buttons span x 200 to 390 and are 20 high, so the controls measure 190 x 20.
    // Nothing is added for a row still to come.
    EXPECT_EQ(D.getFrameRectangle().getWidth(), 190 + 32);
    EXPECT_EQ(D.getFrameRectangle().getHeight(), 20 + 32);
}

TEST_F(DialogTest, ReturnAndEscapeEndAModalRunWithTheirResult)
{
    struct Case {
        uint32_t key;
        int32_t result;
    };
    const Case cases[] = { { platform::VK_RETURN, 1 }, { platform::VK_ESCAPE, 2 } };
    for (const Case& c : cases) {
        Watchdog watchdog(5000);
        PlainDialog& D = makeDialog();
        KThingPtr hold(new ButtonListener());
        auto& listener = static_cast<ButtonListener&>(hold.getObject());
        D.addObject(listener);
        // Scheduled before runModal, which blocks this thread. The key is sent from the timer pass
        // of the loop that runModal itself turns.
        after(30, [&] { pressKey(D, c.key); });
        EXPECT_EQ(D.runModal(OpenAndShow), c.result) << c.key;
        EXPECT_FALSE(D.isOpen());
        EXPECT_FALSE(watchdog.hasFired());
        EXPECT_FALSE(manager().containsWindow(D));
        pump();
        // A modal dialog reports through its result only.
        EXPECT_TRUE(listener.types.empty());
        D.removeObject(listener);
    }
}

// Without buttons, Return and Escape have nothing to trigger, so no action arises and the result
// stays 0. The window behind counts the keys it gets, to show that the dialog does not hand on
// those it has no use for.
TEST_F(DialogTest, ReturnWithoutAnOKButtonDoesNothingAndKeysStayInTheDialog)
{
    struct KeyWindow : ActionWindow {
        bool doKey(KKeyEvent&) override
        {
            ++keys;
            return false;
        }
        int keys = 0;
    };
    KWindowPtr hold(new KeyWindow());
    auto& behind = static_cast<KeyWindow&>(hold.getObject());
    behind.setFrame(KGraphicRectangle(20, 20, 300, 200));
    behind.open(OpenAndShow);
    PlainDialog& D = makeDialog();
    D.setStandardButtons(0);
    D.open(OpenAndShow);
    pump();
    pressKey(D, platform::VK_RETURN);
    pressKey(D, platform::VK_ESCAPE);
    pressKey(D, 'A');
    pump();
    EXPECT_TRUE(D.isOpen());
    EXPECT_EQ(D.getModalResult(), 0);
    EXPECT_EQ(D.actions, 0);
    EXPECT_EQ(behind.keys, 0);
    behind.close();
}

// Each button sends its own event type to the objects: 3 for OK, 4 for Cancel and 5 for Apply. All
// three set the modal result even without a modal run, but only OK and Cancel close the dialog.
TEST_F(DialogTest, ButtonsClickedInADialogNotRunModallyTellItsObjects)
{
    struct Case {
        int32_t which;
        int32_t eventType;
        int32_t result;
        bool staysOpen;
    };
    const Case cases[] = {
        { 1, 3, 1, false },
        { 2, 4, 2, false },
        { 4, 5, 4, true },
    };
    for (const Case& c : cases) {
        PlainDialog& D = makeDialog();
        D.setStandardButtons(7);
        KThingPtr hold(new ButtonListener());
        auto& listener = static_cast<ButtonListener&>(hold.getObject());
        D.addObject(listener);
        // Adding the same object twice keeps one entry, so the listener must hear of the click
        // once; the comparison of its whole list below would show a second event.
        D.addObject(listener);
        EXPECT_EQ(D.getObjects().getSize(), 1);
        D.open(OpenAndShow);
        pump();
        KInteractiveElement& B
            = c.which == 1 ? D.getOKButton() : (c.which == 2 ? D.getCancelButton() : D.getApplyButton());
        sendClick(dynamic_cast<KControl&>(B));
        pump();
        EXPECT_EQ(D.isOpen(), c.staysOpen) << c.which;
        EXPECT_EQ(D.getModalResult(), c.result) << c.which;
        EXPECT_EQ(listener.types, std::vector<int32_t> { c.eventType }) << c.which;
        D.close();
        D.removeObject(listener);
    }
}

TEST_F(DialogTest, ApplyInAModalRunKeepsItOpenUntilSomethingElseCloses)
{
    Watchdog watchdog(5000);
    PlainDialog& D = makeDialog();
    D.setStandardButtons(7);
    bool openAfterApply = false;
    // The close is timed from the click, so a slow pass cannot put both in one.
    after(20, [&] {
        sendClick(buttonOf(D.getApplyButton()));
        after(100, [&] {
            openAfterApply = D.isOpen();
            D.close();
        });
    });
    // Closing by code does not overwrite a result already set, so the 4 from Apply survives the
    // later close.
    EXPECT_EQ(D.runModal(OpenAndShow), 4);
    EXPECT_TRUE(openAfterApply);
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(DialogTest, ADialogHandlingTheActionItselfKeepsTheStandardHandlingAway)
{
    PlainDialog& D = makeDialog();
    D.handlesActions = true;
    D.open(OpenAndShow);
    pump();
    sendClick(buttonOf(D.getOKButton()));
    pump();
    EXPECT_EQ(D.actions, 1);
    EXPECT_TRUE(D.isOpen());
    // The result stays 0 because it is KDialog's own handling that sets it, and that was never
    // reached.
    EXPECT_EQ(D.getModalResult(), 0);
}

TEST_F(DialogTest, ADialogClosedByItsOwnCodeReadsAsNoButton)
{
    Watchdog watchdog(5000);
    PlainDialog& D = makeDialog();
    after(20, [&] { D.close(); });
    // No button was pressed, so the result is 0, unlike a close that follows Apply.
    EXPECT_EQ(D.runModal(OpenAndShow), 0);
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(DialogTest, TheModalWaitSleepsInsteadOfSpinning)
{
    Watchdog watchdog(5000);
    PlainDialog& D = makeDialog();
    after(300, [&] { D.close(); });
    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = cpuSeconds();
    D.runModal(OpenAndShow);
    // Taken right after the run, so that only the wait and the opening and closing around it are
    // measured.
    const double cpu = cpuSeconds() - cpuAtStart;
    const auto wall = std::chrono::steady_clock::now() - start;
    EXPECT_GE(wall, std::chrono::milliseconds(300));
    // A polling wait would burn the whole 300 ms.
    EXPECT_LT(cpu, 0.1);
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(DialogTest, AQuitDuringAModalRunEndsTheWait)
{
    Watchdog watchdog(5000);
    PlainDialog& D = makeDialog();
    after(20, [&] { app().postQuitMessage(3); });
    // A wait that swallowed the quit would end only here.
    after(1500, [&] { D.close(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(D.runModal(OpenAndShow), 0);
    // The result is 0 whether the quit or the later close ended the run, so the time decides: the
    // limit of 1000 ms lies between the quit at 20 ms and the close at 1500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_FALSE(D.isOpen());
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(DialogTest, ADialogBlocksTheWindowsBehindItAndTheMenuBar)
{
    ActionWindow& behind = openWindow();
    // The manager and its bar have to be in place before the first dialog opens, since opening is
    // what disables the bar.
    KMenuManager::createMenuManager();
    KMenuBarPtr bar(new KMenuBar());
    KMenuManager::getMenuManager().installMenuBar(*bar);
    ASSERT_TRUE(bar->isEnabled());
    PlainDialog& D = makeDialog();
    D.open(OpenAndShow);
    EXPECT_EQ(manager().getDialogCount(), 1);
    EXPECT_TRUE(behind.isBlocked());
    EXPECT_FALSE(bar->isEnabled());
    PlainDialog& second = makeDialog();
    second.open(OpenAndShow);
    // A newer dialog blocks the older one as well as the plain window. Closing it frees only the
    // dialog beneath, which goes on blocking the window.
    EXPECT_TRUE(D.isBlocked());
    second.close();
    EXPECT_FALSE(D.isBlocked());
    EXPECT_TRUE(behind.isBlocked());
    // Only the last dialog to close brings the bar back.
    EXPECT_FALSE(bar->isEnabled());
    D.close();
    EXPECT_FALSE(behind.isBlocked());
    EXPECT_TRUE(bar->isEnabled());
    KMenuManager::destroyMenuManager();
}

TEST_F(DialogTest, ANativeWindowThatCannotBeMadeLeavesTheDialogClosed)
{
    Watchdog watchdog(5000);
    PlainDialog& D = makeDialog();
    // An answer from an earlier run is no answer of a run that never opened.
    D.setModalResult(KDialog::OKResult);
    // Taking away the native window class makes the creation of the window fail. It is registered
    // again right after the run, because the last step opens the same dialog successfully.
    platform::unregisterWindowClass(KDialogClassName);
    ErrorRecorder errors;
    // Nothing would ever close it: the modal run must not wait for it.
    EXPECT_EQ(D.runModal(OpenAndShow), 0);
    registerKWindowClassesWin32();
    const std::vector<ErrorRecorder::Report> expected
        = { { 18, "KDialog::open(OpenMode Mode, long StandardButtons)" } };
    EXPECT_EQ(errors.reports(), expected);
    EXPECT_FALSE(D.isOpen());
    EXPECT_FALSE(manager().containsWindow(D));
    // A failed opening must leave nothing behind: a dialog still counted would keep the other
    // windows blocked.
    EXPECT_EQ(manager().getDialogCount(), 0);
    EXPECT_FALSE(watchdog.hasFired());
    // It opens once the window can be made.
    D.open(OpenAndShow);
    EXPECT_TRUE(D.isOpen());
}

TEST_F(DialogTest, MissingButtonsAndNamesAreReported)
{
    PlainDialog& D = makeDialog();
    ErrorRecorder errors;
    // The getters that return a reference report error 18 when there is nothing to return, one
    // report for each of the four calls. The forms that fill a pointer answer false and report
    // nothing, so they suit a caller that only wants to ask.
    D.getOKButton();
    D.getCancelButton();
    D.getApplyButton();
    D.getVariable(KString("none"));
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18, 18, 18 }));
    errors.clear();
    KInteractiveElementPtr out;
    EXPECT_FALSE(D.getOKButton(out));
    KVariablePtr variable;
    EXPECT_FALSE(D.getVariable(KString("none"), variable));
    EXPECT_FALSE(D.hasVariable(KString("none")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DialogTest, NamedObjectsAreReplacedByNameAndCaseMatters)
{
    PlainDialog& D = makeDialog();
    KVariablePtr first(new KVariable(KString("one")));
    KVariablePtr second(new KVariable(KString("two")));
    D.setVariable(KString("Action"), *first);
    // Both setters write to the same set of names, so this replaces the first object under that
    // name. The lower-case name is an entry of its own and survives the removal below.
    D.setNamedObject(KString("Action"), *second);
    D.setVariable(KString("action"), *first);
    KVariablePtr out;
    ASSERT_TRUE(D.getVariable(KString("Action"), out));
    EXPECT_EQ(out.getObjectPointer(), second.getObjectPointer());
    EXPECT_EQ(&D.getVariable(KString("action")), first.getObjectPointer());
    D.removeVariable(KString("Action"));
    EXPECT_FALSE(D.hasVariable(KString("Action")));
    EXPECT_TRUE(D.hasVariable(KString("action")));
}

TEST_F(DialogTest, OpeningAnOpenDialogIsFatal)
{
    // The statement runs in a child process, so the dialog opened there and the abort leave this
    // process and its fixture untouched.
    EXPECT_DEATH(
        {
            PlainDialog& D = makeDialog();
            D.open(OpenHidden);
            D.open(OpenHidden);
        },
        "Already Open");
}

TEST_F(DialogTest, ADialogWithButtonsGoesQuietly)
{
    // Covers both ways for a dialog to go: closed first and then released, and released by its
    // holder while still open. Neither may report an error, also not from events delivered by the
    // last pump.
    ErrorRecorder errors;
    {
        KDialogPtr D(new PlainDialog());
        D->setStandardButtons(7);
        D->open(OpenAndShow);
        pump();
        D->close();
        EXPECT_EQ(layerOf(*D).getControls().getSize(), 3);
    }
    {
        KDialogPtr D(new PlainDialog());
        D->open(OpenAndShow);
        pump();
    }
    pump();
    EXPECT_TRUE(errors.empty());
}

namespace {

// Builds its controls in its constructor, before anybody holds it.
class BuiltDialog : public KDialog {
public:
    BuiltDialog()
    {
        KControlPtr hold(new KPushButtonControl());
        // A plain pointer is enough here, since the layer holds the control after the local
        // pointer is gone.
        field = static_cast<KControl*>(hold.getObjectPointer());
        field->setFrame(KGraphicRectangle(16, 16, 200, 40));
        ControlsFixture::layerOf(*this).addControl(*field);
        // The dialog is still closed, so room is left for the default buttons: 200 + 32 = 232 wide
        // and 40 + 72 = 112 high.
        adjustSize();
    }
    KControl* field;
};

}

TEST_F(DialogTest, ADialogBuildsItsControlsInItsConstructor)
{
    ErrorRecorder errors;
    {
        KDialogPtr D(new BuiltDialog());
        EXPECT_EQ(D->getFrameRectangle().getWidth(), 232);
        EXPECT_EQ(D->getFrameRectangle().getHeight(), 112);
        D->open(OpenAndShow);
        pump();
        // The control was added before the dialog had a window, so its native window has to be
        // made by the opening. The OK button checked next follows from the adjusted size: x is 232
        // - 200 = 32 and y is 112 - 30 = 82, below the control's end at 56.
        EXPECT_NE(getControlHWNDWin32(*static_cast<BuiltDialog&>(*D).field), nullptr);
        // The row sits below the controls.
        EXPECT_EQ(frameOf(D->getOKButton()), KGraphicRectangle(32, 82, 90, 20));
        D->close();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DialogTest, ADialogRunFromAnEventHandlerWaitsInsideIt)
{
    // As a menu command's handler runs a dialog.
    class Opener : public KThing {
    public:
        bool handleEvent(KEvent&) override
        {
            result = dialog->runModal(OpenAndShow);
            return true;
        }
        PlainDialog* dialog = nullptr;
        // Starts at a value that is no dialog result, so a handler that never ran cannot pass for
        // one.
        int32_t result = -1;
    };
    Watchdog watchdog(5000);
    KThingPtr hold(new Opener());
    auto& opener = static_cast<Opener&>(hold.getObject());
    opener.dialog = &makeDialog();
    auto* first = new KEvent();
    first->setType(1);
    first->addHandler(opener);
    postEvent(*first);
    after(30, [&] { pressKey(*opener.dialog, platform::VK_ESCAPE); });
    ButtonListener* later = new ButtonListener();
    KThingPtr holdLater(*later);
    auto* second = new KEvent();
    second->setType(7);
    second->addHandler(*later);
    postEvent(*second);
    // The first event's handler opens the dialog and waits inside this call; the timer then sends
    // Escape, the run returns 2 and the pump goes on.
    pump();
    EXPECT_EQ(opener.result, 2);
    // Events queued behind the one that ran the dialog were delivered too.
    EXPECT_EQ(later->types, std::vector<int32_t> { 7 });
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(DialogTest, OnlyAReleaseOfAStandardButtonStandingInTheDialogClosesIt)
{
    PlainDialog& D = makeDialog();
    D.setStandardButtons(3);
    D.open(OpenAndShow);
    pump();
    auto& ok = dynamic_cast<KControl&>(D.getOKButton());
    KControlPtr other(*new KPushButtonControl());
    KControlPtr group(*new WindowlessControl());
    group->setFrame(KGraphicRectangle(0, 0, 400, 200));
    layerOf(D).addControl(*other);
    layerOf(D).addControl(*group);
    // Builds the action event directly, so kinds and controls can be combined freely. sendEvent
    // delivers it before returning, which is why the checks need no pump.
    auto act = [](KControl& C, int32_t kind) {
        KControlActionEventPtr E(*new KControlActionEvent());
        E->setControl(C);
        E->setType(kind);
        sendEvent(*E);
    };

    // Kind 1 is the press, which must leave the dialog open even when it comes from OK. The next
    // call sends the release kind 4 from a button that is not a standard one.
    act(ok, 1);
    EXPECT_TRUE(D.isOpen());
    act(*other, 4);
    EXPECT_TRUE(D.isOpen());
    // Inside a group the route ends at the group, which is no button.
    group->addChild(ok);
    act(ok, 4);
    EXPECT_TRUE(D.isOpen());
    EXPECT_EQ(D.getModalResult(), 0);

    // Back in the layer itself, the same button with the same kind 4 closes the dialog, so it was
    // the group alone that stopped it before.
    layerOf(D).addControl(ok);
    act(ok, 4);
    EXPECT_FALSE(D.isOpen());
    EXPECT_EQ(D.getModalResult(), 1);
}
