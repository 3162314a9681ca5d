#pragma once

#include "platform/GraphicTypes.h"

#include <memory>
#include <vector>

namespace platform {

// How a polygon decides which pixels are inside.
enum class PolyFillMode { Alternate = 1, Winding = 2 };

// How combine() merges two areas into this one.
enum class RegionOp { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// An exact set of device pixels. Copies are independent; a device that
// selects one as its clip region keeps its own copy.
class Region {
public:
    Region(); // empty
    explicit Region(const Rect& r); // the pixels of r (right and bottom excluded)
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&&) noexcept;
    Region& operator=(Region&&) noexcept;
    ~Region();

    // A polygon's area; null with fewer than two points, which cannot make one.
    static std::unique_ptr<Region> createPolygon(
        const Point* points, int count, PolyFillMode mode = PolyFillMode::Alternate);
    // The ellipse inscribed in r.
    static Region ellipse(const Rect& r);
    // A rectangle with elliptic corners of cornerWidth by cornerHeight.
    static Region roundRect(const Rect& r, int32_t cornerWidth, int32_t cornerHeight);

    void setRect(const Rect& r);
    // this := a op b (b is ignored for Copy). Either may be this region.
    void combine(const Region& a, const Region& b, RegionOp op);
    void unite(const Region& other) { combine(*this, other, RegionOp::Or); }
    void intersect(const Region& other) { combine(*this, other, RegionOp::And); }
    void subtract(const Region& other) { combine(*this, other, RegionOp::Diff); }

    bool operator==(const Region& other) const;
    bool operator!=(const Region& other) const { return !(*this == other); }

    void offset(int32_t dx, int32_t dy);
    bool contains(int32_t x, int32_t y) const;
    bool intersects(const Region& other) const;
    bool isEmpty() const;
    // The smallest rectangle holding the area; (0, 0, 0, 0) when empty.
    Rect boundingBox() const;
    // The area as non-overlapping rectangles, top to bottom, left to right.
    std::vector<Rect> rects() const;

    struct Impl;
    Impl& impl() { return *d; }
    const Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

}
