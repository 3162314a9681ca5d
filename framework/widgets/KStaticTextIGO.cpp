/*
 * Holds a text object and a font, both of which an owner may replace or release, so setText and
 * the draw methods test for what they need. setText rebuilds the first line in the font held at
 * that moment, adding a block or a line where there is none. The draw into a rectangle does the
 * real work: it colours the first style run by state or selection and paints. The draw at a point
 * measures the line and passes on to it.
 */
#include "widgets/KStaticTextIGO.h"

#include "core/KPlaceholder.h"
#include "graphics/KColor.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KStaticTextIGO)

namespace {

constexpr double kFontSize = 9.0;

KStandardColor colourOfState(int32_t state)
{
    switch (state) {
    case KInteractiveElement::Rollover:
        return kColorYellow;
    case KInteractiveElement::Pressed:
        return kColorRed;
    case KInteractiveElement::Disabled:
        return kColorDarkGrey;
    default:
        return kColorBlack;
    }
}

}

KStaticTextIGO::KStaticTextIGO()
{
    getFlags().set(ShowsRolloverFlag);
    KFontPtr made(new KFont(kStandardFontApplication, kFontSize, kPlatformWindows));
    font = made;
    KTextLinePtr line(new KTextLine());
    line->appendText(KString(""), *font, KColor(kColorBlack));
    KTextBlockPtr block(new KTextBlock());
    block->appendLine(*line);
    KTextBlockObjectPtr object(new KTextBlockObject());
    object->setTextBlock(*block);
    textObject = object;
}

KStaticTextIGO::~KStaticTextIGO()
{
    textObject.releaseObject();
    font.releaseObject();
}

void KStaticTextIGO::setTextObject(KTextBlockObject& Text) { textObject.setObject(Text); }
void KStaticTextIGO::resetTextObject() { textObject.releaseObject(); }
// Text already set keeps the font of its runs; the new font shows from the next setText on.
void KStaticTextIGO::setFont(KFont& Font) { font.setObject(Font); }
void KStaticTextIGO::resetFont() { font.releaseObject(); }

KTextBlockObject& KStaticTextIGO::getTextObject() const { return memberOrPlaceholder<KTextBlockObject>(textObject); }
bool KStaticTextIGO::getTextObject(KTextBlockObjectPtr& Out) const { return fillFrom(textObject, Out); }
KFont& KStaticTextIGO::getFont() const { return memberOrPlaceholder<KFont>(font); }
bool KStaticTextIGO::getFont(KFontPtr& Out) const { return fillFrom(font, Out); }

KTextLine* KStaticTextIGO::firstLine() const
{
    if (!textObject.hasObject() || !textObject->hasTextBlock())
        return nullptr;
    KTextBlock& block = textObject->getTextBlock();
    return block.getLines().isEmpty() ? nullptr : &block.getLine(0);
}

void KStaticTextIGO::setText(const KString& Text)
{
    if (!textObject.hasObject())
        return;
    KTextBlockObject& object = *textObject;
    if (!object.hasTextBlock()) {
        KTextBlockPtr block(new KTextBlock());
        object.setTextBlock(*block);
    }
    KTextLine* line = firstLine();
    if (!line) {
        KTextLinePtr made(new KTextLine());
        object.getTextBlock().appendLine(*made);
        // Fetched again from the block, since made ends with this scope and line must point at
        // what the block holds.
        line = firstLine();
    }
    line->clear();
    const KFont shown = font.hasObject() ? KFont(*font) : KFont(kStandardFontApplication, kFontSize, kPlatformWindows);
    line->appendText(Text, shown, KColor(kColorBlack));
    // draw centres the text by its stored size, so the size must be brought up to date with the
    // new text.
    object.computeSize();
}

KString KStaticTextIGO::getText() const
{
    const KTextLine* line = firstLine();
    return line ? line->getText() : KString("");
}

void KStaticTextIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    if (!textObject.hasObject())
        return;
    // These references keep the object and its text alive until draw returns, even if an owner
    // lets go of them meanwhile.
    KStaticTextIGOPtr self(*this);
    KTextBlockObjectPtr text(textObject);
    KTextLine* line = firstLine();
    const bool selected = isSelected();
    // A selected object is drawn even in the Hidden state.
    if (!selected && getState() == Hidden)
        return;
    Dev.saveState();
    Dev.setForeColor(KColor(kColorBlack));
    const KGraphicSize size = text->getSize();
    // Half the spare height goes above the text: in a Dst at y 100, 20 high, a text 12 high starts
    // at 104. A text taller than Dst gives a negative half and starts above it.
    KGraphicRectangle R(Dst.getX(), int16_t(Dst.getY() + (Dst.getHeight() - size.getHeight()) / 2), Dst.getWidth(),
        size.getHeight());
    const bool hasRun = line && !line->getStyleRuns().isEmpty();
    if (!selected) {
        if (hasRun)
            line->getStyleRun(0).setColor(KColor(colourOfState(getState())));
        text->draw(Dev, R);
    } else {
        if (hasRun)
            line->getStyleRun(0).setColor(KColor(kColorHighlightText));
        // Any mode other than the two tested keeps the whole of Dst. For a Dst of 200 by 20 and a
        // text of 60 by 12, mode 0 fills 60 by 12, mode 1 fills 200 by 12 and mode 2 fills 200 by
        // 20.
        KGraphicRectangle H = Dst;
        if (highlightMode == HighlightText)
            H = KGraphicRectangle(R.getX(), R.getY(), size.getWidth(), size.getHeight());
        else if (highlightMode == HighlightBand)
            H = R;
        Dev.paintRectangle(H, KColor(kColorHighlight));
        text->draw(Dev, H);
    }
    Dev.restoreState();
}

void KStaticTextIGO::draw(KGraphicDevice& Dev, const KGraphicPoint& At)
{
    KTextLine* line = firstLine();
    if (!line)
        return;
    KTextLineObjectPtr measure(new KTextLineObject());
    measure->setTextLine(*line);
    const KGraphicSize size = measure->getSize();
    draw(Dev, KGraphicRectangle(At.getX(), At.getY(), size.getWidth(), size.getHeight()));
}

void KStaticTextIGO::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&)
{
    knsNotYetImplemented(
        "void KStaticTextIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)");
}
