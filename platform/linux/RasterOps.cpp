/*
 * Draws shapes, lines, text and bitmap copies straight into the 32-bit pixel rows behind a device
 * context, cut to the area that can be drawn on. A Raster takes the surface and the clip when it
 * is built, its drawing methods gather the changed area in dirty_, and its destructor reports that
 * area to the window. Copies go in steps: sampleSource selects and scales the source pixels,
 * convertForTarget adapts them between monochrome and colour, and blit or blend lays them down.
 * The step between sampling and drawing matters because it may rewrite the pixels and clear the
 * flags that let blit copy words unchanged.
 */
#include "platform/linux/RasterOps.h"
#include "platform/linux/FontImpl.h"
#include "platform/linux/PixelRows.h"
#include "platform/linux/RegionImpl.h"
#include "platform/linux/WindowSurface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

Raster::Raster(DeviceContext::Impl& dc)
    : dc_(dc)
{
    // A display device, or a context without pixel memory, leaves b_ null. devicePixel copes with
    // that, but fill, blit and blend read b_ directly, so they need a surface.
    if (dc.kind == DeviceKind::Display)
        return;
    b_ = dc.pixels();
    if (!b_ || !b_->top) {
        b_ = nullptr;
        return;
    }
    // Most calls draw on one rectangle; a region is built only for the rest.
    isSingle_ = dc.drawableRect(single_);
    if (!isSingle_) {
        area_ = dc.drawable();
        // For a region, single_ holds just the bounding box. It is the exact clip when isSingle_
        // is set and otherwise an outer limit, which textOut uses to keep its scratch image small.
        single_ = area_.boundingRect();
    }
}

// The changed area is reported once, for all the drawing done through this object. Nothing is sent
// when nothing was drawn, or while windowPaintRegion gives a paint region for the window.
Raster::~Raster()
{
    if (dc_.kind == DeviceKind::Window && dc_.window && !dirty_.isEmpty()
        && !qt::windowPaintRegion(dc_.window))
        qt::windowImageChanged(dc_.window, dirty_);
}

bool Raster::inside(int32_t x, int32_t y) const
{
    return isSingle_ ? single_.contains(x, y) : area_.contains(QPoint(x, y));
}

uint32_t Raster::devicePixel(ColorRef c) const
{
    uint32_t p = colorToPixel(c);
    if (b_ && b_->mono) {
        // A monochrome surface holds black or white, chosen by the average of the three channels:
        // (200, 100, 84) sums to 384 and becomes white, (255, 127, 0) sums to 382 and becomes
        // black.
        int sum = int(redOf(c)) + greenOf(c) + blueOf(c);
        return sum >= 3 * 128 ? 0x00FFFFFFu : 0;
    }
    return p;
}

void Raster::fill(const QRegion& shape, uint32_t pixel, int rop2)
{
    const uint32_t a = b_->alphaFill;
    for (const QRect& r : isSingle_ ? shape.intersected(single_) : shape.intersected(area_)) {
        dirty_ |= r;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* p = b_->row(y) + r.left();
            uint32_t* end = p + r.width();
            if (rop2 == kR2CopyPen) {
                // Plain copying need not read the old pixel. The high byte is merely or-ed in
                // here, so pixel is expected to come with its own high byte clear; the other modes
                // mask their result first.
                std::fill(p, end, pixel | a);
            } else {
                for (; p != end; ++p)
                    *p = (rop2Apply(rop2, pixel, *p) & 0x00FFFFFFu) | a;
            }
        }
    }
}

void Raster::fillWithBrush(const QRegion& shape) { fillWithBrush(shape, dc_.brush, dc_.rop2); }

void Raster::fillWithBrush(const QRegion& shape, const Brush& brush, int rop2)
{
    if (brush.style == BrushStyle::Hollow || shape.isEmpty())
        return;
    fill(shape, devicePixel(brush.color), rop2);
}

void Raster::fillWithPen(const QRegion& shape)
{
    if (dc_.pen.style == PenStyle::Null || shape.isEmpty())
        return;
    fill(shape, devicePixel(dc_.pen.color), dc_.rop2);
}

namespace {

    // On and off runs of the styled one-pixel pens.
    const std::vector<int>& stylePattern(PenStyle style)
    {
        // Runs alternate on and off, starting with on, and their number is even so that the
        // pattern repeats in phase. An empty pattern stands for an unbroken line.
        static const std::vector<int> dash { 18, 6 }, dot { 3, 3 }, dashDot { 9, 6, 3, 6 };
        static const std::vector<int> none;
        switch (style) {
        case PenStyle::Dash:
            return dash;
        case PenStyle::Dot:
            return dot;
        case PenStyle::DashDot:
            return dashDot;
        default:
            return none;
        }
    }

    bool styleOn(const std::vector<int>& pattern, int step)
    {
        int total = 0;
        for (int run : pattern)
            total += run;
        // The pattern must not be empty, or this would divide by zero; segment checks that first.
        // With dash {18, 6}, step 20 is past the first run with 2 left over, which falls in the
        // second run and is off, while step 25 wraps to 1 and is on.
        int at = step % total;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (at < pattern[i])
                return i % 2 == 0;
            at -= pattern[i];
        }
        return true;
    }

}

// Steps along the longer axis and lets err decide when the shorter one moves. From (0, 0) to (4,
// 2) err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1). Two equal points give
// no steps and draw nothing.
void Raster::segment(Point a, Point b, int& styleStep)
{
    const std::vector<int>& pattern = stylePattern(dc_.pen.style);
    const uint32_t pen = devicePixel(dc_.pen.color);
    const uint32_t gap = devicePixel(dc_.bkColor);
    const bool opaqueGaps = dc_.bkMode == BkMode::Opaque;
    int32_t dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int32_t sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int32_t steps = std::max(dx, dy);
    int32_t x = a.x, y = a.y;
    int32_t err = (dx > dy ? dx : -dy) / 2;
    // The last pixel is left for the next segment, as the classic lines do.
    for (int32_t i = 0; i < steps; ++i) {
        // The style step advances before the clip test, so hidden pixels use up the pattern too
        // and the dashes keep their places whatever part of the line is visible.
        bool on = pattern.empty() || styleOn(pattern, styleStep++);
        if ((on || opaqueGaps) && inside(x, y))
            put(x, y, on ? pen : gap, dc_.rop2);
        int32_t e = err;
        if (e > -dx) {
            err -= dy;
            x += sx;
        }
        if (e < dy) {
            err += dx;
            y += sy;
        }
    }
}

void Raster::wideSegments(const std::vector<Point>& points, bool closed, QRegion& into) const
{
    // Each segment becomes a rectangle around its line plus a round dot at both ends, which also
    // fills the joints. For width 4 from (0, 0) to (10, 0) the normal is (0, 2), so the
    // rectangle's corners lie at y = 2 and y = -2.
    const double half = dc_.pen.width / 2.0;
    auto dotAt = [&](Point p) {
        int32_t w = dc_.pen.width;
        into += Region::ellipse({ p.x - w / 2, p.y - w / 2, p.x - w / 2 + w, p.y - w / 2 + w }).impl().area;
    };
    size_t n = points.size();
    // The list must not be empty, as n - 1 would wrap around; strokePolyline passes at least two
    // points.
    size_t count = closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
        Point a = points[i], b = points[(i + 1) % n];
        dotAt(a);
        dotAt(b);
        double vx = b.x - a.x, vy = b.y - a.y;
        double len = std::hypot(vx, vy);
        // A segment without length has no direction to divide by; its dots are already in the
        // area, so it still leaves a round mark.
        if (len == 0)
            continue;
        double nx = -vy / len * half, ny = vx / len * half;
        QPolygon quad;
        quad << QPoint(int(std::lround(a.x + nx)), int(std::lround(a.y + ny)))
             << QPoint(int(std::lround(b.x + nx)), int(std::lround(b.y + ny)))
             << QPoint(int(std::lround(b.x - nx)), int(std::lround(b.y - ny)))
             << QPoint(int(std::lround(a.x - nx)), int(std::lround(a.y - ny)));
        into += QRegion(quad, Qt::WindingFill);
    }
}

void Raster::strokePolyline(const Point* points, int count, bool closed)
{
    if (dc_.pen.style == PenStyle::Null || count < 2)
        return;
    if (dc_.pen.width > 1) {
        // Wide pens are one area, so that no pixel is changed twice.
        QRegion area;
        wideSegments(std::vector<Point>(points, points + count), closed, area);
        fillWithPen(area);
        return;
    }
    // One counter runs through all segments, so dashes continue around corners. An open line
    // leaves its very last pixel undrawn; a closed one ends at the first point, which the first
    // segment has drawn.
    int step = 0;
    for (int i = 0; i + 1 < count; ++i)
        segment(points[i], points[i + 1], step);
    if (closed)
        segment(points[count - 1], points[0], step);
}

void Raster::strokePath(const std::vector<PathFigure>& figures)
{
    // Figures are stroked one by one: each starts its dash pattern anew, and where two wide
    // figures overlap the pen's mix mode is applied once for each.
    for (const PathFigure& f : figures) {
        if (f.points.size() < 2)
            continue;
        strokePolyline(f.points.data(), int(f.points.size()), f.closed);
    }
}

// ---- text ----------------------------------------------------------------------

int32_t layoutText(const DeviceContext::Impl& dc, std::string_view text, std::vector<int32_t>& starts)
{
    const Font::Impl& f = dc.font.impl();
    starts.resize(text.size());
    int32_t extra = dc.justifyExtra, breaks = dc.justifyBreaks;
    // The extra width is shared among the first breaks spaces, the remainder going one unit each
    // to the earliest. With 7 over 3 breaks the spaces gain 3, 2 and 2; with -7 they lose 3, 2 and
    // 2. Without breaks the extra is ignored, which also avoids dividing by zero.
    int32_t each = breaks ? extra / breaks : 0;
    int32_t rest = breaks ? std::abs(extra % breaks) : 0;
    int32_t sign = extra < 0 ? -1 : 1;
    int32_t x = 0, seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = uint8_t(text[i]);
        starts[i] = x;
        x += f.advances[c];
        if (c == ' ' && seen < breaks) {
            x += each + (seen < rest ? sign : 0);
            ++seen;
        }
    }
    return x;
}

void Raster::textOut(int32_t x, int32_t y, std::string_view text)
{
    const Font::Impl& f = dc_.font.impl();
    std::vector<int32_t> starts;
    const int32_t width = layoutText(dc_, text, starts);
    const uint32_t align = dc_.textAlign;
    if (align & kTaUpdateCp) {
        x = dc_.position.x;
        y = dc_.position.y;
    }
    int32_t left = x;
    // The whole mask is compared, and centre is tested before right, because alignment values may
    // share bits; a single-bit test could take centred text for right-aligned. Baseline and bottom
    // below follow the same order.
    if ((align & kTaCenter) == kTaCenter)
        left = x - width / 2;
    else if (align & kTaRight)
        left = x - width;
    int32_t baseline;
    if ((align & kTaBaseline) == kTaBaseline)
        baseline = y;
    else if (align & kTaBottom)
        baseline = y - f.metrics.descent;
    else
        baseline = y + f.metrics.ascent;
    // The current position moves before the early returns below, so it advances even if no glyph
    // can be drawn. Right-aligned text leaves it at the text's left edge, centred text leaves it
    // alone, and otherwise it moves on by the full width, justification included.
    if (align & kTaUpdateCp) {
        if ((align & kTaCenter) == kTaCenter)
            ;
        else if (align & kTaRight)
            dc_.position.x = left;
        else
            dc_.position.x = left + width;
    }
    const int32_t cellTop = baseline - f.metrics.ascent;
    if (dc_.bkMode == BkMode::Opaque && width > 0)
        fill(QRegion(left, cellTop, width, f.metrics.height), devicePixel(dc_.bkColor), kR2CopyPen);
    if (text.empty() || !f.raw.isValid())
        return;

    // Glyphs are drawn as coverage into a scratch image, then laid onto the
    // surface in the text colour through the clip region.
    // Only the part of the text's box that the device can show is drawn.
    const int32_t pad = f.pixelSize / 2 + 2;
    // The padding leaves room for glyphs that reach outside their cell: a pixel size of 16 gives
    // 10 on each side. single_ may be just a bounding box, so the exact clip is applied when the
    // coverage is laid down.
    const QRect shown
        = QRect(left - pad, cellTop - pad, width + 2 * pad, f.metrics.height + 2 * pad).intersected(single_);
    // The area is computed in 64 bits, since the product of two 32-bit sides could overflow before
    // the comparison.
    if (shown.isEmpty() || int64_t(shown.width()) * shown.height() > kMaxBitmapPixels)
        return;
    const int32_t ox = shown.left(), oy = shown.top();
    QImage scratch(shown.width(), shown.height(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
        glyphs.reserve(int(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            // Control characters draw nothing, but layoutText has counted their advances, so the
            // characters after them keep their places.
            unsigned char c = uint8_t(text[i]);
            const int32_t gx = left + starts[i];
            if (c < 0x20 || gx + pad < shown.left() || gx - pad > shown.right())
                continue;
            glyphs.push_back(f.glyphs[c]);
            positions.push_back(QPointF(gx - ox, baseline - oy));
        }
        QGlyphRun run;
        run.setRawFont(f.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setStrikeOut(f.description.strikeOut);
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0, 0, 0));
        painter.drawGlyphRun(QPointF(0, 0), run);
        // The underline where the font puts it, as thick as the font says,
        // under the whole extent (spaces too); the glyph run's own would sit
        // at an offset of its making.
        if (f.description.underline)
            painter.fillRect(QRect(left - ox, baseline + f.underlinePosition - oy, width, f.lineThickness),
                QColor(0, 0, 0));
    }
    const uint32_t ink = devicePixel(dc_.textColor);
    const uint32_t fillA = b_->alphaFill;
    // The scratch image is used for its alpha alone; the ink comes from the device. On monochrome
    // a pixel is set from half coverage upwards, as there are no shades to blend into.
    eachVisible(shown, [&](const QRect& r) {
        dirty_ |= r;
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            const auto* cov = reinterpret_cast<const uint32_t*>(scratch.constScanLine(yy - oy));
            uint32_t* p = b_->row(yy);
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                uint32_t a = cov[xx - ox] >> 24;
                if (!a)
                    continue;
                if (b_->mono) {
                    if (a >= 128)
                        p[xx] = ink | fillA;
                    continue;
                }
                uint32_t d = p[xx], out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    // Adding 127 rounds to the nearest value: ink 10 over 20 at coverage 30 gives
                    // 4800 + 127, divided by 255, which is 19 instead of the 18 that plain
                    // division yields.
                    uint32_t t = (ink >> shift) & 0xFF, v = (d >> shift) & 0xFF;
                    out |= ((t * a + v * (255 - a) + 127) / 255) << shift;
                }
                p[xx] = out | fillA;
            }
        }
    });
}

// ---- blits -----------------------------------------------------------------------

namespace {

    // One source pixel's share in a destination pixel. The weights for one destination pixel add
    // up to 1, apart from float rounding, so scaling keeps an even colour as it is.
    struct Tap {
        int32_t index;
        float weight;
    };

    // For destination indices from .. to - 1 of destCount, the source indices
    // (0 .. sourceCount - 1) each takes and their weights.
    std::vector<std::vector<Tap>> makeTaps(
        int32_t sourceCount, int32_t destCount, bool mirror, bool smooth, int32_t from, int32_t to)
    {
        // The scale comes from the full counts and i stays a full destination index, so a partly
        // visible picture samples exactly as it would when shown whole. Just the storage is
        // relative to from.
        std::vector<std::vector<Tap>> taps(static_cast<size_t>(to - from));
        const double scale = double(sourceCount) / destCount;
        for (int32_t i = from; i < to; ++i) {
            auto& t = taps[size_t(i - from)];
            if (!smooth) {
                // Takes the source pixel under the destination pixel's centre: shrinking 4 to 2
                // picks 1 and 3. The minimum keeps a rounded-up product inside the source.
                int32_t j = std::min(sourceCount - 1, int32_t((i + 0.5) * scale));
                t.push_back({ j, 1.0f });
            } else if (scale > 1.0) {
                // When shrinking, each source pixel weighs as much as it overlaps the destination
                // pixel's span. From 3 to 2, the first span is 0 to 1.5, giving weights 2/3 and
                // 1/3. Slivers that stem from rounding are dropped, and dividing by sum restores
                // the total.
                double a = i * scale, b = (i + 1) * scale, sum = 0;
                for (int32_t j = int32_t(std::floor(a)); j < int32_t(std::ceil(b)) && j < sourceCount; ++j) {
                    double w = std::min(b, double(j + 1)) - std::max(a, double(j));
                    if (w > 1e-9) {
                        t.push_back({ j, float(w) });
                        sum += w;
                    }
                }
                for (Tap& tap : t)
                    tap.weight = float(tap.weight / sum);
            } else {
                // Otherwise the two source pixels nearest the centre are mixed. From 2 to 4, pixel
                // 1 has centre 0.25 and takes 0.75 of source 0 and 0.25 of source 1; pixel 0 has
                // centre -0.25, both neighbours clamp to 0, and that one gets the full weight.
                double c = (i + 0.5) * scale - 0.5;
                int32_t j0 = int32_t(std::floor(c));
                float frac = float(c - j0);
                int32_t lo = std::clamp(j0, 0, sourceCount - 1), hi = std::clamp(j0 + 1, 0, sourceCount - 1);
                t.push_back({ lo, 1.0f - frac });
                if (frac > 0 && hi != lo)
                    t.push_back({ hi, frac });
                else
                    t.front().weight = 1.0f;
            }
            if (mirror)
                for (Tap& tap : t)
                    tap.index = sourceCount - 1 - tap.index;
        }
        return taps;
    }

    Rect cut(const Rect& a, const QRect& b)
    {
        // Rect ends one past its last pixel, while QRect's right() and bottom() name the last
        // pixel itself, so the ends are built from left plus width and top plus height.
        Rect r { std::max(a.left, b.left()), std::max(a.top, b.top()),
            std::min(a.right, b.left() + b.width()), std::min(a.bottom, b.top() + b.height()) };
        return r.isEmpty() ? Rect {} : r;
    }

}

std::vector<uint32_t, UnsetAllocator<uint32_t>>& SourcePixels::own()
{
    // Pixels may be a view into a bitmap; writing through it would change that bitmap. A packed
    // copy is made unless px already holds one, and the old rows are read before px is replaced.
    if (origin != px.data() || pitch != width) {
        std::vector<uint32_t, UnsetAllocator<uint32_t>> copy(size_t(width) * size_t(height));
        for (int32_t j = 0; j < height; ++j)
            std::memcpy(copy.data() + size_t(j) * size_t(width), row(j), size_t(width) * 4);
        px = std::move(copy);
        origin = px.data();
        pitch = width;
    }
    return px;
}

namespace {

    // Whether the w x h pixels at (x, y) of a and those at box of b may
    // share memory: compared by the span of memory each covers.
    bool mayShareMemory(const Bitmap::Impl& a, int32_t x, int32_t y, int32_t w, int32_t h,
        const Bitmap::Impl& b, const Rect& box)
    {
        // Rows may run upwards in memory, so the two ends are put in order first. The test errs
        // towards sharing: two areas side by side in the same rows overlap as spans, which costs a
        // copy but not correctness. The height must be at least 1.
        auto span = [](const Bitmap::Impl& m, int32_t left, int32_t top, int32_t width, int32_t height) {
            uintptr_t first = reinterpret_cast<uintptr_t>(m.row(top) + left);
            uintptr_t last = reinterpret_cast<uintptr_t>(m.row(top + height - 1) + left);
            if (first > last)
                std::swap(first, last);
            return std::pair<uintptr_t, uintptr_t>(first, last + size_t(width) * 4);
        };
        const auto one = span(a, x, y, w, h);
        const auto two = span(b, box.left, box.top, box.width(), box.height());
        return one.first < two.second && two.first < one.second;
    }

}

// Fills out with the pixels for box, the visible part of the destination, and returns false when
// there is nothing to draw. An unscaled copy may stay a view into s, so s must then stay alive and
// unchanged until out has been used.
bool sampleSource(const Bitmap::Impl& s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
    int32_t sw, int32_t sh, int stretchMode, const QRect& visible, const Bitmap::Impl* target,
    SourcePixels& out, Rect& box)
{
    // A negative extent runs backwards from its start pixel, which it includes: x = 10 with w = -3
    // covers 8 to 10, so dl is 8 and dw is 3. Mirroring results when just one of the two extents
    // is negative; two negatives cancel out.
    const int32_t dl = w > 0 ? x : x + w + 1, dw = std::abs(w);
    const int32_t dt = h > 0 ? y : y + h + 1, dh = std::abs(h);
    const int32_t sl = sw > 0 ? sx : sx + sw + 1, sW = std::abs(sw);
    const int32_t st = sh > 0 ? sy : sy + sh + 1, sH = std::abs(sh);
    const bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
    if (dw == 0 || dh == 0 || sW == 0 || sH == 0)
        return false;
    out.keepAlpha = s.section;
    out.mono = s.mono;
    if (dw == sW && dh == sH && !mirrorX && !mirrorY) {
        int32_t x0 = std::max(sl, 0), x1 = std::min(sl + sW, s.width);
        int32_t y0 = std::max(st, 0), y1 = std::min(st + sH, s.height);
        if (x0 >= x1 || y0 >= y1)
            return false;
        // Only what the destination can show is taken.
        box = cut({ dl + (x0 - sl), dt + (y0 - st), dl + (x1 - sl), dt + (y1 - st) }, visible);
        if (box.isEmpty())
            return false;
        // The cut to the visible area may have moved the box's corner, so the source start is
        // worked back from it; otherwise the picture would shift by the hidden part.
        x0 = box.left - dl + sl;
        y0 = box.top - dt + st;
        out.width = box.width();
        out.height = box.height();
        out.origin = s.row(y0) + x0;
        out.pitch = s.pitch;
        out.opaqueHigh = !s.section && s.alphaFill == 0xFF000000u;
        // Within one bitmap the rows would change under the reading.
        if (target && target->top && mayShareMemory(s, x0, y0, out.width, out.height, *target, box))
            out.own();
        return true;
    }
    if (sl >= s.width || st >= s.height || sl + sW <= 0 || st + sH <= 0)
        return false;
    box = cut({ dl, dt, dl + dw, dt + dh }, visible);
    if (box.isEmpty())
        return false;
    const int32_t i0 = box.left - dl, j0 = box.top - dt;
    const int32_t ow = box.width(), oh = box.height();
    out.width = ow;
    out.height = oh;
    out.px.resize(size_t(ow) * size_t(oh));
    out.origin = out.px.data();
    out.pitch = ow;
    // Monochrome sources are never smoothed, since averaging would make greys that are neither of
    // their two colours.
    const bool smooth = stretchMode == kHalftone && !s.mono;
    auto tx = makeTaps(sW, dw, mirrorX, smooth, i0, i0 + ow);
    auto ty = makeTaps(sH, dh, mirrorY, smooth, j0, j0 + oh);
    // When scaling, parts of the source rectangle beyond the bitmap repeat its nearest edge pixel,
    // unlike the unscaled path, which leaves them out.
    auto srcX = [&](int32_t i) { return std::clamp(sl + i, 0, s.width - 1); };
    auto srcY = [&](int32_t j) { return std::clamp(st + j, 0, s.height - 1); };
    if (!smooth) {
        std::vector<int32_t> columns(static_cast<size_t>(ow));
        for (int32_t i = 0; i < ow; ++i)
            columns[size_t(i)] = srcX(tx[size_t(i)][0].index);
        for (int32_t j = 0; j < oh; ++j) {
            const uint32_t* in = s.row(srcY(ty[size_t(j)][0].index));
            uint32_t* o = out.px.data() + size_t(j) * size_t(ow);
            for (int32_t i = 0; i < ow; ++i)
                o[i] = in[columns[size_t(i)]];
        }
        return true;
    }
    // Separable filter: the source rows the visible rows need, across, then down.
    int32_t r0 = sH, r1 = -1;
    for (const auto& taps : ty)
        for (const Tap& t : taps) {
            r0 = std::min(r0, t.index);
            r1 = std::max(r1, t.index);
        }
    // across holds just these rows, so tap indices are reduced by r0 when it is read. If the taps
    // run from 4 to 9, it has 6 rows and tap 4 reads row 0. Minimum and maximum are needed because
    // mirrored taps descend.
    const int32_t rows = r1 - r0 + 1;
    // The taps as flat lists, their source columns clamped once.
    std::vector<int32_t> first(size_t(ow) + 1), column;
    std::vector<float> weight;
    for (int32_t i = 0; i < ow; ++i) {
        // Column i owns the entries from first[i] up to, but not including, first[i + 1]; the
        // extra element closes the last column. Columns with 2 and 1 taps give 0, 2, 3.
        first[size_t(i)] = int32_t(column.size());
        for (const Tap& t : tx[size_t(i)]) {
            column.push_back(srcX(t.index));
            weight.push_back(t.weight);
        }
    }
    first[size_t(ow)] = int32_t(column.size());
    // Every element is written before it is read.
    std::vector<float, UnsetAllocator<float>> across(size_t(rows) * size_t(ow) * 4);
#if defined(__SSE2__)
    // The four channels of a pixel side by side: each lane takes the same
    // products and sums in the same order as one channel of the plain form.
    const __m128i zero = _mm_setzero_si128();
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* in = s.row(srcY(r0 + j));
        float* o = across.data() + size_t(j) * size_t(ow) * 4;
        for (int32_t i = 0; i < ow; ++i) {
            __m128 c = _mm_setzero_ps();
            for (int32_t k = first[size_t(i)]; k < first[size_t(i) + 1]; ++k) {
                // The bytes are widened to 32-bit integers by interleaving zeros twice, as the
                // float conversion needs that width. The sums stay floats between the two passes,
                // so rounding happens once, at the end.
                const __m128i bytes = _mm_cvtsi32_si128(int(in[column[size_t(k)]]));
                const __m128 p = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
                c = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(weight[size_t(k)]), p));
            }
            _mm_storeu_ps(o + 4 * i, c);
        }
    }
    const __m128 half = _mm_set1_ps(0.5f);
    for (int32_t j = 0; j < oh; ++j) {
        uint32_t* o = out.px.data() + size_t(j) * size_t(ow);
        const std::vector<Tap>& down = ty[size_t(j)];
        for (int32_t i = 0; i < ow; ++i) {
            __m128 c = _mm_setzero_ps();
            for (const Tap& t : down) {
                const float* in = across.data() + (size_t(t.index - r0) * size_t(ow) + size_t(i)) * 4;
                c = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(t.weight), _mm_loadu_ps(in)));
            }
            // Truncated as int() does, then held to 0 .. 255 by the saturating packs.
            __m128i q = _mm_cvttps_epi32(_mm_add_ps(c, half));
            q = _mm_packs_epi32(q, q);
            o[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
        }
    }
#else
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* in = s.row(srcY(r0 + j));
        float* o = across.data() + size_t(j) * size_t(ow) * 4;
        for (int32_t i = 0; i < ow; ++i) {
            float c[4] = { 0, 0, 0, 0 };
            for (int32_t k = first[size_t(i)]; k < first[size_t(i) + 1]; ++k) {
                const uint32_t p = in[column[size_t(k)]];
                for (int b = 0; b < 4; ++b)
                    c[b] += weight[size_t(k)] * float((p >> (8 * b)) & 0xFF);
            }
            std::copy(c, c + 4, o + 4 * i);
        }
    }
    for (int32_t j = 0; j < oh; ++j) {
        uint32_t* o = out.px.data() + size_t(j) * size_t(ow);
        for (int32_t i = 0; i < ow; ++i) {
            float c[4] = { 0, 0, 0, 0 };
            for (const Tap& t : ty[size_t(j)]) {
                const float* in = across.data() + (size_t(t.index - r0) * size_t(ow) + size_t(i)) * 4;
                for (int k = 0; k < 4; ++k)
                    c[k] += t.weight * in[k];
            }
            uint32_t p = 0;
            // Adding a half before the cut to int rounds to nearest: 99.6 becomes 100.1 and then
            // 100.
            for (int k = 0; k < 4; ++k)
                p |= uint32_t(std::clamp(int(c[k] + 0.5f), 0, 255)) << (8 * k);
            o[i] = p;
        }
    }
#endif
    return true;
}

void Raster::convertForTarget(SourcePixels& pixels, const DeviceContext::Impl& sourceDevice) const
{
    // Pixels of the same kind as the target pass through untouched. The conversions work on own(),
    // so the source bitmap keeps its contents.
    if (pixels.mono && !b_->mono) {
        // Monochrome onto colour: white takes the background, black the text colour.
        const uint32_t white = devicePixel(dc_.bkColor), black = devicePixel(dc_.textColor);
        for (uint32_t& p : pixels.own())
            p = (p & 0x00FFFFFFu) == 0x00FFFFFFu ? white : black;
        // The words no longer carry the source's high bytes, so blit must fill in the alpha itself
        // instead of copying them as they are.
        pixels.keepAlpha = false;
        pixels.opaqueHigh = false;
    } else if (!pixels.mono && b_->mono) {
        // Colour onto monochrome: the source's background colour becomes white.
        const uint32_t bk = colorToPixel(sourceDevice.bkColor);
        // The match is exact: a shade one step away from the background colour turns black.
        for (uint32_t& p : pixels.own())
            p = (p & 0x00FFFFFFu) == bk ? 0x00FFFFFFu : 0;
        pixels.keepAlpha = false;
        pixels.opaqueHigh = false;
    }
}

namespace {

    // A raster operation over a row with a fixed pattern: for each bit of
    // the pattern, the code's truth table over (source, destination), taken
    // through masks so that the loop has no branches.
    void ropRow(uint32_t* d, const uint32_t* s, int n, unsigned code, uint32_t pattern, uint32_t fillA)
    {
        // Bit k of the code is the result for pattern * 4 + source * 2 + destination. In 0x66 bits
        // 1, 2, 5 and 6 are set, so the result is source xor destination whatever the pattern. The
        // pattern is folded in once, leaving four masks for the loop.
        auto bit = [code](int k) { return (code >> k) & 1 ? 0xFFFFFFFFu : 0u; };
        auto table = [&](int k) { return (~pattern & bit(k)) | (pattern & bit(k + 4)); };
        const uint32_t neither = table(0), onlyD = table(1), onlyS = table(2), both = table(3);
        auto apply = [&](uint32_t sv, uint32_t dv) {
            const uint32_t r
                = (~sv & ~dv & neither) | (~sv & dv & onlyD) | (sv & ~dv & onlyS) | (sv & dv & both);
            return (r & 0x00FFFFFFu) | fillA;
        };
        // Without a source its bits count as zero, which makes no difference to codes that ignore
        // the source, such as 0xF0, the plain pattern.
        if (s) {
            for (int i = 0; i < n; ++i)
                d[i] = apply(s[i], d[i]);
        } else {
            for (int i = 0; i < n; ++i)
                d[i] = apply(0, d[i]);
        }
    }

}

void Raster::blit(const Rect& box, const SourcePixels* source, uint32_t rop)
{
    // The table sits in bits 16 to 23: 0x00CC0020 gives 0xCC, plain source copy, which needs a
    // source. A hollow brush counts as an all-zero pattern.
    const unsigned code = (rop >> 16) & 0xFF;
    const uint32_t pattern = dc_.brush.style == BrushStyle::Hollow ? 0 : devicePixel(dc_.brush.color);
    const uint32_t fillA = b_->alphaFill;
    const bool keepAlpha = source && source->keepAlpha && b_->section && code == 0xCC;
    // Words copied as they are: a section's onto a section, or a display
    // bitmap's (high bytes opaque) onto one that fills them so.
    const bool asTheyAre
        = code == 0xCC && (keepAlpha || (source && source->opaqueHigh && fillA == 0xFF000000u));
    const PixelRows& rows = pixelRows();
    eachVisible(toQRect(box), [&](const QRect& r) {
        dirty_ |= r;
        const int n = r.width();
        // A pitch equal to the visible width on both sides means there are no gaps between rows,
        // so one copy cannot touch pixels outside the rectangle.
        if (asTheyAre && b_->pitch == n && source->pitch == n) {
            // Whole rows of both, one block of memory each.
            std::memcpy(b_->row(r.top()) + r.left(), source->row(r.top() - box.top) + (r.left() - box.left),
                size_t(n) * size_t(r.height()) * 4);
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* d = b_->row(y) + r.left();
            // The source's first pixel belongs to the box's corner, not to the clipped piece: with
            // box.left 10 and a piece starting at 14, reading starts 4 pixels in.
            const uint32_t* s = source ? source->row(y - box.top) + (r.left() - box.left) : nullptr;
            if (asTheyAre)
                std::memcpy(d, s, size_t(n) * 4);
            else if (code == 0xCC)
                rows.copyWithAlpha(d, s, n, fillA);
            else
                ropRow(d, s, n, code, pattern, fillA);
        }
    });
}

void Raster::blend(const Rect& box, const SourcePixels& source, BlendFunction bf)
{
    // A section target has its own alpha taken into account by the row functions; for other
    // targets blendConstant gets a zero mask and alphaFill instead, so at most one of its last two
    // arguments is nonzero.
    const uint32_t ca = bf.constantAlpha;
    const bool ownAlpha = b_->section;
    const PixelRows& rows = pixelRows();
    eachVisible(toQRect(box), [&](const QRect& r) {
        dirty_ |= r;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* d = b_->row(y) + r.left();
            const uint32_t* s = source.row(y - box.top) + (r.left() - box.left);
            if (bf.perPixelAlpha)
                rows.blendPremultiplied(d, s, r.width(), ca, ownAlpha, b_->alphaFill);
            else
                rows.blendConstant(
                    d, s, r.width(), ca, ownAlpha ? 0xFF000000u : 0, ownAlpha ? 0 : b_->alphaFill);
        }
    });
}

}
