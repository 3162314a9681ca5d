#pragma once

#include "core/KBag.h"
#include "graphics/KGraphicRectangle.h"
#include "platform/Region.h"

#include <cstdint>
#include <memory>

// An arbitrary set of pixels over the platform's region, plus the corners
// collected for the next polygon. A region without a native region (a
// polygon the platform could not make) behaves as empty; operations that
// need one create an empty one first. Regions are never stored: a stored
// region is an empty block.
class KGraphicRegion : public KThing {
    K_DECLARE_CLASS(KGraphicRegion)
public:
    KGraphicRegion();
    KGraphicRegion(const KGraphicRegion& other);
    // The pixels the rectangle contains: right and bottom edges excluded.
    KGraphicRegion(const KGraphicRectangle& R);
    ~KGraphicRegion() override;

    // Copies the area only; the points stay.
    KGraphicRegion& operator=(const KGraphicRegion& other);
    bool operator==(const KGraphicRegion& other) const;
    bool operator!=(const KGraphicRegion& other) const { return !(*this == other); }

    void setRectangle(const KGraphicRectangle& R);
    void unionWith(const KGraphicRegion& other);
    void unionWith(const KGraphicRectangle& R);
    void intersectWith(const KGraphicRegion& other);
    void intersectWith(const KGraphicRectangle& R);
    // Neither region changes.
    bool intersects(const KGraphicRegion& other) const;
    bool intersects(const KGraphicRectangle& R) const;
    void offset(int16_t DX, int16_t DY);
    bool contains(const KGraphicPoint& P) const;
    KGraphicRectangle getBoundingRectangle() const;
    bool isEmpty() const;

    // Null while the region has none.
    platform::Region* getNativeRegion() const { return nativeRegion.get(); }
    void copyToNativeRegion(platform::Region& Target) const;
    void setNativeRegion(const platform::Region& Source);

    // Polygon building: the corners in drawing order, then the area by the
    // even-odd rule. The points are kept, so more can be added and the
    // polygon made again.
    void removeAllPoints();
    void addPoint(int16_t X, int16_t Y);
    void createPolygonRegion();
    const KBag& getPoints() const { return points; }

    // Not provided: each shows the not-yet-implemented notice and does
    // nothing, but for the empty block that the file gets (and gives)
    // in place of a region's, so that a document holding one stays readable.
    void inset(int16_t DX, int16_t DY);
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

private:
    platform::Region& ensureNativeRegion();

    std::unique_ptr<platform::Region> nativeRegion;
    KBag points;
};

K_DECLARE_PTR(KGraphicRegion, KThingPtr);
