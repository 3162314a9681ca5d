// The tool palette of the started editor as its user meets it: a button
// under the mouse shows its name in the interface's language, the Edit
// menu's palette item names what it will do, and the Up/Down Tools button
// pressed twice (up over the page, down again) brings the palette back
// against the window, where it opened.
#include "RunningEditorFixture.h"

#include "app/editor/ToolPalette.h"
#include "platform/Screen.h"
#include "platform/ToolTip.h"
#include "platform/Window.h"

namespace {

using namespace runningeditor;

class ToolPaletteInUseTest : public RunningEditorFixture {
protected:
    static ToolPalette& palette() { return ToolPalette::getToolPalette(); }
    // The mouse moved onto the control's middle; the point in the
    // palette's window.
    static platform::NativePoint hover(const KControl& C)
    {
        syn::sendMouse(getControlHWNDWin32(C), syn::MouseAction::Move, syn::MouseButton::None,
            C.getWidth() / 2, C.getHeight() / 2, 0);
        // The loop's pass follows the pointer after the input it took.
        runMessageSteps();
        const KGraphicRectangle f = C.getWindowFrame();
        return { f.getX() + f.getWidth() / 2, f.getY() + f.getHeight() / 2 };
    }
};

TEST_F(ToolPaletteInUseTest, AButtonUnderTheMouseShowsItsNameInTheInterfacesLanguage)
{
    struct Case {
        const char* language;
        const char* wait;
        const char* pause;
        const char* erase;
    };
    const Case cases[] = {
        { "English_KV", "Wait...", "Pause...", "Erase" },
        { "Fran\xE7"
          "ais",
            "Attente...", "Pause...", "Gommer" },
        { "Deutsch", "Warten...", "Pause...", "Radieren" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        freshStore();
        storeGroup({ text("ApplicationLanguage", c.language) });
        startOnProject();
        const platform::WindowHandle h = palette().getNativeWindow();
        const std::pair<KControl*, const char*> buttons[] = { { &palette().getWaitButton(), c.wait },
            { &palette().getPauseButton(), c.pause }, { &palette().getEraseButton(), c.erase } };
        for (const auto& [button, name] : buttons) {
            const platform::NativePoint at = hover(*button);
            std::string tip;
            ASSERT_TRUE(platform::toolTipTextAt(h, at, tip)) << name;
            EXPECT_EQ(tip, name);
        }
        end();
    }
}

TEST_F(ToolPaletteInUseTest, TheEditMenuNamesThePalettesOtherLayoutWhileATextIsEdited)
{
    startOnProject();
    ASSERT_TRUE(palette().isFullPalette());
    EXPECT_EQ(shownTitle(editMenu(), EditMenu::FullPaletteID), "Short Palette");
    click(palette().getTextButton());
    ASSERT_TRUE(window().hasEditField());
    EXPECT_EQ(shownTitle(editMenu(), EditMenu::FullPaletteID), "Short Palette");
    pick(editMenu(), EditMenu::FullPaletteID);
    ASSERT_FALSE(palette().isFullPalette());
    EXPECT_EQ(shownTitle(editMenu(), EditMenu::FullPaletteID), "Full Palette");
}

TEST_F(ToolPaletteInUseTest, UpDownToolsPressedTwiceBringsThePaletteBackAgainstTheWindow)
{
    platform::setScreenSizeForTest(1280, 1024);
    startOnProject();
    const platform::NativeRect main = platform::getWindowRect(window().getNativeWindow());
    click(palette().getUpDownButton());
    const platform::NativeRect up = platform::getWindowRect(palette().getNativeWindow());
    EXPECT_LE(up.bottom, main.top);
    click(palette().getUpDownButton());
    const platform::NativeRect down = platform::getWindowRect(palette().getNativeWindow());
    EXPECT_EQ(down.left, up.left);
    EXPECT_EQ(down.top, main.bottom);
    // And so on each round trip.
    click(palette().getUpDownButton());
    click(palette().getUpDownButton());
    EXPECT_EQ(platform::getWindowRect(palette().getNativeWindow()).top, main.bottom);
}

}

namespace {

// Moved over the page in the full-screen layout (there the page fills the
// screen), the palette goes back below the window with the window layout.
TEST_F(ToolPaletteInUseTest, BackInTheWindowLayoutThePaletteIsBelowTheWindow)
{
    platform::setScreenSizeForTest(1280, 1024);
    startOnProject();
    const platform::NativeRect started = platform::getWindowRect(palette().getNativeWindow());
    for (int32_t mode : { 1, 2 }) {
        SCOPED_TRACE(mode);
        answerer.clear();
        app().setEditingWindowMode(mode);
        ASSERT_TRUE(app().isFullScreenLayout());
        click(palette().getUpDownButton());
        app().setEditingWindowMode(0);
        const platform::NativeRect main = platform::getWindowRect(window().getNativeWindow());
        const platform::NativeRect now = platform::getWindowRect(palette().getNativeWindow());
        EXPECT_EQ(now.top, main.bottom);
        EXPECT_EQ(now.left, started.left);
    }
    end();
    platform::setScreenSizeForTest(0, 0);
}

}
