#include "graphics/KColor.h"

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
    const int32_t system = systemColorOf(n);
    if (system >= 0)
        setNativeColor(platform::getSystemColor(system));
}

void KColor::setNativeColor(uint32_t Native)
{
    red = static_cast<uint16_t>((Native & 0xFF) << 8);
    green = static_cast<uint16_t>(Native & 0xFF00);
    blue = static_cast<uint16_t>((Native & 0xFF0000) >> 8);
    transparency = 0.0;
}

void KColor::getNativeColor(uint32_t& Native) const { Native = getNativeColor(); }

uint32_t KColor::getNativeColor() const
{
    return (uint32_t(red) >> 8) | (uint32_t(green) & 0xFF00) | ((uint32_t(blue) >> 8) << 16);
}

void KColor::invert()
{
    red = static_cast<uint16_t>(65535 - red);
    green = static_cast<uint16_t>(65535 - green);
    blue = static_cast<uint16_t>(65535 - blue);
}
