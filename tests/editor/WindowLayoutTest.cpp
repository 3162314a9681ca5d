#include "MainWindowFixture.h"

#include "kernel/KKeyEvent.h"
#include "kernel/KNativeDisplay.h"
#include "platform/DisplayModes.h"
#include "support/ErrorRecorder.h"
#include "ui/KMenuManager.h"

#include <filesystem>
#include <unistd.h>

using namespace mainwindowtest;

namespace {

class WindowLayoutTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-layout-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(
            KString(folder.string().c_str()), KString("Layout"), KGraphicSize(640, 480)));
    }
    void TearDown() override
    {
        knsSetDisplayChangePermission(nullptr);
        platform::clearPresentedDisplayMode();
        MainWindowFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static void setPage(int16_t W, int16_t H)
    {
        TumbalWindow::getProjectTape().setPageWidth(W);
        TumbalWindow::getProjectTape().setPageHeight(H);
    }
    static KSpriteSystem& sprites() { return window().getSpriteSystem().getSpriteSystem(); }
    std::filesystem::path folder;
};

struct Rect {
    int16_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

Rect rectOf(const KGraphicRectangle& R) { return { R.getX(), R.getY(), R.getWidth(), R.getHeight() }; }
KGraphicRectangle rectangleOf(const Rect& R) { return KGraphicRectangle(R.x, R.y, R.w, R.h); }

bool allowChanges() { return true; }

}

// On a 1024 x 768 screen: the window layout gives a client area of the
// page's size centred on the window's last frame and kept 10 pixels inside
// the right and bottom edges (an origin below 30 keeps the old one); a page
// the screen cannot hold in a window, and modes 1 and 2, fill the screen.
TEST_F(WindowLayoutTest, EachModeLaysTheWindowAndPageOut)
{
    platform::setScreenSizeForTest(1024, 768);
    struct Case {
        const char* what;
        int32_t mode;
        int16_t pageW, pageH;
        Rect before;
        Rect frame;
        Rect shown;
        bool fullScreen;
    };
    const Case cases[] = {
        { "window inside the screen", 0, 800, 600, { 300, 200, 640, 480 }, { 220, 140, 800, 600 },
            { 0, 0, 800, 600 }, false },
        { "window past the right and bottom edges", 0, 800, 600, { 500, 300, 640, 480 },
            { 214, 158, 800, 600 }, { 0, 0, 800, 600 }, false },
        { "origin below 30 keeps the old one", 0, 800, 600, { 10, 12, 640, 480 }, { 10, 12, 800, 600 },
            { 0, 0, 800, 600 }, false },
        { "a page of the screen's size", 0, 1024, 768, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 },
            { 0, 0, 1024, 768 }, true },
        { "a page higher than the screen", 0, 640, 800, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 },
            { 192, -16, 640, 800 }, true },
        { "full screen", 1, 800, 600, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 }, { 112, 84, 800, 600 },
            true },
        { "an unknown mode is the window", 7, 640, 480, { 200, 100, 800, 600 }, { 280, 160, 640, 480 },
            { 0, 0, 640, 480 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app().layoutWindows(false);
        window().setFrame(rectangleOf(c.before));
        setPage(c.pageW, c.pageH);
        app().setEditingWindowMode(c.mode);
        EXPECT_EQ(rectOf(window().getFrameRectangle()), c.frame);
        EXPECT_EQ(rectOf(sprites().getRectangle()), c.shown);
        EXPECT_EQ(rectOf(sprites().getSceneRectangle()), (Rect { 0, 0, c.pageW, c.pageH }));
        EXPECT_EQ(page().getSize(), KGraphicSize(c.pageW, c.pageH));
        EXPECT_EQ(app().isFullScreenLayout(), c.fullScreen);
        EXPECT_EQ(KMenuManager::getMenuManager().getMenuBarMode(), c.fullScreen ? 0 : 1);
    }
}

// Back from the full-screen layout a page of the same size gets the very
// frame it had before; another size is centred on the screen.
TEST_F(WindowLayoutTest, LeavingFullScreenRestoresTheRememberedFrame)
{
    platform::setScreenSizeForTest(1024, 768);
    setPage(800, 600);
    app().setEditingWindowMode(0);
    window().setFrame(KGraphicRectangle(150, 90, 800, 600));
    app().setEditingWindowMode(1);
    EXPECT_EQ(rectOf(window().getSavedFrame()), (Rect { 150, 90, 800, 600 }));
    // A second full-screen layout keeps the frame remembered first.
    app().layoutWindows(true);
    EXPECT_EQ(rectOf(window().getSavedFrame()), (Rect { 150, 90, 800, 600 }));
    app().setEditingWindowMode(0);
    EXPECT_EQ(rectOf(window().getFrameRectangle()), (Rect { 150, 90, 800, 600 }));

    app().setEditingWindowMode(1);
    setPage(640, 480);
    app().setEditingWindowMode(0);
    EXPECT_EQ(rectOf(window().getFrameRectangle()), (Rect { 192, 144, 640, 480 }));
}

// Shift+M's two operations: the bar's state is kept for later full-screen
// layouts of the run; the window layout always shows it.
TEST_F(WindowLayoutTest, TheMenuBarStaysHiddenAcrossFullScreenLayouts)
{
    KMenuManager& menus = KMenuManager::getMenuManager();
    app().layoutWindows(true);
    EXPECT_TRUE(menus.isMenuBarShown());
    app().hideMenuBar();
    EXPECT_TRUE(app().menuBarHidden);
    EXPECT_FALSE(menus.isMenuBarShown());
    app().layoutWindows(false);
    EXPECT_TRUE(menus.isMenuBarShown());
    app().layoutWindows(true);
    EXPECT_FALSE(menus.isMenuBarShown());
    app().showMenuBar();
    EXPECT_FALSE(app().menuBarHidden);
    EXPECT_TRUE(menus.isMenuBarShown());
}

// Mode 2 asks for no display mode when none holds the page or the page is
// the screen: no failure box for a change that was never possible. A page
// that would need another mode is shown in the full-screen layout of the
// real screen, which keeps its mode, and the user is told once.
TEST_F(WindowLayoutTest, FullScreenWithAModeChangeAsksOnlyForAModeThatFits)
{
    const platform::DisplayMode real = platform::getRealDisplayMode();
    knsSetDisplayChangePermission(&allowChanges);
    struct Case {
        const char* what;
        int16_t pageW, pageH;
        bool presented;
    };
    const Case cases[] = {
        { "no mode is large enough", static_cast<int16_t>(real.width + 800),
            static_cast<int16_t>(real.height + 600), false },
        { "the page is the screen", static_cast<int16_t>(real.width), static_cast<int16_t>(real.height),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxAnswerer boxes;
        ErrorRecorder errors;
        setPage(c.pageW, c.pageH);
        app().setEditingWindowMode(2);
        platform::DisplayMode shown;
        EXPECT_EQ(platform::getPresentedDisplayMode(shown), c.presented);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(app().isFullScreenLayout());
        EXPECT_EQ(rectOf(sprites().getSceneRectangle()), (Rect { 0, 0, c.pageW, c.pageH }));
    }

    MessageBoxAnswerer boxes;
    setPage(640, 480);
    app().setEditingWindowMode(2);
    platform::DisplayMode shown;
    EXPECT_FALSE(platform::getPresentedDisplayMode(shown));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("display mode could not be changed"), std::string::npos)
        << boxes.boxes()[0].text;
    EXPECT_TRUE(app().isFullScreenLayout());
    EXPECT_EQ(rectOf(window().getFrameRectangle()),
        (Rect { 0, 0, static_cast<int16_t>(real.width), static_cast<int16_t>(real.height) }));
    // Applied again, as a project opened after it does: told once.
    app().applyEditingWindowMode();
    EXPECT_EQ(boxes.boxes().size(), 1u);
    app().setEditingWindowMode(0);
    EXPECT_FALSE(app().isFullScreenLayout());
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// After a display change the tool palette goes to the bottom centre of the
// screen, even when it was on it; other windows reaching off it are
// centred, and those on it stay.
TEST_F(WindowLayoutTest, OtherWindowsAreKeptOnTheScreen)
{
    platform::setScreenSizeForTest(1024, 768);
    ToolPalette::createToolPalette();
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.setFrameRectangle(KGraphicRectangle(40, 40, 300, 100));
    palette.open(OpenAndShow);
    palette.setFrame(KGraphicRectangle(40, 40, 300, 100));
    KWindowPtr offScreen(new KWindow());
    offScreen->setFrameRectangle(KGraphicRectangle(-60, 20, 200, 100));
    offScreen->open(OpenHidden);
    offScreen->setFrame(KGraphicRectangle(-60, 20, 200, 100));
    KWindowPtr onScreen(new KWindow());
    onScreen->setFrameRectangle(KGraphicRectangle(300, 300, 200, 100));
    onScreen->open(OpenHidden);
    onScreen->setFrame(KGraphicRectangle(300, 300, 200, 100));
    const KGraphicRectangle mainBefore = window().getFrameRectangle();

    const KGraphicRectangle native = palette.computeNativeFrame();
    const KGraphicRectangle client = palette.getFrameRectangle();
    const int32_t leftBorder = native.getX() - client.getX();
    const int32_t bottomBorder = native.getY() + native.getHeight() - (client.getY() + client.getHeight());
    app().keepWindowsOnScreen();
    EXPECT_EQ(palette.getFrameRectangle().getX(), (1024 - 300) / 2 - leftBorder / 2);
    EXPECT_EQ(palette.getFrameRectangle().getY(), 768 - 100 - bottomBorder);

    const KGraphicRectangle moved = offScreen->computeNativeFrame();
    EXPECT_GE(moved.getX(), 0);
    EXPECT_LE(moved.getX() + moved.getWidth(), 1024);
    EXPECT_EQ(rectOf(onScreen->getFrameRectangle()), (Rect { 300, 300, 200, 100 }));
    EXPECT_EQ(rectOf(window().getFrameRectangle()), rectOf(mainBefore));
    offScreen->close();
    onScreen->close();
}

// Shift+M toggles the bar only in the full-screen layout.
TEST_F(WindowLayoutTest, ShiftMTogglesTheMenuBarInFullScreenOnly)
{
    KMenuManager& menus = KMenuManager::getMenuManager();
    auto key = [](int32_t Code, uint32_t Modifiers) {
        KKeyEventPtr e(new KKeyEvent());
        e->setKeyCode(Code);
        e->getModifiers().setFlags(Modifiers);
        return window().doKey(*e);
    };
    struct Case {
        bool fullScreen;
        int32_t code;
        uint32_t modifiers;
        bool handled;
        bool hiddenAfter;
    };
    const Case cases[] = {
        { false, 'M', KKeyEvent::ShiftDown, false, false },
        { true, 'M', 0, false, false },
        { true, 'm', KKeyEvent::ShiftDown, true, true },
        { true, 'M', KKeyEvent::ShiftDown | KKeyEvent::ControlDown, true, false },
        { true, 'N', KKeyEvent::ShiftDown, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.code)) + (c.fullScreen ? " in full screen" : " in a window"));
        app().layoutWindows(c.fullScreen);
        EXPECT_EQ(key(c.code, c.modifiers), c.handled);
        EXPECT_EQ(app().menuBarHidden, c.hiddenAfter);
        EXPECT_EQ(menus.isMenuBarShown(), !c.hiddenAfter);
    }
    // An edit field keeps every key.
    window().setEditState(TumbalWindow::EditingText);
    EXPECT_TRUE(key('M', KKeyEvent::ShiftDown));
    EXPECT_FALSE(app().menuBarHidden);
    window().setEditState(TumbalWindow::NotEditing);
}
