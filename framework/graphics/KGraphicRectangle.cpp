/*
 * Does the arithmetic of 16-bit rectangles, which are kept as an origin and a size and turned into
 * edges when two of them are combined. Values are widened to 32 bits, worked on and cut back as
 * they are stored, so a result out of range wraps and is not clamped. Scaling ends in centerIn,
 * which places the new size. In a file, the origin and the size are nested blocks of one section.
 */
#include "graphics/KGraphicRectangle.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KWideRectangle.h"

#include <algorithm>
#include <cstdlib>

K_DEFINE_CLASS(KGraphicRectangle)

namespace {

// Keeps the low 16 bits, so 40000 becomes -25536.
inline int16_t cut(int32_t v) { return static_cast<int16_t>(v); }

}

void KGraphicRectangle::setBounds(int16_t L, int16_t T, int16_t R, int16_t B)
{
    origin.set(L, T);
    // A distance between two edges can need 17 bits, yet the edges survive: from -20000 to 20000
    // the width 40000 is stored as -25536, and getBounds cuts the sum -45536 back to 20000.
    size.set(cut(int32_t(R) - L), cut(int32_t(B) - T));
}

void KGraphicRectangle::getBounds(int16_t& L, int16_t& T, int16_t& R, int16_t& B) const
{
    L = getX();
    T = getY();
    R = cut(int32_t(getX()) + getWidth());
    B = cut(int32_t(getY()) + getHeight());
}

void KGraphicRectangle::getNativeRect(platform::Rect& R) const
{
    int16_t l, t, r, b;
    getBounds(l, t, r, b);
    R.left = l;
    R.top = t;
    R.right = r;
    R.bottom = b;
}

void KGraphicRectangle::setNativeRect(const platform::Rect& R)
{
    setBounds(cut(R.left), cut(R.top), cut(R.right), cut(R.bottom));
}

void KGraphicRectangle::offset(int16_t DX, int16_t DY)
{
    origin.set(cut(int32_t(getX()) + DX), cut(int32_t(getY()) + DY));
}

void KGraphicRectangle::inset(int16_t DX, int16_t DY)
{
    const int32_t w = getWidth(), h = getHeight();
    // Caps the step at half the side: a width of 5 with DX 4 moves by 2 on each side and leaves 1,
    // while an even width can shrink to 0.
    const int32_t ax = std::min(std::abs(int32_t(DX)), w / 2);
    const int32_t ay = std::min(std::abs(int32_t(DY)), h / 2);
    origin.set(cut(getX() + ax), cut(getY() + ay));
    size.set(cut(w - 2 * ax), cut(h - 2 * ay));
}

void KGraphicRectangle::outset(int16_t DX, int16_t DY)
{
    const int32_t ax = std::abs(int32_t(DX)), ay = std::abs(int32_t(DY));
    origin.set(cut(getX() - ax), cut(getY() - ay));
    size.set(cut(getWidth() + 2 * ax), cut(getHeight() + 2 * ay));
}

void KGraphicRectangle::unionWith(const KGraphicRectangle& R)
{
    // An empty rectangle still has an origin, which would stretch the union to that point, so an
    // empty one on either side is left out.
    if (R.isEmpty())
        return;
    if (isEmpty()) {
        *this = R;
        return;
    }
    const int32_t x = getX(), y = getY(), X = R.getX(), Y = R.getY();
    setBounds(cut(std::min(x, X)), cut(std::min(y, Y)), cut(std::max(x + getWidth(), X + R.getWidth())),
        cut(std::max(y + getHeight(), Y + R.getHeight())));
}

void KGraphicRectangle::intersectWith(const KGraphicRectangle& R)
{
    int16_t l1, t1, r1, b1, l2, t2, r2, b2;
    getBounds(l1, t1, r1, b1);
    R.getBounds(l2, t2, r2, b2);
    // Prepares the result for no overlap. The edges of both were taken before, so this is correct
    // even when R is this same rectangle. Rectangles that merely touch, one ending at 10 and the
    // other starting there, do not overlap.
    size.set(0, 0);
    if (l1 < r2 && t1 < b2 && r1 > l2 && b1 > t2)
        setBounds(std::max(l1, l2), std::max(t1, t2), std::min(r1, r2), std::min(b1, b2));
}

bool KGraphicRectangle::contains(const KGraphicPoint& P) const
{
    const int32_t x = getX(), y = getY(), px = P.getX(), py = P.getY();
    return x <= px && px < x + getWidth() && y <= py && py < y + getHeight();
}

bool KGraphicRectangle::contains(const KGraphicRectangle& R) const
{
    const int32_t x = getX(), y = getY(), X = R.getX(), Y = R.getY();
    // Equal right or bottom edges count as inside, so a rectangle contains itself.
    return X >= x && X + R.getWidth() <= x + getWidth() && Y >= y && Y + R.getHeight() <= y + getHeight();
}

bool KGraphicRectangle::intersects(const KGraphicRectangle& R) const
{
    const int32_t x = getX(), y = getY(), X = R.getX(), Y = R.getY();
    return x < X + R.getWidth() && x + getWidth() > X && y < Y + R.getHeight() && y + getHeight() > Y;
}

KGraphicPoint KGraphicRectangle::getCenter() const
{
    // The shift matters for negative odd sizes: -3 gives -2, where a division would give -1.
    // setCenter uses the same shift, so setting the centre just read leaves the origin unchanged.
    return KGraphicPoint(cut(getX() + (int32_t(getWidth()) >> 1)), cut(getY() + (int32_t(getHeight()) >> 1)));
}

void KGraphicRectangle::setCenter(const KGraphicPoint& P)
{
    origin.set(cut(P.getX() - (int32_t(getWidth()) >> 1)), cut(P.getY() - (int32_t(getHeight()) >> 1)));
}

void KGraphicRectangle::centerIn(const KGraphicRectangle& R)
{
    const int16_t cx = cut(R.getX() + R.getWidth() / 2);
    const int16_t cy = cut(R.getY() + R.getHeight() / 2);
    // A width of 5 in an R from 10 to 30 has its centre at 20 and starts at 18, with 8 pixels free
    // before it and 7 after.
    origin.set(cut(cx - getWidth() / 2), cut(cy - getHeight() / 2));
}

void KGraphicRectangle::scaleToFit(const KGraphicRectangle& R, bool KeepProportions)
{
    // Must come before the ratios, which divide by both sides of R.
    if (R.getWidth() == 0 || R.getHeight() == 0) {
        size.set(0, 0);
        centerIn(R);
        return;
    }
    // A side of 0 would give a ratio of 0 to divide by. The rectangle keeps its size and also its
    // place, as it is not centred.
    if (isEmpty())
        return;
    const double w = getWidth(), h = getHeight();
    const float rw = static_cast<float>(w / R.getWidth());
    const float rh = static_cast<float>(h / R.getHeight());
    if (KeepProportions) {
        // The larger ratio belongs to the side that limits the fit: 200 by 100 into 50 by 50 gives
        // 4 and 2, and dividing both sides by 4 yields 50 by 25.
        const double s = std::max(rw, rh);
        size.set(cut(static_cast<int32_t>(w / s)), cut(static_cast<int32_t>(h / s)));
    } else {
        size.set(cut(static_cast<int32_t>(w / rw)), cut(static_cast<int32_t>(h / rh)));
    }
    centerIn(R);
}

KGraphicRectangle::KGraphicRectangle(const KWideRectangle& other)
    : size(cut(other.getWidth()), cut(other.getHeight()))
    , origin(cut(other.getX()), cut(other.getY()))
{
}

// The wide rectangle's conversions live with the 16-bit value they read.
KWideRectangle::KWideRectangle(const KGraphicRectangle& other)
    : size(other.getSize())
    , origin(other.getOrigin())
{
}

void KWideRectangle::operator=(const KGraphicRectangle& other)
{
    set(other.getX(), other.getY(), other.getWidth(), other.getHeight());
}

void KGraphicRectangle::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KGraphicRectangle::getStaticClass());
    writer.newSection(1);
    // readFromFile takes the two blocks in this order.
    origin.writeToFile(F, 1);
    size.writeToFile(F, 1);
    writer.end();
}

void KGraphicRectangle::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KGraphicRectangle::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside first, so that a damaged block changes neither half.
        KGraphicPoint readOrigin(origin);
        KGraphicSize readSize(size);
        readOrigin.readFromFile(F);
        readSize.readFromFile(F);
        if (F.getError() == 0) {
            origin = readOrigin;
            size = readSize;
        }
    }
    // Past the rest of the section, also one that is not read or holds
    // more than these fields, so that what follows is read in step.
    reader.skipSection();
    reader.end();
}
