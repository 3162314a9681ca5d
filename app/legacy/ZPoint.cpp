/*
 * Copies, adds and streams a pair of 16-bit coordinates. read and write share the class name and
 * the order, x then y, so a change to one needs the same change in the other.
 */
#include "app/legacy/ZPoint.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

ZThing* ZPoint::createInstance() { return new ZPoint(); }

ZPoint::ZPoint(int16_t X, int16_t Y)
    : x(X)
    , y(Y)
{
}

ZPoint::ZPoint(const ZPoint& Other)
    : ZThing()
    , x(Other.x)
    , y(Other.y)
{
}

ZPoint& ZPoint::operator=(const ZPoint& Other)
{
    x = Other.x;
    y = Other.y;
    return *this;
}

ZPoint& ZPoint::operator+=(const ZPoint& Other)
{
    // The sum is made as an int and the cast wraps it to 16 bits: 32767 + 1 gives -32768.
    x = static_cast<int16_t>(x + Other.x);
    y = static_cast<int16_t>(y + Other.y);
    return *this;
}

ZClass* ZPoint::getClass() const { return ZClass::findClass("ZPoint"); }

void ZPoint::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZPoint"), F))
        return;
    F.readShort(x);
    F.readShort(y);
}

void ZPoint::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZPoint"), F);
    F.writeShort(x);
    F.writeShort(y);
}
