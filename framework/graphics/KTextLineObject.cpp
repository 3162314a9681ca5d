/*
 * Sizes a styled line and paints it, whole or wrapped. Attaching a line or making a wrap change
 * that affects it marks the layout as needed, and getSize and the draw calls run computeLayout
 * before they use the size or the wrapped lines. Painting ends in drawLine, which takes one line
 * and moves a shared work rectangle down past it. The highlight lives in a recoloured copy beside
 * the attached line; with wrapping on it shows after the next layout, because the copy is what
 * gets broken into lines. The masked draw borrows that highlight to paint the text black.
 */
#include "graphics/KTextLineObject.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"
#include "graphics/KStyledTextServicesWin32.h"
#include "kernel/KNativeOS.h"

#include <algorithm>
#include <cmath>

K_DEFINE_CLASS(KTextLineObject)

namespace {

// Run lengths need not add up to the text length, so the span is cut to characters that exist.
// Start -2 with Length 5 becomes Start 0 with Length 3; Start 8 with Length 5 in a text of 10
// gives 2 characters.
KString runCharacters(const KString& Text, int64_t Start, int64_t Length)
{
    if (Start < 0) {
        Length += Start;
        Start = 0;
    }
    if (Length <= 0 || Start >= Text.getLength())
        return KString();
    return Text.getSubString(int32_t(Start), int32_t(std::min<int64_t>(Length, Text.getLength() - Start)));
}

}

KTextLineObject::KTextLineObject() = default;

KTextLineObject::KTextLineObject(const KString& Text)
{
    KTextLinePtr made(new KTextLine());
    made->appendText(Text, KFont(kStandardFontApplication), KColor(kColorBlack));
    setTextLine(*made);
}

KTextLineObject::KTextLineObject(const KTextLineObject& other)
    : KGraphicObject(other)
{
    knsNotYetImplemented("KTextLineObject::KTextLineObject (const KTextLineObject& TV)");
    setSize(KGraphicSize());
}

KTextLineObject::~KTextLineObject() = default;

void KTextLineObject::operator=(const KTextLineObject&)
{
    knsNotYetImplemented("void KTextLineObject::operator=(const KTextLineObject& TV)");
}

void KTextLineObject::setTextLine(KTextLine& Line)
{
    line.setObject(Line);
    // The old range and copy refer to the previous line's characters and must not outlive it.
    clearHilite();
    layoutNeeded = true;
}

void KTextLineObject::removeTextLine()
{
    line.releaseObject();
    clearHilite();
    setSize(KGraphicSize(0, 0));
}

KTextLine& KTextLineObject::getTextLine() const { return memberOrPlaceholder<KTextLine>(line); }

bool KTextLineObject::getTextLine(KTextLinePtr& Line) const
{
    if (!line.hasObject()) {
        Line.releaseObject();
        return false;
    }
    Line = line;
    return true;
}

void KTextLineObject::setGraphicDevice(KGraphicDevice& Device) { device.setObject(Device); }

void KTextLineObject::removeGraphicDevice() { device.releaseObject(); }

KGraphicDevice& KTextLineObject::getGraphicDevice() const
{
    return memberOrPlaceholder<KGraphicDevice>(device);
}

bool KTextLineObject::getGraphicDevice(KGraphicDevicePtr& Device) const
{
    if (!device.hasObject()) {
        Device.releaseObject();
        return false;
    }
    Device = device;
    return true;
}

void KTextLineObject::setWrapWidth(int32_t Width)
{
    wrapWidth = Width;
    // Without wrapping the width plays no part in the layout; setWrapEnabled marks the layout
    // itself, so a width set earlier is used then.
    if (wrapEnabled)
        layoutNeeded = true;
}

void KTextLineObject::setWrapEnabled(bool Enabled)
{
    if (Enabled == wrapEnabled)
        return;
    wrapEnabled = Enabled;
    layoutNeeded = true;
}

KGraphicSize& KTextLineObject::getSize()
{
    if (layoutNeeded)
        computeLayout();
    // The qualified call reads the stored size; an unqualified one would come back into this
    // override.
    return KGraphicObject::getSize();
}

// The size becomes the widest line by the sum of the heights, each cut to whole pixels before it
// is added: wrapped lines of 80 x 14.6 and 95 x 14.6 give 95 x 28.
void KTextLineObject::computeLayout()
{
    wrappedLines.removeAll();
    int16_t width = 0, height = 0;
    if (line.hasObject()) {
        if (wrapEnabled) {
            KTextLine& source = isHiliteSet() && hilitedLine.hasObject() ? *hilitedLine : *line;
            kksBreakTextLine(source, static_cast<int16_t>(wrapWidth), wrappedLines, source.getAlignment(),
                measuringDevice());
            for (int32_t i = 0; i < wrappedLines.getSize(); ++i) {
                double w = 0.0, h = 0.0;
                kksMeasureTextLine(static_cast<KTextLine&>(wrappedLines[i]), &w, &h, measuringDevice());
                width = std::max(width, static_cast<int16_t>(w));
                height = static_cast<int16_t>(height + static_cast<int16_t>(h));
            }
        } else {
            double w = 0.0, h = 0.0;
            // The plain line will do here even with a highlight set, since the copy differs in
            // colour alone.
            kksMeasureTextLine(*line, &w, &h, measuringDevice());
            width = static_cast<int16_t>(w);
            height = static_cast<int16_t>(h);
        }
    }
    setSize(KGraphicSize(width, height));
    layoutNeeded = false;
}

KBagPtr KTextLineObject::getWrappedLines()
{
    // Laid out again even when nothing is marked, so that a changed highlight or an edited line
    // shows in the result.
    computeLayout();
    KBagPtr lines(new KBag());
    lines->appendAll(wrappedLines);
    return lines;
}

void KTextLineObject::rebuildHilite()
{
    if (!line.hasObject()) {
        hilitedLine.releaseObject();
        return;
    }
    // The copy has its own runs, so colouring it leaves the attached line alone.
    KTextLinePtr copy(new KTextLine(*line));
    if (isHiliteSet()) {
        // Stored ends may lie anywhere: the span is taken wide and kept to the text.
        const int64_t count = std::clamp<int64_t>(int64_t(hiliteEnd) - hiliteStart, 0, copy->getText().getLength());
        // Start 3 and End 100 on a text of 10 characters give a count of 10, which setColorOfRange
        // cuts at the text's end, so 3 to 9 are coloured. An End before Start gives 0.
        copy->setColorOfRange(hiliteStart, static_cast<int32_t>(count), hiliteColor);
    }
    hilitedLine = copy;
}

void KTextLineObject::setHiliteRange(int32_t Start, int32_t End)
{
    hiliteStart = Start;
    hiliteEnd = End;
    // With an end unset the old copy stays, unused until both are set.
    if (isHiliteSet())
        rebuildHilite();
}

void KTextLineObject::setHiliteRangeStart(int32_t Start)
{
    hiliteStart = Start;
    if (hiliteEnd != -1)
        rebuildHilite();
    else
        hilitedLine.releaseObject();
}

void KTextLineObject::setHiliteRangeEnd(int32_t End)
{
    hiliteEnd = End;
    if (hiliteStart != -1)
        rebuildHilite();
    else
        hilitedLine.releaseObject();
}

void KTextLineObject::clearHilite()
{
    hiliteStart = -1;
    hiliteEnd = -1;
    hilitedLine.releaseObject();
}

void KTextLineObject::setHiliteColor(const KColor& Color)
{
    hiliteColor = Color;
    // Runs without a range too and then leaves an uncoloured copy, which isHiliteSet keeps from
    // being drawn.
    rebuildHilite();
}

void KTextLineObject::setTextColor(const KColor& Color)
{
    if (line.hasObject())
        line->setColor(Color);
}

// Goes over the runs twice: first to add up the width and take height and baseline from the
// tallest run, then to place them. With a tallest run of height 20 and ascent 16, a run of ascent
// 10 is drawn 6 pixels lower, so both stand on one baseline.
bool KTextLineObject::drawLine(KGraphicDevice& GD, KTextLine& Line, KGraphicRectangle& Work)
{
    const KString& text = Line.getText();
    const int32_t runCount = Line.getStyleRuns().getSize();
    double lineWidth = 0.0, lineHeight = 0.0, baseline = 0.0;
    int64_t start = 0;
    for (int32_t i = 0; i < runCount; ++i) {
        const KTextStyleRun& run = Line.getStyleRun(i);
        double w = 0.0, h = 0.0, b = 0.0;
        kksMeasureText(runCharacters(text, start, run.getLength()), run, &w, &h, &b, &GD);
        lineWidth += w;
        if (h > lineHeight) {
            lineHeight = h;
            baseline = b;
        }
        start += run.getLength();
    }
    const int16_t advance = static_cast<int16_t>(lineHeight);
    const bool empty = lineWidth == 0.0 || lineHeight == 0.0 || baseline == 0.0;
    if (!empty) {
        const int32_t workX = Work.getX(), workWidth = Work.getWidth();
        const int32_t rightEdge = workX + workWidth;
        const int32_t alignment = Line.getAlignment();
        int32_t x = workX;
        double extra = 0.0;
        if (alignment == kTextAlignRight) {
            x = static_cast<int32_t>(workX + (workWidth - lineWidth));
        } else if (alignment == kTextAlignCenter) {
            x = workX + static_cast<int32_t>((workWidth - lineWidth) / 2.0);
        } else if (alignment == kTextAlignJustified) {
            const int32_t spaces = text.countChar(' ');
            // A rectangle 200 wide, a line of 180 and 4 spaces give 5 extra per space; a run
            // holding 2 of them grows by 10. Without spaces or spare room nothing is added and the
            // line starts at the left.
            if (workWidth > lineWidth && spaces > 0)
                extra = (workWidth - lineWidth) / spaces;
        }
        int64_t position = 0;
        for (int32_t i = 0; i < runCount; ++i) {
            const KTextStyleRun& run = Line.getStyleRun(i);
            if (run.getLength() <= 0)
                continue;
            const KString characters = runCharacters(text, position, run.getLength());
            double w = 0.0, h = 0.0, b = 0.0;
            kksMeasureText(characters, run, &w, &h, &b, &GD);
            double runWidth = w;
            if (alignment == kTextAlignJustified)
                runWidth += characters.countChar(' ') * extra;
            // Spread widths are sums of fractions: a hair below a whole pixel
            // is that pixel, so that the last run reaches the edge.
            int32_t width = static_cast<int32_t>(std::floor(runWidth + 1e-6));
            bool last = false;
            // A run from 80 with width 30 in a rectangle ending at 100 is cut to 20, and the runs
            // after it are dropped because they would start outside.
            if (x + width > rightEdge) {
                width = rightEdge - x;
                last = true;
            }
            KGraphicRectangle r(static_cast<int16_t>(x),
                static_cast<int16_t>(Work.getY() + int32_t(baseline - b)), static_cast<int16_t>(width),
                static_cast<int16_t>(h));
            if (x >= workX) {
                kksDrawText(characters, run, GD, r, alignment);
            } else if (x + width > workX) {
                r.setX(static_cast<int16_t>(workX));
                kksDrawText(characters, run, GD, r, alignment);
            }
            position += run.getLength();
            x += width;
            if (last)
                break;
        }
    }
    // Also done for an empty line, so a caller passing the same rectangle again gets the next line
    // below this one.
    Work.setY(static_cast<int16_t>(Work.getY() + advance));
    Work.setHeight(static_cast<int16_t>(Work.getHeight() - advance));
    return !empty;
}

void KTextLineObject::draw(KGraphicDevice& GD, const KGraphicRectangle& Target)
{
    if (!line.hasObject())
        return;
    if (layoutNeeded)
        computeLayout();
    // Tested before the clip region is saved, so that the save is matched by the restore at the
    // end.
    if (!GD.hasNativeDevice())
        return;
    GD.saveClipRegion();
    const KGraphicSize& size = KGraphicObject::getSize();
    if (size.getWidth() > Target.getWidth() || size.getHeight() > Target.getHeight())
        GD.clipToRectangle(Target);
    KGraphicRectangle work(Target);
    if (wrapEnabled) {
        // An empty wrapped line (a paragraph's leading spaces alone) only
        // takes its place; the lines after it are still drawn.
        for (int32_t i = 0; i < wrappedLines.getSize(); ++i)
            drawLine(GD, static_cast<KTextLine&>(wrappedLines[i]), work);
    } else {
        drawLine(GD, isHiliteSet() && hilitedLine.hasObject() ? *hilitedLine : *line, work);
    }
    GD.restoreClipRegion();
}

void KTextLineObject::draw(KGraphicDevice& GD, const KGraphicPoint& P)
{
    // The target takes its size from the layout, so this has to come first; with equal sizes the
    // rectangle draw does not clip.
    if (layoutNeeded)
        computeLayout();
    KGraphicRectangle target;
    target.setOrigin(P);
    target.setSize(KGraphicObject::getSize());
    draw(GD, target);
}

void KTextLineObject::draw(
    KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target)
{
    if (layoutNeeded)
        computeLayout();
    const KGraphicSize size = KGraphicObject::getSize();
    // Nothing laid out, nothing to show: an empty picture would still be
    // one black pixel.
    if (size.getWidth() <= 0 || size.getHeight() <= 0)
        return;
    KAlphaImagePtr picture(new KAlphaImage());
    picture->create(size);
    // Painted before the highlight is changed, so the picture keeps the real colours.
    draw(picture->getGraphicDevice(), picture->getGraphicDevice().getBounds());

    KImagePtr mask(new KImage());
    mask->create(size);
    mask->getGraphicDevice().paintRectangle(mask->getGraphicDevice().getBounds(), KColor(kColorWhite));
    const KColor savedColor(hiliteColor);
    const int32_t savedStart = hiliteStart, savedEnd = hiliteEnd;
    setHiliteColor(KColor(kColorBlack));
    // Highlighting the whole text in black makes its glyphs black on the white mask, whatever
    // colours the runs have.
    setHiliteRange(0, line.hasObject() ? line->getText().getLength() : 0);
    // Wrapped lines are coloured when they are laid out: the mask needs
    // them black, and the object needs them back as they were.
    if (wrapEnabled)
        computeLayout();
    draw(mask->getGraphicDevice(), KGraphicPoint(0, 0));
    setHiliteColor(savedColor);
    setHiliteRange(savedStart, savedEnd);
    // Setting the colour back made a copy even if no range was set before; dropping it keeps
    // hasHilitedLine from reporting one.
    if (!isHiliteSet())
        hilitedLine.releaseObject();
    if (wrapEnabled)
        computeLayout();

    picture->setMaskImage(*mask);
    picture->setAlphaMode(0);
    picture->draw(GD, Source, Target);
}
