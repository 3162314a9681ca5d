// The marker strip of the sound highlight editor: the whole sound as an
// image, of which the window shows a part, and the marker editing on it.
#include "speechextras/KSoundHiliteEditorDialog.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "ui/KWindowEvent.h"

#include <algorithm>

namespace {

// The modifier that lets a press add to the selection instead of replacing it.
constexpr uint32_t kShift = 1;

// Clamps before narrowing to 16 bits: a pointer far outside the window stays on its own side,
// where a bare cast could wrap it round onto the strip.
KGraphicPoint pointOf(const KWidePoint& P)
{
    return KGraphicPoint(static_cast<int16_t>(std::clamp<int32_t>(P.getX(), -32768, 32767)),
        static_cast<int16_t>(std::clamp<int32_t>(P.getY(), -32768, 32767)));
}

}

int32_t KSoundHiliteEditorDialog::stripWidthFor(int32_t MarkerCount)
{
    // Multiplied in 64 bits so that a huge count cannot overflow before the cap. 7 markers need
    // 560 pixels and get the visible 590, 8 get 640, and from 400 on the width stays at 32000.
    const int64_t wide = static_cast<int64_t>(kPixelsPerMarker) * std::max(MarkerCount, 0);
    if (wide <= kVisibleWidth)
        return kVisibleWidth;
    return static_cast<int32_t>(std::min<int64_t>(wide, kWidestStrip));
}

KGraphicPoint KSoundHiliteEditorDialog::toStrip(const KGraphicPoint& Window) const
{
    // The scroll value is the strip column shown at the left edge: with the strip at window x 5
    // and scrolled by 100, window x 25 is column 120. Without a scroll bar the offset counts as 0.
    // toWindow is the exact inverse, so change both together.
    return KGraphicPoint(
        static_cast<int16_t>(Window.getX() - stripRectangle.getX() + (scrollBar.hasObject() ? scrollBar->getValue() : 0)),
        static_cast<int16_t>(Window.getY() - stripRectangle.getY()));
}

KGraphicPoint KSoundHiliteEditorDialog::toWindow(const KGraphicPoint& Strip) const
{
    return KGraphicPoint(
        static_cast<int16_t>(Strip.getX() + stripRectangle.getX() - (scrollBar.hasObject() ? scrollBar->getValue() : 0)),
        static_cast<int16_t>(Strip.getY() + stripRectangle.getY()));
}

void KSoundHiliteEditorDialog::resizeStrip()
{
    const int32_t width = stripWidthFor(markers.getSize());
    // The new image has to exist before measureLabels and redrawStrip, which both work on its
    // graphic device. Its old content is dropped, so the whole strip is painted again.
    stripImage.setObject(new KImage());
    stripImage->create(KGraphicSize(static_cast<int16_t>(width), kStripHeight));
    scrollBar->setValue(0);
    scrollBar->setMinimum(0);
    scrollBar->setMaximum(std::max(width - kVisibleWidth, 0));
    measureLabels();
    redrawStrip();
}

int32_t KSoundHiliteEditorDialog::stripXOf(int32_t Time) const
{
    if (!stripImage.hasObject() || duration <= 0)
        return 0;
    // Same scale, clamp and truncation as the marker's own placement on a strip starting at 0, so
    // the spans repainted match what the markers draw. At 590 pixels for 10000 ms, time 5000 gives
    // column 295.
    const double x = static_cast<double>(stripImage->getSize().getWidth()) / duration * Time;
    return static_cast<int32_t>(std::clamp(x, -32000.0, 32000.0));
}

void KSoundHiliteEditorDialog::measureLabels()
{
    labelReach = 0;
    if (!stripImage.hasObject())
        return;
    KGraphicDevice& device = stripImage->getGraphicDevice();
    const KGraphicSize size = stripImage->getSize();
    // Duration 1 merely keeps the marker from refusing to place itself; only the width of the
    // frame is used, and that does not depend on the position.
    const KGraphicRectangle r(0, 0, size.getWidth(), size.getHeight());
    // A label's frame starts 4 pixels right of its line, whatever the scale.
    for (int32_t i = 0; i < markers.getSize(); ++i)
        labelReach = std::max<int32_t>(labelReach, getMarker(i).getLabelRectangle(device, r, 1).getWidth() + 5);
}

void KSoundHiliteEditorDialog::redrawStrip()
{
    if (!stripImage.hasObject())
        return;
    // The image is painted even while the dialog is closed, so it is ready when the window first
    // shows it; only the invalidation needs an open window.
    paintStrip(0, stripImage->getSize().getWidth());
    if (isOpen())
        invalidate();
}

void KSoundHiliteEditorDialog::paintStrip(int32_t Left, int32_t Right)
{
    const KGraphicSize size = stripImage->getSize();
    const int16_t W = size.getWidth(), H = size.getHeight();
    Left = std::max(Left, 0);
    Right = std::min<int32_t>(Right, W);
    if (W <= 0 || H <= 0 || Left >= Right)
        return;
    KGraphicDevice& device = stripImage->getGraphicDevice();
    const KGraphicRectangle r(0, 0, W, H);
    const KGraphicRectangle span(static_cast<int16_t>(Left), 0, static_cast<int16_t>(Right - Left), H);
    device.saveState();
    device.saveClipRegion();
    // The clip keeps ticks and labels that cross the edge of the span from touching columns
    // outside it, which are not cleared here and would be painted twice.
    device.setClipRectangle(span);
    device.paintRectangle(span, KColor(kColorWhite));
    device.setForeColor(KColor(kColorLightGrey));
    const auto l = static_cast<int16_t>(Left), rt = static_cast<int16_t>(Right);
    device.drawLine(l, static_cast<int16_t>(H / 4), rt, static_cast<int16_t>(H / 4));
    device.drawLine(l, static_cast<int16_t>(3 * H / 4), rt, static_cast<int16_t>(3 * H / 4));
    // A line every 100 ms, each second's darker; where 100 ms are less than
    // three pixels only every tenth, hundredth ... line is drawn, so that no
    // column takes two lines and a long sound costs no more than a short.
    if (duration > 0) {
        const float pixelsPerMs = static_cast<float>(W) / static_cast<float>(duration);
        const float tickSpacing = pixelsPerMs * 100.0f;
        // Sounds shorter than 100 ms get no tick: at 590 pixels for 50 ms the spacing is 1180 and
        // the count 0.
        const auto tickCount = static_cast<int64_t>(static_cast<float>(W) / tickSpacing);
        int64_t step = 1;
        // For 590 pixels and 60000 ms the spacing is about 0.98 pixels, so step becomes 10 and
        // lines stand about 9.8 pixels apart, all in the colour of full seconds.
        while (tickSpacing * static_cast<float>(step) < 3.0f && step < tickCount)
            step *= 10;
        const KColor second(kColorDarkGrey);
        const KColor tenth(60000, 60000, 60000);
        // Starts a tick early and ends late, so that rounding loses none at the edges of the span;
        // the clip cuts the surplus. Rounding first down to a multiple of step puts a partial
        // repaint on the same ticks as a whole one.
        int64_t first = std::max<int64_t>(static_cast<int64_t>(static_cast<float>(Left) / tickSpacing) - 1, 0);
        first -= first % step;
        const int64_t last = std::min<int64_t>(tickCount, static_cast<int64_t>(static_cast<float>(Right) / tickSpacing) + 2);
        for (int64_t i = first; i < last; i += step) {
            const auto x = static_cast<int16_t>(static_cast<float>(i) * tickSpacing);
            device.setForeColor(i % 10 == 0 ? second : tenth);
            device.drawLine(x, 0, x, H);
        }
    }
    device.setForeColor(KColor(kColorMiddleGrey));
    device.drawLine(l, static_cast<int16_t>(H / 2), rt, static_cast<int16_t>(H / 2));
    // Restores the colours only. The clip was saved separately and stays in force for the markers
    // below, until restoreClipRegion.
    device.restoreState();
    // In list order, later markers over earlier ones; only those whose line
    // or label reach into the span.
    const bool whole = Left == 0 && Right == W;
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        const int32_t x = stripXOf(getMarker(i).getTime());
        if (whole || (x - 2 < Right && x + labelReach >= Left))
            getMarker(i).draw(device, r, duration);
    }
    device.restoreClipRegion();
}

// Paints the columns in the image, then invalidates just the part of them scrolled into view. With
// the strip at window x 5 and scrolled by 100, columns 150 to 250 invalidate window x 55 to 155; a
// span scrolled out of sight invalidates nothing.
void KSoundHiliteEditorDialog::repaintSpan(int32_t Left, int32_t Right)
{
    if (!stripImage.hasObject())
        return;
    paintStrip(Left, Right);
    if (!isOpen())
        return;
    const int32_t left = std::max(Left, 0);
    const KGraphicPoint a = toWindow(KGraphicPoint(static_cast<int16_t>(std::clamp(left, 0, 32000)), 0));
    const int32_t x0 = std::max<int32_t>(a.getX(), stripRectangle.getX());
    const int32_t x1 = std::min<int32_t>(a.getX() + (Right - left), stripRectangle.getX() + stripRectangle.getWidth());
    if (x1 > x0)
        invalidateRect(KGraphicRectangle(static_cast<int16_t>(x0), stripRectangle.getY(), static_cast<int16_t>(x1 - x0),
            stripRectangle.getHeight()));
}

// Flags are matched to markers by index, so the list must not change between this snapshot and
// repaintChangedSelection.
std::vector<bool> KSoundHiliteEditorDialog::selectionFlags() const
{
    std::vector<bool> flags;
    for (int32_t i = 0; i < markers.getSize(); ++i)
        flags.push_back(getMarker(i).isSelected());
    return flags;
}

// Call it once all flags are final: each span repaints every marker reaching into it, neighbours
// included, with the flag it has at that moment. A marker beyond the end of Before counts as
// changed.
void KSoundHiliteEditorDialog::repaintChangedSelection(const std::vector<bool>& Before)
{
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        if (i < static_cast<int32_t>(Before.size()) && Before[size_t(i)] == getMarker(i).isSelected())
            continue;
        const int32_t x = stripXOf(getMarker(i).getTime());
        repaintSpan(x - 2, x + labelReach + 2);
    }
}

void KSoundHiliteEditorDialog::showStrip()
{
    if (!stripImage.hasObject() || !isOpen())
        return;
    // Source and target have the same size, so the image is shown unscaled and scrolling only
    // moves the source.
    const KGraphicRectangle source(static_cast<int16_t>(scrollBar->getValue()), 0, stripRectangle.getWidth(),
        stripRectangle.getHeight());
    stripImage->draw(*this, source, stripRectangle);
}

bool KSoundHiliteEditorDialog::doUpdate(KWindowEvent& E)
{
    showStrip();
    return KDialog::doUpdate(E);
}

// Changes flags without painting; the caller repaints.
void KSoundHiliteEditorDialog::deselectAllMarkers()
{
    for (int32_t i = 0; i < markers.getSize(); ++i)
        getMarker(i).deselect();
}

int32_t KSoundHiliteEditorDialog::countSelectedMarkers() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < markers.getSize(); ++i)
        if (getMarker(i).isSelected())
            ++n;
    return n;
}

// Without shift a press first clears the selection, even when it then hits no marker. With shift
// the marker hit is added, and one already selected stays so. A drag starts only when the marker
// hit is the sole one selected; otherwise dragIndex stays -1 and moves do nothing.
int32_t KSoundHiliteEditorDialog::doMouseDown(KMouseEvent& E)
{
    const KGraphicPoint at = pointOf(E.getPosition());
    if (!stripRectangle.contains(at))
        return 0;
    const KGraphicPoint pressPoint = toStrip(at);
    const std::vector<bool> before = selectionFlags();
    if (!E.getModifiers().isSet(kShift))
        deselectAllMarkers();
    dragIndex = -1;
    const KGraphicSize size = stripImage.hasObject() ? stripImage->getSize() : KGraphicSize();
    // Hit rectangles are taken in strip coordinates, with the origin at 0, to match pressPoint
    // rather than the window point.
    const KGraphicRectangle bounds(0, 0, size.getWidth(), size.getHeight());
    int32_t hit = -1;
    for (int32_t i = 0; i < markers.getSize() && hit < 0; ++i)
        if (getMarker(i).getHitRectangle(bounds, duration).contains(pressPoint))
            hit = i;
    if (hit < 0) {
        repaintChangedSelection(before);
        return 0;
    }
    getMarker(hit).setSelected(true);
    repaintChangedSelection(before);
    if (countSelectedMarkers() != 1)
        return 1;
    dragIndex = hit;
    // Held, so that the release ends the drag wherever it happens.
    return KCursorManager::kTakeAndCapture;
}

int32_t KSoundHiliteEditorDialog::doMouseMoved(KMouseEvent& E)
{
    if (dragIndex < 0 || dragIndex >= markers.getSize())
        return 0;
    // The button came up where no release reached us: the drag is over.
    if (!E.isButtonDown()) {
        dragIndex = -1;
        return 0;
    }
    const KGraphicPoint at = pointOf(E.getPosition());
    const int32_t width = stripImage.hasObject() ? stripImage->getSize().getWidth() : 0;
    if (width > 0 && duration > 0) {
        KSoundHiliteMarker& m = getMarker(dragIndex);
        const int32_t x = toStrip(at).getX();
        // Computed in double, as duration times x can exceed 32 bits. At 10000 ms on 590 pixels,
        // column 59 is 1000 ms.
        const auto t = static_cast<int32_t>(static_cast<double>(duration) * x / width);
        // Keeps the markers in time order: between neighbours at 100 and 200 ms the times 102 to
        // 198 are accepted. A move beyond that is ignored, not clamped, so the marker stays at its
        // last accepted time.
        const int32_t lower = dragIndex > 0 ? getMarker(dragIndex - 1).getTime() + 1 : 0;
        const int32_t upper = dragIndex + 1 < markers.getSize() ? getMarker(dragIndex + 1).getTime() - 1 : duration;
        if (lower < t && t < upper) {
            // Only the columns the marker left and reaches now change.
            const int32_t from = stripXOf(m.getTime());
            m.setTime(t);
            const int32_t to = stripXOf(t);
            repaintSpan(std::min(from, to) - 2, std::max(from, to) + labelReach + 2);
        }
    }
    return 0;
}

// The strip is up to date after every move: nothing to draw again.
int32_t KSoundHiliteEditorDialog::doMouseUp(KMouseEvent&)
{
    dragIndex = -1;
    return 0;
}

// Splits at spaces only and gives each word a time in proportion to its first character: "a cat"
// over 1000 ms makes 200 ms per character, so the words start at 0 and 400 ms. Times set by hand
// are lost. The strip is neither resized nor painted here.
void KSoundHiliteEditorDialog::buildMarkersFromText()
{
    const KString s = fieldText();
    const int32_t n = s.getLength();
    KBag words;
    KString word;
    auto flush = [&](int32_t at) {
        // Leading, trailing and repeated spaces arrive here with an empty word and make no marker.
        if (word.getLength() == 0)
            return;
        KSoundHiliteMarkerPtr m(new KSoundHiliteMarker());
        m->setText(word);
        m->setWordStart(at - word.getLength());
        words.append(*m);
        word.makeEmpty();
    };
    for (int32_t i = 0; i < n; ++i) {
        const char c = s.getCharAt(i);
        if (c != ' ')
            word += c;
        else
            flush(i);
    }
    flush(n);
    // No word to spread: the markers stay as they are.
    if (words.getSize() == 0)
        return;
    markers.removeAll();
    for (int32_t i = 0; i < words.getSize(); ++i)
        markers.append(words.getAt(i));
    // n is at least 1 here, since a word was found.
    const float ratio = static_cast<float>(duration) / static_cast<float>(n);
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        KSoundHiliteMarker& m = getMarker(i);
        m.setTime(static_cast<int32_t>(static_cast<float>(m.getWordStart()) * ratio));
    }
}

void KSoundHiliteEditorDialog::mergeSelectedMarkers()
{
    int32_t first = -1, last = -1;
    bool gap = false;
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        if (getMarker(i).isSelected()) {
            // A selected marker after a gap means the selection has a hole; the merge is refused
            // before anything is changed.
            if (gap) {
                knsAlert(tr("Merge not possible!"), tr("Merge can be performed only on contiguous markers"));
                return;
            }
            if (first == -1)
                first = i;
            last = i;
        } else if (last != -1) {
            gap = true;
        }
    }
    // Covers both no selection, with first and last at -1, and a single marker.
    if (last <= first)
        return;
    if (knsAskYesNo(tr("Merging..."),
            tr("Are you sure you want to merge the selected markers? This operation is not undoable."))
        != kAskYes)
        return;
    KString merged;
    for (int32_t i = first; i <= last; ++i) {
        merged += getMarker(i).getText();
        merged += " ";
    }
    // The first marker keeps its time and word start and takes all the texts, each followed by a
    // space: "good" and "day" become "good day " with length 9.
    getMarker(first).setText(merged);
    // Removed from the end so that the indexes still to be removed stay valid.
    for (int32_t i = last; i > first; --i)
        markers.removeAt(i);
    // An index past first now names a removed or shifted marker, so the drag is dropped.
    if (dragIndex > first)
        dragIndex = -1;
    // The merged label is wider than its parts; with the old reach, later partial repaints could
    // cut it off.
    measureLabels();
    redrawStrip();
    showStrip();
}
