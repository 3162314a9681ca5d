#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// The numbers of the fixed colours; 14 to 20 are read from the desktop's
// colours when the value is made.
enum KStandardColor : int32_t {
    kColorTransparent = 0,
    kColorBlack = 1,
    kColorWhite = 2,
    kColorRed = 3,
    kColorGreen = 4,
    kColorBlue = 5,
    kColorYellow = 6,
    kColorCyan = 7,
    kColorMagenta = 8,
    kColorLightGrey = 9,
    kColorMiddleGrey = 10,
    kColorDarkGrey = 11,
    kColorGrey = 12,
    kColorPaleGrey = 13,
    kColorButtonFace = 14,
    kColorHighlight = 15,
    kColorHighlightText = 16,
    kColorDialogFace = 17,
    kColorMenu = 18,
    kColorSelection = 19,
    kColorMenuText = 20,
};

// Three 16-bit components (0 none, 65535 full) and a transparency (0.0
// opaque). A native 8-bit channel c is the component c * 256, and a
// component v gives the channel v >> 8: native white is 65280, not 65535.
class KColor : public KThing {
    K_DECLARE_CLASS(KColor)
public:
    KColor() = default;
    // A number outside the table gives opaque black.
    KColor(KStandardColor C);
    KColor(uint16_t R, uint16_t G, uint16_t B)
        : red(R)
        , green(G)
        , blue(B)
    {
    }
    KColor(uint16_t R, uint16_t G, uint16_t B, double Transparency)
        : red(R)
        , green(G)
        , blue(B)
        , transparency(Transparency)
    {
    }
    KColor(const KColor& other)
        : KThing(other)
        , red(other.red)
        , green(other.green)
        , blue(other.blue)
        , transparency(other.transparency)
    {
    }
    ~KColor() override = default;

    KColor& operator=(const KColor& other)
    {
        red = other.red;
        green = other.green;
        blue = other.blue;
        transparency = other.transparency;
        return *this;
    }
    bool operator==(const KColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue
            && transparency == other.transparency;
    }
    bool operator!=(const KColor& other) const { return !(*this == other); }

    // One class block whose section 1 holds the fields; the version
    // argument is not used. A block of another class, a first section of
    // another tag or a damaged block leaves the value as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    // The components only; the transparency is left alone.
    void setRGB(uint16_t R, uint16_t G, uint16_t B)
    {
        red = R;
        green = G;
        blue = B;
    }
    void getRGB(uint16_t& R, uint16_t& G, uint16_t& B) const
    {
        R = red;
        G = green;
        B = blue;
    }
    double getTransparency() const { return transparency; }

    // 0x00BBGGRR; setting one makes the colour opaque.
    void setNativeColor(uint32_t Native);
    void getNativeColor(uint32_t& Native) const;
    uint32_t getNativeColor() const;

    // Each component becomes 65535 minus itself; the transparency stays.
    void invert();

private:
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    double transparency = 0.0;
};

K_DECLARE_PTR(KColor, KThingPtr);
