// Dialogs and alerts as the user meets them: opened over the program's main
// window, answered with the mouse and the keyboard through the native input.
#include "support/ProgramFixture.h"
#include "support/Watchdog.h"

#include "controls/KPushButtonControl.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "ui/KAlert.h"
#include "ui/KDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace programtest;

namespace {

using watchdogtest::Watchdog;

class ProgramDialogTest : public ::testing::Test, public ProgramFixture {
protected:
    template <class T> T& make()
    {
        auto* D = new T();
        // held keeps each window alive until the fixture is destroyed, so the returned reference
        // and the timer callbacks that use it outlast runModal.
        held.emplace_back(*D);
        return *D;
    }
    // A cast to a reference throws when the element is not a KControl, so a wrong element ends the
    // test at once instead of yielding a useless window handle.
    static KControl& control(KInteractiveElement& E) { return dynamic_cast<KControl&>(E); }
    static platform::WindowHandle nativeOf(KInteractiveElement& E) { return getControlHWNDWin32(control(E)); }

    // The client area in screen coordinates.
    static KGraphicRectangle clientOnScreen(const KWindow& W)
    {
        // The point starts at the client area's own corner and is moved to screen coordinates,
        // while the size comes from the client rectangle. The result therefore leaves out the
        // title bar and the borders.
        platform::NativePoint origin;
        platform::clientToScreen(W.getNativeWindow(), origin);
        const platform::NativeRect client = platform::getClientRect(W.getNativeWindow());
        return KGraphicRectangle(static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y),
            static_cast<int16_t>(client.width()), static_cast<int16_t>(client.height()));
    }

    std::vector<KThingPtr> held;
};

enum class Button { OK, Cancel, Apply };

KInteractiveElement& buttonOf(KDialog& D, Button B)
{
    return B == Button::OK ? D.getOKButton() : B == Button::Cancel ? D.getCancelButton() : D.getApplyButton();
}

}

TEST_F(ProgramDialogTest, TheProgramStartsWithItsMainWindowShownAndActive)
{
    ASSERT_TRUE(app().hasMainWindow());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(platform::getActiveWindow(), mainWindow().getNativeWindow());
    EXPECT_TRUE(hasKeyboardManager());
}

TEST_F(ProgramDialogTest, ClicksOnTheStandardButtonsOfADialogOverTheMainWindow)
{
    struct Case {
        Button button;
        int32_t result;
        bool openAfterClick;
    };
    // OK and Cancel close the dialog by themselves. Apply leaves it open, so its 4 comes back from
    // runModal only after the later timer has seen the dialog open and closed it.
    const Case cases[] = { { Button::OK, 1, false }, { Button::Cancel, 2, false }, { Button::Apply, 4, true } };
    for (const Case& c : cases) {
        // Made anew in each round and asked after runModal, so a modal loop that lasts too long is
        // charged to the case that caused it.
        Watchdog watchdog(5000);
        KDialog& D = make<KDialog>();
        D.setStandardButtons(KDialog::OKButton | KDialog::CancelButton | KDialog::ApplyButton);
        bool blocked = false, ownedByMain = false, buttonEnabled = false, openAfter = false;
        // runModal does not return until the dialog is done, so everything that must happen while
        // it is open is armed beforehand and runs from within its loop. The flags carry what was
        // seen there out to the checks below.
        after(30, [&] {
            ownedByMain = platform::getParent(D.getNativeWindow()) == mainWindow().getNativeWindow();
            blocked = mainWindow().isBlocked() && !platform::isWindowEnabled(mainWindow().getNativeWindow());
            buttonEnabled = platform::isWindowEnabled(nativeOf(buttonOf(D, c.button)));
            click(control(buttonOf(D, c.button)));
            // Armed only now: on a slow machine two due timers fire in one
            // pass, and the close would come before the click's action.
            after(120, [&] {
                // Read before close(), as afterwards the answer would be false for every button.
                openAfter = D.isOpen();
                D.close();
            });
        });
        EXPECT_EQ(D.runModal(OpenAndShow), c.result) << int(c.button);
        EXPECT_FALSE(watchdog.hasFired());
        EXPECT_TRUE(ownedByMain);
        EXPECT_TRUE(blocked);
        EXPECT_TRUE(buttonEnabled);
        EXPECT_EQ(openAfter, c.openAfterClick) << int(c.button);
        pump();
        // The main window takes input again once the dialog is gone.
        EXPECT_FALSE(mainWindow().isBlocked());
        EXPECT_TRUE(platform::isWindowEnabled(mainWindow().getNativeWindow()));
    }
}

TEST_F(ProgramDialogTest, ClicksOnTheButtonsOfAnAlertOverTheMainWindow)
{
    const std::pair<Button, int32_t> cases[] = { { Button::OK, 1 }, { Button::Cancel, 2 } };
    for (const auto& [button, result] : cases) {
        Watchdog watchdog(5000);
        // No standard buttons are set here, unlike for the plain dialog: the alert has to offer OK
        // and Cancel on its own.
        KAlert& A = make<KAlert>();
        A.setMessage(KString("Save the changes?"));
        // A structured binding cannot be captured directly before C++20, so button gets a capture
        // of its own. The late close inside ends the loop if the click did not.
        after(30, [&, button = button] {
            click(control(buttonOf(A, button)));
            after(1000, [&] { A.close(); });
        });
        EXPECT_EQ(A.runModal(OpenAndShow), result);
        EXPECT_FALSE(watchdog.hasFired());
    }
}

TEST_F(ProgramDialogTest, ReturnAndEscapeFromTheKeyboardPressTheDialogsButtons)
{
    struct Case {
        uint32_t key;
        int32_t result;
    };
    // The results are those of the clicks: Return must give 1 as OK does, and Escape 2 as Cancel
    // does.
    const Case cases[] = { { platform::VK_RETURN, 1 }, { platform::VK_ESCAPE, 2 } };
    for (bool alert : { false, true }) {
        for (const Case& c : cases) {
            Watchdog watchdog(5000);
            // The main window has the keyboard when the dialog opens.
            platform::setFocus(mainWindow().getNativeWindow());
            ASSERT_EQ(platform::getFocus(), mainWindow().getNativeWindow());
            // KAlert derives from KDialog, so both branches yield a KDialog reference to the
            // object made, and nothing is copied.
            KDialog& D = alert ? make<KAlert>() : make<KDialog>();
            after(30, [&] {
                typeKey(c.key);
                after(1000, [&] { D.close(); });
            });
            EXPECT_EQ(D.runModal(OpenAndShow), c.result) << c.key << " alert " << alert;
            EXPECT_FALSE(watchdog.hasFired());
            // The counter is not reset between rounds, so it must still be 0 after all four
            // combinations of window and key. A key that the dialog uses must not also reach the
            // application.
            EXPECT_EQ(app().keysReachingTheApplication, 0);
        }
    }
}

TEST_F(ProgramDialogTest, TabMovesTheSystemFocusWithTheFrameworksFocus)
{
    KDialog& D = make<KDialog>();
    D.setStandardButtons(KDialog::OKButton | KDialog::CancelButton);
    // Opened without runModal, so the test goes on at once and has to pump the messages itself
    // after each key.
    D.open(OpenAndShow);
    pump();
    ASSERT_EQ(platform::getActiveWindow(), D.getNativeWindow());
    KInteractiveElement& ok = D.getOKButton();
    KInteractiveElement& cancel = D.getCancelButton();
    ASSERT_TRUE(getKeyboardManager().hasFocusElement());
    // The keyboard manager and the system each keep a focus of their own, so both are compared
    // after every move. The cast to KThing makes the two addresses comparable.
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &static_cast<KThing&>(ok));
    EXPECT_EQ(platform::getFocus(), nativeOf(ok));
    typeKey(platform::VK_TAB);
    pump();
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &static_cast<KThing&>(cancel));
    EXPECT_EQ(platform::getFocus(), nativeOf(cancel));
    typeKey(platform::VK_TAB, platform::synthetic::ModShift);
    pump();
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &static_cast<KThing&>(ok));
    EXPECT_EQ(platform::getFocus(), nativeOf(ok));
    D.close();
    pump();
}

TEST_F(ProgramDialogTest, FocusGivenInAnInactiveWindowWaitsForItsActivation)
{
    KDialog& D = make<KDialog>();
    D.setStandardButtons(KDialog::OKButton | KDialog::CancelButton);
    D.open(OpenAndShow);
    pump();
    platform::setActiveWindow(mainWindow().getNativeWindow());
    platform::setFocus(mainWindow().getNativeWindow());
    // The dialog is still open here but no longer active, so only the framework's focus may move
    // to its Cancel button.
    getKeyboardManager().setFocusElement(D.getCancelButton());
    // The system focus stays with the active window meanwhile.
    EXPECT_EQ(platform::getFocus(), mainWindow().getNativeWindow());
    D.close();
    pump();
}

TEST_F(ProgramDialogTest, NewWindowsDialogsAndAlertsHaveTheirClientAreaAtTheirFrame)
{
    const KGraphicRectangle frame(120, 90, 320, 180);
    KWindow& W = make<KWindow>();
    W.setFrame(frame);
    W.open(OpenAndShow);
    KDialog& D = make<KDialog>();
    D.setFrame(frame);
    D.open(OpenAndShow);
    KAlert& A = make<KAlert>();
    A.open(OpenAndShow);
    pump();
    // A window placed by its outer edge would show its client area shifted by the title bar and
    // border. Comparing the client area with 120, 90, 320, 180 catches that.
    EXPECT_EQ(clientOnScreen(W), frame);
    EXPECT_EQ(W.getFrameRectangle(), frame);
    EXPECT_EQ(clientOnScreen(D), frame);
    EXPECT_EQ(D.getFrameRectangle(), frame);
    // The alert was given no frame, so its client area is compared with the frame it reports
    // itself.
    EXPECT_EQ(clientOnScreen(A), A.getFrameRectangle());
    EXPECT_EQ(clientOnScreen(mainWindow()), mainWindow().getFrameRectangle());
    A.close();
    D.close();
    W.close();
    pump();
}
