#include "GraphicObjectsFixture.h"

#include "ProbeObject.h"

#include "controls/KScrollBarControl.h"
#include "platform/NativeValueControls.h"
#include "support/ErrorRecorder.h"
#include "widgets/KScrollViewControl.h"
#include "widgets/KView.h"

#include <gtest/gtest.h>

#include <string>

using namespace widgetstest;

namespace {

// A 100 x 80 picture of four blocks: red, green across the top; blue, black
// below; split at x 50 and y 40.
uint32_t contentAt(int32_t x, int32_t y)
{
    if (y < 40)
        return x < 50 ? kRed : kGreen;
    return x < 50 ? kBlue : kBlack;
}

class ScrollViewTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    ScrollViewTest()
    {
        KView::registerClass("KView", KGraphicObject::getStaticClass(), 1);
        KScrollViewControl::registerClass("KScrollViewControl", KControl::getStaticClass(), 1);
    }

    static KImagePtr blocks(int16_t w = 100, int16_t h = 80)
    {
        KImagePtr picture(new KImage());
        picture->create(KGraphicSize(w, h));
        KGraphicDevice& D = picture->getGraphicDevice();
        const int16_t hw = int16_t(w / 2), hh = int16_t(h / 2);
        D.paintRectangle(KGraphicRectangle(0, 0, hw, hh), KColor(kColorRed));
        D.paintRectangle(KGraphicRectangle(hw, 0, int16_t(w - hw), hh), KColor(kColorGreen));
        D.paintRectangle(KGraphicRectangle(0, hh, hw, int16_t(h - hh)), KColor(kColorBlue));
        D.paintRectangle(KGraphicRectangle(hw, hh, int16_t(w - hw), int16_t(h - hh)), KColor(kColorBlack));
        return picture;
    }
    static KViewPtr viewOf(KGraphicObject& content, int32_t mode)
    {
        KViewPtr V(new KView());
        V->setGraphicObject(content);
        V->setDisplayMode(mode);
        return V;
    }
    // A scroll view of W x H in an open window, showing the blocks.
    KScrollViewControl& placed(ActionWindow& W, int16_t w, int16_t h, KImage& content)
    {
        KScrollViewControl& C = place(W, new KScrollViewControl(), KGraphicRectangle(0, 0, w, h));
        C.getView().setGraphicObject(content);
        return C;
    }
    static bool barEnabled(KScrollBarControl& bar)
    {
        return platform::isWindowEnabled(getControlHWNDWin32(bar));
    }
};

TEST_F(ScrollViewTest, TheBarsLieAlongTheBottomAndRightEdgesOneBeyondEach)
{
    struct Case {
        int16_t w, h;
        const char* horizontal;
        const char* vertical;
        const char* area;
    };
    const Case cases[] = {
        { 300, 200, "-1,185,287,16", "285,-1,16,187", "0,0,285,185" },
        { 100, 400, "-1,385,87,16", "85,-1,16,387", "0,0,85,385" },
        { 16, 16, "-1,1,3,16", "1,-1,16,3", "0,0,1,1" },
    };
    KScrollViewControlPtr C(new KScrollViewControl());
    EXPECT_EQ(C->getView().getDisplayMode(), KView::Scrolled);
    EXPECT_FALSE(C->getFlags().isSet(KControl::EraseBackgroundFlag));
    EXPECT_EQ(C->getChildren().getSize(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        C->setFrame(KGraphicRectangle(7, 9, c.w, c.h));
        EXPECT_EQ(rectText(C->getHorizontalScrollBar().getFrame()), c.horizontal);
        EXPECT_EQ(rectText(C->getVerticalScrollBar().getFrame()), c.vertical);
        EXPECT_EQ(rectText(C->getViewArea()), c.area);
    }
    C->setSize(KGraphicSize(50, 60));
    EXPECT_EQ(rectText(C->getVerticalScrollBar().getFrame()), "35,-1,16,47");

    ActionWindow& W = openWindow();
    KImagePtr content = blocks();
    KScrollViewControl& shown = placed(W, 120, 100, *content);
    pump();
    // Made natively from their frames' shapes.
    for (KScrollBarControl* bar : { &shown.getHorizontalScrollBar(), &shown.getVerticalScrollBar() }) {
        const platform::NativeRect r = placeInParent(getControlHWNDWin32(*bar));
        EXPECT_EQ(rectText(KGraphicRectangle(
                      int16_t(r.left), int16_t(r.top), int16_t(r.width()), int16_t(r.height()))),
            rectText(bar->getFrame()));
    }
}

// The maxima come from the area beside the bars, so the last columns and
// rows of the content can be scrolled into sight.
TEST_F(ScrollViewTest, MaximaLetTheLastContentPixelsShowBesideTheBars)
{
    ActionWindow& W = openWindow();
    KImagePtr content = blocks(400, 300);
    KScrollViewControl& C = placed(W, 300, 200, *content);
    struct Case {
        float zoom;
        int32_t maxX, maxY;
    };
    // The view area is 285 x 185.
    const Case cases[] = { { 100.0f, 115, 115 }, { 200.0f, 515, 415 }, { 50.0f, 0, 0 }, { 71.25f, 0, 28 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        C.getView().setZoom(c.zoom);
        C.updateScrollBars();
        EXPECT_EQ(C.getHorizontalScrollBar().getMaximum(), c.maxX);
        EXPECT_EQ(C.getVerticalScrollBar().getMaximum(), c.maxY);
        EXPECT_EQ(C.getHorizontalScrollBar().getMinimum(), 0);
        EXPECT_EQ(C.getHorizontalScrollBar().getPageSize(), 10);
        EXPECT_EQ(C.getVerticalScrollBar().getLineStep(), 1);
        EXPECT_EQ(barEnabled(C.getHorizontalScrollBar()), c.maxX > 10);
    }
    // At the maximum the content's last column is the view area's last.
    C.getView().setZoom(100.0f);
    C.updateScrollBars();
    C.getView().setOrigin(KGraphicPoint(115, 115));
    KImagePtr canvasImage = canvas(285, 185);
    content->getGraphicDevice().paintRectangle(KGraphicRectangle(399, 0, 1, 300), KColor(kColorCyan));
    C.getView().draw(canvasImage->getGraphicDevice(), KGraphicRectangle(0, 0, 285, 185));
    EXPECT_EQ(at(*canvasImage, 284, 50), kCyan);
}

TEST_F(ScrollViewTest, ASmallContentOrNoneGivesZeroMaximaDisabledBarsAndTheOrigin)
{
    ActionWindow& W = openWindow();
    KImagePtr content = blocks();
    KScrollViewControl& C = placed(W, 300, 200, *content);
    pump();
    C.getView().setOrigin(KGraphicPoint(30, 20));
    C.updateScrollBars();
    EXPECT_EQ(C.getHorizontalScrollBar().getMaximum(), 0);
    EXPECT_EQ(C.getVerticalScrollBar().getMaximum(), 0);
    EXPECT_FALSE(barEnabled(C.getHorizontalScrollBar()));
    EXPECT_FALSE(barEnabled(C.getVerticalScrollBar()));
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(0, 0));

    C.getView().resetGraphicObject();
    C.getHorizontalScrollBar().setMaximum(50);
    C.updateScrollBars();
    EXPECT_EQ(C.getHorizontalScrollBar().getMaximum(), 0);
    // A zoom of nothing scrolls nothing rather than dividing by it.
    C.getView().setGraphicObject(*content);
    C.getView().setZoom(0.0f);
    C.getView().setOrigin(KGraphicPoint(30, 20));
    C.updateScrollBars();
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(0, 0));
    EXPECT_EQ(C.getVerticalScrollBar().getMaximum(), 0);
}

TEST_F(ScrollViewTest, AnOriginBeyondANewMaximumIsClampedAndMovesThatBarOnly)
{
    ActionWindow& W = openWindow();
    KImagePtr content = blocks(400, 300);
    KScrollViewControl& C = placed(W, 300, 200, *content);
    C.updateScrollBars();
    C.getVerticalScrollBar().setValue(30);
    C.getView().setOrigin(KGraphicPoint(200, 50));
    C.updateScrollBars();
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(115, 50));
    EXPECT_EQ(C.getHorizontalScrollBar().getValue(), 115);
    EXPECT_EQ(C.getVerticalScrollBar().getValue(), 30) << "an origin within range leaves the bar";

    // Growing the frame clamps again.
    C.setSize(KGraphicSize(350, 250));
    C.updateScrollBars();
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(65, 50));
    EXPECT_EQ(C.getHorizontalScrollBar().getValue(), 65);

    // At zoom 200 the origin is kept in content pixels.
    C.getView().setZoom(200.0f);
    C.getView().setOrigin(KGraphicPoint(300, 10));
    C.updateScrollBars();
    EXPECT_EQ(C.getHorizontalScrollBar().getMaximum(), 465);
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(232, 10));
}

TEST_F(ScrollViewTest, MovingABarMovesTheOriginAtTheZoomAndOtherActionsGoOn)
{
    ActionWindow& W = openWindow();
    KImagePtr content = blocks(400, 300);
    KScrollViewControl& C = placed(W, 300, 200, *content);
    C.getView().setZoom(200.0f);
    C.updateScrollBars();
    C.getHorizontalScrollBar().setValue(101);
    C.getVerticalScrollBar().setValue(7);
    KControlActionEvent E;
    E.setControl(C.getHorizontalScrollBar());
    E.setType(4);
    EXPECT_TRUE(C.doControlAction(E));
    EXPECT_EQ(C.getView().getOrigin(), KGraphicPoint(50, 3));

    KScrollBarControlPtr stranger(new KScrollBarControl());
    E.setControl(*stranger);
    EXPECT_FALSE(C.doControlAction(E));
    KControlActionEvent none;
    EXPECT_FALSE(C.doControlAction(none));

    // A real bar's move reaches the view through the action's climb.
    C.getView().setZoom(100.0f);
    C.updateScrollBars();
    pump();
    platform::WindowHandle bar = getControlHWNDWin32(C.getVerticalScrollBar());
    platform::sendMessage(platform::getParent(bar), platform::WM_VSCROLL, platform::SB_LINEDOWN,
        reinterpret_cast<platform::LParam>(bar));
    pump();
    EXPECT_EQ(C.getView().getOrigin().getY(), C.getVerticalScrollBar().getValue());
    EXPECT_EQ(C.getVerticalScrollBar().getValue(), 8);
}

// Each mode drawn onto a cyan canvas against the pixels the test computes.
TEST_F(ScrollViewTest, TheFourModesDrawTheContentAsTheTestComputesIt)
{
    KImagePtr content = blocks();
    struct Probe {
        int32_t x, y;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        int32_t mode;
        float zoom;
        KGraphicPoint origin;
        KGraphicRectangle dst;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Natural size, clipped to the destination.
        { "natural", 0, 100, { 0, 0 }, { 10, 10, 60, 50 },
            { { 10, 10, kRed }, { 60, 10, kGreen }, { 69, 59, kBlack }, { 70, 20, kCyan },
                { 30, 60, kCyan } } },
        // Stretched: each content pixel 2 x 1 (probes off the smoothed seams).
        { "stretched", 1, 100, { 0, 0 }, { 0, 0, 200, 80 },
            { { 97, 38, kRed }, { 103, 38, kGreen }, { 97, 42, kBlue }, { 199, 79, kBlack },
                { 5, 85, kCyan } } },
        // Proportional, larger: the larger ratio (100 / 50) fits it inside.
        { "proportional fit", 2, 100, { 0, 0 }, { 0, 0, 50, 80 },
            { { 24, 19, kRed }, { 25, 19, kGreen }, { 49, 39, kBlack }, { 10, 41, kCyan } } },
        // Proportional, smaller: the smaller ratio (100 / 300) fills the
        // width, 300 x 240, beyond the destination's height.
        { "proportional fill", 2, 100, { 0, 0 }, { 0, 0, 300, 160 },
            { { 140, 110, kRed }, { 160, 110, kGreen }, { 290, 155, kBlack }, { 140, 170, kBlue },
                { 310, 50, kCyan } } },
        // Scrolled at 100 from (30, 20).
        { "scrolled", 3, 100, { 30, 20 }, { 0, 0, 40, 40 },
            { { 10, 10, kRed }, { 25, 10, kGreen }, { 10, 25, kBlue }, { 39, 39, kBlack },
                { 41, 5, kCyan } } },
        // Scrolled at 200 from (40, 30): each content pixel 2 x 2.
        { "zoomed", 3, 200, { 40, 30 }, { 0, 0, 40, 40 },
            { { 17, 17, kRed }, { 23, 17, kGreen }, { 17, 23, kBlue }, { 39, 39, kBlack } } },
        // Past the content's corner: white, then the 10 x 10 left at 11 x 11.
        { "past the edge", 3, 100, { 90, 70 }, { 0, 0, 40, 40 },
            { { 0, 0, kBlack }, { 10, 10, kBlack }, { 11, 11, kWhite }, { 39, 5, kWhite },
                { 41, 41, kCyan } } },
        { "unknown mode", 7, 100, { 0, 0 }, { 0, 0, 40, 40 }, { { 5, 5, kCyan } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KViewPtr V = viewOf(*content, c.mode);
        V->setZoom(c.zoom);
        V->setOrigin(c.origin);
        KImagePtr target = canvas(320, 200, kColorCyan);
        V->draw(target->getGraphicDevice(), c.dst);
        for (const Probe& p : c.probes)
            EXPECT_EQ(at(*target, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(contentAt(60, 10), kGreen);

    // Without content: white.
    KViewPtr empty(new KView());
    KImagePtr target = canvas(50, 50, kColorCyan);
    empty->draw(target->getGraphicDevice(), KGraphicRectangle(5, 5, 20, 20));
    EXPECT_EQ(at(*target, 10, 10), kWhite);
    EXPECT_EQ(at(*target, 30, 30), kCyan);
    ErrorRecorder errors;
    empty->getGraphicObject();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18 }));
}

TEST_F(ScrollViewTest, TheSourceAndPointFormsDrawThroughThePictureAndTheViewsSize)
{
    KImagePtr content = blocks();
    KViewPtr V = viewOf(*content, KView::Stretched);
    // Stretched into a 20 x 20 picture, of which the lower right quarter is
    // drawn into 40 x 40.
    KImagePtr target = canvas(100, 100, kColorCyan);
    V->draw(target->getGraphicDevice(), KGraphicRectangle(10, 10, 10, 10), KGraphicRectangle(50, 50, 20, 20));
    EXPECT_EQ(at(*target, 52, 52), kBlack);
    EXPECT_EQ(at(*target, 45, 45), kCyan);

    V->setSize(KGraphicSize(30, 10));
    KImagePtr other = canvas(100, 100, kColorCyan);
    V->draw(other->getGraphicDevice(), KGraphicPoint(5, 5));
    EXPECT_EQ(at(*other, 5, 5), kRed);
    EXPECT_EQ(at(*other, 34, 14), kBlack);
    EXPECT_EQ(at(*other, 35, 5), kCyan);
}

TEST_F(ScrollViewTest, TheControlDrawsTheViewBesideItsBars)
{
    ActionWindow& W = openWindow();
    KImagePtr content = blocks(400, 300);
    KScrollViewControl& C = placed(W, 120, 100, *content);
    pump();
    C.getView().setOrigin(KGraphicPoint(170, 120));
    C.updateScrollBars();
    C.draw();
    // From (170, 120): red, 40 further down blue, and right of it black.
    EXPECT_EQ(pixel(C, 0, 0), platform::rgb(255, 0, 0));
    EXPECT_EQ(pixel(C, 40, 40), platform::rgb(0, 0, 0));
    EXPECT_EQ(pixel(C, 0, 40), platform::rgb(0, 0, 255));
}

}
