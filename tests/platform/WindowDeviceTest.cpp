/*
 * Checks drawing through device contexts made for a window: their output lands in an image shared
 * by the devices of that window, is limited to the update area during a paint, and ends with the
 * window.
 */
#include "WindowTestSupport.h"

#include "platform/GraphicDevice.h"

using namespace platform;

namespace {

class WindowDevice : public windowtest::WindowFixture { };

TEST_F(WindowDevice, DrawsIntoTheWindowsBackingImage)
{
    WindowHandle w = make(10, 10, 60, 40);
    auto dc = DeviceContext::createForWindow(w);
    EXPECT_EQ(dc->kind(), DeviceKind::Window);
    EXPECT_TRUE(dc->fillRect({ 5, 5, 10, 10 }, Brush::solid(rgb(200, 10, 20))));
    // Another device over the same window sees the same pixels.
    auto other = DeviceContext::createForWindow(w);
    EXPECT_EQ(other->getPixel(5, 5), rgb(200, 10, 20));
    // Rectangles are given by their edges, right and bottom exclusive, so (10, 10) is already
    // outside the fill and matches the background.
    EXPECT_EQ(other->getPixel(10, 10), dc->getPixel(20, 20));
    EXPECT_EQ(dc->getPixel(60, 0), kInvalidColor);
}

TEST_F(WindowDevice, PaintsAreClippedToTheUpdateArea)
{
    WindowHandle w = make(10, 10, 60, 40);
    auto dc = DeviceContext::createForWindow(w);
    // Black everywhere first, so the white drawn later shows exactly what the clipping let
    // through.
    dc->fillRect({ 0, 0, 60, 40 }, Brush::solid(0));
    windowtest::pump();
    NativeRect area { 10, 10, 20, 20 };
    invalidateRect(w, &area, false);
    PaintInfo paint;
    ASSERT_TRUE(beginPaint(w, paint));
    dc->fillRect({ 0, 0, 60, 40 }, Brush::solid(0x00FFFFFF));
    endPaint(w, paint);
    EXPECT_EQ(dc->getPixel(15, 15), 0x00FFFFFFu);
    EXPECT_EQ(dc->getPixel(25, 25), 0u);
    EXPECT_EQ(dc->getPixel(9, 15), 0u);
}

TEST_F(WindowDevice, DrawsNothingOnceTheWindowIsGone)
{
    WindowHandle w = make(10, 10, 60, 40);
    auto dc = DeviceContext::createForWindow(w);
    destroyWindow(w);
    windowtest::pump();
    EXPECT_FALSE(dc->fillRect({ 0, 0, 5, 5 }, Brush::solid(0)));
    EXPECT_EQ(dc->getPixel(1, 1), kInvalidColor);
}

}
