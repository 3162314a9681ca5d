/*
 * Does the arithmetic of a rectangle that stores its edges and its size side by side. Changes of
 * position or size end in setEdges, directly or through set and moveTo, and setEdges calls
 * keepSize so that the two agree; copying takes both as they are. Sums are made as int and cut
 * back to 16 bits by s16. The stream holds only origin and size, from which read rebuilds the far
 * edges through set.
 */
#include "app/legacy/ZRectangle.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

#include <algorithm>

namespace {

int16_t s16(int32_t V) { return static_cast<int16_t>(V); }

}

ZThing* ZRectangle::createInstance() { return new ZRectangle(); }

ZRectangle::ZRectangle(int16_t X, int16_t Y, int16_t Width, int16_t Height) { set(X, Y, Width, Height); }

ZRectangle::ZRectangle(const ZRectangle& Other)
    : ZThing()
    , edges(Other.edges)
    , size(Other.size)
{
}

ZRectangle& ZRectangle::operator=(const ZRectangle& Other)
{
    edges = Other.edges;
    size = Other.size;
    return *this;
}

// Must follow a change of edges. The width survives wrapping: x 32000 and width 1000 make right
// 33000, kept as -32536, and -32536 - 32000 wraps back to 1000.
void ZRectangle::keepSize() { size.set(s16(edges.right - edges.left), s16(edges.bottom - edges.top)); }

void ZRectangle::set(int16_t X, int16_t Y, int16_t Width, int16_t Height)
{
    setEdges(X, Y, s16(X + Width), s16(Y + Height));
}

void ZRectangle::get(int16_t& X, int16_t& Y, int16_t& Width, int16_t& Height) const
{
    X = edges.left;
    Y = edges.top;
    Width = size.getWidth();
    Height = size.getHeight();
}

void ZRectangle::moveTo(int16_t X, int16_t Y) { set(X, Y, size.getWidth(), size.getHeight()); }

void ZRectangle::setEdges(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom)
{
    edges = { Left, Top, Right, Bottom };
    keepSize();
}

void ZRectangle::offset(int16_t DX, int16_t DY)
{
    setEdges(s16(edges.left + DX), s16(edges.top + DY), s16(edges.right + DX), s16(edges.bottom + DY));
}

void ZRectangle::inset(int16_t DX, int16_t DY)
{
    // Both sides move, so the width shrinks by twice DX: 10 to 50 with DX 5 becomes 15 to 45.
    setEdges(s16(edges.left + DX), s16(edges.top + DY), s16(edges.right - DX), s16(edges.bottom - DY));
}

void ZRectangle::centerIn(const ZRectangle& Other)
{
    // The halves are cut to whole numbers one by one: width 5 inside width 10 at left 0 lands at 0
    // + 5 - 2 = 3.
    moveTo(s16(Other.edges.left + Other.getWidth() / 2 - getWidth() / 2),
        s16(Other.edges.top + Other.getHeight() / 2 - getHeight() / 2));
}

bool ZRectangle::contains(const ZPoint& P) const
{
    // The right and bottom edges lie outside: left 0 and width 10 take in 0 to 9.
    return edges.left <= P.getX() && P.getX() < edges.left + getWidth() && edges.top <= P.getY()
        && P.getY() < edges.top + getHeight();
}

bool ZRectangle::intersects(const ZRectangle& Other) const
{
    // The tests are strict, so rectangles that merely share an edge do not intersect.
    return edges.left < Other.edges.right && edges.right > Other.edges.left && edges.top < Other.edges.bottom
        && edges.bottom > Other.edges.top;
}

void ZRectangle::unionWith(const ZRectangle& Other)
{
    // A rectangle without width or height adds nothing; without this test its origin could stretch
    // the result.
    if (Other.getWidth() == 0 || Other.getHeight() == 0)
        return;
    if (getWidth() == 0 || getHeight() == 0) {
        *this = Other;
        return;
    }
    setEdges(std::min(edges.left, Other.edges.left), std::min(edges.top, Other.edges.top),
        std::max(edges.right, Other.edges.right), std::max(edges.bottom, Other.edges.bottom));
}

void ZRectangle::intersectWith(const ZRectangle& Other)
{
    const int16_t l = std::max(edges.left, Other.edges.left), t = std::max(edges.top, Other.edges.top);
    const int16_t r = std::min(edges.right, Other.edges.right), b = std::min(edges.bottom, Other.edges.bottom);
    // Without a common area the result is all zeros, not a rectangle with crossed edges.
    if (l >= r || t >= b)
        setEdges(0, 0, 0, 0);
    else
        setEdges(l, t, r, b);
}

bool ZRectangle::operator==(const ZRectangle& Other) const
{
    // Right and bottom need no test, as they follow from origin and size.
    return edges.left == Other.edges.left && edges.top == Other.edges.top && size == Other.size;
}

ZClass* ZRectangle::getClass() const { return ZClass::findClass("ZRectangle"); }

void ZRectangle::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZRectangle"), F))
        return;
    int16_t x = edges.left, y = edges.top, w = getWidth(), h = getHeight();
    F.readShort(x);
    F.readShort(y);
    F.readShort(w);
    F.readShort(h);
    set(x, y, w, h);
}

void ZRectangle::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZRectangle"), F);
    F.writeShort(edges.left);
    F.writeShort(edges.top);
    F.writeShort(getWidth());
    F.writeShort(getHeight());
}
