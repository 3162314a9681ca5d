#include "graphics/KGraphicPoint.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KWidePoint.h"

K_DEFINE_CLASS(KGraphicPoint)

KGraphicPoint& KGraphicPoint::operator+=(const KGraphicPoint& other)
{
    x = static_cast<int16_t>(int32_t(x) + int32_t(other.x));
    y = static_cast<int16_t>(int32_t(y) + int32_t(other.y));
    return *this;
}

KGraphicPoint& KGraphicPoint::operator-=(const KGraphicPoint& other)
{
    x = static_cast<int16_t>(int32_t(x) - int32_t(other.x));
    y = static_cast<int16_t>(int32_t(y) - int32_t(other.y));
    return *this;
}

void KGraphicPoint::getNativePoint(platform::Point& P) const
{
    P.x = x;
    P.y = y;
}

void KGraphicPoint::setNativePoint(const platform::Point& P)
{
    x = static_cast<int16_t>(P.x);
    y = static_cast<int16_t>(P.y);
}

// The wide point's conversions live with the 16-bit value they read.
KWidePoint::KWidePoint(const KGraphicPoint& other)
    : x(other.getX())
    , y(other.getY())
{
}

void KWidePoint::operator=(const KGraphicPoint& other) { set(other.getX(), other.getY()); }

void KGraphicPoint::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KGraphicPoint::getStaticClass());
    writer.newSection(1);
    F.writeShort(x);
    F.writeShort(y);
    writer.end();
}

void KGraphicPoint::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KGraphicPoint::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(4)) {
        F.readShort(x);
        F.readShort(y);
    }
    // Past the rest of the section, also one that is not read or holds
    // more than these fields, so that what follows is read in step.
    reader.skipSection();
    reader.end();
}
