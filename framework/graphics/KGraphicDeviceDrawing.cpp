// The drawing primitives of KGraphicDevice.
#include "graphics/KGraphicDevice.h"

#include "core/KString.h"
#include "graphics/KGraphicObject.h"
#include "graphics/NativeDeviceWin32.h"

#include <string_view>
#include <vector>

namespace {

platform::Rect nativeRect(const KGraphicRectangle& R)
{
    platform::Rect r;
    R.getNativeRect(r);
    return r;
}

// The points of an array of KGraphicPoint; slots holding anything else are passed over.
std::vector<platform::Point> nativePoints(const KArray& Points)
{
    std::vector<platform::Point> points;
    const int32_t n = Points.getSize();
    points.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Empty slots are tested first because the index operator below yields a reference to an
        // object. The result can therefore be shorter than the array, and the remaining points
        // keep their order.
        if (!Points.hasObjectAt(i))
            continue;
        KThing& item = Points[i];
        if (auto* p = dynamic_cast<KGraphicPoint*>(&item))
            points.push_back({ p->getX(), p->getY() });
    }
    return points;
}

// Gives the drawing calls a region to refer to even when R has no native one. The result may refer
// to Scratch, so the caller must keep Scratch alive until the native call is done.
const platform::Region& nativeRegion(const KGraphicRegion& R, platform::Region& Scratch)
{
    if (const platform::Region* r = R.getNativeRegion())
        return *r;
    return Scratch;
}

}

KColor KGraphicDevice::getPixel(int16_t X, int16_t Y) const
{
    // Starts as opaque black, the answer without a context. A failed native read of 0xFFFFFFFF
    // would pass through setNativeColor as 0xFF << 8, or 65280, in each component.
    KColor c;
    if (platform::DeviceContext* dc = context())
        c.setNativeColor(dc->getPixel(X, Y));
    return c;
}

KColor KGraphicDevice::getPixel(const KGraphicPoint& P) const { return getPixel(P.getX(), P.getY()); }

void KGraphicDevice::setPixel(int16_t X, int16_t Y, const KColor& C)
{
    // Takes the plain context because the colour is passed along and no pen or brush is involved.
    if (platform::DeviceContext* dc = context())
        dc->setPixel(X, Y, C.getNativeColor());
}

void KGraphicDevice::setPixel(const KGraphicPoint& P, const KColor& C) { setPixel(P.getX(), P.getY(), C); }
void KGraphicDevice::setPixel(int16_t X, int16_t Y) { setPixel(X, Y, state.getForeColor()); }
void KGraphicDevice::setPixel(const KGraphicPoint& P) { setPixel(P.getX(), P.getY(), state.getForeColor()); }

void KGraphicDevice::moveTo(int16_t X, int16_t Y)
{
    if (platform::DeviceContext* dc = drawingContext())
        dc->moveTo(X, Y);
}

void KGraphicDevice::moveTo(const KGraphicPoint& P) { moveTo(P.getX(), P.getY()); }

void KGraphicDevice::lineTo(int16_t X, int16_t Y)
{
    if (platform::DeviceContext* dc = drawingContext())
        dc->lineTo(X, Y);
}

void KGraphicDevice::lineTo(const KGraphicPoint& P) { lineTo(P.getX(), P.getY()); }

void KGraphicDevice::drawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2)
{
    // The start point is carried from one call to the next as the context's current position, so
    // nothing that moves it may come between them.
    moveTo(X1, Y1);
    lineTo(X2, Y2);
}

void KGraphicDevice::drawLine(const KGraphicPoint& From, const KGraphicPoint& To)
{
    drawLine(From.getX(), From.getY(), To.getX(), To.getY());
}

void KGraphicDevice::drawHorizontalLine(int16_t X1, int16_t Y, int16_t X2) { drawLine(X1, Y, X2, Y); }

void KGraphicDevice::drawHorizontalLine(const KGraphicPoint& From, int16_t X2)
{
    drawLine(From.getX(), From.getY(), X2, From.getY());
}

void KGraphicDevice::drawVerticalLine(int16_t X, int16_t Y1, int16_t Y2) { drawLine(X, Y1, X, Y2); }

void KGraphicDevice::drawVerticalLine(const KGraphicPoint& From, int16_t Y2)
{
    drawLine(From.getX(), From.getY(), From.getX(), Y2);
}

void KGraphicDevice::frameRectangle(const KGraphicRectangle& R)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    // Must follow drawingContext, whose state update remakes the brushes. The hollow brush leaves
    // the inside untouched, and the update before the next painted shape brings the filling brush
    // back.
    selectHollowBrushWin32(*this);
    const platform::Rect r = nativeRect(R);
    dc->rectangle(r.left, r.top, r.right, r.bottom);
}

void KGraphicDevice::frameRectangle(const KGraphicRectangle& R, const KColor& C)
{
    setForeColor(C);
    frameRectangle(R);
}

void KGraphicDevice::invertFrameRectangle(const KGraphicRectangle& R)
{
    if (!context())
        return;
    // The state is saved before the mode changes, so restoreState brings back the caller's pen
    // mode together with the rest. Since the saves are stacked, this also works between a caller's
    // own saveState and restoreState.
    saveState();
    setPenMode(kPenModeInvert);
    frameRectangle(R);
    restoreState();
}

void KGraphicDevice::paintRectangle(const KGraphicRectangle& R)
{
    if (platform::DeviceContext* dc = drawingContext()) {
        const platform::Rect r = nativeRect(R);
        // The same native call as in frameRectangle, but with the brush left by the state update,
        // so the inside is filled as well.
        dc->rectangle(r.left, r.top, r.right, r.bottom);
    }
}

void KGraphicDevice::paintRectangle(const KGraphicRectangle& R, const KColor& C)
{
    setForeColor(C);
    paintRectangle(R);
}

void KGraphicDevice::eraseRectangle(const KGraphicRectangle& R)
{
    if (!context())
        return;
    // Erasing is painting with the pen mode switched for one call: the mode makes the background
    // pen and brush the ones in use, and restoreState undoes it. Every early return has to stay
    // above this line, or a saved state would be left on the stack.
    saveState();
    setPenMode(kPenModeErase);
    paintRectangle(R);
    restoreState();
}

void KGraphicDevice::frameRoundRectangle(const KGraphicRectangle& R, int16_t Corner)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    selectHollowBrushWin32(*this);
    const platform::Rect r = nativeRect(R);
    // Corner is both the width and the height of the corner ellipse, so 16 rounds each corner with
    // a radius of 8.
    dc->roundRect(r.left, r.top, r.right, r.bottom, Corner, Corner);
}

void KGraphicDevice::paintRoundRectangle(const KGraphicRectangle& R, int16_t Corner)
{
    if (platform::DeviceContext* dc = drawingContext()) {
        const platform::Rect r = nativeRect(R);
        dc->roundRect(r.left, r.top, r.right, r.bottom, Corner, Corner);
    }
}

void KGraphicDevice::frameOval(const KGraphicRectangle& R)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    selectHollowBrushWin32(*this);
    const platform::Rect r = nativeRect(R);
    dc->ellipse(r.left, r.top, r.right, r.bottom);
}

void KGraphicDevice::paintOval(const KGraphicRectangle& R)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    // A single pixel is set directly instead of going through the ellipse call. It takes the
    // foreground colour whatever the pen mode.
    if (R.getWidth() == 1 && R.getHeight() == 1) {
        setPixel(R.getX(), R.getY(), state.getForeColor());
        return;
    }
    const platform::Rect r = nativeRect(R);
    dc->ellipse(r.left, r.top, r.right, r.bottom);
}

void KGraphicDevice::frameRegion(const KGraphicRegion& R)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    platform::Region empty;
    const int32_t size = state.getPenSize();
    // The band is painted with a brush, not the pen, so the pen size is passed as its width and
    // height. The record can be used without a test because a context was found through it.
    dc->frameRegion(nativeRegion(R, empty), nativeDevice->currentBrush, size, size);
}

void KGraphicDevice::paintRegion(const KGraphicRegion& R)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    platform::Region empty;
    // The fill uses the brush that the state update left selected.
    dc->paintRegion(nativeRegion(R, empty));
}

void KGraphicDevice::framePolygon(const KArray& Points)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    selectHollowBrushWin32(*this);
    const std::vector<platform::Point> points = nativePoints(Points);
    // The native polygon joins the last point to the first, so the array need not repeat its
    // start.
    dc->polygon(points.data(), static_cast<int>(points.size()));
}

void KGraphicDevice::paintPolygon(const KArray& Points)
{
    platform::DeviceContext* dc = drawingContext();
    if (!dc)
        return;
    const std::vector<platform::Point> points = nativePoints(Points);
    dc->polygon(points.data(), static_cast<int>(points.size()));
}

void KGraphicDevice::strokePolygon(const KArray& Points)
{
    // No state update is needed, as the outline uses a pen made below and not the device's own.
    platform::DeviceContext* dc = context();
    if (!dc)
        return;
    const std::vector<platform::Point> points = nativePoints(Points);
    // The path starts at points[0], so at least one point is required.
    if (points.empty())
        return;
    dc->beginPath();
    dc->moveTo(points[0].x, points[0].y);
    // The first step goes to the start point itself and adds no length; closeFigure then draws the
    // edge from the last point back to the start.
    for (const platform::Point& p : points)
        dc->lineTo(p.x, p.y);
    dc->closeFigure();
    const platform::Pen dashDot { platform::PenStyle::DashDot, 1, state.getForeColor().getNativeColor() };
    const platform::Pen previous = dc->selectPen(dashDot);
    dc->endPath();
    // The path holds only the outline and is stroked with the pen selected at this moment, so the
    // previous pen may go back only afterwards.
    dc->strokePath();
    dc->selectPen(previous);
}

void KGraphicDevice::paintTriangle(const KGraphicRectangle& R)
{
    KGraphicRectangle t(0, 0, 8, 4);
    // Centred in a rectangle at (0, 0) of 20 by 10, the marker lands at (6, 3), and its corners
    // are (6, 3), (14, 3) and (10, 7).
    t.centerIn(R);
    const int16_t x = t.getX(), y = t.getY();
    KGraphicRegion triangle;
    // The point list is emptied first so that only the corners added below form the outline.
    triangle.removeAllPoints();
    triangle.addPoint(x, y);
    triangle.addPoint(static_cast<int16_t>(x + 8), y);
    triangle.addPoint(static_cast<int16_t>(x + 4), static_cast<int16_t>(y + 4));
    triangle.addPoint(x, y);
    // paintRegion works from the native region, so it has to be built from the points before the
    // call.
    triangle.createPolygonRegion();
    paintRegion(triangle);
}

void KGraphicDevice::drawTiled(const KGraphicRectangle& R, KGraphicObject& Object)
{
    const KGraphicSize& size = Object.getSize();
    const int32_t w = size.getWidth(), h = size.getHeight();
    // The loops below advance by w and h; a step of 0 would never reach the edge.
    if (w < 1 || h < 1)
        return;
    const KGraphicRectangle source(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h));
    // The tiles start at R's own corner, so R's edges on the left and top
    // are always covered by whole tiles, whatever the sign of its origin.
    const int32_t x0 = R.getX(), y0 = R.getY();
    // The edges and loop counters are 32 bits wide, so a sum past 32767 does not wrap and the
    // loops still end.
    const int32_t right = x0 + R.getWidth(), bottom = y0 + R.getHeight();
    saveClipRegion();
    // Tiles are drawn at full size and this clip cuts the last ones: with R 100 wide at x 0 and
    // tiles of 30, they start at 0, 30, 60 and 90, and the last shows 10 pixels.
    setClipRectangle(R);
    for (int32_t y = y0; y < bottom; y += h)
        for (int32_t x = x0; x < right; x += w)
            Object.draw(*this, source,
                KGraphicRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                    static_cast<int16_t>(h)));
    // Takes back the region saved above, so each path out of the loops has to come through here.
    restoreClipRegion();
}

void KGraphicDevice::drawEtchedFrame(const KGraphicRectangle& R)
{
    if (platform::DeviceContext* dc = context())
        dc->drawEdge(nativeRect(R), platform::EdgeKind::Etched);
}

void KGraphicDevice::drawRaisedFrame(const KGraphicRectangle& R)
{
    if (platform::DeviceContext* dc = context())
        dc->drawEdge(nativeRect(R), platform::EdgeKind::Raised);
}

void KGraphicDevice::drawSunkenFrame(const KGraphicRectangle& R)
{
    if (platform::DeviceContext* dc = context())
        dc->drawEdge(nativeRect(R), platform::EdgeKind::Sunken);
}

void KGraphicDevice::drawFocusRectangle(const KGraphicRectangle& R)
{
    if (platform::DeviceContext* dc = context())
        dc->drawFocusRect(nativeRect(R));
}

void KGraphicDevice::drawText(const KString& Text, const KGraphicPoint& P)
{
    platform::DeviceContext* dc = context();
    if (!dc)
        return;
    // The mode and font are changed directly in the context, outside the stored state, so the old
    // ones are kept and put back after the text is drawn.
    const platform::BkMode oldMode = dc->setBkMode(platform::BkMode::Transparent);
    const platform::Font oldFont = dc->selectFont(platform::Font::stockSystem());
    dc->moveTo(P.getX(), P.getY());
    const char* text = Text.getText();
    // The length comes from the string and not from a terminating zero, so that many bytes are
    // drawn.
    dc->textOut(
        P.getX(), P.getY(), std::string_view(text ? text : "", static_cast<size_t>(Text.getLength())));
    dc->setBkMode(oldMode);
    dc->selectFont(oldFont);
}
