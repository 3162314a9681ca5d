#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>

// Standard font numbers: 0 the system font; 1 to 3 the interface font; any
// other number a fixed fallback.
enum KStandardFont : int32_t {
    kStandardFontSystem = 0,
    kStandardFontApplication = 1,
    kStandardFontDialog = 2,
    kStandardFontControl = 3,
};

// Style bits of a font.
enum KFontStyle : uint32_t {
    kFontStylePlain = 0,
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleUnderline = 4,
};

// A typeface as the system stores it: a face name, a size in the units of
// the platform it was measured on (1 Macintosh, 72 per inch; 2 Windows, 96
// per inch; 3 Linux) and style bits. It holds no native font; the text
// routines make one from it when they measure or draw.
class KFont : public KThing {
    K_DECLARE_CLASS(KFont)
public:
    // Standard font 1 on the running platform, plain.
    KFont();
    KFont(KStandardFont F);
    // A Size of 0 keeps the standard font's size; the platform is always
    // taken from the argument.
    KFont(KStandardFont F, double Size, int32_t Platform);
    // A Size of 0 gives 12.0.
    KFont(const KString& Name, double Size, int32_t Platform);
    KFont(const KFont& other);
    ~KFont() override = default;

    KFont& operator=(const KFont& other);

    // One class block whose section 1 holds the fields; the version
    // argument is not used. A block of another class, a first section of
    // another tag or a damaged block leaves the value as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    void setName(const KString& Name) { name = Name; }
    KString& getName() { return name; }
    const KString& getName() const { return name; }

    void setSize(double Size, int32_t Platform)
    {
        size = Size;
        platform = Platform;
    }
    // The size in the units of Platform. Linux units and conversions from an
    // unknown platform show the not-yet-implemented notice; an unknown
    // Platform gets the stored size unconverted.
    double getSize(int32_t Platform) const;
    int32_t getPlatform() const { return platform; }

    void setStyle(const KFlagSet& Style) { style = Style; }
    KFlagSet& getStyle() { return style; }
    const KFlagSet& getStyle() const { return style; }

private:
    KString name;
    double size = 0.0;
    int32_t platform = 0;
    KFlagSet style;
};

K_DECLARE_PTR(KFont, KThingPtr);
