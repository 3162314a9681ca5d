/*
 * Keeps an area in a native platform region, which does the set arithmetic, and converts 16-bit
 * rectangles and points on the way. The native region may be missing and then counts as empty:
 * methods that change the area get one from ensureNativeRegion, while const methods fall back on
 * an empty value or answer false. Corner points are collected in a separate list and have no
 * effect on the area until createPolygonRegion is called.
 */
#include "graphics/KGraphicRegion.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "kernel/KNativeOS.h"

#include <vector>

K_DEFINE_CLASS(KGraphicRegion)

namespace {

platform::Rect nativeRectOf(const KGraphicRectangle& R)
{
    platform::Rect r;
    R.getNativeRect(r);
    return r;
}

const platform::Region& emptyRegion()
{
    // One shared constant that callers compare with or copy from, so that a const method need not
    // create a native region.
    static const platform::Region empty;
    return empty;
}

}

KGraphicRegion::KGraphicRegion()
    : nativeRegion(std::make_unique<platform::Region>(platform::Rect { 0, 0, 0, 0 }))
{
}

KGraphicRegion::KGraphicRegion(const KGraphicRegion& other)
    : KThing(other)
    , nativeRegion(std::make_unique<platform::Region>(platform::Rect { 0, 0, 0, 0 }))
{
    // Copies the value and not the pointer, so each object owns its native region. The collected
    // points are not taken along.
    if (other.nativeRegion)
        *nativeRegion = *other.nativeRegion;
}

KGraphicRegion::KGraphicRegion(const KGraphicRectangle& R)
    : nativeRegion(std::make_unique<platform::Region>(nativeRectOf(R)))
{
}

KGraphicRegion::~KGraphicRegion() = default;

// The returned reference must not be kept across createPolygonRegion, which replaces the native
// region.
platform::Region& KGraphicRegion::ensureNativeRegion()
{
    if (!nativeRegion)
        nativeRegion = std::make_unique<platform::Region>(platform::Rect { 0, 0, 0, 0 });
    return *nativeRegion;
}

KGraphicRegion& KGraphicRegion::operator=(const KGraphicRegion& other)
{
    if (this == &other)
        return *this;
    // A region without a native one is empty, so copying it empties this.
    ensureNativeRegion() = other.nativeRegion ? *other.nativeRegion : emptyRegion();
    return *this;
}

bool KGraphicRegion::operator==(const KGraphicRegion& other) const
{
    const platform::Region& a = nativeRegion ? *nativeRegion : emptyRegion();
    const platform::Region& b = other.nativeRegion ? *other.nativeRegion : emptyRegion();
    // Just the areas count, not the collected points; a missing region equals an empty one.
    return a == b;
}

void KGraphicRegion::setRectangle(const KGraphicRectangle& R)
{
    ensureNativeRegion().setRect(nativeRectOf(R));
}

void KGraphicRegion::unionWith(const KGraphicRegion& other)
{
    platform::Region& area = ensureNativeRegion();
    // Uniting with nothing adds nothing, so a missing region can be skipped.
    if (other.nativeRegion)
        area.unite(*other.nativeRegion);
}

void KGraphicRegion::unionWith(const KGraphicRectangle& R)
{
    ensureNativeRegion().unite(platform::Region(nativeRectOf(R)));
}

void KGraphicRegion::intersectWith(const KGraphicRegion& other)
{
    // Here a missing region cannot be skipped as in the union: the overlap with nothing is
    // nothing, so the empty region is passed in to clear this area.
    ensureNativeRegion().intersect(other.nativeRegion ? *other.nativeRegion : emptyRegion());
}

void KGraphicRegion::intersectWith(const KGraphicRectangle& R)
{
    ensureNativeRegion().intersect(platform::Region(nativeRectOf(R)));
}

bool KGraphicRegion::intersects(const KGraphicRegion& other) const
{
    return nativeRegion && other.nativeRegion && nativeRegion->intersects(*other.nativeRegion);
}

bool KGraphicRegion::intersects(const KGraphicRectangle& R) const
{
    return nativeRegion && nativeRegion->intersects(platform::Region(nativeRectOf(R)));
}

void KGraphicRegion::offset(int16_t DX, int16_t DY) { ensureNativeRegion().offset(DX, DY); }

bool KGraphicRegion::contains(const KGraphicPoint& P) const
{
    return nativeRegion && nativeRegion->contains(P.getX(), P.getY());
}

KGraphicRectangle KGraphicRegion::getBoundingRectangle() const
{
    KGraphicRectangle r;
    r.setNativeRect(nativeRegion ? nativeRegion->boundingBox() : platform::Rect { 0, 0, 0, 0 });
    return r;
}

bool KGraphicRegion::isEmpty() const
{
    const platform::Rect box = nativeRegion ? nativeRegion->boundingBox() : platform::Rect { 0, 0, 0, 0 };
    return box.width() == 0 && box.height() == 0;
}

void KGraphicRegion::copyToNativeRegion(platform::Region& Target) const
{
    Target = nativeRegion ? *nativeRegion : emptyRegion();
}

void KGraphicRegion::setNativeRegion(const platform::Region& Source) { ensureNativeRegion() = Source; }

void KGraphicRegion::removeAllPoints() { points.removeAll(); }

void KGraphicRegion::addPoint(int16_t X, int16_t Y) { points.append(*new KGraphicPoint(X, Y)); }

void KGraphicRegion::createPolygonRegion()
{
    const int32_t n = points.getSize();
    std::vector<platform::Point> corners;
    corners.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // The cast is unchecked, so the list may hold nothing but KGraphicPoint objects, as
        // addPoint puts in.
        const KGraphicPoint& p = static_cast<const KGraphicPoint&>(points[i]);
        corners.push_back(platform::Point { p.getX(), p.getY() });
    }
    // Replaces the former area and does not add to it. The points stay in the list, so a new
    // polygon needs removeAllPoints first, or its corners follow the old ones. With the alternate
    // fill, parts the outline encloses twice stay outside, like the middle of a five-pointed star
    // drawn in one stroke.
    nativeRegion = platform::Region::createPolygon(corners.data(), n, platform::PolyFillMode::Alternate);
}

void KGraphicRegion::inset(int16_t, int16_t) { knsNotYetImplemented("KGraphicRegion::inset"); }

void KGraphicRegion::readFromFile(KFile& F)
{
    knsNotYetImplemented("KGraphicRegion::readFromFile");
    // Nothing is taken from the block; one that holds sections (not written
    // here) leaves its document partly read.
    KClassReader reader;
    int32_t version = 0, sections = 0;
    reader.begin(F, getStaticClass(), version, sections);
    reader.end();
}

void KGraphicRegion::writeToFile(KFile& F, int32_t)
{
    knsNotYetImplemented("KGraphicRegion::writeToFile");
    // Nothing is stored, but a container has written the class ID already:
    // an empty block keeps what follows it readable.
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.end();
}
