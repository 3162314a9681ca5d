/*
 * Keeps one word of a text with its time in the sound, and turns that time into a place on a
 * strip. The line drawn, the area a press hits and the label's frame all start from placeOnStrip,
 * so they agree as long as the caller passes the same strip and duration to each. Neither is
 * stored in the marker. The fields are saved in one tagged section and read back in the order
 * written.
 */
#include "speechextras/KSoundHiliteMarker.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(KSoundHiliteMarker)

KSoundHiliteMarker::KSoundHiliteMarker() = default;

// Copies the selection too, so a caller wanting unselected copies has to deselect them. A new
// field must be added to this list by hand.
KSoundHiliteMarker::KSoundHiliteMarker(const KSoundHiliteMarker& Other)
    : KThing()
    , time(Other.time)
    , wordStart(Other.wordStart)
    , wordLength(Other.wordLength)
    , text(Other.text)
    , selected(Other.selected)
{
}

KSoundHiliteMarker::~KSoundHiliteMarker() = default;

void KSoundHiliteMarker::setText(const KString& T)
{
    // Keeps wordLength in step with the text; wordStart is left to the caller.
    text = T;
    wordLength = text.getLength();
}

void KSoundHiliteMarker::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.newSection(1);
    // The order and types must match readFromFile, which reads the fields by position.
    F.writeLong(time);
    F.writeLong(wordStart);
    F.writeLong(wordLength);
    text.writeToFile(F, 1);
    F.writeBool(selected);
    writer.end();
}

void KSoundHiliteMarker::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, getStaticClass(), version, sections);
    reader.nextSection(tag);
    // With any other tag the fields keep their present values.
    if (tag == 1) {
        F.readLong(time);
        F.readLong(wordStart);
        F.readLong(wordLength);
        text.readFromFile(F);
        F.readBool(selected);
    }
    reader.end();
}

bool KSoundHiliteMarker::placeOnStrip(const KGraphicRectangle& Strip, int32_t Duration, int16_t& X) const
{
    if (Duration <= 0)
        return false;
    // A stored time may lie anywhere: beyond the drawing coordinates the
    // marker is off the strip, never a wrapped position.
    const double x = Strip.getX() + static_cast<double>(Strip.getWidth()) / Duration * time;
    X = static_cast<int16_t>(std::clamp(x, -32000.0, 32000.0));
    return true;
}

KGraphicRectangle KSoundHiliteMarker::getHitRectangle(const KGraphicRectangle& Strip, int32_t Duration) const
{
    int16_t x = 0;
    if (!placeOnStrip(Strip, Duration, x))
        return KGraphicRectangle();
    // The same three columns that draw fills with its lines, x - 1 to x + 1.
    return KGraphicRectangle(static_cast<int16_t>(x - 1), Strip.getY(), 3, Strip.getHeight());
}

namespace {

KTextLineObjectPtr labelOf(const KString& Text, bool Selected, KGraphicDevice& GD)
{
    KTextLinePtr line(new KTextLine(Text));
    line->setFontName(KString("Geneva"));
    line->setFontSize(9.0, knsGetPlatform());
    line->setColor(KColor(Selected ? kColorWhite : kColorBlack));
    line->setAlignment(kTextAlignCenter);
    KTextLineObjectPtr label(new KTextLineObject());
    // The label needs the device to measure its text; both callers detach it again when done.
    label->setGraphicDevice(GD);
    label->setTextLine(*line);
    return label;
}

KGraphicRectangle textBoxAt(int16_t X, const KGraphicRectangle& Strip, const KGraphicSize& Size)
{
    // Outset by 6 and 2, the frame starts 4 pixels right of x and 3 below the top. measureLabels
    // in the editor relies on that 4.
    return KGraphicRectangle(
        static_cast<int16_t>(X + 10), static_cast<int16_t>(Strip.getY() + 5), Size.getWidth(), Size.getHeight());
}

}

KGraphicRectangle KSoundHiliteMarker::getLabelRectangle(
    KGraphicDevice& GD, const KGraphicRectangle& Strip, int32_t Duration) const
{
    int16_t x = 0;
    if (!placeOnStrip(Strip, Duration, x))
        return KGraphicRectangle();
    KTextLineObjectPtr label = labelOf(text, selected, GD);
    KGraphicRectangle box = textBoxAt(x, Strip, label->getSize());
    label->removeGraphicDevice();
    box.outset(6, 2);
    return box;
}

void KSoundHiliteMarker::draw(KGraphicDevice& GD, const KGraphicRectangle& Strip, int32_t Duration) const
{
    int16_t x = 0;
    if (!placeOnStrip(Strip, Duration, x))
        return;
    GD.saveState();
    GD.setForeColor(KColor(selected ? kColorBlack : kColorMiddleGrey));
    const int16_t top = Strip.getY();
    const auto bottom = static_cast<int16_t>(Strip.getY() + Strip.getHeight());
    for (int16_t dx = -1; dx <= 1; ++dx)
        GD.drawLine(static_cast<int16_t>(x + dx), top, static_cast<int16_t>(x + dx), bottom);

    KTextLineObjectPtr label = labelOf(text, selected, GD);
    const KGraphicRectangle textBox = textBoxAt(x, Strip, label->getSize());
    KGraphicRectangle box = textBox;
    box.outset(6, 2);
    if (selected) {
        // The box is filled in either state, so the label covers ticks and earlier markers beneath
        // it.
        GD.paintRectangle(box, KColor(kColorBlack));
    } else {
        GD.paintRectangle(box, KColor(kColorWhite));
        GD.frameRectangle(box, KColor(kColorBlack));
    }
    label->draw(GD, textBox);
    label->removeGraphicDevice();
    GD.restoreState();
}
