/*
 * Converts colours between standard numbers, native 24-bit values, class blocks in a file and the
 * three 16-bit components with a transparency that a value holds. A standard number is either
 * looked up in a fixed table or turned into a desktop colour that goes through setNativeColor, so
 * both native paths share one widening rule. The file methods mirror each other field by field, so
 * a change to one needs the same change in the other.
 */
#include "graphics/KColor.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "platform/SystemColors.h"

K_DEFINE_CLASS(KColor)

namespace {

struct StandardRow {
    uint16_t red, green, blue;
};

// Numbers 0 to 13; 0 differs from 1 only in its transparency.
constexpr StandardRow kFixedColors[] = {
    { 0, 0, 0 },
    { 0, 0, 0 },
    { 65535, 65535, 65535 },
    { 65535, 0, 0 },
    { 0, 65535, 0 },
    { 0, 0, 65535 },
    { 65535, 65535, 0 },
    { 0, 65535, 65535 },
    { 65535, 0, 65535 },
    { 0xC000, 0xC000, 0xC000 },
    { 0x8000, 0x8000, 0x8000 },
    { 0x4000, 0x4000, 0x4000 },
    { 0x8900, 0x8900, 0x8900 },
    { 0xDE00, 0xDE00, 0xDE00 },
};

// The desktop colour behind numbers 14 to 20.
int32_t systemColorOf(int32_t C)
{
    switch (C) {
    case kColorButtonFace:
    case kColorDialogFace:
        return platform::kSysColorButtonFace;
    case kColorHighlight:
    case kColorSelection:
        return platform::kSysColorHighlight;
    case kColorHighlightText:
        return platform::kSysColorHighlightText;
    case kColorMenu:
        return platform::kSysColorMenu;
    case kColorMenuText:
        return platform::kSysColorMenuText;
    default:
        return -1;
    }
}

}

KColor::KColor(KStandardColor C)
{
    const int32_t n = C;
    if (n >= 0 && n < int32_t(sizeof kFixedColors / sizeof kFixedColors[0])) {
        setRGB(kFixedColors[n].red, kFixedColors[n].green, kFixedColors[n].blue);
        if (n == kColorTransparent)
            transparency = 1.0;
        return;
    }
    // Numbers outside 14 to 20 come back as -1 here, and the members keep their defaults, which is
    // opaque black.
    const int32_t system = systemColorOf(n);
    if (system >= 0)
        setNativeColor(platform::getSystemColor(system));
}

void KColor::setNativeColor(uint32_t Native)
{
    // Each channel moves to the high byte of its component and the top byte of Native is dropped:
    // 0x00FF8040 gives red 0x4000, green 0x8000 and blue 0xFF00.
    red = static_cast<uint16_t>((Native & 0xFF) << 8);
    green = static_cast<uint16_t>(Native & 0xFF00);
    blue = static_cast<uint16_t>((Native & 0xFF0000) >> 8);
    transparency = 0.0;
}

void KColor::getNativeColor(uint32_t& Native) const { Native = getNativeColor(); }

uint32_t KColor::getNativeColor() const
{
    // The low byte of each component is lost, so 0x1234 goes out as 0x12 and would come back as
    // 0x1200.
    return (uint32_t(red) >> 8) | (uint32_t(green) & 0xFF00) | ((uint32_t(blue) >> 8) << 16);
}

void KColor::invert()
{
    red = static_cast<uint16_t>(65535 - red);
    green = static_cast<uint16_t>(65535 - green);
    blue = static_cast<uint16_t>(65535 - blue);
}

void KColor::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KColor::getStaticClass());
    writer.newSection(1);
    // The casts keep the bit pattern: 65535 is stored as -1, and the cast in readFromFile turns it
    // back into 65535.
    F.writeShort(static_cast<int16_t>(red));
    F.writeShort(static_cast<int16_t>(green));
    F.writeShort(static_cast<int16_t>(blue));
    F.writeDouble(transparency);
    writer.end();
}

void KColor::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KColor::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // Three shorts of 2 bytes and a double of 8 make the 14 bytes; a shorter section is passed
    // over before a member is touched.
    if (tag == 1 && reader.fits(14)) {
        int16_t r = 0, g = 0, b = 0;
        F.readShort(r);
        F.readShort(g);
        F.readShort(b);
        F.readDouble(transparency);
        setRGB(static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b));
    }
    // Past the rest of the section, also one that is not read or holds
    // more than these fields, so that what follows is read in step.
    reader.skipSection();
    reader.end();
}
