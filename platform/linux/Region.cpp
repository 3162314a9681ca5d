/*
 * Keeps sets of pixels and builds them from rectangles, polygons, ellipses and rounded rectangles.
 * Every Region owns an Impl whose QRegion does the set arithmetic, so most methods here hand over
 * to it and translate the types. Callers' rectangles are half-open, with right and bottom just
 * outside, while QRect counts in widths. An empty rectangle gives an empty region, not an error.
 */
#include "platform/linux/RegionImpl.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace platform {

Region::Region()
    : d(std::make_unique<Impl>())
{
}

Region::Region(const Rect& r)
    : Region()
{
    setRect(r);
}

Region::Region(const Region& other)
    : d(std::make_unique<Impl>(*other.d))
{
}

Region& Region::operator=(const Region& other)
{
    if (this != &other)
        d->area = other.d->area;
    return *this;
}

// Takes a fresh Impl and swaps, so other keeps an Impl of its own and stays usable as an empty
// region.
Region::Region(Region&& other) noexcept
    : d(std::make_unique<Impl>())
{
    d->area.swap(other.d->area);
}

// After the swap, other holds the area this region had before.
Region& Region::operator=(Region&& other) noexcept
{
    d->area.swap(other.d->area);
    return *this;
}

Region::~Region() = default;

std::unique_ptr<Region> Region::createPolygon(const Point* points, int count, PolyFillMode mode)
{
    if (!points || count < 2)
        return nullptr;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i)
        polygon.setPoint(i, points[i].x, points[i].y);
    auto region = std::make_unique<Region>();
    region->d->area = QRegion(polygon, mode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return region;
}

namespace {

    // The pixels whose centres lie inside the ellipse inscribed in r: symmetric
    // about both axes of r, one span per row.
    QRegion ellipseArea(const Rect& r)
    {
        if (r.isEmpty())
            return QRegion();
        const double a = r.width() / 2.0, b = r.height() / 2.0;
        const double cx = r.left + a, cy = r.top + b;
        QList<QRect> rows;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            double dy = (y + 0.5 - cy) / b;
            if (dy * dy > 1.0)
                continue;
            // Half the chord at this row's centre line. For a 4 by 4 box, row 0 has dy = -0.75 and
            // half = 1.32, so x runs from ceil(0.18) = 1 to floor(2.82) = 2; row 1 covers 0 to 3.
            double half = a * std::sqrt(1.0 - dy * dy);
            int32_t x0 = int32_t(std::ceil(cx - half - 0.5)), x1 = int32_t(std::floor(cx + half - 0.5));
            x0 = std::max(x0, r.left);
            x1 = std::min(x1, r.right - 1);
            if (x0 <= x1)
                rows.push_back(QRect(x0, y, x1 - x0 + 1, 1));
        }
        QRegion area;
        // setRects needs rectangles that don't overlap, sorted from top to bottom, which the loop
        // over y provides.
        area.setRects(rows.constData(), int(rows.size()));
        return area;
    }

}

Region Region::ellipse(const Rect& r)
{
    Region region;
    region.d->area = ellipseArea(r);
    return region;
}

Region Region::roundRect(const Rect& r, int32_t cornerWidth, int32_t cornerHeight)
{
    Region region;
    if (r.isEmpty())
        return region;
    int32_t cw = std::min(std::max(cornerWidth, 0), r.width());
    int32_t ch = std::min(std::max(cornerHeight, 0), r.height());
    // A corner under two pixels halves to zero below, so the shape is the plain rectangle.
    if (cw < 2 || ch < 2) {
        region.setRect(r);
        return region;
    }
    QRegion& a = region.d->area;
    // The middle cross, then one ellipse per corner.
    a = QRegion(r.left + cw / 2, r.top, r.width() - cw / 2 * 2, r.height());
    // Halving before doubling keeps odd corners symmetric: a corner width of 5 in a box 10 wide
    // insets the middle by 2 on both sides, leaving 6 columns.
    a += QRegion(r.left, r.top + ch / 2, r.width(), r.height() - ch / 2 * 2);
    a += ellipseArea({ r.left, r.top, r.left + cw, r.top + ch });
    a += ellipseArea({ r.right - cw, r.top, r.right, r.top + ch });
    a += ellipseArea({ r.left, r.bottom - ch, r.left + cw, r.bottom });
    a += ellipseArea({ r.right - cw, r.bottom - ch, r.right, r.bottom });
    return region;
}

void Region::setRect(const Rect& r) { d->area = r.isEmpty() ? QRegion() : QRegion(toQRect(r)); }

// The result may be the same object as a or b, since the new area is complete before it is
// assigned. Copy ignores b.
void Region::combine(const Region& a, const Region& b, RegionOp op)
{
    switch (op) {
    case RegionOp::And:
        d->area = a.d->area.intersected(b.d->area);
        break;
    case RegionOp::Or:
        d->area = a.d->area.united(b.d->area);
        break;
    case RegionOp::Xor:
        d->area = a.d->area.xored(b.d->area);
        break;
    case RegionOp::Diff:
        d->area = a.d->area.subtracted(b.d->area);
        break;
    case RegionOp::Copy:
        d->area = a.d->area;
        break;
    }
}

bool Region::operator==(const Region& other) const { return d->area == other.d->area; }

void Region::offset(int32_t dx, int32_t dy) { d->area.translate(dx, dy); }

bool Region::contains(int32_t x, int32_t y) const { return d->area.contains(QPoint(x, y)); }

bool Region::intersects(const Region& other) const { return d->area.intersects(other.d->area); }

bool Region::isEmpty() const { return d->area.isEmpty(); }

Rect Region::boundingBox() const
{
    if (d->area.isEmpty())
        return {};
    QRect b = d->area.boundingRect();
    // QRect::right() is left + width - 1, so the exclusive edges are computed from the width and
    // height.
    return { b.left(), b.top(), b.left() + b.width(), b.top() + b.height() };
}

std::vector<Rect> Region::rects() const
{
    std::vector<Rect> out;
    for (const QRect& r : d->area)
        out.push_back({ r.left(), r.top(), r.left() + r.width(), r.top() + r.height() });
    return out;
}

}
