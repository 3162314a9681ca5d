// Where the editor's dialogs and palettes open: over the main window, and
// on the screen even when the last one was closed where the screen no
// longer reaches.
#include "RunningEditorFixture.h"

#include "app/editor/FileMenu.h"
#include "app/editor/NavigationPalette.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSpeechExceptionsDialog.h"
#include "widgets/KAboutDialog.h"

#include <functional>

namespace {

using namespace runningeditor;

// Shared edges count as inside: on a screen of 1280 x 1024 a right edge of 1280 passes and 1281
// fails.
bool inside(const platform::NativeRect& Inner, const platform::NativeRect& Outer)
{
    return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right
        && Inner.bottom <= Outer.bottom;
}

std::string str(const platform::NativeRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

// One way to open a window, paired with the way to find it afterwards; shown gives null when the
// window is not up, which the tests assert against.
struct Opening {
    const char* what;
    std::function<void()> open;
    std::function<KWindow*()> shown;
};

class DialogPlacementTest : public RunningEditorFixture {
protected:
    // The screen size is set through a free function, not on the fixture, so it has to be undone
    // here or it would outlast the test.
    void TearDown() override
    {
        platform::setScreenSizeForTest(0, 0);
        RunningEditorFixture::TearDown();
    }
    // The order matters: the second test picks entries by index. The About entry holds App by
    // reference, so the list must not outlive the application.
    static std::vector<Opening> openings(StartingApplication& App)
    {
        return {
            { "About", [&App] { App.showAboutBox(); }, [] { return front<KAboutDialog>(); } },
            { "the navigation palette", [] { pick(editMenu(), EditMenu::NavigationToolID); },
                []() -> KWindow* {
                    // The palette is one shared object that exists while hidden too, so its
                    // visibility decides whether it counts as open.
                    NavigationPalette& p = NavigationPalette::getNavigationPalette();
                    return p.isVisible() ? &p : nullptr;
                } },
            { "Speech Exceptions", [] { pick(barMenu<FileMenu>(), FileMenu::SpeechExceptionsID); },
                [] { return front<KSpeechExceptionsDialog>(); } },
            { "the Sound Highlight Editor",
                [] {
                    // The local pointer ends with this function, so shown looks the dialog up
                    // again by its type.
                    KDialogPtr editor(new KSoundHiliteEditorDialog());
                    editor->open(OpenAndShow);
                    pumpUntilQuiet();
                },
                [] { return front<KSoundHiliteEditorDialog>(); } },
        };
    }
    // The palette is put away by picking the menu item that opened it; the dialogs are closed
    // directly. Pumping afterwards lets the close finish before the next window opens.
    static void closeAgain(KWindow& W)
    {
        if (&W == &NavigationPalette::getNavigationPalette())
            pick(editMenu(), EditMenu::NavigationToolID);
        else
            W.close();
        pumpUntilQuiet();
    }
};

TEST_F(DialogPlacementTest, EachOpensOverTheMainWindow)
{
    platform::setScreenSizeForTest(1280, 1024);
    startOnProject();
    // Measured once, before any window opens, and used as the bound for all of them.
    const platform::NativeRect main = platform::getWindowRect(window().getNativeWindow());
    const platform::NativeRect screen { 0, 0, 1280, 1024 };
    for (const Opening& o : openings(app())) {
        SCOPED_TRACE(o.what);
        o.open();
        KWindow* shown = o.shown();
        ASSERT_NE(shown, nullptr);
        const platform::NativeRect at = platform::getWindowRect(shown->getNativeWindow());
        EXPECT_TRUE(inside(at, main)) << str(at) << " main " << str(main);
        // Being within the main window proves nothing about the screen unless the main window is
        // itself wholly on it, so both are checked.
        EXPECT_TRUE(inside(at, screen)) << str(at);
        closeAgain(*shown);
    }
}

// A remembered frame left off the screen (a larger mode or screen since
// gone) is not taken again: the next dialog opens where it can be seen.
TEST_F(DialogPlacementTest, EachDialogOpensOnTheScreenWhenItsLastPlaceIsOffIt)
{
    platform::setScreenSizeForTest(1280, 1024);
    startOnProject();
    // Past the right edge (1500 against 1280) and the bottom (1100 against 1024), so a window
    // placed there is wholly off the screen whatever its size.
    const KGraphicPoint off(1500, 1100);
    struct Case {
        Opening opening;
        std::function<void()> leaveOff;
    };
    // Entry 1, the palette, gets no case below; changing the order in openings means changing
    // these indices.
    const std::vector<Opening> all = openings(app());
    const Case cases[] = {
        { all[0], [&] { KAboutDialog::rememberedFrame().setOrigin(off); } },
        { all[2], [&] { KSpeechExceptionsDialog::rememberedFrame().setOrigin(off); } },
        { all[3], [&] { KSoundHiliteEditorDialog::rememberedFrame().setOrigin(off); } },
    };
    const platform::NativeRect screen { 0, 0, 1280, 1024 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening.what);
        c.opening.open();
        KWindow* first = c.opening.shown();
        ASSERT_NE(first, nullptr);
        closeAgain(*first);
        // Done after the close, so that nothing stored while closing can replace the off-screen
        // origin before the second opening.
        c.leaveOff();
        c.opening.open();
        KWindow* again = c.opening.shown();
        ASSERT_NE(again, nullptr);
        const platform::NativeRect at = platform::getWindowRect(again->getNativeWindow());
        // The whole window has to fit, so one that is merely pulled partly back into view still
        // fails.
        EXPECT_TRUE(inside(at, screen)) << str(at);
        closeAgain(*again);
    }
}

}
