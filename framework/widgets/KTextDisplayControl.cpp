/*
 * Paints read-only text into an off-screen picture and copies the result to the window in one go.
 * draw lays down background and frame, then leaves the inset text area to drawStatic or
 * drawScrolling. The off-screen picture, the scrolling text and the fade overlay are kept between
 * draws: a size change drops all three, a text change drops the last two through textChanged, and
 * the next draw needing one makes it again. While scrolling, the timer moves the offset and asks
 * for a redraw, and drawScrolling sets the offset back to 0 after the text has passed.
 */
#include "widgets/KTextDisplayControl.h"

#include "graphics/KFont.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KTextLine.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(KTextDisplayControl)

namespace {

constexpr int16_t kTextInset = 4;
constexpr int16_t kFadeRows = 16;
// The brightest fade row is 15 * 4096 = 61440, which still fits 16 bits. A sixteenth step would be
// 65536 and wrap to black, so more rows need a smaller step.
constexpr uint16_t kFadeStep = 4096;
constexpr double kDefaultSize = 12.0;
constexpr int32_t kDefaultPlatform = 1;

KGraphicRectangle atOrigin(const KGraphicSize& S) { return KGraphicRectangle(0, 0, S.getWidth(), S.getHeight()); }

bool isEmpty(const KGraphicSize& S) { return S.getWidth() <= 0 || S.getHeight() <= 0; }

}

KTextDisplayControl::KTextDisplayControl()
    : backgroundColor(kColorWhite)
{
    KTextBlockObjectPtr object(new KTextBlockObject());
    KTextBlockPtr block(new KTextBlock());
    object->setTextBlock(*block);
    object->setWrapEnabled(true);
    textBlockObject = object;
    KTimerPtr timer(new KTimer());
    scrollTimer = timer;
    // draw covers the whole control from the off-screen picture, so no separate erasing is needed
    // before it.
    getFlags().reset(EraseBackgroundFlag | FocusableFlag);
}

KTextDisplayControl::~KTextDisplayControl()
{
    scrollTimer.releaseObject();
    offscreenImage.releaseObject();
    fadeOverlay.releaseObject();
    scrollTextImage.releaseObject();
    backgroundImage.releaseObject();
    textBlockObject.releaseObject();
}

// --- text ------------------------------------------------------------------------

KTextLine* KTextDisplayControl::makeLine(const KString& Text, double Size, int32_t Platform) const
{
    // The line is returned as a bare pointer; the callers put it straight into a KTextLinePtr,
    // which then looks after it.
    auto* line = new KTextLine();
    line->appendText(Text, KFont(KString("Arial"), Size, Platform), KColor(kColorBlack));
    return line;
}

void KTextDisplayControl::textChanged(bool Layout)
{
    // setTextBlock passes false and leaves the measuring to the draw, which sets the wrap width
    // and asks for the size. The scroll offset is not reset here, so a new text goes on from the
    // row the old one had reached.
    if (Layout)
        textBlockObject->computeSize();
    fadeOverlay.releaseObject();
    // The scrolling look shows the text as it stands now.
    scrollTextImage.releaseObject();
    invalidate();
}

KString KTextDisplayControl::getText() const { return getTextBlock().getText(KString(" ")); }

void KTextDisplayControl::setText(const KString& Text) { setText(Text, int16_t(kDefaultSize), kDefaultPlatform); }

void KTextDisplayControl::setText(const KString& Text, int16_t Size, int32_t Platform)
{
    KTextBlock& block = getTextBlock();
    block.removeAllLines();
    KTextLinePtr line(makeLine(Text, Size, Platform));
    block.appendLine(*line);
    textChanged(true);
}

void KTextDisplayControl::clearText()
{
    getTextBlock().removeAllLines();
    textChanged(true);
}

void KTextDisplayControl::appendLine(const KString& Text)
{
    KTextBlock& block = getTextBlock();
    // Tested before the new line is added, so the log settles at 101 lines: at 100 nothing is
    // removed, at 101 the oldest goes first. One line at most goes per call, so a longer block set
    // from outside keeps its length.
    if (block.getLines().getSize() > LogLimit)
        block.removeLineAt(0);
    KTextLinePtr line(makeLine(Text, kDefaultSize, kDefaultPlatform));
    block.appendLine(*line);
    textChanged(true);
}

void KTextDisplayControl::setLineText(const KString& Text, int32_t Index)
{
    KTextBlock& block = getTextBlock();
    const int32_t count = block.getLines().getSize();
    // For an empty text count is 0, so index 0 is refused and -1 is the one index that passes.
    if (Index < -1 || Index >= count) {
        knsAlert("KTextDisplayControl::setLineText()", "No such line");
        return;
    }
    KTextLinePtr line(makeLine(Text, kDefaultSize, kDefaultPlatform));
    if (count == 0) {
        block.appendLine(*line);
    } else {
        const int32_t at = Index == -1 ? count - 1 : Index;
        block.removeLineAt(at);
        block.insertLineAt(*line, at);
    }
    textChanged(true);
}

void KTextDisplayControl::setTextBlock(KTextBlock& Block)
{
    textBlockObject->setTextBlock(Block);
    textChanged(false);
}

// --- look ------------------------------------------------------------------------

void KTextDisplayControl::setBackgroundImage(KImage* Image)
{
    if (Image)
        backgroundImage.setObject(*Image);
    else
        backgroundImage.releaseObject();
}

void KTextDisplayControl::setScrolling(bool On)
{
    // The offset is left alone in both directions, so scrolling switched off and on again goes on
    // from where it stopped.
    scrolling = On;
    KTimer& timer = scrollTimer.getObject();
    if (On) {
        timer.setPeriod(scrollPeriod);
        timer.setRepeat(1);
        timer.setMode(KTimer::BoundedCatchUp);
        timer.start();
        timer.setTarget(*this);
    } else {
        timer.stop();
        timer.resetTarget();
    }
}

void KTextDisplayControl::setScrollPeriod(int32_t Milliseconds)
{
    scrollPeriod = Milliseconds;
    // While scrolling is off the period is just stored; setScrolling hands it to the timer when it
    // starts.
    if (!scrolling)
        return;
    KTimer& timer = scrollTimer.getObject();
    timer.stop();
    timer.setPeriod(scrollPeriod);
    timer.start();
}

// --- overrides -------------------------------------------------------------------

void KTextDisplayControl::handleTimer(KTimer&)
{
    // The offset has no limit here. If draw returns early because the control is hidden, it keeps
    // growing, and the next scrolling draw finds it past the text and sets it back.
    ++scrollOffset;
    invalidate();
}

int32_t KTextDisplayControl::mouseDown(KMouseEvent&) { return 0; }
int32_t KTextDisplayControl::mouseMove(KMouseEvent&) { return 0; }
int32_t KTextDisplayControl::mouseUp(KMouseEvent&) { return 0; }

void KTextDisplayControl::frameChanged()
{
    // All three pictures follow the control's size.
    offscreenImage.releaseObject();
    fadeOverlay.releaseObject();
    scrollTextImage.releaseObject();
    KControl::frameChanged();
}

void KTextDisplayControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle R;
    if (!getDrawingDevice(device, R))
        return;
    KGraphicDevice& window = device.getObject();

    // Catches a size that differs from the kept picture even if frameChanged did not drop it. The
    // other two go as well, since they were made for the old text area.
    if (offscreenImage.hasObject() && offscreenImage->getSize() != R.getSize()) {
        offscreenImage.releaseObject();
        fadeOverlay.releaseObject();
        scrollTextImage.releaseObject();
    }
    if (!offscreenImage.hasObject()) {
        window.paintRectangle(R, backgroundColor);
        KImagePtr made(new KImage());
        made->create(R.getSize());
        offscreenImage = made;
    }
    KImage& offscreen = offscreenImage.getObject();
    KGraphicDevice& canvas = offscreen.getGraphicDevice();

    if (backgroundImage.hasObject())
        backgroundImage->draw(canvas, R);
    else
        canvas.paintRectangle(R, backgroundColor);
    if (framed)
        canvas.drawEtchedFrame(R);

    KGraphicRectangle T = R;
    T.inset(kTextInset, kTextInset);
    // A control too small to leave an area inside the inset shows background and frame without
    // text, and no picture of zero size is asked for.
    if (!isEmpty(T.getSize())) {
        if (scrolling)
            drawScrolling(canvas, T);
        else
            drawStatic(canvas, T);
    }

    // One straight copy between the two devices reaches the window.
    canvas.copyBits(window, atOrigin(R.getSize()), R);
    releaseGraphicDevice(device);
}

void KTextDisplayControl::drawStatic(KGraphicDevice& Canvas, const KGraphicRectangle& T)
{
    Canvas.saveClipRegion();
    Canvas.setClipRectangle(T);
    // The width must be set before the size is read, because wrapping decides how many rows the
    // text takes.
    textBlockObject->setWrapWidth(T.getWidth());
    const KGraphicSize S = textBlockObject->getSize();
    // Where the text does not reach, the area stays white.
    Canvas.paintRectangle(T, KColor(kColorWhite));
    if (!isEmpty(S)) {
        KImage text;
        text.create(S);
        KGraphicDevice& textDevice = text.getGraphicDevice();
        textDevice.paintRectangle(atOrigin(S), KColor(kColorWhite));
        textBlockObject->draw(textDevice, atOrigin(S));
        // A taller text shows its last lines.
        const int16_t top = S.getHeight() > T.getHeight() ? int16_t(S.getHeight() - T.getHeight()) : int16_t(0);
        const int16_t w = std::min(S.getWidth(), T.getWidth());
        // For a text 300 high in an area 100 high, top is 200 and rows 200 to 299 are shown. A
        // text 60 high gives top 0 and h 60, so it sits at the upper edge.
        const int16_t h = std::min(int16_t(S.getHeight() - top), T.getHeight());
        text.draw(Canvas, KGraphicRectangle(0, top, w, h), KGraphicRectangle(T.getX(), T.getY(), w, h));
    }
    Canvas.restoreClipRegion();
}

void KTextDisplayControl::makeFadeOverlay(const KGraphicRectangle& T)
{
    KAlphaImagePtr overlay(new KAlphaImage());
    overlay->create(T.getSize());
    // Copies the background as it stands on the off-screen picture, so this must run after the
    // background is painted and before any text is drawn over it.
    offscreenImage->getGraphicDevice().copyBits(overlay->getGraphicDevice(), T, atOrigin(T.getSize()));
    KImagePtr mask(new KImage());
    mask->create(T.getSize());
    KGraphicDevice& M = mask->getGraphicDevice();
    const int16_t w = T.getWidth();
    const int16_t h = T.getHeight();
    M.paintRectangle(atOrigin(T.getSize()), KColor(kColorWhite));
    // Works inwards from both edges at once: step 3 paints row 3 and row h - 4 in grey 12288. The
    // two tests keep the rows inside an area lower than 16.
    for (int16_t i = 0; i < kFadeRows; ++i) {
        const uint16_t grey = uint16_t(i * kFadeStep);
        const KColor shade(grey, grey, grey);
        if (i < h)
            M.paintRectangle(KGraphicRectangle(0, i, w, 1), shade);
        if (h - 1 - i >= 0)
            M.paintRectangle(KGraphicRectangle(0, int16_t(h - 1 - i), w, 1), shade);
    }
    overlay->setMaskImage(*mask);
    overlay->setAlphaMode(2);
    fadeOverlay = overlay;
}

void KTextDisplayControl::makeScrollTextImage(const KGraphicRectangle& T)
{
    textBlockObject->setWrapWidth(T.getWidth());
    const KGraphicSize S = textBlockObject->getSize();
    // Takes the full width of the area rather than that of the text, so drawScrolling can copy
    // rows T wide even when the lines are shorter.
    const KGraphicSize size(T.getWidth(), S.getHeight());
    KImagePtr made(new KImage());
    made->create(size);
    KGraphicDevice& D = made->getGraphicDevice();
    D.paintRectangle(atOrigin(size), KColor(kColorWhite));
    if (!isEmpty(size))
        textBlockObject->draw(D, atOrigin(size));
    scrollTextImage = made;
}

void KTextDisplayControl::drawScrolling(KGraphicDevice& Canvas, const KGraphicRectangle& T)
{
    // The overlay comes first because it copies the canvas, which must not hold the text yet.
    if (!fadeOverlay.hasObject())
        makeFadeOverlay(T);
    if (!scrollTextImage.hasObject())
        makeScrollTextImage(T);
    KImage& text = scrollTextImage.getObject();
    const int32_t textHeight = text.getSize().getHeight();

    int32_t height = T.getHeight();
    // Cuts the copy at the end of the text. With a text 200 high and an area 50 high, offset 170
    // copies 30 rows, and offset 200 copies none, leaving the background to show.
    if (scrollOffset + height > textHeight)
        height = textHeight - scrollOffset;
    if (height > 0)
        text.draw(Canvas, KGraphicRectangle(0, int16_t(scrollOffset), T.getWidth(), int16_t(height)),
            KGraphicRectangle(T.getX(), T.getY(), T.getWidth(), int16_t(height)));
    fadeOverlay->draw(Canvas, atOrigin(fadeOverlay->getSize()), T);

    // The offset goes back once it is past the height, at 201 for a text 200 high. A text replaced
    // by a much shorter one is caught here too.
    if (scrollOffset > textHeight)
        scrollOffset = 0;
}
