/*
 * Holds a colour and converts it between three 16-bit components, a Windows colour value and the
 * stream form, which is a class record followed by red, green and blue.
 */
#include "app/legacy/ZColor.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

ZThing* ZColor::createInstance() { return new ZColor(); }

ZColor::ZColor(uint16_t Red, uint16_t Green, uint16_t Blue)
    : red(Red)
    , green(Green)
    , blue(Blue)
{
}

ZColor::ZColor(const ZColor& Other)
    : ZThing()
    , red(Other.red)
    , green(Other.green)
    , blue(Other.blue)
{
}

ZColor& ZColor::operator=(const ZColor& Other)
{
    set(Other.red, Other.green, Other.blue);
    return *this;
}

void ZColor::setFromColorRef(uint32_t ColorRef)
{
    // 0x00336699 gives red 0x9900, green 0x6600 and blue 0x3300. getColorRef drops the low bytes,
    // so a red of 0x99FF also returns as 0x99.
    red = static_cast<uint16_t>((ColorRef & 0xFF) << 8);
    green = static_cast<uint16_t>(((ColorRef >> 8) & 0xFF) << 8);
    blue = static_cast<uint16_t>(((ColorRef >> 16) & 0xFF) << 8);
}

uint32_t ZColor::getColorRef() const { return uint32_t(red >> 8) | (uint32_t(green >> 8) << 8) | (uint32_t(blue >> 8) << 16); }

ZClass* ZColor::getClass() const { return ZClass::findClass("ZColor"); }

void ZColor::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZColor"), F))
        return;
    // The locals start from the current components, so one that cannot be read keeps its value.
    // The casts preserve the bits: 0xFF00 passes through as -256.
    int16_t r = static_cast<int16_t>(red), g = static_cast<int16_t>(green), b = static_cast<int16_t>(blue);
    F.readShort(r);
    F.readShort(g);
    F.readShort(b);
    set(static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b));
}

void ZColor::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZColor"), F);
    F.writeShort(static_cast<int16_t>(red));
    F.writeShort(static_cast<int16_t>(green));
    F.writeShort(static_cast<int16_t>(blue));
}
