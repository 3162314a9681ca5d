/*
 * Reads, writes and converts a freehand line of an old tape. Reading runs the base part, the class
 * record of "Stroke", the bag of coordinates, two pen sizes and the colour, and writing keeps the
 * same order, so the two must change together. The conversion builds a new Stroke from what was
 * read.
 */
#include "app/legacy/ZStroke.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/tape/Stroke.h"

namespace {

constexpr int32_t kPointsStep = 100;

}

ZThing* ZStroke::createInstance() { return new ZStroke(); }

ZStroke::ZStroke()
{
    // The bag holds bare numbers, X and Y as separate entries, so a step of 100 entries is room
    // for 50 points.
    points.setIsDirect(true);
    points.setSwapped(true);
    points.setGrowSize(kPointsStep);
    points.setMinSize(kPointsStep);
}

ZStroke::ZStroke(const ZStroke& Other)
    : ZTapeObject(Other)
    , points(Other.points)
    , penSize(Other.penSize)
    , secondPenSize(Other.secondPenSize)
    , color(Other.color)
{
}

ZStroke& ZStroke::operator=(const ZStroke& Other)
{
    ZTapeObject::operator=(Other);
    points = Other.points;
    penSize = Other.penSize;
    secondPenSize = Other.secondPenSize;
    color = Other.color;
    return *this;
}

ZClass* ZStroke::getClass() const { return ZClass::findClass("Stroke"); }

void ZStroke::read(ZFile& F)
{
    ZTapeObject::read(F);
    if (!ZClass::readClassInfo(ZClass::findClass("Stroke"), F))
        return;
    points.read(F);
    // Marking the stream damaged here stops before the pen sizes and colour, which keep their
    // earlier values.
    if (F.isGood() && !points.isDirect()) {
        F.setDamaged();
        return;
    }
    F.readShort(penSize);
    F.readShort(secondPenSize);
    color.read(F);
}

void ZStroke::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("Stroke"), F);
    points.write(F);
    F.writeShort(penSize);
    F.writeShort(secondPenSize);
    color.write(F);
}

// Values 10, 20, 30, 40, 50 become the points (10, 20) and (30, 40).
TapeObject* ZStroke::convertToKTapeObject(KMediaPublisher&, KDirectory&)
{
    auto* stroke = new Stroke();
    stroke->setPenSize(penSize);
    uint16_t r, g, b;
    color.getRGB(r, g, b);
    stroke->setColor(KColor(r, g, b));
    // A damaged read may have left the points of another kind.
    if (points.isDirect())
        for (int32_t i = 0; i + 1 < points.getCount(); i += 2)
            stroke->addPoint(static_cast<int16_t>(points.getDirectDataAt(i)),
                static_cast<int16_t>(points.getDirectDataAt(i + 1)));
    return stroke;
}
