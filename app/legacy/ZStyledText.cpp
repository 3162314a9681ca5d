/*
 * Copies and stores a styled text together with the size it inherits from its base. The stream
 * carries the text, style, justification and background colour in that order, while the size is
 * copied between objects but not written.
 */
#include "app/legacy/ZStyledText.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

// Names ZThing() because the root's copy constructor would raise an alert; the assignment below
// leaves the root's operator out for the same reason.
ZGraphicElement::ZGraphicElement(const ZGraphicElement& Other)
    : ZThing()
    , size(Other.size)
{
}

ZGraphicElement& ZGraphicElement::operator=(const ZGraphicElement& Other)
{
    size = Other.size;
    return *this;
}

ZThing* ZStyledText::createInstance() { return new ZStyledText(); }

ZStyledText::ZStyledText() = default;

ZStyledText::ZStyledText(const ZStyledText& Other)
    : ZGraphicElement(Other)
    , text(Other.text)
    , style(Other.style)
    , justification(Other.justification)
    , backgroundColor(Other.backgroundColor)
{
}

ZStyledText& ZStyledText::operator=(const ZStyledText& Other)
{
    ZGraphicElement::operator=(Other);
    text = Other.text;
    style = Other.style;
    justification = Other.justification;
    backgroundColor = Other.backgroundColor;
    return *this;
}

ZClass* ZStyledText::getClass() const { return ZClass::findClass("ZStyledText"); }

void ZStyledText::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZStyledText"), F))
        return;
    F.readString(text);
    style.read(F);
    int16_t j = static_cast<int16_t>(justification);
    F.readShort(j);
    // A failed read keeps the earlier justification instead of a half-read value.
    if (F.isGood())
        justification = j;
    backgroundColor.read(F);
}

void ZStyledText::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZStyledText"), F);
    F.writeString(text);
    style.write(F);
    F.writeShort(static_cast<int16_t>(justification));
    backgroundColor.write(F);
}
