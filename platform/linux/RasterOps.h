#pragma once

#include "platform/linux/DeviceContextImpl.h"

#include <QRegion>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The pixel work of the device functions, done on the 32-bit words of the
// surface directly so that every pixel follows the classic device rules.
namespace platform {

inline uint32_t colorToPixel(ColorRef c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

inline ColorRef pixelToColor(uint32_t p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

inline uint32_t rop2Apply(int rop, uint32_t p, uint32_t d)
{
    // The code less one is the truth table over (pen, destination).
    unsigned t = unsigned(rop - 1);
    uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r;
}

inline uint32_t rop3Apply(unsigned code, uint32_t p, uint32_t s, uint32_t d)
{
    // Bit (4 * pattern + 2 * source + destination) of the code is the result.
    uint32_t r = 0;
    if (code & 0x01)
        r |= ~p & ~s & ~d;
    if (code & 0x02)
        r |= ~p & ~s & d;
    if (code & 0x04)
        r |= ~p & s & ~d;
    if (code & 0x08)
        r |= ~p & s & d;
    if (code & 0x10)
        r |= p & ~s & ~d;
    if (code & 0x20)
        r |= p & ~s & d;
    if (code & 0x40)
        r |= p & s & ~d;
    if (code & 0x80)
        r |= p & s & d;
    return r;
}

inline bool ropUsesSource(uint32_t rop)
{
    unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Source pixels resampled to the destination box, top row first.
// Leaves new pixels unset: every sampler writes each pixel it makes, so
// zero-filling a page-sized buffer first would only cost time.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept { }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct SourcePixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t, UnsetAllocator<uint32_t>> px;
    // Row j starts at origin + j * pitch: in px, or in the source bitmap
    // itself when an unstretched source can be read where it lies.
    const uint32_t* origin = nullptr;
    ptrdiff_t pitch = 0;
    bool keepAlpha = false; // from a section: the high byte is the picture's own
    bool mono = false;
    bool opaqueHigh = false; // every high byte is 0xFF: unstretched from a display bitmap

    const uint32_t* row(int32_t j) const { return origin + j * pitch; }
    // The pixels in px, copied there if they were read in place.
    std::vector<uint32_t, UnsetAllocator<uint32_t>>& own();
};

// Samples the source rectangle for a destination rectangle (either may have
// negative extents, which mirror), taking only the destination pixels inside
// visible. box receives the destination pixels covered. An unstretched source
// is read in place unless its rows share memory with box's in target (a copy
// within one bitmap). False when nothing of the source lies on the source
// surface or nothing is visible.
bool sampleSource(const Bitmap::Impl& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
    int32_t sy, int32_t sw, int32_t sh, int stretchMode, const QRect& visible, const Bitmap::Impl* target,
    SourcePixels& out, Rect& box);

// Start of each character of text relative to the first and the total
// width, with the device's justification spread over the spaces.
int32_t layoutText(const DeviceContext::Impl& dc, std::string_view text, std::vector<int32_t>& starts);

class Raster {
public:
    explicit Raster(DeviceContext::Impl& dc);
    ~Raster(); // shows what a window device changed outside a paint
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    bool ok() const { return b_ != nullptr; }
    const Bitmap::Impl* target() const { return b_; }
    bool inside(int32_t x, int32_t y) const;
    uint32_t devicePixel(ColorRef c) const;
    void put(int32_t x, int32_t y, uint32_t pixel, int rop2)
    {
        uint32_t* p = b_->row(y) + x;
        *p = (rop2Apply(rop2, pixel, *p) & 0x00FFFFFFu) | b_->alphaFill;
        dirty_ |= QRect(x, y, 1, 1);
    }
    void fill(const QRegion& shape, uint32_t pixel, int rop2);
    void fillWithBrush(const QRegion& shape); // the device's brush and raster operation
    void fillWithBrush(const QRegion& shape, const Brush& brush, int rop2);
    void fillWithPen(const QRegion& shape);
    void strokePolyline(const Point* points, int count, bool closed);
    void strokePath(const std::vector<PathFigure>& figures);
    void textOut(int32_t x, int32_t y, std::string_view text);
    void convertForTarget(SourcePixels& pixels, const DeviceContext::Impl& sourceDevice) const;
    void blit(const Rect& box, const SourcePixels* source, uint32_t rop);
    void blend(const Rect& box, const SourcePixels& source, BlendFunction blend);
    // The bounding box of the pixels this call may change.
    QRect visible() const { return single_; }

private:
    // f for each rectangle of r's pixels that the call may change.
    template <class F> void eachVisible(const QRect& r, F f) const
    {
        if (isSingle_) {
            const QRect part = single_.intersected(r);
            if (!part.isEmpty())
                f(part);
            return;
        }
        for (const QRect& part : area_.intersected(QRegion(r)))
            f(part);
    }
    void segment(Point a, Point b, int& styleStep);
    void wideSegments(const std::vector<Point>& points, bool closed, QRegion& into) const;

    DeviceContext::Impl& dc_;
    Bitmap::Impl* b_ = nullptr;
    QRegion area_; // only when the drawable pixels are more than one rectangle
    QRect single_; // their bounds
    bool isSingle_ = false;
    QRect dirty_;
};

}
