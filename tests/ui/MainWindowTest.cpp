/*
 * Takes the application's main window through its life: creation from a class, replacement by a
 * second one, the answer to its close box, and closing. The helpers look the window up through the
 * application at each call, so what mainWindow returns is tied to the current one. Tests that read
 * a window after it was closed or replaced therefore hold it in a KThingPtr first. Quit requests
 * are observed as messages left in the platform's queue.
 */
#include "WindowFixture.h"

#include "core/KString.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wintest;

namespace {

class MainWindowTest : public ::testing::Test, public WindowFixture {
protected:
    KClass& windowClass() { return *KClass::findClass("KWindow"); }
    // The cast is unchecked, so this is valid only while the main window was made from KWindow or
    // a class derived from it. The test that uses KString must stay away from it.
    KWindow& mainWindow() { return static_cast<KWindow&>(app().getMainWindow()); }
    bool inList(const KWindow& W)
    {
        const KBag& list = manager().getWindowList();
        // Compares addresses, so only this very window counts, not another one like it.
        for (int32_t i = 0; i < list.getSize(); ++i)
            if (&list.getAt(i) == &W)
                return true;
        return false;
    }
    // Takes the waiting messages; true when a quit message was among them.
    static bool takeQuit()
    {
        bool quit = false;
        platform::NativeMessage m;
        // Goes on after a quit message, so the queue is empty on return and a quit cannot leak
        // into the next check.
        while (platform::peekMessage(m, nullptr, true)) {
            if (m.message == platform::WM_QUIT)
                quit = true;
            else
                platform::dispatchMessage(m);
        }
        return quit;
    }
};

TEST_F(MainWindowTest, TheMainWindowIsAHiddenFrameworkWindowWithItsMenuBar)
{
    // Set before the window is made, because the native title is expected to be the application's
    // name.
    app().setName(KString("Main Window Test"));
    app().createMainWindow(windowClass());
    ASSERT_TRUE(app().hasMainWindow());
    KWindow& W = mainWindow();
    EXPECT_TRUE(W.isOpen());
    EXPECT_FALSE(W.isVisible());
    EXPECT_TRUE(W.showsMenuBar());
    ASSERT_TRUE(W.hasNativeWindow());
    EXPECT_FALSE(platform::isWindowVisible(W.getNativeWindow()));
    EXPECT_EQ(app().getMainNativeWindow(), reinterpret_cast<uintptr_t>(W.getNativeWindow()));
    EXPECT_EQ(platform::getWindowText(W.getNativeWindow()), "Main Window Test");
    EXPECT_TRUE(inList(W));
    EXPECT_TRUE(KWindowManager::isMainWindow(W));
    // Of the same class but not the application's, so isMainWindow has to go by object, not by
    // class.
    KWindow other;
    EXPECT_FALSE(KWindowManager::isMainWindow(other));

    // The start-up shows it later.
    W.show(true);
    EXPECT_TRUE(platform::isWindowVisible(W.getNativeWindow()));

    // W is a plain reference; this keeps the object alive so that it can still be read after
    // closeMainWindow.
    KThingPtr hold(W);
    app().closeMainWindow();
    EXPECT_FALSE(app().hasMainWindow());
    EXPECT_FALSE(W.isOpen());
    EXPECT_FALSE(inList(W));
}

TEST_F(MainWindowTest, ASecondMainWindowIsReportedAndReplacesTheFirst)
{
    app().createMainWindow(windowClass());
    KThingPtr first(app().getMainWindow());
    // Saved now because mainWindow will give the replacement later, and the old native window must
    // be shown to be gone.
    const platform::WindowHandle firstNative = mainWindow().getNativeWindow();
    ErrorRecorder errors;
    app().createMainWindow(windowClass());
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> {
            { 92, "void KApplication::createMainWindow(KClass& MainWindowClass)" } }));
    // The first object is still held, so its address cannot have been reused and the comparison
    // means something.
    EXPECT_NE(&app().getMainWindow(), &*first);
    EXPECT_FALSE(static_cast<KWindow&>(*first).isOpen());
    EXPECT_FALSE(platform::isWindow(firstNative));
    EXPECT_TRUE(mainWindow().isOpen());
}

TEST_F(MainWindowTest, TheCloseBoxOfTheMainWindowIsAQuitRequest)
{
    // The last three fields are the state expected after the close message.
    struct Case {
        const char* label;
        bool main;
        KEventReturn quitAnswer;
        bool open, shown, quit;
    };
    // An agreed quit hides the main window but leaves it open, and posts a quit message. A refused
    // one changes nothing. Another window simply closes, without a quit, even though the
    // application would have agreed.
    const Case cases[] = {
        { "main window, quit agreed", true, 2, true, false, true },
        { "main window, quit refused", true, 0, true, true, false },
        { "other window", false, 2, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app().quitAnswer = c.quitAnswer;
        KThingPtr holder;
        if (c.main) {
            app().createMainWindow(windowClass());
            holder.setObject(app().getMainWindow());
        } else {
            holder.setObject(new KWindow());
            static_cast<KWindow&>(*holder).open(OpenHidden);
        }
        KWindow& W = static_cast<KWindow&>(*holder);
        // The main window starts hidden; unless it is shown here, the hidden state expected after
        // an agreed quit would prove nothing.
        W.show(true);
        // Empties the queue, so that a quit found below can only come from the close message.
        takeQuit();
        platform::sendMessage(W.getNativeWindow(), platform::WM_CLOSE, 0, 0);
        EXPECT_EQ(W.isOpen(), c.open);
        EXPECT_EQ(W.isVisible(), c.shown);
        EXPECT_EQ(takeQuit(), c.quit);
        // The same clean-up serves all cases, so closeMainWindow also runs with no main window,
        // and W.close on a window already closed.
        app().closeMainWindow();
        W.close();
    }
}

TEST_F(MainWindowTest, OnlyTheMainWindowOutlivesClosingTheOthers)
{
    app().createMainWindow(windowClass());
    KThingPtr other(new KWindow());
    static_cast<KWindow&>(*other).open(OpenAndShow);
    manager().closeAllButMain();
    EXPECT_TRUE(mainWindow().isOpen());
    EXPECT_FALSE(static_cast<KWindow&>(*other).isOpen());
    EXPECT_EQ(manager().getWindowList().getSize(), 1);
}

TEST_F(MainWindowTest, AMainWindowClassThatIsNoWindowIsHeldButNeverOpened)
{
    app().createMainWindow(*KClass::findClass("KString"));
    ASSERT_TRUE(app().hasMainWindow());
    EXPECT_EQ(app().getMainNativeWindow(), 0u);
    EXPECT_EQ(manager().getWindowList().getSize(), 0);
    app().closeMainWindow();
    EXPECT_FALSE(app().hasMainWindow());
}

}
