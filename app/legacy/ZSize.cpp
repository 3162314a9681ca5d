/*
 * Copies, adds and streams a 16-bit width and height. In the stream the width comes first, after
 * the class info, and read and write must keep that same order and class name.
 */
#include "app/legacy/ZSize.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

ZThing* ZSize::createInstance() { return new ZSize(); }

ZSize::ZSize(int16_t Width, int16_t Height)
    : x(Width)
    , y(Height)
{
}

ZSize::ZSize(const ZSize& Other)
    : ZThing()
    , x(Other.x)
    , y(Other.y)
{
}

ZSize& ZSize::operator=(const ZSize& Other)
{
    x = Other.x;
    y = Other.y;
    return *this;
}

ZSize& ZSize::operator+=(const ZSize& Other)
{
    // Added as int, then wrapped to 16 bits: 32767 + 1 gives -32768.
    x = static_cast<int16_t>(x + Other.x);
    y = static_cast<int16_t>(y + Other.y);
    return *this;
}

ZClass* ZSize::getClass() const { return ZClass::findClass("ZSize"); }

void ZSize::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZSize"), F))
        return;
    F.readShort(x);
    F.readShort(y);
}

void ZSize::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZSize"), F);
    F.writeShort(x);
    F.writeShort(y);
}
