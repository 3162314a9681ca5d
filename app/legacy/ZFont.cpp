/*
 * Keeps a font's name, point size and style in step with the Windows font record it owns. The
 * record starts as a copy of the stock interface font; the name, size and style setters make one
 * when it is missing and then change both their field and the matching entries. Comparison looks
 * at the records alone.
 */
#include "app/legacy/ZFont.h"

#include "platform/FontServices.h"
#include "platform/Screen.h"

#include <cstdlib>

namespace {

platform::LogFontRecord stockRecord()
{
    const platform::LogFont stock = platform::Font::stockDefaultGuiDescription();
    platform::LogFontRecord r;
    r.setHeight(stock.height);
    r.setWidth(stock.width);
    r.setWeight(stock.weight);
    r.setItalic(stock.italic);
    r.setUnderline(stock.underline);
    r.setStrikeOut(stock.strikeOut);
    r.setCharSet(stock.charSet);
    r.setFaceName(stock.faceName);
    return r;
}

// The sign of the height is dropped: -12 at 96 dpi gives 12 * 72 / 96 = 9 points.
int16_t pointsOf(int32_t Height, int32_t Dpi) { return static_cast<int16_t>(std::abs(platform::mulDiv(Height, 72, Dpi))); }

}

ZFont::ZFont()
{
    size = pointsOf(stockRecord().getHeight(), platform::getLogPixelsY());
    name = "Helvetica";
    createNativeFont();
}

ZFont::ZFont(const ZFont& Other)
    : ZThing()
{
    *this = Other;
}

ZFont& ZFont::operator=(const ZFont& Other)
{
    if (&Other == this)
        return *this;
    number = Other.number;
    name = Other.name;
    size = Other.size;
    style = Other.style;
    // A deep copy, because each font owns its record and changes it in place.
    nativeFont = Other.nativeFont ? std::make_unique<platform::LogFontRecord>(*Other.nativeFont) : nullptr;
    return *this;
}

ZFont::~ZFont() = default;

int16_t ZFont::getDefaultSize() { return pointsOf(stockRecord().getHeight(), platform::getLogPixelsY()); }

void ZFont::createNativeFont()
{
    if (!nativeFont)
        nativeFont = std::make_unique<platform::LogFontRecord>();
    *nativeFont = stockRecord();
    const int32_t dpi = platform::getLogPixelsY();
    size = pointsOf(nativeFont->getHeight(), dpi);
    // At other resolutions the height is rebuilt for 96 dpi: 9 points give -(9 * 96 / 72) = -12. A
    // width of 0 leaves the width to Windows' font matching.
    if (dpi != 96) {
        nativeFont->setHeight(-platform::mulDiv(size, 96, 72));
        nativeFont->setWidth(0);
        nativeFont->setFaceName("ASI_System");
    }
    nativeFont->setWeight(400);
    name = ZString(nativeFont->getFaceName().c_str());
}

void ZFont::useSystemFont()
{
    if (!nativeFont)
        nativeFont = std::make_unique<platform::LogFontRecord>();
    *nativeFont = stockRecord();
    size = pointsOf(nativeFont->getHeight(), platform::getLogPixelsY());
    name = ZString(nativeFont->getFaceName().c_str());
}

void ZFont::setFontName(const ZString& Name)
{
    name = Name;
    if (!nativeFont)
        createNativeFont();
    // Needed after createNativeFont, which puts the stock face into name.
    name = Name;
    nativeFont->setFaceName(std::string(Name.getBytes(), static_cast<size_t>(Name.getLength())));
}

void ZFont::setFontSize(int16_t Size)
{
    if (!nativeFont)
        createNativeFont();
    // Set after the record is made, since createNativeFont overwrites size. 12 points give a
    // height of -16.
    size = Size;
    nativeFont->setHeight(-platform::mulDiv(Size, 96, 72));
    nativeFont->setWidth(0);
}

void ZFont::setFontStyle(ZFontStyleSet Style)
{
    if (!nativeFont)
        createNativeFont();
    style = Style;
    // A Style of 5 is bold and underlined, so the weight becomes 700; without the bold bit it
    // returns to 400.
    nativeFont->setWeight((Style & kZFontBold) ? 700 : 400);
    nativeFont->setItalic(Style & kZFontItalic);
    nativeFont->setUnderline(Style & kZFontUnderline);
    nativeFont->setStrikeOut(Style & kZFontStrikeOut);
}

bool ZFont::operator==(const ZFont& Other) const
{
    // A font without a record equals nothing, not even itself.
    return nativeFont && Other.nativeFont && *nativeFont == *Other.nativeFont;
}
