/*
 * Opens the special window kinds on the test desktop and checks them from two sides: what the
 * window objects report, and what the native window, the stacking order and the drawn pixels show.
 * The tests create a window, open it through opened(), which also keeps it alive and pumps the
 * queued events, then act on it and pump again before looking. The document window tests build on
 * the same fixture and add a two-coloured picture whose size makes the scroll ranges predictable.
 */
#include "WidgetsFixture.h"

#include "graphics/KImage.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeDisplay.h"
#include "platform/GraphicDevice.h"
#include "platform/WindowTesting.h"
#include "ui/KWindowEvent.h"
#include "widgets/KDocumentWindow.h"
#include "widgets/KFullScreenWindow.h"
#include "widgets/KOpenGLWindow.h"
#include "widgets/KOverlayWindow.h"
#include "widgets/KTopWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace widgetstest;

namespace {

class SpecialWindowsTest : public ::testing::Test, public WidgetsFixture {
protected:
    // Takes a raw pointer, holds it in the fixture and returns a reference that stays usable in
    // the test. Pass false for setFrame when the window's own frame is under test, as otherwise
    // the given one would replace it.
    template <class T> T& opened(T* W, const KGraphicRectangle& frame, bool setFrame = true)
    {
        KWindowPtr hold(*W);
        held.push_back(hold);
        if (setFrame)
            W->setFrame(frame);
        W->open(OpenAndShow);
        pump();
        return *W;
    }
    static std::string rectOf(const platform::NativeRect& r)
    {
        // Native rectangles hold right and bottom edges while KGraphicRectangle takes a width and
        // height, so 120,90 to 360,250 becomes "120,90,240,160".
        return rect(
            KGraphicRectangle(int16_t(r.left), int16_t(r.top), int16_t(r.width()), int16_t(r.height())));
    }
    static platform::NativePoint centreOf(KWindow& W)
    {
        const platform::NativeRect r = platform::getWindowRect(W.getNativeWindow());
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
};

constexpr uint32_t kPopup = platform::WS_POPUP;
constexpr uint32_t kVisible = platform::WS_VISIBLE;

// Each kind's group, native class, styles and frame, read back from the
// native window and from what the desktop is asked to show.
TEST_F(SpecialWindowsTest, EachWindowOpensWithItsGroupClassStylesAndFrame)
{
    // Taken from a default KWindow, so the framed rows follow whatever style that class starts
    // with, plus the popup bit.
    const uint32_t framedStyle = KWindow().getNativeStyle() | kPopup;
    const uint32_t bareStyle = 0x06000010 | kPopup;
    struct Case {
        const char* name;
        KWindow* window;
        int32_t layer;
        const char* nativeClass;
        uint32_t style;
        uint32_t exStyle;
        bool framed, onTop, inTaskbar;
    };
    // Every open window takes dropped files (the window manager turns it on).
    const Case cases[] = {
        { "KWindow", new KWindow(), 2, "KWindowClass", framedStyle, 0x40010, true, false, true },
        { "KTopWindow", new KTopWindow(), 6, "KWindowClass", framedStyle, 0x40018, true, true, true },
        { "KOverlayWindow", new KOverlayWindow(), 6, "KOverlayWindowClass", kPopup, 0x18, false, true, true },
        { "KFullScreenWindow", new KFullScreenWindow(), 2, "KWindowClass", bareStyle, 0x40010, false, false,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full-screen window is opened without a frame, so the screen-sized one checked below
        // is its own.
        const bool fullScreen = std::string(c.name) == "KFullScreenWindow";
        KWindow& W = opened(c.window, KGraphicRectangle(120, 90, 240, 160), !fullScreen);
        EXPECT_STREQ(W.getClass()->getName(), c.name);
        EXPECT_EQ(W.getWindowLayer(), c.layer);
        platform::WindowHandle h = W.getNativeWindow();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(platform::getClassName(h), c.nativeClass);
        // An open window carries the visible bit, which the table leaves out, so it is masked off
        // before comparing.
        EXPECT_EQ(platform::getWindowStyle(h) & ~kVisible, c.style);
        EXPECT_EQ(platform::getWindowExStyle(h), c.exStyle);
        const platform::synthetic::DesktopLook look = platform::synthetic::desktopLook(h);
        EXPECT_EQ(look.framed, c.framed);
        EXPECT_EQ(look.staysOnTop, c.onTop);
        EXPECT_EQ(look.inTaskbar, c.inTaskbar);
        EXPECT_TRUE(look.takesDrops);
        const std::string frame = fullScreen
            ? "0,0," + std::to_string(knsGetScreenWidth()) + "," + std::to_string(knsGetScreenHeight())
            : "120,90,240,160";
        EXPECT_EQ(rect(W.getFrameRectangle()), frame);
        // The client area: the desktop's own frame lies around it.
        platform::NativePoint origin;
        // Client coordinates start at 0,0; mapping that point to the screen and adding the client
        // size gives the rectangle the contents really cover. It must equal the requested frame,
        // without the desktop's border counted in.
        platform::clientToScreen(h, origin);
        const platform::NativeRect client = platform::getClientRect(h);
        EXPECT_EQ(
            rectOf({ origin.x, origin.y, origin.x + client.width(), origin.y + client.height() }), frame);
        W.close();
    }
}

TEST_F(SpecialWindowsTest, AFullScreenWindowHasTheScreensFrameBeforeItOpens)
{
    KFullScreenWindowPtr W(new KFullScreenWindow());
    EXPECT_EQ(rect(W->getFrameRectangle()),
        "0,0," + std::to_string(knsGetScreenWidth()) + "," + std::to_string(knsGetScreenHeight()));
    EXPECT_EQ(W->getStyleFlags().getFlags(), 0u);
    EXPECT_FALSE(W->isOpen());
}

// A top-most window stays in front of an ordinary window opened and
// activated after it over the same place.
TEST_F(SpecialWindowsTest, ATopWindowStaysInFrontOfAnOrdinaryWindowActivatedLater)
{
    KWindow& top = opened(new KTopWindow(), KGraphicRectangle(100, 100, 200, 150));
    KWindow& plain = opened(new KWindow(), KGraphicRectangle(100, 100, 200, 150));
    // Both windows have the same frame, so the centre of the plain one at 200,175 lies inside
    // both. Finding the top window there shows that activation did not lift the plain one above
    // it.
    platform::synthetic::sendActivate(plain.getNativeWindow());
    pump();
    EXPECT_EQ(platform::windowFromPoint(centreOf(plain)), top.getNativeWindow());
    // Among the windows on top the one brought forward last is in front.
    KWindow& overlay = opened(new KOverlayWindow(), KGraphicRectangle(150, 120, 50, 50));
    platform::synthetic::sendActivate(plain.getNativeWindow());
    pump();
    // The overlay covers 150,120 to 200,170, so 175,145 lies in all three windows, while 110,110
    // lies only in the top and the plain one.
    EXPECT_EQ(platform::windowFromPoint({ 175, 145 }), overlay.getNativeWindow());
    EXPECT_EQ(platform::windowFromPoint({ 110, 110 }), top.getNativeWindow());
    platform::synthetic::sendActivate(top.getNativeWindow());
    pump();
    EXPECT_EQ(platform::windowFromPoint({ 175, 145 }), top.getNativeWindow());
}

TEST_F(SpecialWindowsTest, ATopWindowTakesFilesDroppedOnIt)
{
    KWindow& top = opened(new KTopWindow(), KGraphicRectangle(100, 100, 200, 150));
    const char* path = "/tmp/dropped.txt";
    platform::WindowHandle h = top.getNativeWindow();
    int dropped = 0;
    // The replacement procedure must be a lambda without captures to convert to a plain function
    // pointer, so it reaches the counter and the previous procedure through statics. Both are
    // assigned anew on each run.
    static int* counter = nullptr;
    counter = &dropped;
    static platform::WindowProc previous = nullptr;
    previous = platform::setWindowProc(h,
        [](platform::WindowHandle w, uint32_t m, platform::WParam wp,
            platform::LParam lp) -> platform::LResult {
            if (m == platform::WM_DROPFILES) {
                // The drop is counted and finished here and not passed on; messages of other kinds
                // go to the previous procedure.
                ++*counter;
                EXPECT_EQ(platform::dragQueryFileCount(wp), 1u);
                platform::dragFinish(wp);
                return 0;
            }
            return platform::callWindowProc(previous, w, m, wp, lp);
        });
    platform::synthetic::sendDrop(h, { path }, 20, 20);
    pump();
    EXPECT_EQ(dropped, 1);
    // Restored before the test returns, because the replacement writes through a static pointer to
    // the local dropped.
    platform::setWindowProc(h, previous);
}

TEST_F(SpecialWindowsTest, AnOpenGLWindowNeverOpensAndTakesItsEventsAsHandled)
{
    KOpenGLWindowPtr W(new KOpenGLWindow());
    // Sampled before open, so the later comparison shows that opening queued no event.
    const int32_t pending = getPendingEventCount();
    W->open(OpenAndShow);
    EXPECT_FALSE(W->hasNativeWindow());
    EXPECT_FALSE(W->isOpen());
    EXPECT_FALSE(KWindowManager::getWindowManager().containsWindow(*W));
    EXPECT_EQ(getPendingEventCount(), pending);
    KWindowEvent E(KWindowEvent::Resized, *W);
    // With no native window behind it, the window still reports these events as handled: true from
    // the methods, 1 from the dispatch.
    EXPECT_TRUE(W->doUpdate(E));
    EXPECT_TRUE(W->doResized(E));
    EXPECT_TRUE(W->doMoved(E));
    EXPECT_EQ(E.dispatch(), 1);
    W->initContext();
    EXPECT_EQ(W->resizeContext(E), 1);
    EXPECT_EQ(W->drawContext(E), 1);
    W->idle();
    W->close();
    EXPECT_FALSE(W->isOpen());
}

class DocumentWindowTest : public SpecialWindowsTest {
protected:
    // A 600 x 500 picture: red left of x 300, blue right of it.
    static KImagePtr picture()
    {
        KImagePtr P(new KImage());
        P->create(KGraphicSize(600, 500));
        P->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 300, 500), KColor(kColorRed));
        P->getGraphicDevice().paintRectangle(KGraphicRectangle(300, 0, 300, 500), KColor(kColorBlue));
        return P;
    }
    static platform::ColorRef pixelOf(KControl& C, int32_t x, int32_t y)
    {
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y) & 0xFFFFFF;
    }
};

TEST_F(DocumentWindowTest, OpeningFillsTheClientAreaWithTheScrollViewAndItsBars)
{
    KDocumentWindowPtr W(new KDocumentWindow());
    ASSERT_TRUE(W->hasScrollViewControl());
    KScrollViewControl& view = W->getScrollViewControl();
    EXPECT_TRUE(W->containsControl(view));
    KImagePtr content = picture();
    view.getView().setGraphicObject(*content);
    opened(W.getObjectPointer(), KGraphicRectangle(60, 70, 300, 200));
    EXPECT_EQ(rect(view.getFrame()), "0,0,300,200");
    // The maximum is the content size less the visible part, and these figures agree with bars 15
    // thick: 600 - (300 - 15) = 315 across and 500 - (200 - 15) = 315 down.
    EXPECT_EQ(view.getHorizontalScrollBar().getMaximum(), 315);
    EXPECT_EQ(view.getVerticalScrollBar().getMaximum(), 315);
    EXPECT_TRUE(platform::isWindowEnabled(getControlHWNDWin32(view.getHorizontalScrollBar())));
    EXPECT_EQ(pixelOf(view, 10, 10), platform::rgb(255, 0, 0));

    KScrollViewControlPtr out;
    EXPECT_TRUE(W->getScrollViewControl(out));
    // Drops only the window's own reference to the view. The control stays in the window, so the
    // reference view can still be used below.
    W->resetScrollViewControl();
    EXPECT_FALSE(W->getScrollViewControl(out));
    EXPECT_TRUE(W->containsControl(view)) << "the layer keeps it";
}

TEST_F(DocumentWindowTest, ResizingSizesTheViewAndClampsItsOrigin)
{
    KDocumentWindowPtr W(new KDocumentWindow());
    KScrollViewControl& view = W->getScrollViewControl();
    KImagePtr content = picture();
    view.getView().setGraphicObject(*content);
    opened(W.getObjectPointer(), KGraphicRectangle(60, 70, 300, 200));
    // This is the furthest origin at the first size. Growing the window lowers the limit to 600 -
    // (500 - 15) = 115, so the origin has to be pulled back, and the bar's value with it.
    view.getView().setOrigin(KGraphicPoint(315, 315));
    W->setSize(KGraphicSize(500, 400));
    pump();
    EXPECT_EQ(rect(view.getFrame()), "0,0,500,400");
    EXPECT_EQ(view.getHorizontalScrollBar().getMaximum(), 115);
    EXPECT_EQ(view.getVerticalScrollBar().getMaximum(), 115);
    EXPECT_EQ(view.getView().getOrigin(), KGraphicPoint(115, 115));
    EXPECT_EQ(view.getHorizontalScrollBar().getValue(), 115);
    // Larger than the content: nothing to scroll.
    W->setSize(KGraphicSize(700, 600));
    pump();
    // 700 - 15 = 685 is more than the content's 600, so the difference would be negative; the
    // maximum stops at 0, the bar is disabled and the origin returns to the corner.
    EXPECT_EQ(view.getHorizontalScrollBar().getMaximum(), 0);
    EXPECT_FALSE(platform::isWindowEnabled(getControlHWNDWin32(view.getHorizontalScrollBar())));
    EXPECT_EQ(view.getView().getOrigin(), KGraphicPoint(0, 0));
}

TEST_F(DocumentWindowTest, AnUpdateRecomputesTheBarsAndDrawsTheView)
{
    KDocumentWindowPtr W(new KDocumentWindow());
    KScrollViewControl& view = W->getScrollViewControl();
    KImagePtr content = picture();
    view.getView().setGraphicObject(*content);
    opened(W.getObjectPointer(), KGraphicRectangle(60, 70, 300, 200));
    // The content grows behind the view's back, and the origin moves.
    KImagePtr wider(new KImage());
    wider->create(KGraphicSize(1000, 500));
    wider->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 1000, 500), KColor(kColorGreen));
    view.getView().setGraphicObject(*wider);
    // 600 lies beyond the old limit of 315 but within the new one, 1000 - 285 = 715, so the origin
    // is legal only for the wider picture.
    view.getView().setOrigin(KGraphicPoint(600, 0));
    // Dispatched directly, so the bars and the drawing are checked without pumping the queue.
    KWindowEvent E(KWindowEvent::Update, *W);
    EXPECT_EQ(E.dispatch(), 1);
    EXPECT_EQ(view.getHorizontalScrollBar().getMaximum(), 715);
    EXPECT_EQ(pixelOf(view, 10, 10), platform::rgb(0, 255, 0));
}

}
