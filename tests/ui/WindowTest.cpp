/*
 * Follows single windows through their life: made, opened, drawn, activated, moved, minimised and
 * closed. Most checks compare what the framework window reports with what the platform layer says
 * of its native window. Actions of the desktop or user are imitated through platform::synthetic,
 * and pump() delivers the events they cause before the results are read. Where a test counts hooks
 * or draws, it first pumps and clears what the opening itself produced.
 */
#include "WindowFixture.h"

#include "graphics/KColor.h"
#include "kernel/KNativeDisplay.h"
#include "platform/GraphicDevice.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KLayer.h"
#include "ui/KPaletteWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wintest;

namespace {

class WindowTest : public ::testing::Test, public WindowFixture { };

// A layer that fills the window with its colour when asked to draw.
class FillingLayer : public KLayer {
public:
    explicit FillingLayer(KColor C, bool Answer = false)
        : colour(C)
        , answer(Answer)
    {
    }
    // Each call is counted, whatever the answer, so a test can tell a layer that was passed over
    // from one that drew and was painted over.
    bool draw(KWindowEvent& event) override
    {
        ++draws;
        KWindow& W = event.getWindow();
        // Only the top left 40 by 40 is filled, so the tests read the pixel at (5, 5), which lies
        // inside it.
        W.paintRectangle(KGraphicRectangle(0, 0, 40, 40), colour);
        return answer;
    }
    KColor colour;
    // Returned by draw(). True ends the paint, and layers that would follow are not drawn.
    bool answer;
    int draws = 0;
};

// Channels are 16 bits wide: 65280 is 0xFF00, whose high byte 255 is what the native side reads
// back, as in rgb(255, 0, 0).
const KColor kRed(65280, 0, 0);
const KColor kBlue(0, 0, 65280);

// The native client area in screen coordinates.
KGraphicRectangle clientOf(KWindow& W)
{
    // The client rectangle is used for the size alone; the position on the screen comes from
    // converting the point. Both are narrowed to 16 bits to fit a KGraphicRectangle.
    platform::NativePoint origin;
    platform::clientToScreen(W.getNativeWindow(), origin);
    const platform::NativeRect client = platform::getClientRect(W.getNativeWindow());
    return KGraphicRectangle(static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y),
        static_cast<int16_t>(client.width()), static_cast<int16_t>(client.height()));
}

}

TEST_F(WindowTest, ANewWindowIsClosedHiddenAndCentred)
{
    KWindowPtr W(new KWindow());
    EXPECT_FALSE(W->isOpen());
    EXPECT_FALSE(W->hasNativeWindow());
    const KGraphicRectangle& frame = W->getFrameRectangle();
    EXPECT_EQ(frame.getWidth(), 400);
    EXPECT_EQ(frame.getHeight(), 250);
    // On a screen 1024 wide this gives (1024 - 400) / 2 = 312.
    EXPECT_EQ(frame.getX(), (knsGetScreenWidth() - 400) / 2);
    EXPECT_EQ(frame.getY(), (knsGetScreenHeight() - 250) / 2);
    // The style has three bits more than a palette's: 0x00010000, 0x00040000 and 0x00020000.
    EXPECT_EQ(W->getNativeStyle(),
        0x06000010u | 0x00800000u | 0x00C00000u | 0x00080000u | 0x00010000u | 0x00040000u | 0x00020000u);
    EXPECT_EQ(W->getWindowFlags().getFlags(), 0x710u);
    EXPECT_EQ(W->getLayers().getSize(), 2);
    // A closed window only changes its frame.
    W->moveTo(KGraphicPoint(10, 20));
    W->setSize(KGraphicSize(120, 80));
    EXPECT_EQ(W->getFrameRectangle(), KGraphicRectangle(10, 20, 120, 80));
    // The bounds are in the window's own coordinates: they take the frame's size but start at 0, 0
    // wherever the frame lies.
    EXPECT_EQ(W->getBounds(), KGraphicRectangle(0, 0, 120, 80));
}

TEST_F(WindowTest, OpeningMakesARealNativeWindowBoundToTheWindow)
{
    KWindowPtr W(new KWindow());
    W->setFrame(KGraphicRectangle(30, 40, 200, 120));
    W->open(OpenAndShow);
    ASSERT_TRUE(W->hasNativeWindow());
    platform::WindowHandle native = W->getNativeWindow();
    EXPECT_TRUE(platform::isWindow(native));
    EXPECT_EQ(platform::getClassName(native), "KWindowClass");
    // This bit is not in the style a new window reports through getNativeStyle(), so it is checked
    // on the native window itself.
    EXPECT_EQ(platform::getWindowStyle(native) & 0x80000000u, 0x80000000u);
    // The native window stores the address as a KThing pointer. Code that reads it back must cast
    // to KThing first, since a base class need not start at the same address as the whole object.
    EXPECT_EQ(
        platform::getUserData(native), reinterpret_cast<intptr_t>(static_cast<KThing*>(&W.getObject())));
    EXPECT_TRUE(platform::isWindowVisible(native));
    EXPECT_TRUE(W->isOpen());
    EXPECT_TRUE(W->isVisible());
    EXPECT_TRUE(W->hasNativeDevice());
    EXPECT_EQ(W->getBounds(), KGraphicRectangle(0, 0, 200, 120));
    const platform::NativeRect client = platform::getClientRect(native);
    // The frame describes the client area, so the client size equals the frame's size, without any
    // border or caption taken off.
    EXPECT_EQ(client.width(), 200);
    EXPECT_EQ(client.height(), 120);
    EXPECT_TRUE(manager().containsWindow(W.getObject()));
    // Nothing has been pumped yet: opening only queues the activation.
    EXPECT_TRUE(isEventPending(*KWindowEvent::getStaticClass(), KWindowEvent::Activated));

    W->close();
    EXPECT_FALSE(W->isOpen());
    EXPECT_FALSE(W->hasNativeWindow());
    EXPECT_FALSE(platform::isWindow(native));
    EXPECT_FALSE(manager().containsWindow(W.getObject()));
    // Closing leaves the shown flag, yet a closed window is not visible.
    EXPECT_TRUE(W->getWindowFlags().isSet(KWindow::ShownFlag));
    EXPECT_FALSE(W->isVisible());
    // Closing a window that is already closed is allowed and changes nothing.
    W->close();
    EXPECT_FALSE(W->isOpen());
}

TEST_F(WindowTest, OpeningHiddenQueuesNoActivation)
{
    KWindowPtr W(new KWindow());
    W->open(OpenHidden);
    // A hidden window is open in full, with a native window made; only its showing is left out.
    EXPECT_TRUE(W->isOpen());
    EXPECT_FALSE(W->isVisible());
    EXPECT_FALSE(platform::isWindowVisible(W->getNativeWindow()));
    EXPECT_FALSE(isEventPending(*KWindowEvent::getStaticClass(), KWindowEvent::Activated));
    W->show(true);
    EXPECT_TRUE(W->isVisible());
    W->hide();
    EXPECT_FALSE(W->isVisible());
    EXPECT_FALSE(platform::isWindowVisible(W->getNativeWindow()));
}

TEST_F(WindowTest, OpeningTwiceIsFatal)
{
    // The death test runs this block in a child process, so the window it opens never touches this
    // test's manager. The text is matched against what the child writes to its error output.
    EXPECT_DEATH(
        {
            KWindowPtr W(new KWindow());
            W->open(OpenHidden);
            W->open(OpenHidden);
        },
        "Already Open");
}

TEST_F(WindowTest, TheDeviceDrawsIntoTheBackingImage)
{
    KWindowPtr W(new KWindow());
    W->setFrame(KGraphicRectangle(0, 0, 100, 60));
    W->open(OpenHidden);
    // The window is hidden, so the pixels read back cannot come from the screen.
    W->paintRectangle(KGraphicRectangle(10, 10, 20, 20), kRed);
    EXPECT_EQ(W->getPixel(15, 15), kRed);
    // A second device over the same window reads the same pixels.
    auto other = platform::DeviceContext::createForWindow(W->getNativeWindow());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPixel(15, 15), platform::rgb(255, 0, 0));
    // The rectangle spans 10 to 30 on both axes, so (5, 5) lies outside it and must not be red.
    EXPECT_NE(other->getPixel(5, 5), platform::rgb(255, 0, 0));
}

TEST_F(WindowTest, APaintDrawsTheLayersUntilOneAnswers)
{
    // The window's own hook is asked first, then the bottom layer, then the top. In the first row
    // nobody answers, so both draw and blue covers red; in the second the bottom layer answers and
    // red stays; in the third the window answers and neither layer draws.
    struct Case {
        bool windowAnswers;
        bool bottomAnswers;
        int bottomDraws, topDraws;
        bool red, blue;
    } cases[] = {
        { false, false, 1, 1, true, true },
        { false, true, 1, 0, true, false },
        { true, false, 0, 0, false, false },
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        KPtrOf<RecordingWindow, KWindowPtr> W(new RecordingWindow(&log, "w"));
        W->updateAnswer = c.windowAnswers;
        W->setFrame(KGraphicRectangle(0, 0, 100, 60));
        auto* bottom = new FillingLayer(kRed, c.bottomAnswers);
        auto* top = new FillingLayer(kBlue);
        KLayerPtr holdBottom(bottom), holdTop(top);
        // Layers added later lie below the two standard layers; the first
        // is drawn first.
        W->addLayer(*bottom);
        W->addLayer(*top);
        W->open(OpenAndShow);
        pump();
        // Opening caused a paint of its own. With the counters at zero, the one invalidation below
        // accounts for the whole count.
        bottom->draws = top->draws = 0;
        W->invalidate();
        pump();
        EXPECT_EQ(bottom->draws, c.bottomDraws);
        EXPECT_EQ(top->draws, c.topDraws);
        auto reader = platform::DeviceContext::createForWindow(W->getNativeWindow());
        const uint32_t pixel = reader->getPixel(5, 5);
        EXPECT_EQ(pixel == platform::rgb(0, 0, 255), c.blue);
        // Red is expected only where blue did not cover it: both flags are true in the first row,
        // yet the pixel is blue.
        EXPECT_EQ(pixel == platform::rgb(255, 0, 0), c.red && !c.blue);
        W->close();
    }
}

TEST_F(WindowTest, AnUpdateEventDrawsTheLayersOnTheWindowsOwnContext)
{
    std::vector<std::string> log;
    KPtrOf<RecordingWindow, KWindowPtr> W(new RecordingWindow(&log, "w"));
    W->setFrame(KGraphicRectangle(0, 0, 100, 60));
    auto* layer = new FillingLayer(kRed);
    KLayerPtr hold(layer);
    W->addLayer(*layer);
    W->open(OpenAndShow);
    pump();
    log.clear();
    layer->draws = 0;
    // The event is sent directly, with no invalidation and no native paint, and must still call
    // the hook and then draw the layer. The hook answered false, so the paint went on.
    EXPECT_EQ(sendEvent(*new KWindowEvent(KWindowEvent::Update, W.getObject())), 0);
    EXPECT_EQ(log, std::vector<std::string> { "w:update" });
    EXPECT_EQ(layer->draws, 1);
    auto reader = platform::DeviceContext::createForWindow(W->getNativeWindow());
    EXPECT_EQ(reader->getPixel(5, 5), platform::rgb(255, 0, 0));
}

TEST_F(WindowTest, CopyingAWindowEventShowsTheNoticeAndGivesAnEventWithoutWindow)
{
    ::MessageBoxAnswerer answerer;
    KWindowPtr W(new KWindow());
    KWindowEvent source(KWindowEvent::CloseRequest, W.getObject());
    // Neither the type nor the window is carried over: a copy of this CloseRequest has type 0 and
    // no window. Copying and assigning each show a box, so two are expected, the constructor's
    // first.
    KWindowEvent copy(source);
    EXPECT_EQ(copy.getType(), 0);
    EXPECT_FALSE(copy.hasWindow());
    KWindowEvent target;
    target = source;
    EXPECT_FALSE(target.hasWindow());
    // Asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(answerer.boxes().size(), 2u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(answerer.boxes()[0].text, "void KWindowEvent::KWindowEvent(const KWindowEvent& Event)");
    EXPECT_EQ(answerer.boxes()[1].text, "void KWindowEvent::operator=(const KWindowEvent& Event)");
}

TEST_F(WindowTest, TheCloseBoxAsksAndTheWindowStaysOpenUntilTheFrameworkCloses)
{
    std::vector<std::string> log;
    KPtrOf<RecordingWindow, KWindowPtr> W(new RecordingWindow(&log, "w"));
    // With the answer 0 the request is recorded and the window stays open; with 2, further down,
    // the same request closes it.
    W->closeAnswer = 0;
    W->open(OpenAndShow);
    pump();
    platform::synthetic::sendClose(W->getNativeWindow());
    pump();
    // The log also holds hooks from the opening, so the entry is searched for instead of comparing
    // the whole log.
    EXPECT_NE(std::find(log.begin(), log.end(), "w:close"), log.end());
    EXPECT_TRUE(W->isOpen());
    EXPECT_TRUE(platform::isWindow(W->getNativeWindow()));
    // The default answer closes a window that is not the main window.
    W->closeAnswer = 2;
    platform::synthetic::sendClose(W->getNativeWindow());
    pump();
    EXPECT_FALSE(W->isOpen());
    EXPECT_FALSE(manager().containsWindow(W.getObject()));
}

TEST_F(WindowTest, ActivationAndDeactivationAlternate)
{
    std::vector<std::string> log;
    KPtrOf<RecordingWindow, KWindowPtr> A(new RecordingWindow(&log, "a"));
    KPtrOf<RecordingWindow, KWindowPtr> B(new RecordingWindow(&log, "b"));
    A->open(OpenAndShow);
    pump();
    B->open(OpenAndShow);
    pump();
    // Telling an active window again changes nothing.
    sendEvent(*new KWindowEvent(KWindowEvent::Activated, B.getObject()));
    // Here A is already inactive, so this event too must leave no entry in the log.
    sendEvent(*new KWindowEvent(KWindowEvent::Deactivated, A.getObject()));
    platform::setActiveWindow(A->getNativeWindow());
    pump();
    std::vector<std::string> activation;
    // "deactivated" contains "activated", so one search keeps both kinds of entry and drops the
    // moves, resizes and updates.
    for (const std::string& entry : log)
        if (entry.find("activated") != std::string::npos)
            activation.push_back(entry);
    // The window losing activation is told before the one gaining it. The two repeated events
    // above would show here as doubled entries.
    const std::vector<std::string> expected
        = { "a:activated", "a:deactivated", "b:activated", "b:deactivated", "a:activated" };
    EXPECT_EQ(activation, expected);
    ASSERT_TRUE(manager().hasActiveWindow());
    EXPECT_EQ(&manager().getActiveWindow(), &A.getObject());
}

TEST_F(WindowTest, MovedAndResizedEventsKeepTheFrameOnTheClientArea)
{
    std::vector<std::string> log;
    KPtrOf<RecordingWindow, KWindowPtr> W(new RecordingWindow(&log, "w"));
    W->open(OpenAndShow);
    pump();
    log.clear();
    platform::synthetic::desktopMoveWindow(W->getNativeWindow(), 50, 60);
    platform::synthetic::desktopResizeWindow(W->getNativeWindow(), 300, 200);
    pump();
    // The frame follows the client area, not the outer window, so its place is read from the
    // native window instead of assuming 50, 60.
    platform::NativePoint origin;
    platform::clientToScreen(W->getNativeWindow(), origin);
    EXPECT_EQ(W->getFrameRectangle(),
        KGraphicRectangle(static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y), 300, 200));
    EXPECT_EQ(W->getBounds(), KGraphicRectangle(0, 0, 300, 200));
    EXPECT_NE(std::find(log.begin(), log.end(), "w:moved"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "w:resized"), log.end());
}

TEST_F(WindowTest, AFixedWindowStaysFixedWhenTheDesktopMovesIt)
{
    std::vector<std::string> log;
    KPtrOf<RecordingWindow, KWindowPtr> W(new RecordingWindow(&log, "w"));
    W->setFrame(KGraphicRectangle(100, 100, 200, 150));
    W->setMovable(false);
    W->setResizable(false);
    W->open(OpenAndShow);
    pump();
    log.clear();
    platform::WindowHandle native = W->getNativeWindow();
    const platform::NativeRect before = platform::getWindowRect(native);
    platform::synthetic::desktopMoveWindow(native, 10, 10);
    platform::synthetic::desktopResizeWindow(native, 500, 400);
    pump();
    EXPECT_EQ(platform::getWindowRect(native), before);
    EXPECT_EQ(W->getFrameRectangle(), KGraphicRectangle(100, 100, 200, 150));
    // The refused move and resize do not reach the window's hooks either.
    EXPECT_TRUE(log.empty());

    // The program still places it, and it is held at its new place.
    W->setFrame(KGraphicRectangle(20, 30, 120, 90));
    EXPECT_EQ(W->getFrameRectangle(), KGraphicRectangle(20, 30, 120, 90));
    EXPECT_EQ(clientOf(*W), KGraphicRectangle(20, 30, 120, 90));
    platform::synthetic::desktopMoveWindow(native, 300, 300);
    pump();
    // The hold follows the program: the window is kept at 20, 30, where setFrame() put it, not at
    // its first place 100, 100.
    EXPECT_EQ(clientOf(*W), KGraphicRectangle(20, 30, 120, 90));

    // Made movable again, the desktop may move it.
    W->setMovable(true);
    platform::synthetic::desktopMoveWindow(native, 300, 300);
    pump();
    EXPECT_EQ(W->getFrameRectangle(), clientOf(*W));
    // The outer edge lands on 300, while the frame is compared with the client area, which may lie
    // further in.
    EXPECT_EQ(platform::getWindowRect(native).left, 300);
    // Position and size are held separately. Only setMovable() was turned back on, so the size is
    // still held.
    EXPECT_TRUE(platform::isWindowSizeHeld(native));
    EXPECT_FALSE(platform::isWindowPositionHeld(native));
}

TEST_F(WindowTest, AnEventWithoutAWindowAnswersNothing)
{
    // Types 0 to 7 are each sent in an event with no window set, and each must be answered with 0
    // instead of reaching for a window.
    for (int32_t type : { 0, 1, 2, 3, 4, 5, 6, 7 }) {
        auto* event = new KWindowEvent();
        event->setType(type);
        EXPECT_EQ(sendEvent(*event), 0) << type;
    }
}

TEST_F(WindowTest, AMinimisedWindowIsOpenAndShownButNotVisible)
{
    KWindowPtr W(new KWindow());
    W->open(OpenAndShow);
    pump();
    W->minimize();
    pump();
    EXPECT_TRUE(W->isMinimized());
    EXPECT_TRUE(W->isOpen());
    // The shown flag survives minimising, as it survives closing, so it is no test of visibility;
    // isVisible() takes those states into account.
    EXPECT_TRUE(W->getWindowFlags().isSet(KWindow::ShownFlag));
    EXPECT_FALSE(W->isVisible());
    EXPECT_TRUE(getInputRouting().isMinimized(W.getObject()));
    // Restoring goes through the input routing, which must act on the same state that the window
    // reports.
    getInputRouting().restore(W.getObject());
    pump();
    EXPECT_FALSE(W->isMinimized());
    EXPECT_TRUE(W->isVisible());
}

TEST_F(WindowTest, TheTitleReachesTheNativeWindow)
{
    KWindowPtr W(new KWindow());
    W->setTitle(KString("Before"));
    W->open(OpenHidden);
    // A title set before opening is kept and given to the native window when that is made. One set
    // later reaches it at once, with no pump between.
    EXPECT_EQ(platform::getWindowText(W->getNativeWindow()), "Before");
    // The last character is a single byte beyond ASCII, and must come back unchanged.
    W->setTitle(KString("After \xE9"));
    EXPECT_EQ(platform::getWindowText(W->getNativeWindow()), "After \xE9");
}

namespace {

// A window whose native class does not exist, so its native window cannot
// be made.
class UnmadeWindow : public KWindow {
public:
    void open(OpenMode Mode) override
    {
        // The text passed here is the place named in the error report when the native window could
        // not be made; the test below compares it word for word.
        finishOpen(Mode, createNativeWindow("NoSuchClass", 0, nullptr, false, computeNativeFrame()),
            "void KWindow::open(OpenMode Mode)", true);
    }
};

}

TEST_F(WindowTest, AWindowWhoseNativeWindowFailsCountsAsOpenUntilClosed)
{
    KWindowPtr W(new UnmadeWindow());
    ErrorRecorder errors;
    W->open(OpenAndShow);
    const std::vector<ErrorRecorder::Report> expected = { { 18, "void KWindow::open(OpenMode Mode)" } };
    EXPECT_EQ(errors.reports(), expected);
    // The failed window is still open and on the manager's list, so it has to be closed like any
    // other to get off it. Code must therefore ask hasNativeWindow(), not isOpen(), before using
    // the native window.
    EXPECT_TRUE(W->isOpen());
    EXPECT_FALSE(W->hasNativeWindow());
    EXPECT_TRUE(manager().containsWindow(W.getObject()));
    // Closing has to work with no native window to destroy.
    W->close();
    EXPECT_FALSE(W->isOpen());
    EXPECT_FALSE(manager().containsWindow(W.getObject()));
}
