/*
 * Measures a text block by running its lines through a KTextLineObject and stacking the results,
 * then draws them the same way from the top down. The size is cached: getSize and the draw methods
 * call computeSize only while layoutNeeded is set, which the wrap setters, the constructors and
 * assignment do. Highlighting never touches the block itself; it builds a recoloured copy that
 * draw prefers while it exists. Drawing a part of the text goes through an off-screen picture and
 * a mask, and the mask borrows the highlight for a moment.
 */
#include "graphics/KTextBlockObject.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"
#include "graphics/KTextLineObject.h"

#include <algorithm>

K_DEFINE_CLASS(KTextBlockObject)

KTextBlockObject::KTextBlockObject() = default;

KTextBlockObject::KTextBlockObject(const KTextBlockObject& other)
    : KGraphicObject(other)
{
    // Only the block is taken over; device, wrap settings and highlight start from their defaults.
    if (other.block.hasObject())
        setTextBlock(*other.block);
    layoutNeeded = true;
}

KTextBlockObject::~KTextBlockObject() { removeTextBlock(); }

KTextBlockObject& KTextBlockObject::operator=(const KTextBlockObject& other)
{
    if (other.block.hasObject())
        setTextBlock(*other.block);
    layoutNeeded = true;
    return *this;
}

void KTextBlockObject::setTextBlock(KTextBlock& Block) { block.setObject(Block); }

void KTextBlockObject::removeTextBlock() { block.releaseObject(); }

KTextBlock& KTextBlockObject::getTextBlock() const { return memberOrPlaceholder<KTextBlock>(block); }

bool KTextBlockObject::getTextBlock(KTextBlockPtr& Block) const
{
    if (!block.hasObject()) {
        Block.releaseObject();
        return false;
    }
    Block = block;
    return true;
}

void KTextBlockObject::setGraphicDevice(KGraphicDevice& Device) { device.setObject(Device); }

void KTextBlockObject::removeGraphicDevice() { device.releaseObject(); }

KGraphicDevice& KTextBlockObject::getGraphicDevice() const
{
    return memberOrPlaceholder<KGraphicDevice>(device);
}

bool KTextBlockObject::getGraphicDevice(KGraphicDevicePtr& Device) const
{
    if (!device.hasObject()) {
        Device.releaseObject();
        return false;
    }
    Device = device;
    return true;
}

void KTextBlockObject::setWrapWidth(int32_t Width)
{
    wrapWidth = Width;
    // The width has no effect on an unwrapped layout, and switching wrapping on marks the layout
    // itself, so no change is lost.
    if (wrapEnabled)
        layoutNeeded = true;
}

void KTextBlockObject::setWrapEnabled(bool Enabled)
{
    if (Enabled == wrapEnabled)
        return;
    wrapEnabled = Enabled;
    layoutNeeded = true;
}

KGraphicSize& KTextBlockObject::getSize()
{
    // Editing the block's lines, or attaching another block or device, does not set this flag;
    // after such a change call computeSize to refresh the stored size.
    if (layoutNeeded)
        computeSize();
    return KGraphicObject::getSize();
}

void KTextBlockObject::computeSize()
{
    int16_t width = 0, height = 0;
    if (block.hasObject()) {
        KTextBlock& b = *block;
        KTextLineObjectPtr ruler(new KTextLineObject());
        for (int32_t i = 0; i < b.getLines().getSize(); ++i) {
            KTextLine& line = b.getLine(i);
            line.setAlignment(b.getAlignment());
            ruler->setTextLine(line);
            ruler->setWrapWidth(wrapWidth);
            ruler->setWrapEnabled(wrapEnabled);
            if (device.hasObject())
                ruler->setGraphicDevice(*device);
            else
                ruler->removeGraphicDevice();
            const KGraphicSize& s = ruler->getSize();
            // Paragraphs stack downwards, so the widest one gives the width and the heights add
            // up: 80 by 12 and 120 by 30 make 120 by 42.
            width = std::max(width, s.getWidth());
            height = static_cast<int16_t>(height + s.getHeight());
        }
    }
    setSize(KGraphicSize(width, height));
    layoutNeeded = false;
}

void KTextBlockObject::draw(KGraphicDevice& GD, const KGraphicRectangle& Target)
{
    // The copy differs from the block in run colours, so the layout computed from the block serves
    // for both.
    KTextBlock* shown = hilitedBlock.hasObject() ? hilitedBlock.getObjectPointer() : block.getObjectPointer();
    if (!shown || !GD.hasNativeDevice())
        return;
    if (layoutNeeded)
        computeSize();
    // The highlighted copy must outlive the drawing even if a line's
    // drawing changes the highlight.
    KTextBlockPtr hold(shown);
    KGraphicRectangle work(Target);
    KTextLineObjectPtr lineObject(new KTextLineObject());
    for (int32_t i = 0; i < shown->getLines().getSize() && work.getHeight() > 0; ++i) {
        KTextLine& line = shown->getLine(i);
        line.setAlignment(shown->getAlignment());
        lineObject->setTextLine(line);
        lineObject->setWrapWidth(wrapWidth);
        lineObject->setWrapEnabled(wrapEnabled);
        // A device is counted by whoever measures on it; one that is not
        // on the heap cannot be, and the display measures instead.
        if (device.hasObject())
            lineObject->setGraphicDevice(*device);
        else if (GD.isOnHeap())
            lineObject->setGraphicDevice(GD);
        else
            lineObject->removeGraphicDevice();
        const int16_t h = lineObject->getSize().getHeight();
        // The last visible paragraph gets only the height that is left. With a target 50 high and
        // paragraphs of 20, the third is given 10, after which the remaining height is -10 and the
        // loop stops.
        KGraphicRectangle r(work.getX(), work.getY(), work.getWidth(), std::min(work.getHeight(), h));
        lineObject->draw(GD, r);
        work.setY(static_cast<int16_t>(work.getY() + h));
        work.setHeight(static_cast<int16_t>(work.getHeight() - h));
    }
}

void KTextBlockObject::draw(KGraphicDevice& GD, const KGraphicPoint& P)
{
    if (layoutNeeded)
        computeSize();
    KGraphicRectangle target;
    target.setOrigin(P);
    // Reads the stored size through the base class, since the layout has just been brought up to
    // date.
    target.setSize(KGraphicObject::getSize());
    draw(GD, target);
}

void KTextBlockObject::draw(
    KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target)
{
    if (layoutNeeded)
        computeSize();
    const KGraphicSize size = KGraphicObject::getSize();
    // Nothing laid out, nothing to show: an empty picture would still be
    // one black pixel.
    if (size.getWidth() <= 0 || size.getHeight() <= 0)
        return;
    KAlphaImagePtr picture(new KAlphaImage());
    picture->create(size);
    // Drawn before the highlight is borrowed below, so that the picture shows the caller's own
    // highlight.
    draw(picture->getGraphicDevice(), picture->getGraphicDevice().getBounds());

    KImagePtr mask(new KImage());
    mask->create(size);
    mask->getGraphicDevice().paintRectangle(mask->getGraphicDevice().getBounds(), KColor(kColorWhite));
    const KColor savedColor(hiliteColor);
    const int32_t savedStart = hiliteStart, savedEnd = hiliteEnd;
    // Highlighting every character in black on the white image gives a mask of the text's shape,
    // whatever colours its runs have.
    setHiliteColor(KColor(kColorBlack));
    setHiliteRange(0, totalLength());
    draw(mask->getGraphicDevice(), KGraphicPoint(0, 0));
    // The colour goes back first and the range last: setHiliteColor rebuilds the copy in any case,
    // and only setHiliteRange, given -1, releases it again. The other order would leave a copy
    // behind where there was no highlight before.
    setHiliteColor(savedColor);
    setHiliteRange(savedStart, savedEnd);

    picture->setMaskImage(*mask);
    picture->setAlphaMode(0);
    picture->draw(GD, Source, Target);
}

int32_t KTextBlockObject::totalLength() const
{
    int32_t total = 0;
    if (block.hasObject())
        for (int32_t i = 0; i < block->getLines().getSize(); ++i)
            total += block->getLine(i).getText().getLength();
    return total;
}

void KTextBlockObject::rebuildHilite()
{
    if (!block.hasObject()) {
        hilitedBlock.releaseObject();
        return;
    }
    // Colouring splits runs, so it works on a copy with its own lines and runs. The copy is a
    // snapshot: edits to the block show in it only after the next rebuild.
    KTextBlockPtr copy(new KTextBlock(*block));
    // The end is exclusive, so 4 to 9 colours 5 characters. A start of -1, an end not beyond the
    // start or a range past the text is refused by the block, and the copy keeps its plain
    // colours.
    copy->setColorOfRange(hiliteStart, hiliteEnd - hiliteStart, hiliteColor);
    hilitedBlock = copy;
}

void KTextBlockObject::setHiliteRange(int32_t Start, int32_t End)
{
    hiliteStart = Start;
    hiliteEnd = End;
    if (Start != -1 && End != -1)
        rebuildHilite();
    else
        hilitedBlock.releaseObject();
}

void KTextBlockObject::setHiliteRangeStart(int32_t Start)
{
    hiliteStart = Start;
    // Rebuilds even while the end is still -1; the count is then not positive and nothing is
    // coloured until the end is set as well.
    rebuildHilite();
}

void KTextBlockObject::setHiliteRangeEnd(int32_t End)
{
    hiliteEnd = End;
    rebuildHilite();
}

void KTextBlockObject::setHiliteColor(const KColor& Color)
{
    hiliteColor = Color;
    rebuildHilite();
}

void KTextBlockObject::hiliteAll()
{
    hiliteStart = 0;
    hiliteEnd = totalLength();
    rebuildHilite();
}

void KTextBlockObject::clearHilite()
{
    hiliteStart = -1;
    hiliteEnd = -1;
    hilitedBlock.releaseObject();
}

KBagPtr KTextBlockObject::splitIntoPages(int32_t Height)
{
    KBagPtr pages(new KBag());
    // Each page gets the same wrap settings and device as this object, so that its lines measure
    // as they do here.
    auto newPage = [this]() {
        KTextBlockObjectPtr page(new KTextBlockObject());
        KTextBlockPtr pageBlock(new KTextBlock());
        page->setTextBlock(*pageBlock);
        page->setWrapWidth(wrapWidth);
        page->setWrapEnabled(wrapEnabled);
        if (device.hasObject())
            page->setGraphicDevice(*device);
        return page;
    };
    KTextBlockObjectPtr page = newPage();
    if (block.hasObject()) {
        for (int32_t i = 0; i < block->getLines().getSize(); ++i) {
            KTextLine& line = block->getLine(i);
            KBag& pageLines = page->getTextBlock().getLines();
            pageLines.append(line);
            // Called directly, because appending to the line bag does not mark the layout as
            // needed.
            page->computeSize();
            // A line is added first and taken back if the page became too high. With Height 100
            // and lines of 40, the third brings the page to 120 and moves to the next page.
            if (page->KGraphicObject::getSize().getHeight() > Height) {
                pageLines.removeAt(pageLines.getSize() - 1);
                // Brings the finished page's stored size back in step with the lines it keeps.
                page->computeSize();
                pages->append(page);
                page = newPage();
                page->getTextBlock().getLines().append(line);
                page->computeSize();
            }
        }
    }
    // The page being filled is added here, so without a block the result is one page without
    // lines.
    pages->append(page);
    return pages;
}
