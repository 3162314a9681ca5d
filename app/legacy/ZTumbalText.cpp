/*
 * Loads, stores and converts an old text element of a tape. Reading fills the styled text, the
 * rectangle, the voice and the flags in file order, with the highlight fields depending on the
 * version found, and marks the document as one whose platform matters. Conversion needs that
 * platform for the font size. It copies the plain settings to a new TumbalText, then cuts the text
 * at its line ends into a KTextBlock whose lines share one font and one colour.
 */
#include "app/legacy/ZTumbalText.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/legacy/ZTumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KNativeOS.h"

namespace {

void readFlag(ZFile& F, bool& Flag)
{
    // Begins with the flag's present value, so b is defined before the read. Any byte but 0 gives
    // true, so a stored 2 would be written back as 1.
    uint8_t b = Flag ? 1 : 0;
    F.readByte(b);
    Flag = b != 0;
}

KColor colorOf(const ZColor& C)
{
    // The channels pass over as 16-bit numbers without scaling: the default highlight 0xFFFF,
    // 0xFFFF, 0 reaches KColor with just these values.
    uint16_t r, g, b;
    C.getRGB(r, g, b);
    return KColor(r, g, b);
}

int32_t alignmentOf(int32_t Justification)
{
    // The two numberings cross, so the value can't be passed straight on: an old 1 means centre,
    // but a new 1 means right. Thus -1 gives 1, 1 gives 2, and 0 gives 0.
    switch (Justification) {
    case -1:
        return 1; // right
    case 1:
        return 2; // centre
    default:
        return 0; // left, and whatever else
    }
}

}

ZThing* ZTumbalText::createInstance() { return new ZTumbalText(); }

// Leaves the members to the assignment operator, so a new field has to be added there alone to be
// copied both ways.
ZTumbalText::ZTumbalText(const ZTumbalText& Other)
    : ZTapeObject(Other)
{
    *this = Other;
}

ZTumbalText& ZTumbalText::operator=(const ZTumbalText& Other)
{
    if (&Other == this)
        return *this;
    ZTapeObject::operator=(Other);
    styledText = Other.styledText;
    bounds = Other.bounds;
    voice = Other.voice;
    waitUntilFinished = Other.waitUntilFinished;
    transparentBackground = Other.transparentBackground;
    useSpeech = Other.useSpeech;
    highlightColor = Other.highlightColor;
    highlightText = Other.highlightText;
    return *this;
}

ZClass* ZTumbalText::getClass() const { return ZClass::findClass("TumbalText"); }

void ZTumbalText::read(ZFile& F)
{
    // Set before anything is read, and so even when the class info is refused below. The font size
    // of a text depends on the platform, whatever the text holds.
    legacyPlatformMatters = true;
    ZTapeObject::read(F);
    int32_t version = 0;
    // The version decides further down how many fields follow. On refusal the fields keep their
    // former values.
    if (!ZClass::readClassInfo(ZClass::findClass("TumbalText"), F, &version))
        return;
    styledText.read(F);
    bounds.read(F);
    F.readString(voice);
    ZTumbalSpeech::renameVoice(voice);
    readFlag(F, waitUntilFinished);
    readFlag(F, transparentBackground);
    readFlag(F, useSpeech);
    // An older record ends after useSpeech. Reading on would take bytes that belong to whatever
    // comes next, so the highlight keeps its values, which in a new object are yellow and switched
    // on.
    if (version >= 2) {
        highlightColor.read(F);
        readFlag(F, highlightText);
    }
}

void ZTumbalText::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("TumbalText"), F);
    styledText.write(F);
    bounds.write(F);
    F.writeString(voice);
    // Three bytes in the order in which read takes them. Nothing in the file tells one flag from
    // another, so a swap here would mix up their meanings without any error.
    for (bool flag : { waitUntilFinished, transparentBackground, useSpeech })
        F.writeByte(flag ? 1 : 0);
    // Written whatever version the object was read from: a version 1 text goes out with its
    // default highlight, and read takes that back if the class info then gives version 2 or
    // higher.
    highlightColor.write(F);
    F.writeByte(highlightText ? 1 : 0);
}

TapeObject* ZTumbalText::convertToKTapeObject(KMediaPublisher&, KDirectory&)
{
    auto* element = new TumbalText();
    // The new rectangle takes left, top, width and height, not the right and bottom edges.
    element->setBounds(KGraphicRectangle(bounds.getLeft(), bounds.getTop(), bounds.getWidth(), bounds.getHeight()));
    element->setVoice(textOf(voice));
    element->setWaitUntilFinished(waitUntilFinished);
    element->setTransparentBackground(transparentBackground);
    element->setUseSpeech(useSpeech);
    element->setHighlightText(highlightText);
    element->setHighlightColor(colorOf(highlightColor));
    element->setBackgroundColor(colorOf(styledText.getBackgroundColor()));

    KString text = textOf(styledText.getText());
    const ZStyleInfo& style = styledText.getStyle();
    const KColor textColor = colorOf(style.getColor());
    // The font is made with size 0.0 and the platform the program runs on; the real size follows
    // in setSize, together with the platform the document came from. The two can differ, for
    // instance when a Macintosh document is converted on Windows.
    KFont font(textOf(style.getFont().getFontName()), 0.0, knsGetPlatform());
    font.setSize(style.getFont().getFontSize(), legacyFromMacintosh ? kPlatformMacintosh : kPlatformWindows);

    auto* block = new KTextBlock();
    // Holds the block while it is filled and handed to the element, until the function returns.
    KTextBlockPtr hold(block);
    block->setAlignment(alignmentOf(styledText.getJustification()));
    // Pairs must go first. From "a\r\nb" this makes "a\rb" and so two lines; if single "\n" were
    // replaced first, the text would become "a\r\rb" and gain an empty line in the middle. After
    // both steps '\r' is the one line end left to look for.
    text.replaceAll(KString("\r\n"), KString("\r"));
    text.replaceAll(KString("\n"), KString("\r"));
    int32_t start = 0;
    // Runs once more than there are line ends. "a\rb" has its '\r' at 1: the first round takes 1
    // character from 0, then start is 2 and the second round takes the rest. An empty text still
    // gives one empty line, and a text that ends with '\r' gives an empty last line.
    while (true) {
        const int32_t end = text.findChar('\r', start - 1);
        const KString piece = text.getSubString(start, (end < 0 ? text.getLength() : end) - start);
        auto* line = new KTextLine();
        line->appendText(piece, font, textColor);
        block->appendLine(*line);
        // The test comes after the append, because the piece behind the last line end must still
        // become a line.
        if (end < 0)
            break;
        // Steps over the line end itself, so no piece contains a '\r'.
        start = end + 1;
    }
    element->setTextBlock(block);
    return element;
}
