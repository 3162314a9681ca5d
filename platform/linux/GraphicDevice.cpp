/*
 * Implements the drawing device: it keeps the selected tools, colours, modes, clip and path, and
 * draws shapes, text and pictures with them. Drawing calls build a Raster over this state, fail if
 * it has no usable target, then hand it a region, points or sampled source pixels to put down. The
 * target is looked up through pixels(), which yields a window's current image or the selected
 * bitmap. A bitmap and the device using it are linked through selectedIn, which keeps a bitmap in
 * one device at a time and must be cleared when either lets go. Paths follow the order beginPath,
 * moveTo and lineTo, endPath, strokePath.
 */
#include "platform/Screen.h"
#include "platform/linux/DeviceContextImpl.h"
#include "platform/linux/FontImpl.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/RasterOps.h"
#include "platform/linux/RegionImpl.h"
#include "platform/linux/WindowSurface.h"

#include <algorithm>
#include <cmath>

namespace platform {

// ---- device ----------------------------------------------------------------

Bitmap::Impl* DeviceContext::Impl::pixels() const
{
    // A window's view is filled in anew on each call, because its image may have been replaced or
    // resized since. The returned pointer refers to the one shared windowView, so it should not be
    // kept across calls. A device of kind Window without a handle, as createForSurface makes,
    // falls through to its surface.
    if (kind == DeviceKind::Window && window) {
        QImage* image = qt::windowImage(window);
        // The rows are addressed as 32-bit pixels below, so other image formats are refused.
        if (!image || image->isNull() || image->format() != QImage::Format_RGB32)
            return nullptr;
        windowView.top = reinterpret_cast<uint32_t*>(image->bits());
        // The pitch counts pixels, not bytes: 400 bytes per line give 100.
        windowView.pitch = image->bytesPerLine() / 4;
        windowView.width = image->width();
        windowView.height = image->height();
        // Format_RGB32 expects 0xFF in the top byte of its pixels.
        windowView.alphaFill = 0xFF000000u;
        return &windowView;
    }
    return surface ? &surface->impl() : nullptr;
}

QRect DeviceContext::Impl::surfaceRect() const
{
    Bitmap::Impl* b = pixels();
    return b ? QRect(0, 0, b->width, b->height) : QRect();
}

QRegion DeviceContext::Impl::drawable() const
{
    // No paint region means the whole surface may be drawn; an empty one means nothing may.
    QRegion all(surfaceRect());
    if (kind == DeviceKind::Window && window)
        if (const QRegion* paint = qt::windowPaintRegion(window))
            all = all.intersected(*paint);
    return hasClip ? all.intersected(clip) : all;
}

// Gives the drawable area without region arithmetic when it is a single rectangle. False means the
// area may be more complex, not that it is empty; out is then left untouched and drawable() has to
// be used. An empty region has no rectangles, passes the count test and makes the result empty.
bool DeviceContext::Impl::drawableRect(QRect& out) const
{
    QRect all = surfaceRect();
    if (kind == DeviceKind::Window && window)
        if (const QRegion* paint = qt::windowPaintRegion(window)) {
            if (paint->rectCount() > 1)
                return false;
            all &= paint->boundingRect();
        }
    if (hasClip) {
        if (clip.rectCount() > 1)
            return false;
        all &= clip.boundingRect();
    }
    out = all;
    return true;
}

void DeviceContext::Impl::bitmapGone(Bitmap* bitmap)
{
    if (surface != bitmap)
        return;
    // A memory device falls back to its own bitmap. A device made for a surface has none, so its
    // surface becomes null and pixels() returns null from then on.
    surface = ownBitmap.get();
    if (surface)
        surface->impl().selectedIn = nullptr; // the own bitmap is never marked
}

DeviceContext::DeviceContext()
    : d(std::make_unique<Impl>())
{
}

DeviceContext::~DeviceContext()
{
    // Clears the mark so the bitmap can be selected elsewhere and keeps no pointer to a dead
    // device. The own bitmap is skipped, as it carries no mark.
    if (d->surface && d->surface != d->ownBitmap.get() && d->surface->impl().selectedIn == this)
        d->surface->impl().selectedIn = nullptr;
}

std::unique_ptr<DeviceContext> DeviceContext::createDisplay()
{
    ensureQtApplication();
    std::unique_ptr<DeviceContext> dc(new DeviceContext);
    dc->d->kind = DeviceKind::Display;
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::createMemory()
{
    ensureQtApplication();
    std::unique_ptr<DeviceContext> dc(new DeviceContext);
    dc->d->kind = DeviceKind::Memory;
    // A memory device starts out with a 1 by 1 monochrome bitmap, so it has a surface before the
    // caller selects one. It owns this bitmap and goes back to it when the selected one is
    // deselected.
    dc->d->ownBitmap = Bitmap::createMonochrome(1, 1);
    dc->d->surface = dc->d->ownBitmap.get();
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::createForWindow(WindowHandle window)
{
    ensureQtApplication();
    std::unique_ptr<DeviceContext> dc(new DeviceContext);
    dc->d->kind = DeviceKind::Window;
    dc->d->window = window;
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::createForSurface(
    Bitmap& surface, DeviceKind kind, const DeviceCaps* caps)
{
    ensureQtApplication();
    // A surface already in use by a device gives a null result, which callers must check for.
    if (surface.impl().selectedIn)
        return nullptr;
    std::unique_ptr<DeviceContext> dc(new DeviceContext);
    // Kinds other than Printer become Window. As no window handle is set, pixels() still reads the
    // surface.
    dc->d->kind = kind == DeviceKind::Printer ? DeviceKind::Printer : DeviceKind::Window;
    dc->d->surface = &surface;
    // Marked as in use, so that destroying it first leaves a device that draws nothing.
    surface.impl().selectedIn = dc.get();
    if (caps) {
        dc->d->hasCaps = true;
        // The capabilities are copied, so the caller's structure need not outlive the call.
        dc->d->caps = *caps;
    }
    return dc;
}

DeviceKind DeviceContext::kind() const { return d->kind; }
Bitmap* DeviceContext::surface() const
{
    // Only a device that draws on a bitmap reports one; a window's image is not exposed here.
    return d->kind == DeviceKind::Display || d->window ? nullptr : d->surface;
}

int32_t DeviceContext::getDeviceCaps(DeviceCap cap) const
{
    DeviceCaps c;
    if (d->hasCaps) {
        c = d->caps;
    } else {
        // Display devices report the screen, whatever bitmap they hold.
        c.horzRes = getScreenWidth();
        c.vertRes = getScreenHeight();
        c.bitsPixel = getScreenDepth();
        c.logPixelsX = getLogPixelsX();
        c.logPixelsY = getLogPixelsY();
        c.physicalWidth = c.horzRes;
        c.physicalHeight = c.vertRes;
    }
    switch (cap) {
    case DeviceCap::HorzRes:
        return c.horzRes;
    case DeviceCap::VertRes:
        return c.vertRes;
    case DeviceCap::BitsPixel:
        return c.bitsPixel; // of the device, whatever bitmap it holds
    case DeviceCap::Planes:
        return 1;
    case DeviceCap::LogPixelsX:
        return c.logPixelsX;
    case DeviceCap::LogPixelsY:
        return c.logPixelsY;
    case DeviceCap::PhysicalOffsetX:
        return c.physicalOffsetX;
    case DeviceCap::PhysicalOffsetY:
        return c.physicalOffsetY;
    case DeviceCap::PhysicalWidth:
        return c.physicalWidth;
    case DeviceCap::PhysicalHeight:
        return c.physicalHeight;
    }
    return 0;
}

// The select functions hand back the former tool by value, so a caller can restore it by selecting
// the result again.
Pen DeviceContext::selectPen(const Pen& pen) { return std::exchange(d->pen, pen); }
Brush DeviceContext::selectBrush(const Brush& brush) { return std::exchange(d->brush, brush); }
Font DeviceContext::selectFont(const Font& font) { return std::exchange(d->font, font); }
const Pen& DeviceContext::pen() const { return d->pen; }
const Brush& DeviceContext::brush() const { return d->brush; }
const Font& DeviceContext::font() const { return d->font; }

Bitmap* DeviceContext::selectBitmap(Bitmap* bitmap)
{
    // Only memory devices can change their bitmap. A null result means refusal, with the selection
    // unchanged; otherwise the result is the former bitmap, which may be the device's own and can
    // be passed back to restore it.
    if (d->kind != DeviceKind::Memory)
        return nullptr;
    if (!bitmap)
        bitmap = d->ownBitmap.get();
    // This has to come before the check for use: a bitmap selected here is marked with this device
    // and would be refused as taken.
    if (bitmap == d->surface)
        return d->surface;
    if (bitmap != d->ownBitmap.get() && bitmap->impl().selectedIn)
        return nullptr;
    Bitmap* previous = d->surface;
    // The old bitmap is released before the new one is marked. The own bitmap is left out on both
    // sides, which keeps it unmarked at all times.
    if (previous && previous != d->ownBitmap.get())
        previous->impl().selectedIn = nullptr;
    d->surface = bitmap;
    if (bitmap != d->ownBitmap.get())
        bitmap->impl().selectedIn = this;
    return previous;
}

// Only the low 24 bits are kept: 0xFF0000FF is stored as 0x000000FF.
ColorRef DeviceContext::setTextColor(ColorRef c) { return std::exchange(d->textColor, c & 0x00FFFFFF); }
ColorRef DeviceContext::textColor() const { return d->textColor; }
ColorRef DeviceContext::setBkColor(ColorRef c) { return std::exchange(d->bkColor, c & 0x00FFFFFF); }
ColorRef DeviceContext::bkColor() const { return d->bkColor; }
BkMode DeviceContext::setBkMode(BkMode mode) { return std::exchange(d->bkMode, mode); }
BkMode DeviceContext::bkMode() const { return d->bkMode; }

int DeviceContext::setRop2(int rop2)
{
    // Out-of-range modes are reported with 0 and leave the current mode in force.
    if (rop2 < kR2Black || rop2 > kR2White)
        return 0;
    return std::exchange(d->rop2, rop2);
}
int DeviceContext::rop2() const { return d->rop2; }

int DeviceContext::setStretchMode(int mode)
{
    if (mode < kBlackOnWhite || mode > kHalftone)
        return 0;
    return std::exchange(d->stretchMode, mode);
}
int DeviceContext::stretchMode() const { return d->stretchMode; }
PolyFillMode DeviceContext::setPolyFillMode(PolyFillMode mode)
{
    return std::exchange(d->polyFillMode, mode);
}
uint32_t DeviceContext::setTextAlign(uint32_t align) { return std::exchange(d->textAlign, align); }
uint32_t DeviceContext::textAlign() const { return d->textAlign; }
// Only mode 1 is accepted and nothing is stored, so coordinates remain in pixels.
int DeviceContext::setMapMode(int mode) { return mode == 1 ? 1 : 0; }

bool DeviceContext::setTextJustification(int32_t extra, int32_t breakCount)
{
    // A break count of 0 or less turns justification off and also drops the extra, so no stale
    // width is left behind.
    d->justifyExtra = breakCount > 0 ? extra : 0;
    d->justifyBreaks = breakCount > 0 ? breakCount : 0;
    return true;
}

Point DeviceContext::moveTo(int32_t x, int32_t y)
{
    Point old = d->position;
    d->position = { x, y };
    // In an open path each move starts a new figure whose first point is the target.
    if (d->pathOpen)
        d->path.push_back({ { { x, y } }, false });
    return old;
}

Point DeviceContext::currentPosition() const { return d->position; }

void DeviceContext::selectClipRegion(const Region* region)
{
    // A null region removes the clip, while an empty one blocks all drawing. The area is copied,
    // so the caller may change or destroy the region afterwards.
    d->hasClip = region != nullptr;
    d->clip = region ? region->impl().area : QRegion();
}

bool DeviceContext::hasClipRegion() const { return d->hasClip; }

Region DeviceContext::clipRegion() const
{
    Region r;
    // Without a clip the answer is the whole surface; a window's paint region is not taken into
    // account, unlike in clipBox.
    r.impl().area = d->hasClip ? d->clip : QRegion(d->surfaceRect());
    return r;
}

Rect DeviceContext::clipBox() const
{
    QRect b = d->drawable().boundingRect();
    // QRect::right() is left + width - 1, whereas Rect excludes its right and bottom edge, so both
    // are computed from the size.
    return { b.left(), b.top(), b.left() + b.width(), b.top() + b.height() };
}

// ---- pixels and lines --------------------------------------------------------

ColorRef DeviceContext::getPixel(int32_t x, int32_t y) const
{
    Bitmap::Impl* b = d->kind == DeviceKind::Display ? nullptr : d->pixels();
    // Pixels outside the surface or the clip read as kInvalidColor; the window's paint region does
    // not limit reading.
    if (!b || !d->surfaceRect().contains(x, y) || (d->hasClip && !d->clip.contains(QPoint(x, y))))
        return kInvalidColor;
    return pixelToColor(b->row(y)[x]);
}

ColorRef DeviceContext::setPixel(int32_t x, int32_t y, ColorRef c)
{
    Raster r(*d);
    if (!r.ok() || !r.inside(x, y))
        return kInvalidColor;
    uint32_t p = r.devicePixel(c);
    // The pixel is copied whatever rop2 says. The result is converted back from the stored pixel,
    // so it need not equal the colour passed in.
    r.put(x, y, p, kR2CopyPen);
    return pixelToColor(p);
}

bool DeviceContext::lineTo(int32_t x, int32_t y)
{
    if (d->pathOpen) {
        // A path begun without a moveTo starts at the current position: at (5,5), lineTo(9,5)
        // records the figure (5,5), (9,5).
        if (d->path.empty())
            d->path.push_back({ { d->position }, false });
        d->path.back().points.push_back({ x, y });
        d->position = { x, y };
        return true;
    }
    Raster r(*d);
    Point from = d->position;
    // The position advances before the target is checked, so it moves even if nothing can be
    // drawn.
    d->position = { x, y };
    if (!r.ok())
        return false;
    Point pts[2] = { from, { x, y } };
    r.strokePolyline(pts, 2, false);
    return true;
}

bool DeviceContext::polyline(const Point* points, int count)
{
    // A line needs two points. Unlike lineTo, this neither uses nor moves the current position,
    // and it draws at once even while a path is open.
    if (!points || count < 2)
        return false;
    Raster r(*d);
    if (!r.ok())
        return false;
    r.strokePolyline(points, count, false);
    return true;
}

// ---- shapes -------------------------------------------------------------------

namespace {

    Rect normalized(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        return { std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b) };
    }

    // A rectangle used up by the shrinking becomes the empty one: 4 pixels wide, shrunk by 2,
    // leaves left equal to right.
    Rect deflated(const Rect& r, int32_t by)
    {
        Rect o { r.left + by, r.top + by, r.right - by, r.bottom - by };
        if (o.isEmpty())
            return {};
        return o;
    }

    // Zero means no pen at all, so a real pen of width 0 counts as one pixel wide.
    int32_t penWidth(const Pen& p) { return p.style == PenStyle::Null ? 0 : std::max(1, p.width); }

}

// Draws a shape with its pen wholly inside the box. The shape is made twice, for the box and for
// the box shrunk by the pen width; the brush fills the inner one and the pen the difference. A 10
// by 10 rectangle with a pen of width 2 gets 36 brush pixels and 64 pen pixels. As the two areas
// do not overlap, raster modes act on each pixel once. If the pen uses up the box, the shape is
// all pen.
template <typename MakeShape> static bool drawClosedShape(DeviceContext::Impl& dc, Rect box, MakeShape make)
{
    Raster r(dc);
    if (!r.ok())
        return false;
    int32_t w = penWidth(dc.pen);
    if (w == 0) {
        // Without a pen the interior alone is one pixel smaller.
        r.fillWithBrush(make(Rect { box.left, box.top, box.right - 1, box.bottom - 1 }, 0));
        return true;
    }
    QRegion outer = make(box, 0);
    QRegion inner = make(deflated(box, w), w);
    r.fillWithBrush(inner);
    r.fillWithPen(outer.subtracted(inner));
    return true;
}

bool DeviceContext::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return drawClosedShape(*d, normalized(left, top, right, bottom),
        [](const Rect& r, int32_t) { return r.isEmpty() ? QRegion() : QRegion(toQRect(r)); });
}

bool DeviceContext::roundRect(
    int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth, int32_t cornerHeight)
{
    // The corner sizes are full widths of the corner ellipse, so an inset on both sides takes off
    // twice its amount: a corner of 8 becomes 6 inside a pen of width 1.
    return drawClosedShape(*d, normalized(left, top, right, bottom), [&](const Rect& r, int32_t inset) {
        return Region::roundRect(r, cornerWidth - 2 * inset, cornerHeight - 2 * inset).impl().area;
    });
}

bool DeviceContext::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return drawClosedShape(*d, normalized(left, top, right, bottom),
        [](const Rect& r, int32_t) { return Region::ellipse(r).impl().area; });
}

bool DeviceContext::polygon(const Point* points, int count)
{
    if (!points || count < 2)
        return false;
    Raster r(*d);
    if (!r.ok())
        return false;
    // Points that give no area, such as just two, may yield no region; the outline is still drawn.
    // It comes after the fill so that it lies on top.
    auto area = Region::createPolygon(points, count, d->polyFillMode);
    if (area)
        r.fillWithBrush(area->impl().area);
    if (penWidth(d->pen) > 0)
        r.strokePolyline(points, count, true);
    return true;
}

bool DeviceContext::fillRect(const Rect& rect, const Brush& brush)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // An empty rectangle counts as success. The fill copies the brush whatever rop2 is set, while
    // fillRegion obeys rop2.
    if (!rect.isEmpty())
        r.fillWithBrush(QRegion(toQRect(rect)), brush, kR2CopyPen);
    return true;
}

bool DeviceContext::frameRect(const Rect& rect, const Brush& brush)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // For a rectangle at most two pixels wide or high the shrunk one is empty, so it is filled
    // completely.
    if (!rect.isEmpty())
        r.fillWithBrush(
            QRegion(toQRect(rect)).subtracted(QRegion(toQRect(deflated(rect, 1)))), brush, kR2CopyPen);
    return true;
}

bool DeviceContext::invertRect(const Rect& rect)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // kR2Not depends only on what is there already, so the pixel value of 0 has no effect; a
    // second call restores the picture.
    if (!rect.isEmpty())
        r.fill(QRegion(toQRect(rect)), 0, kR2Not);
    return true;
}

bool DeviceContext::fillRegion(const Region& region, const Brush& brush)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    r.fillWithBrush(region.impl().area, brush, d->rop2);
    return true;
}

bool DeviceContext::paintRegion(const Region& region)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    r.fillWithBrush(region.impl().area);
    return true;
}

bool DeviceContext::invertRegion(const Region& region)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    r.fill(region.impl().area, 0, kR2Not);
    return true;
}

// The frame is the region minus a core whose pixels still lie in it when shifted by width sideways
// and by height up and down. For a region spanning 0 to 10 and a width of 2, the shifted copies
// span 2 to 12 and -2 to 8, so the core is 2 to 8. This works for regions of irregular shape too.
bool DeviceContext::frameRegion(const Region& region, const Brush& brush, int32_t width, int32_t height)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    const QRegion& a = region.impl().area;
    width = std::max(1, width);
    height = std::max(1, height);
    // What stays when the area is shrunk by width and height is the inside of the frame.
    QRegion core = a.intersected(a.translated(width, 0)).intersected(a.translated(-width, 0));
    core = core.intersected(a.translated(0, height)).intersected(a.translated(0, -height));
    r.fillWithBrush(a.subtracted(core), brush, d->rop2);
    return true;
}

namespace {

    // The system's 3-D colours.
    constexpr ColorRef kHighlight = 0x00FFFFFF;
    constexpr ColorRef kLight = 0x00E3E3E3;
    constexpr ColorRef kShadow = 0x00A0A0A0;
    constexpr ColorRef kDarkShadow = 0x00696969;

}

bool DeviceContext::drawEdge(const Rect& rect, EdgeKind kind)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // The edge is two nested one-pixel borders, each raised or sunken. Raised has both raised,
    // Bump only the outer and Etched only the inner, and other kinds have both sunken. Etched thus
    // gets shadow then highlight at the top left, and highlight then shadow at the bottom right.
    bool outerRaised = kind == EdgeKind::Raised || kind == EdgeKind::Bump;
    bool innerRaised = kind == EdgeKind::Raised || kind == EdgeKind::Etched;
    auto border = [&](int32_t inset, ColorRef topLeft, ColorRef bottomRight) {
        Rect b = deflated(rect, inset);
        // A rectangle two pixels wide still gets its outer border, but the inner one vanishes.
        if (b.isEmpty())
            return;
        uint32_t tl = r.devicePixel(topLeft), br = r.devicePixel(bottomRight);
        r.fill(QRegion(b.left, b.top, b.width(), 1), tl, kR2CopyPen);
        r.fill(QRegion(b.left, b.top, 1, b.height()), tl, kR2CopyPen);
        // The bottom and right sides come last, so their colour takes the corners shared with the
        // top and left.
        r.fill(QRegion(b.left, b.bottom - 1, b.width(), 1), br, kR2CopyPen);
        r.fill(QRegion(b.right - 1, b.top, 1, b.height()), br, kR2CopyPen);
    };
    if (outerRaised)
        border(0, kLight, kDarkShadow);
    else
        border(0, kShadow, kHighlight);
    if (innerRaised)
        border(1, kHighlight, kShadow);
    else
        border(1, kDarkShadow, kLight);
    return true;
}

bool DeviceContext::drawFocusRect(const Rect& rect)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    if (rect.isEmpty())
        return true;
    // Every other pixel of the one-pixel frame, anchored at the device origin.
    auto dot = [&](int32_t x, int32_t y) {
        // Inverting lets a second call with the same rectangle erase the first. The pattern
        // depends on device coordinates, not on the rectangle's corner, so (2,3) is skipped and
        // (2,4) is drawn wherever the frame begins.
        if (((x + y) & 1) == 0 && r.inside(x, y))
            r.put(x, y, 0, kR2Not);
    };
    for (int32_t x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        // In a frame one pixel high both rows are the same, and inverting a dot twice would make
        // it vanish; the columns below have the same guard.
        if (rect.bottom - 1 != rect.top)
            dot(x, rect.bottom - 1);
    }
    // The corners were handled with the rows, so the columns leave them out to avoid inverting
    // them again.
    for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        if (rect.right - 1 != rect.left)
            dot(rect.right - 1, y);
    }
    return true;
}

// ---- paths ----------------------------------------------------------------------

bool DeviceContext::beginPath()
{
    // Starting a path discards figures recorded earlier, including a finished path not yet
    // stroked.
    d->path.clear();
    d->pathOpen = true;
    d->pathReady = false;
    return true;
}

bool DeviceContext::closeFigure()
{
    if (!d->pathOpen || d->path.empty())
        return false;
    // Only the last figure is flagged; no point is added and the current position stays.
    d->path.back().closed = true;
    return true;
}

bool DeviceContext::endPath()
{
    if (!d->pathOpen)
        return false;
    // Lines are drawn directly again from here on, and the recorded figures wait for strokePath.
    d->pathOpen = false;
    d->pathReady = true;
    return true;
}

bool DeviceContext::strokePath()
{
    if (!d->pathReady)
        return false;
    // Stroking uses up the path, even if there is no target to draw on; a second call fails until
    // another path is recorded.
    d->pathReady = false;
    std::vector<PathFigure> figures = std::move(d->path);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    d->path.clear();
    Raster r(*d);
    if (!r.ok())
        return false;
    r.strokePath(figures);
    return true;
}

// ---- text ---------------------------------------------------------------------------

Size DeviceContext::getTextExtent(std::string_view text) const
{
    std::vector<int32_t> xs;
    // The width comes from layoutText with the whole device state, not from Font::extent's plain
    // sum. The positions it fills in are not needed here.
    int32_t width = layoutText(*d, text, xs);
    return { width, d->font.impl().metrics.height };
}

TextMetrics DeviceContext::getTextMetrics() const { return d->font.metrics(); }

bool DeviceContext::textOut(int32_t x, int32_t y, std::string_view text)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    r.textOut(x, y, text);
    return true;
}

// ---- blits -----------------------------------------------------------------------------

bool DeviceContext::patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // Negative sizes extend to the left or upwards: x 10 with width -4 covers 6 to 10.
    Rect box = normalized(x, y, x + width, y + height);
    if (!box.isEmpty())
        r.blit(box, nullptr, rop);
    return true;
}

bool DeviceContext::bitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext& source,
    int32_t sx, int32_t sy, uint32_t rop)
{
    return stretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool DeviceContext::stretchBlt(int32_t x, int32_t y, int32_t width, int32_t height,
    const DeviceContext& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    // Operations that ignore the source are handled before it is looked at, so they work even with
    // a display device as source.
    if (!ropUsesSource(rop))
        return patBlt(x, y, width, height, rop);
    Bitmap::Impl* src = source.d->kind == DeviceKind::Display ? nullptr : source.d->pixels();
    // Only zero sizes are refused; negative ones go on to sampleSource with their sign, whereas
    // alphaBlend rejects them.
    if (!src || width == 0 || height == 0 || sw == 0 || sh == 0)
        return false;
    SourcePixels pixels;
    Rect box;
    if (!sampleSource(*src, x, y, width, height, sx, sy, sw, sh, d->stretchMode, r.visible(), r.target(), pixels, box))
        return true; // nothing of the source lies on the surface
    r.convertForTarget(pixels, *source.d);
    r.blit(box, &pixels, rop);
    return true;
}

bool DeviceContext::alphaBlend(int32_t x, int32_t y, int32_t width, int32_t height,
    const DeviceContext& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, BlendFunction blend)
{
    Raster r(*d);
    if (!r.ok())
        return false;
    Bitmap::Impl* src = source.d->kind == DeviceKind::Display ? nullptr : source.d->pixels();
    if (!src || width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return false;
    // The source rectangle must lie wholly inside the bitmap: in one 100 pixels wide, sx 90 with
    // sw 10 is accepted and sw 11 is not.
    if (sx < 0 || sy < 0 || sx + sw > src->width || sy + sh > src->height)
        return false;
    SourcePixels pixels;
    Rect box;
    if (!sampleSource(*src, x, y, width, height, sx, sy, sw, sh, d->stretchMode, r.visible(), r.target(), pixels, box))
        return true;
    r.blend(box, pixels, blend);
    return true;
}

int DeviceContext::stretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
    int32_t sw, int32_t sh, const void* bits, const BitmapInfoHeader* info, uint32_t rop)
{
    Raster r(*d);
    DecodedDib dib;
    // A negative height marks a top-down picture, so its magnitude is the row count. info is read
    // again below, which relies on decodeDib failing when it is null.
    if (!r.ok()
        || !decodeDib(info, bits, 0, info ? (info->height < 0 ? -info->height : info->height) : 0, dib))
        return 0;
    if (width == 0 || height == 0 || sw == 0 || sh == 0)
        return 0;
    // Bottom-up pictures count the source origin from their bottom row.
    int32_t top = sy;
    // Decoded rows are counted from the top. In a 100-row picture, sy 10 with sh 20 covers rows 70
    // to 89, so top is 70. For a negative sh the start is the single row sy counts to, here 89.
    if (info->height > 0)
        top = sh > 0 ? dib.height - sy - sh : dib.height - 1 - sy;
    // The view borrows the decoded pixels without copying them, so dib has to stay alive until the
    // blit is done.
    Bitmap::Impl view;
    view.width = dib.width;
    view.height = dib.height;
    view.top = dib.pixels.data();
    view.pitch = dib.width;
    SourcePixels pixels;
    Rect box;
    // A picture from memory has no source device, so a default state stands in where
    // convertForTarget wants one.
    DeviceContext::Impl noDevice;
    if (sampleSource(view, x, y, width, height, sx, top, sw, sh, d->stretchMode, r.visible(), r.target(), pixels, box)) {
        r.convertForTarget(pixels, noDevice);
        r.blit(box, &pixels, rop);
    }
    // The row count is returned even if all of the picture was clipped away; 0 is kept for
    // failure.
    return dib.height;
}

int DeviceContext::setDIBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
    int32_t sy, int32_t startScan, int32_t scanCount, const void* bits, const BitmapInfoHeader* info)
{
    Raster r(*d);
    DecodedDib dib;
    if (!r.ok() || !decodeDib(info, bits, startScan, scanCount, dib) || width <= 0 || height <= 0)
        return 0;
    // The origin is flipped as in stretchDIBits, using the full picture height even if the bits
    // hold just some of its rows.
    int32_t top = info->height > 0 ? dib.height - sy - height : sy;
    // Only the rows the bits hold are drawn.
    int32_t first = std::max(top, dib.firstRow);
    // With top 50, height 40 and bits holding rows 60 to 79, first is 60 and last is 80.
    int32_t last = std::min(top + height, dib.firstRow + dib.rowCount);
    // Rows outside the requested part are no error, so a caller sending a picture in bands still
    // gets the count of rows decoded.
    if (first >= last)
        return dib.rowCount;
    Bitmap::Impl view;
    view.width = dib.width;
    view.height = dib.height;
    view.top = dib.pixels.data();
    view.pitch = dib.width;
    SourcePixels pixels;
    Rect box;
    DeviceContext::Impl noDevice;
    // The target moves down by the rows skipped at the top, 10 in that example, so each band lands
    // in its place. Source and target sizes are equal, so nothing is scaled.
    if (sampleSource(view, x, y + (first - top), width, last - first, sx, first, width, last - first,
            kColorOnColor, r.visible(), r.target(), pixels, box)) {
        r.convertForTarget(pixels, noDevice);
        r.blit(box, &pixels, kSrcCopy);
    }
    return dib.rowCount;
}

}
