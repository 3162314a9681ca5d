// The player's main window: its layout in each window mode, the play
// states and keys on an injected clock, the pointer during play, the quit
// at a story's end, the mouse reaching the playing story, and the waits
// with their signs on the page.
#include "PlayerStartFixture.h"

#include "app/document/TumbalProject.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Clock.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "player/AnimMenu.h"
#include "platform/Input.h"
#include "ui/KMenuBar.h"
#include "ui/KMenu.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

using namespace playertest;
namespace syn = platform::synthetic;

namespace {

inline uint32_t now = 0;
uint32_t ticks() { return now; }

struct Rect {
    int16_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

Rect rectOf(const KGraphicRectangle& R) { return { R.getX(), R.getY(), R.getWidth(), R.getHeight() }; }

// An element that takes the mouse while the story plays and keeps what
// reached it.
class MouseRecorder : public TapeObject {
public:
    MouseRecorder() { setType(kWait); }
    int32_t onMouseDown(KMouseEvent& E) override
    {
        seen.push_back({ "down", int(E.getPosition().getX()), int(E.getPosition().getY()) });
        return kCaptureMouse;
    }
    int32_t onMouseUp(KMouseEvent& E) override
    {
        seen.push_back({ "up", int(E.getPosition().getX()), int(E.getPosition().getY()) });
        captureHeldAtUp = KCursorManager::getCursorManager().hasCaptureWindow();
        return 1;
    }
    void poll() override { }
    struct Seen {
        std::string what;
        int x, y;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    bool captureHeldAtUp = true;
};

class PlayerWindowTest : public PlayerStartFixture {
protected:
    void SetUp() override
    {
        PlayerStartFixture::SetUp();
        now = 100000;
        platform::setTickSource(&ticks);
        platform::setScreenSizeForTest(1024, 768);
    }
    void TearDown() override
    {
        end();
        platform::setTickSource(nullptr);
        PlayerStartFixture::TearDown();
    }

    // Moves the clock and lets the timers and the posted events run.
    static void tick(uint32_t Milliseconds = 20)
    {
        now += Milliseconds;
        KTimerManager::getTimerManager().idle();
        pumpUntilQuiet();
    }
    static void runFor(uint32_t Milliseconds)
    {
        for (uint32_t t = 0; t < Milliseconds; t += 20)
            tick(20);
    }

    // A project of these elements and page, current and shown, as an open
    // request leaves it.
    static Tape& show(const std::vector<TapeObjectPtr>& Elements, int16_t W = 640, int16_t H = 480)
    {
        TapePtr tape(new Tape());
        tape->setPageWidth(W);
        tape->setPageHeight(H);
        for (const TapeObjectPtr& e : Elements) {
            tape->setPosition(tape->getSize());
            tape->insertTapeObject(*e);
        }
        TumbalProjectPtr project(new TumbalProject());
        project->setTape(*tape);
        actions().setProject(*project);
        window().showProject();
        return *tape;
    }
    static TapeObjectPtr pauseOf(int32_t Ms)
    {
        TumbalPausePtr p(new TumbalPause());
        p->setDuration(Ms);
        return TapeObjectPtr(*p);
    }
    static TapeObjectPtr transition(uint16_t Red)
    {
        WipeOutPtr w(new WipeOut());
        w->setWithKind(WipeOut::kWithColor);
        w->setColor(KColor(Red, 0, 0));
        return TapeObjectPtr(*w);
    }
    static bool key(int32_t Code, uint32_t Modifiers = 0)
    {
        KKeyEventPtr e(new KKeyEvent());
        e->setKeyCode(Code);
        e->getModifiers().setFlags(Modifiers);
        return window().doKey(*e);
    }
    static KSpriteSystem& sprites() { return window().getSpriteSystem().getSpriteSystem(); }
};

}

// On a 1024 x 768 screen listing the usual smaller modes: the frame, the
// drawing rectangle, the bar's mode and the presented mode for each window
// mode and page; a window frame starting within 30 pixels of the screen's
// edge keeps the old frame's corner.
TEST_F(PlayerWindowTest, EachModeLaysTheWindowAndPageOut)
{
    start();
    struct Case {
        const char* what;
        int32_t mode;
        int16_t w, h;
        Rect before;
        Rect frame;
        Rect drawn;
        bool fullScreen;
        int16_t presentedW, presentedH; // 0: none
    };
    const Case cases[] = {
        { "a window of the page", 0, 640, 480, { 300, 200, 800, 600 }, { 380, 260, 640, 480 }, { 0, 0, 640, 480 }, false, 0, 0 },
        { "kept 10 pixels inside the edges", 0, 800, 600, { 500, 300, 640, 480 }, { 214, 158, 800, 600 }, { 0, 0, 800, 600 }, false, 0, 0 },
        { "the 30-pixel rule", 0, 800, 600, { 10, 12, 640, 480 }, { 10, 12, 800, 600 }, { 0, 0, 800, 600 }, false, 0, 0 },
        { "a page as wide as the screen", 0, 1024, 600, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 }, { 0, 84, 1024, 600 }, true, 0, 0 },
        { "the screen's own size", 0, 1024, 768, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 }, { 0, 0, 1024, 768 }, true, 0, 0 },
        { "the backdrop", 1, 640, 480, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 }, { 192, 144, 640, 480 }, true, 0, 0 },
        { "a presented mode of the page's size", 2, 640, 480, { 100, 100, 640, 480 }, { 0, 0, 640, 480 }, { 0, 0, 640, 480 }, true, 640, 480 },
        { "the smallest mode that holds the page", 2, 700, 500, { 100, 100, 640, 480 }, { 0, 0, 720, 576 }, { 10, 38, 700, 500 }, true, 720, 576 },
        { "a page of the screen's size presents nothing", 2, 1024, 768, { 100, 100, 640, 480 }, { 0, 0, 1024, 768 }, { 0, 0, 1024, 768 }, true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page shown in a window first, from the frame before.
        app().setEditingWindowMode(0);
        show({ pauseOf(100) }, c.w, c.h);
        app().layoutWindows(false);
        window().setFrame(KGraphicRectangle(c.before.x, c.before.y, c.before.w, c.before.h));
        app().setEditingWindowMode(c.mode);
        EXPECT_EQ(rectOf(window().getFrameRectangle()), c.frame);
        EXPECT_EQ(rectOf(sprites().getRectangle()), c.drawn);
        EXPECT_EQ(rectOf(sprites().getSceneRectangle()), (Rect { 0, 0, c.w, c.h }));
        EXPECT_EQ(app().isFullScreenLayout(), c.fullScreen);
        EXPECT_EQ(KMenuManager::getMenuManager().getMenuBarMode(), c.fullScreen ? 0 : 1);

        platform::DisplayMode presented;
        EXPECT_EQ(platform::getPresentedDisplayMode(presented), c.presentedW != 0);
        // The window is what the presented mode shows, scaled to the real
        // screen with the page's proportions.
        platform::NativeRect area;
        EXPECT_EQ(platform::getPresentedArea(window().getNativeWindow(), area), c.presentedW != 0);
        if (c.presentedW) {
            EXPECT_EQ(presented, (platform::DisplayMode { c.presentedW, c.presentedH, presented.depth }));
            EXPECT_NEAR(double(area.width()) / area.height(), double(c.presentedW) / c.presentedH, 0.01);
        }
    }
    // Back from full screen a page of the same size gets its old frame.
    app().setEditingWindowMode(0);
    show({ pauseOf(100) }, 640, 480);
    window().setFrame(KGraphicRectangle(150, 90, 640, 480));
    app().setEditingWindowMode(1);
    app().setEditingWindowMode(0);
    EXPECT_EQ(rectOf(window().getFrameRectangle()), (Rect { 150, 90, 640, 480 }));
}

// The quit ends a presented mode; so does a fatal stop, through the
// kernel's screen restorer.
TEST_F(PlayerWindowTest, APresentedModeEndsAtQuit)
{
    start();
    app().setEditingWindowMode(2);
    show({ pauseOf(100) }, 640, 480);
    platform::DisplayMode presented;
    ASSERT_TRUE(platform::getPresentedDisplayMode(presented));
    knsCallScreenRestorer();
    EXPECT_FALSE(platform::getPresentedDisplayMode(presented));
    app().setEditingWindowMode(2);
    ASSERT_TRUE(platform::getPresentedDisplayMode(presented));
    end();
    EXPECT_FALSE(platform::getPresentedDisplayMode(presented));
}

// The keys of a story, as a run of steps from one started with a document:
// pause, resume, moves between media elements while paused, repeat while
// playing, and the stop keys, which quit it exactly once.
TEST_F(PlayerWindowTest, PlayStatesFollowTheKeysAndTheStopQuitsOnce)
{
    start();
    Tape& tape = show({ transition(0x1000), pauseOf(60000), transition(0x2000), pauseOf(60000), transition(0x3000),
        pauseOf(60000) });
    actions().play(false, false, true);
    runFor(100);
    ASSERT_EQ(window().getMode(), TumbalWindow::Playing);
    ASSERT_EQ(tape.getPlayIndex(), 1);
    struct Step {
        const char* what;
        int32_t code;
        uint32_t modifiers;
        bool handled;
        int32_t mode;
        int32_t playIndex;
    };
    const Step steps[] = {
        { "an unknown key", 'x', 0, false, TumbalWindow::Playing, 1 },
        { "p pauses", 'p', 0, true, TumbalWindow::Paused, 1 },
        { "space while paused is nothing", ' ', 0, false, TumbalWindow::Paused, 1 },
        { "right goes to the next media element", kKeyRight, 0, true, TumbalWindow::Paused, 2 },
        { "right again", kKeyRight, 0, true, TumbalWindow::Paused, 4 },
        { "right past the last media element goes to the end", kKeyRight, 0, true, TumbalWindow::Paused, 5 },
        { "left goes back", kKeyLeft, 0, true, TumbalWindow::Paused, 4 },
        { "left again", kKeyLeft, 0, true, TumbalWindow::Paused, 2 },
        { "P resumes", 'P', 0, true, TumbalWindow::Playing, 2 },
        { "left while playing is nothing", kKeyLeft, 0, false, TumbalWindow::Playing, 3 },
        { "space repeats the media element played last", ' ', 0, true, TumbalWindow::Playing, 2 },
        { "a full stop without Ctrl is nothing", '.', 0, false, TumbalWindow::Playing, 3 },
        { "Ctrl and the full stop stop", '.', KKeyEvent::ControlDown, true, TumbalWindow::Stopped, -1 },
        { "keys after the stop are nothing", 'p', 0, false, TumbalWindow::Stopped, -1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(key(s.code, s.modifiers), s.handled);
        EXPECT_EQ(window().getMode(), s.mode);
        if (s.playIndex >= 0) {
            EXPECT_EQ(tape.getPlayIndex(), s.playIndex);
        }
        // A transition played takes the story on to the pause after it.
        runFor(40);
    }
    EXPECT_EQ(tape.getState(), Tape::kStopped);
    EXPECT_EQ(app().quitRequests, 1);
    runFor(200);
    EXPECT_EQ(app().quitRequests, 1);

    // Escape while paused stops as well.
    actions().play(false, false, true);
    runFor(40);
    EXPECT_TRUE(key('P'));
    EXPECT_TRUE(key(kKeyEscape));
    runFor(40);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
    EXPECT_EQ(app().quitRequests, 2);
}

// A story started with quitting ends the program once at its end; one
// started from the menu's Play never does.
TEST_F(PlayerWindowTest, TheEndQuitsOnceAndPlayFromTheMenuNeverQuits)
{
    start();
    show({ pauseOf(200), pauseOf(200) });
    actions().play(false, false, true);
    runFor(1000);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
    EXPECT_EQ(app().quitRequests, 1);

    KMenuBar& bar = KMenuManager::getMenuManager().getMenuBar();
    AnimMenu* anim = nullptr;
    for (int32_t i = 0; i < bar.getMenus().getSize() && !anim; ++i)
        anim = dynamic_cast<AnimMenu*>(&bar.getMenus().getAt(i));
    ASSERT_NE(anim, nullptr);
    KMenuEventPtr chosen(new KMenuEvent());
    chosen->setMenuItem(anim->getItemWithID(AnimMenu::PlayID));
    EXPECT_TRUE(anim->doMenuItem(*chosen));
    runFor(100);
    EXPECT_EQ(window().getMode(), TumbalWindow::Playing);
    runFor(1000);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
    EXPECT_EQ(app().quitRequests, 1);
}

// During play the pointer goes 3 seconds after the last move and a move
// brings it back at once; paused, it stays; stopping shows it.
TEST_F(PlayerWindowTest, ThePointerHidesThreeSecondsAfterTheLastMoveWhilePlaying)
{
    start();
    show({ pauseOf(60000), pauseOf(60000) });
    KCursorManager& cursor = KCursorManager::getCursorManager();
    actions().play(false, false, false);
    runFor(2900);
    EXPECT_TRUE(cursor.isCursorVisible());
    runFor(200);
    EXPECT_FALSE(cursor.isCursorVisible());
    KMouseEventPtr move(new KMouseEvent());
    EXPECT_EQ(window().doMouseMoved(*move), 1);
    EXPECT_TRUE(cursor.isCursorVisible());
    runFor(2900);
    EXPECT_TRUE(cursor.isCursorVisible());
    EXPECT_TRUE(key('p'));
    runFor(3200);
    EXPECT_TRUE(cursor.isCursorVisible());
    // Resumed, the pointer goes 3 seconds after the next move.
    EXPECT_TRUE(key('p'));
    EXPECT_EQ(window().doMouseMoved(*move), 1);
    runFor(3200);
    EXPECT_FALSE(cursor.isCursorVisible());
    EXPECT_TRUE(key(kKeyEscape));
    EXPECT_TRUE(cursor.isCursorVisible());
}

// Shift+M hides and shows the bar in the full-screen layout only; hidden,
// it stays hidden after a story ends. A story that hides the bar plays
// without it in a window and gets it back at its end.
TEST_F(PlayerWindowTest, TheMenuBarFollowsShiftMAndTheStorysOwnSetting)
{
    start();
    KMenuManager& menus = KMenuManager::getMenuManager();
    app().setEditingWindowMode(0);
    Tape& tape = show({ pauseOf(200) });
    EXPECT_FALSE(key('M', KKeyEvent::ShiftDown));
    EXPECT_TRUE(menus.isMenuBarShown());
    tape.setFlag(Tape::kHideMenuBar);
    actions().play(false, false, false);
    EXPECT_FALSE(menus.isMenuBarShown());
    runFor(600);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
    EXPECT_TRUE(menus.isMenuBarShown());
    tape.clearFlag(Tape::kHideMenuBar);

    app().setEditingWindowMode(1);
    EXPECT_FALSE(key('M'));
    EXPECT_TRUE(key('m', KKeyEvent::ShiftDown));
    EXPECT_FALSE(menus.isMenuBarShown());
    actions().play(false, false, false);
    runFor(600);
    EXPECT_FALSE(menus.isMenuBarShown());
    EXPECT_TRUE(key('M', KKeyEvent::ShiftDown));
    EXPECT_TRUE(menus.isMenuBarShown());
}

// On the real screen: laid over the whole screen, the page's window is
// shown full screen rather than pushed down by its caption, with the bar's
// own window kept above it; back in a window it is framed again.
TEST_F(PlayerWindowTest, AFullScreenLayoutCoversTheScreenUnderTheBar)
{
    platform::setScreenSizeForTest(0, 0);
    start();
    const int16_t w = static_cast<int16_t>(platform::getScreenWidth() / 2);
    const int16_t h = static_cast<int16_t>(platform::getScreenHeight() / 2);
    for (int32_t mode : { 1, 0, 1 }) {
        SCOPED_TRACE(mode);
        app().setEditingWindowMode(mode);
        show({ pauseOf(100) }, w, h);
        pumpUntilQuiet();
        const syn::DesktopLook look = syn::desktopLook(window().getNativeWindow());
        EXPECT_EQ(look.fullScreen, mode == 1);
        EXPECT_TRUE(look.framed);
        if (mode == 1) {
            EXPECT_EQ(rectOf(window().getFrameRectangle()),
                (Rect { 0, 0, int16_t(platform::getScreenWidth()), int16_t(platform::getScreenHeight()) }));
            ASSERT_NE(getMacStyleMenuBarWindowWin32(), nullptr);
            EXPECT_TRUE(syn::desktopLook(getMacStyleMenuBarWindowWin32()).keptAboveOwner);
        } else {
            EXPECT_EQ(rectOf(window().getFrameRectangle()).w, w);
        }
    }
}

// In full screen a click on the bar's own window makes it the active one;
// once its menu closes the keys reach the page again, so that Escape stops
// the paused story.
TEST_F(PlayerWindowTest, AfterAMenuOfTheBarEscapeReachesThePage)
{
    start();
    app().setEditingWindowMode(1);
    Tape& tape = show({ pauseOf(60000), pauseOf(60000) });
    ASSERT_TRUE(app().isFullScreenLayout());
    const platform::WindowHandle bar = getMacStyleMenuBarWindowWin32();
    ASSERT_NE(bar, nullptr);
    actions().play(false, false, false);
    runFor(40);
    EXPECT_TRUE(key('p'));
    ASSERT_EQ(tape.getState(), Tape::kPaused);

    platform::setActiveWindow(bar);
    pumpUntilQuiet();
    KMenuBar* menus = KMenuManager::findInstalledMenuBar();
    ASSERT_NE(menus, nullptr);
    const platform::MenuHandle file = static_cast<KMenu&>(menus->getMenus().getAt(0)).getNativeMenu();
    ASSERT_TRUE(platform::popUpMenuForTest(file, 10, 19));
    ASSERT_TRUE(platform::pressMenuKeyForTest(file, platform::VK_ESCAPE));
    pumpUntilQuiet();
    EXPECT_FALSE(platform::isMenuShownForTest(file));
    EXPECT_EQ(platform::getActiveWindow(), window().getNativeWindow());

    syn::sendKeyToFocus(true, platform::VK_ESCAPE);
    syn::sendKeyToFocus(false, platform::VK_ESCAPE);
    for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i) {
    }
    pumpUntilQuiet();
    EXPECT_EQ(tape.getState(), Tape::kStopped);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
}

// The page's mouse reaches the playing story in page coordinates; a press
// it answers with 4 takes the capture, which goes before the release is
// told; stopped or paused, the story hears nothing.
TEST_F(PlayerWindowTest, TheMouseReachesOnlyThePlayingStoryInPageCoordinates)
{
    start();
    app().setEditingWindowMode(1);
    KPtrOf<MouseRecorder, TapeObjectPtr> recorder(new MouseRecorder());
    Tape& tape = show({ TapeObjectPtr(*recorder), pauseOf(60000) });
    ASSERT_EQ(rectOf(sprites().getRectangle()), (Rect { 192, 144, 640, 480 }));
    TumbalSpriteSystem& view = window().getSpriteSystem();
    auto mouse = [](int16_t X, int16_t Y) {
        KMouseEventPtr e(new KMouseEvent());
        e->setPosition(KWidePoint(X, Y));
        e->setWindow(window());
        return e;
    };
    EXPECT_EQ(view.mouseDown(*mouse(200, 150)), 0);
    actions().play(false, false, false);
    runFor(40);
    ASSERT_TRUE(tape.hasPlayingObject());
    EXPECT_EQ(view.mouseDown(*mouse(202, 154)), 4);
    EXPECT_TRUE(KCursorManager::getCursorManager().hasCaptureWindow());
    view.mouseUp(*mouse(212, 164));
    EXPECT_FALSE(recorder->captureHeldAtUp);
    EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
    EXPECT_EQ(recorder->seen, (std::vector<MouseRecorder::Seen> { { "down", 10, 10 }, { "up", 20, 20 } }));
    EXPECT_TRUE(key('p'));
    EXPECT_EQ(view.mouseDown(*mouse(202, 154)), 0);
    EXPECT_EQ(recorder->seen.size(), 2u);
}

// A key ends a wait only while the story plays: stopped, the window lets it
// pass and the wait is still to come.
TEST_F(PlayerWindowTest, AKeyEndsTheWaitOnlyWhilePlaying)
{
    start();
    WaitObjectPtr wait(new WaitObject());
    Tape& tape = show({ TapeObjectPtr(*wait), pauseOf(60000) });
    EXPECT_FALSE(key('a'));
    EXPECT_EQ(wait->getWaitState(), WaitObject::kIdle);
    actions().play(false, false, false);
    runFor(40);
    ASSERT_EQ(wait->getWaitState(), WaitObject::kWaitingForInput);
    EXPECT_EQ(actions().getWaitWarning(), 1);
    EXPECT_TRUE(key('a'));
    tick();
    EXPECT_EQ(actions().getWaitWarning(), 0);
    EXPECT_EQ(tape.getPlayIndex(), 1);
}

// The wait sign shows in the page's top-right corner while the story waits
// for a key, blinking once a second, and the pause sign while it is paused;
// each goes with what it shows, and no blink is left running after.
TEST_F(PlayerWindowTest, TheWaitAndPauseSignsShowInThePagesCornerWhileTheyLast)
{
    start();
    app().setEditingWindowMode(1);
    Tape& tape = show({ TapeObjectPtr(new WaitObject()), pauseOf(60000) });
    const KGraphicRectangle shown = sprites().getRectangle();
    ASSERT_EQ(rectOf(shown), (Rect { 192, 144, 640, 480 }));
    // The signs' corner: 96 from the page's right edge, 16 from its top.
    auto cornerPixels = [&] {
        std::vector<uint32_t> out;
        for (int16_t y = shown.getY() + 16; y < shown.getY() + 16 + 64; ++y)
            for (int16_t x = shown.getX() + shown.getWidth() - 96; x < shown.getX() + shown.getWidth() - 32; ++x) {
                uint16_t r = 0, g = 0, b = 0;
                window().getPixel(x, y).getRGB(r, g, b);
                out.push_back((uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8));
            }
        return out;
    };
    const std::vector<uint32_t> page = cornerPixels();

    actions().play(false, false, false);
    runFor(40);
    ASSERT_EQ(actions().getWaitWarning(), 1);
    const std::vector<uint32_t> waiting = cornerPixels();
    EXPECT_NE(waiting, page);
    // A blink, a little over a second on, takes the sign away and the next
    // brings it back.
    runFor(1020);
    EXPECT_EQ(cornerPixels(), page);
    runFor(1020);
    EXPECT_EQ(cornerPixels(), waiting);

    EXPECT_TRUE(key('a'));
    tick();
    ASSERT_EQ(tape.getPlayIndex(), 1);
    EXPECT_EQ(cornerPixels(), page);
    // The pause that follows, paused by the user.
    EXPECT_TRUE(key('p'));
    const std::vector<uint32_t> paused = cornerPixels();
    EXPECT_NE(paused, page);
    EXPECT_NE(paused, waiting);
    runFor(1020);
    EXPECT_EQ(cornerPixels(), page);
    runFor(1020);
    EXPECT_EQ(cornerPixels(), paused);
    EXPECT_TRUE(key('p'));
    EXPECT_EQ(cornerPixels(), page);
    runFor(2000);
    EXPECT_EQ(cornerPixels(), page);
    EXPECT_FALSE(window().getIndicator().getBlinkTimer().isRunning());
}

// A click ends a wait on its release: the press captures the mouse, so the
// release ends it also outside the window, and the capture goes with it.
TEST_F(PlayerWindowTest, AClickEndsTheWaitWithTheMouseCaptured)
{
    start();
    app().setEditingWindowMode(1);
    WaitObjectPtr wait(new WaitObject());
    Tape& tape = show({ TapeObjectPtr(*wait), pauseOf(60000) });
    actions().play(false, false, false);
    runFor(40);
    ASSERT_EQ(wait->getWaitState(), WaitObject::kWaitingForInput);
    namespace s = platform::synthetic;
    const platform::WindowHandle h = window().getNativeWindow();
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 400, 300, platform::MK_LBUTTON);
    pumpUntilQuiet();
    EXPECT_TRUE(KCursorManager::getCursorManager().hasCaptureWindow());
    runFor(60);
    EXPECT_EQ(wait->getWaitState(), WaitObject::kButtonHeld);
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, -50, 2000, 0);
    pumpUntilQuiet();
    EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
    EXPECT_EQ(wait->getWaitState(), WaitObject::kInputReceived);
    tick();
    EXPECT_EQ(tape.getPlayIndex(), 1);
}
