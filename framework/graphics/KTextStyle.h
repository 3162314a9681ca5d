#pragma once

#include "graphics/KColor.h"
#include "graphics/KFont.h"

// The look of a stretch of characters: one font and one colour, both held
// by value. No deep copy and no equality: styles are copied by value.
class KTextStyle : public KThing {
    K_DECLARE_CLASS(KTextStyle)
public:
    // Standard font 1 in opaque black.
    KTextStyle();
    KTextStyle(const KFont& Font, const KColor& Color);
    KTextStyle(const KTextStyle& other);
    ~KTextStyle() override = default;

    // Font and colour only: a run assigned a plain style keeps its length.
    KTextStyle& operator=(const KTextStyle& other);

    // One class block whose section 1 holds the font's block and the
    // colour's block; the version argument is not used. A first section of
    // another tag leaves the style as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    // The style's own font and colour: changing them changes the style.
    KFont& getFont() { return font; }
    const KFont& getFont() const { return font; }
    KColor& getColor() { return color; }
    const KColor& getColor() const { return color; }
    void setFont(const KFont& Font) { font = Font; }
    void setColor(const KColor& Color) { color = Color; }

private:
    KFont font;
    KColor color { kColorBlack };
};

K_DECLARE_PTR(KTextStyle, KThingPtr);
