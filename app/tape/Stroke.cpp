/*
 * Keeps a pen line as a flat list of coordinates, x and y in turn, and paints it on the page's
 * background image, either at once through render or point by point in time. For the timed way
 * start paints the first dot and starts the timer; each poll after it expires draws one segment
 * and starts it again, until finish clears the tape's current object. Drawing, hit testing and
 * editing work on the same list, whose length must stay even.
 */
#include "app/tape/Stroke.h"

#include "animation/KBresenham.h"
#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"

#include <algorithm>
#include <cstdint>

K_DEFINE_CLASS(Stroke)

namespace {

// The centre less half the pen, in whole pixels: a pen of 5 at x = 10 covers 8 to 12.
KGraphicRectangle dotAround(int32_t X, int32_t Y, int32_t Pen)
{
    const int32_t half = Pen / 2;
    return KGraphicRectangle(static_cast<int16_t>(X - half), static_cast<int16_t>(Y - half), static_cast<int16_t>(Pen),
        static_cast<int16_t>(Pen));
}

// Direct means that the slots hold the numbers themselves, cast to pointers, and not objects;
// valueAt and setValueAt rely on it.
void setUpPoints(KBag& Points)
{
    Points.setIsDirect(true);
    Points.setGrowSize(100);
    Points.setMinSize(100);
}

}

Stroke::Stroke()
    : color(kColorBlack)
    , timer(new KTimer())
{
    setType(kStroke);
    setUpPoints(points);
}

// The copy gets a timer of its own, and the playing position is not taken over: a copy of a stroke
// being drawn starts from rest.
Stroke::Stroke(const Stroke& Other)
    : TapeGraphicObject(Other)
    , color(kColorBlack)
    , timer(new KTimer())
{
    setUpPoints(points);
    copyFrom(Other);
}

Stroke::~Stroke()
{
    if (timer->isRunning())
        timer->stop();
}

void Stroke::copyFrom(const Stroke& Other)
{
    TapeGraphicObject::copyFrom(Other);
    points = Other.points;
    penWidth = Other.penWidth;
    penHeight = Other.penHeight;
    color = Other.color;
}

// An element of another kind gives only what the graphic base can take; points, pen and colour
// stay.
void Stroke::copyElementFrom(const TapeObject& Other)
{
    if (const auto* stroke = dynamic_cast<const Stroke*>(&Other))
        copyFrom(*stroke);
    else
        TapeGraphicObject::copyElementFrom(Other);
}

// Section 1: the graphic base, the points' bag, the pen (16 bits each) and
// the colour.
void Stroke::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, Stroke::getStaticClass());
    writer.newSection(1);
    TapeGraphicObject::writeToFile(F, 1);
    points.writeToFile(F, 1);
    F.writeShort(penWidth);
    F.writeShort(penHeight);
    color.writeToFile(F, 1);
    writer.end();
}

// A stored list of an odd length, or of objects, is not a stroke's: it
// is dropped, leaving a stroke that draws nothing.
void Stroke::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Stroke::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeGraphicObject::readFromFile(F);
        // Set again after the base has been read, so the type is a stroke's whatever the base took
        // from the file.
        setType(kStroke);
        points.readFromFile(F);
        // An odd length would leave an x without its y, and objects cannot be read as numbers. The
        // bag is set up again because reading may have changed its mode.
        if (!points.getIsDirect() || points.getSize() % 2 != 0) {
            points.removeAll();
            points.setSize(0);
            setUpPoints(points);
        }
        // Coordinates are 16-bit on the page: stored ones beyond it saturate.
        for (int32_t i = 0; i < points.getSize(); ++i)
            setValueAt(i, valueAt(i));
        // Two shorts need 4 bytes. Without them the pen and the colour keep the values they had.
        if (reader.fits(4)) {
            F.readShort(penWidth);
            F.readShort(penHeight);
            color.readFromFile(F);
        }
        // A pen under 1 would paint nothing and give empty rectangles.
        penWidth = std::max<int16_t>(penWidth, 1);
        penHeight = std::max<int16_t>(penHeight, 1);
    }
    reader.skipSection();
    reader.end();
}

int32_t Stroke::valueAt(int32_t I) const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(points.getDirectDataAt(I)));
}

// The editing methods store through here, so a result beyond 16 bits stops at the limit.
void Stroke::setValueAt(int32_t I, int32_t V)
{
    V = std::clamp<int32_t>(V, INT16_MIN, INT16_MAX);
    points.putDirectDataAt(reinterpret_cast<void*>(static_cast<intptr_t>(V)), I);
}

void Stroke::addPoint(int16_t X, int16_t Y)
{
    points.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(int32_t(X))));
    points.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(int32_t(Y))));
}

// K counts points, not slots, and is not checked: it must be from 0 to getPointCount() - 1.
KGraphicPoint Stroke::getPoint(int32_t K) const
{
    return KGraphicPoint(static_cast<int16_t>(valueAt(2 * K)), static_cast<int16_t>(valueAt(2 * K + 1)));
}

// Lays round dots along the line from From to To. Given a sprite system it also invalidates each
// dot's rectangle; without one the caller must see to the redraw.
void Stroke::drawSegment(
    KGraphicDevice& Device, KGraphicPoint From, KGraphicPoint To, int32_t Pen, KSpriteSystemPtr& Sprites)
{
    static KBresenham* walker = new KBresenham();
    walker->setLine(From.getX(), From.getY(), To.getX(), To.getY());
    auto dot = [&](int32_t x, int32_t y) {
        const KGraphicRectangle r = dotAround(x, y, Pen);
        Device.paintOval(r);
        if (Sprites.hasObject())
            Sprites->invalidateRectangle(r);
    };
    dot(From.getX(), From.getY());
    // An eighth of the pen between dots, at least one pixel: a pen of 20 gives a step of 2, so the
    // dots overlap into a solid line.
    const int32_t step = std::max(Pen / 8, int32_t(1));
    int32_t x = 0, y = 0;
    // The first point the walk delivers is From itself.
    bool last = walker->next(x, y);
    while (!last) {
        // The inner loop stops early at the end of the line, so the last dot falls on it even when
        // the length is no multiple of the step.
        for (int32_t k = 0; k < step && !last; ++k)
            last = walker->next(x, y);
        dot(x, y);
    }
}

// Truncated toward zero after the subtraction: a pen width of 5 at x = 10 gives 7.5 and so 7.
KGraphicRectangle Stroke::penRectangle(int32_t X, int32_t Y) const
{
    return KGraphicRectangle(static_cast<int16_t>(static_cast<int32_t>(X - penWidth * 0.5)),
        static_cast<int16_t>(static_cast<int32_t>(Y - penHeight * 0.5)), penWidth, penHeight);
}

// True only with an owner tape that has a sprite system with a background; otherwise Out is left
// as it was.
bool Stroke::page(KSpriteSystemPtr& Out) const
{
    TapePtr tape;
    if (!getOwnerPtr(tape) || !tape->hasSpriteSystem() || !tape->getSpriteSystem().hasBackground())
        return false;
    Out.setObject(tape->getSpriteSystem());
    return true;
}

void Stroke::finish()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// A stroke without points has nothing to draw and ends at once.
void Stroke::start()
{
    KSpriteSystemPtr sprites;
    if (points.getSize() < 2 || !page(sprites)) {
        finish();
        return;
    }
    KGraphicDevice& device = sprites->getBackground().getGraphicDevice();
    device.setForeColor(color);
    currentX = valueAt(0);
    currentY = valueAt(1);
    const KGraphicRectangle first = penRectangle(currentX, currentY);
    device.paintOval(first);
    sprites->invalidateRectangle(first);
    // The first poll therefore takes point 0 again as its target, a segment of no length, and only
    // the second one moves on.
    nextPointIndex = 0;
    TapePtr tape;
    // Without an owner tape, or with an interval under 1, the default is used.
    const int32_t period = getOwnerPtr(tape) && tape->getTimerInterval() >= 1 ? tape->getTimerInterval()
                                                                              : Tape::kDefaultInterval;
    timer->setPeriod(period);
    timer->setRepeat(0);
    endCountdown = 0;
    timer->start();
    if (getPointCount() == 1) {
        device.paintOval(first);
        sprites->invalidateRectangle(first);
        // Poll counts this down and ends at 1, so a single dot lasts five timer periods.
        endCountdown = 5;
    }
}

// Meant to be called again and again: it does nothing while the timer runs and takes one step once
// it has expired.
void Stroke::poll()
{
    if (timer->isRunning())
        return;
    // Comes before the index test below, which would end the stroke at once, since the index is
    // past the last point by now.
    if (endCountdown > 0) {
        if (endCountdown == 1) {
            finish();
            return;
        }
        endCountdown -= 1;
        timer->start();
        return;
    }
    KSpriteSystemPtr sprites;
    // The page is looked up anew at each step, as it may have gone since the last one.
    if (nextPointIndex + 1 >= points.getSize() || !page(sprites)) {
        finish();
        return;
    }
    const KGraphicPoint to(static_cast<int16_t>(valueAt(nextPointIndex)), static_cast<int16_t>(valueAt(nextPointIndex + 1)));
    KGraphicDevice& device = sprites->getBackground().getGraphicDevice();
    device.setForeColor(color);
    drawSegment(device, KGraphicPoint(static_cast<int16_t>(currentX), static_cast<int16_t>(currentY)), to, penWidth,
        sprites);
    currentX = to.getX();
    currentY = to.getY();
    nextPointIndex += 2;
    if (nextPointIndex >= points.getSize()) {
        if (getPointCount() > 5) {
            finish();
            return;
        }
        // Fills short strokes up to six steps. Three points take three polls to draw and leave a
        // count of 3; two more polls bring it to 1 and the sixth finishes.
        endCountdown = static_cast<int16_t>(6 - getPointCount());
    }
    timer->start();
}

void Stroke::render()
{
    KSpriteSystemPtr sprites;
    if (!page(sprites))
        return;
    // The same rectangle as source and destination: scale 1 and no shift.
    const KGraphicRectangle r = getBounds();
    draw(sprites->getBackground().getGraphicDevice(), r, r);
    sprites->invalidateRectangle(r);
}

void Stroke::draw(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination)
{
    if (points.getSize() < 2)
        return;
    double sx = 1, sy = 1;
    // An empty source would divide by zero; the scale then stays 1.
    if (Source.getWidth() > 0 && Source.getHeight() > 0) {
        sx = double(Destination.getWidth()) / Source.getWidth();
        sy = double(Destination.getHeight()) / Source.getHeight();
    }
    Device.setPenMode(0);
    Device.setForeColor(color);
    auto mapped = [&](int32_t k) {
        return KGraphicPoint(
            static_cast<int16_t>(static_cast<int32_t>(valueAt(2 * k) * sx) + Destination.getX() - Source.getX()),
            static_cast<int16_t>(static_cast<int32_t>(valueAt(2 * k + 1) * sy) + Destination.getY() - Source.getY()));
    };
    KGraphicPoint previous = mapped(0);
    Device.paintOval(penRectangle(previous.getX(), previous.getY()));
    // No sprite system is passed, so nothing is invalidated here; render does it for the page.
    KSpriteSystemPtr none;
    for (int32_t k = 1; k < getPointCount(); ++k) {
        const KGraphicPoint next = mapped(k);
        drawSegment(Device, previous, next, penWidth, none);
        previous = next;
    }
}

// Its own colour inside a black band and a white band, 2 pixels each.
void Stroke::drawHighlight(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination)
{
    // Draw reads colour and pen from the members, so they are changed for each pass and are back
    // at their old values at the end. The widest goes first, or it would cover the others: a pen
    // of 10 is drawn at 18 in white, 14 in black and 10 in its own colour.
    const KColor own = color;
    color = KColor(kColorWhite);
    penWidth = static_cast<int16_t>(penWidth + 8);
    penHeight = static_cast<int16_t>(penHeight + 8);
    draw(Device, Source, Destination);
    color = KColor(kColorBlack);
    penWidth = static_cast<int16_t>(penWidth - 4);
    penHeight = static_cast<int16_t>(penHeight - 4);
    draw(Device, Source, Destination);
    color = own;
    penWidth = static_cast<int16_t>(penWidth - 4);
    penHeight = static_cast<int16_t>(penHeight - 4);
    draw(Device, Source, Destination);
}

void Stroke::drawMask(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination)
{
    const KColor own = color;
    color = KColor(kColorBlack);
    draw(Device, Source, Destination);
    color = own;
}

// Mirrors about the axis, x for Horizontal and y otherwise: with the axis at 100, 130 becomes 70.
void Stroke::flip(bool Horizontal, int32_t Axis)
{
    for (int32_t k = 0; k < getPointCount(); ++k) {
        const int32_t i = Horizontal ? 2 * k : 2 * k + 1;
        setValueAt(i, 2 * Axis - valueAt(i));
    }
}

void Stroke::scale(double SX, double SY)
{
    if (points.getSize() < 2 || (SX == 1 && SY == 1))
        return;
    // Taken before the pen changes, because the bounds include the pen. Points move about this
    // centre: with the centre at 100 and SX = 0.5, 130 becomes 115.
    const KGraphicRectangle b = getBounds();
    penWidth = static_cast<int16_t>(std::max(static_cast<int32_t>(penWidth * SX), int32_t(1)));
    penHeight = static_cast<int16_t>(std::max(static_cast<int32_t>(penHeight * SY), int32_t(1)));
    const int32_t cx = b.getX() + b.getWidth() / 2;
    const int32_t cy = b.getY() + b.getHeight() / 2;
    for (int32_t k = 0; k < getPointCount(); ++k) {
        setValueAt(2 * k, static_cast<int32_t>((valueAt(2 * k) - cx) * SX) + cx);
        setValueAt(2 * k + 1, static_cast<int32_t>((valueAt(2 * k + 1) - cy) * SY) + cy);
    }
}

// Only the ratio of the sizes counts, 100 to 150 giving 1.5. The positions of the rectangles are
// not used, and the stroke scales about its own centre.
void Stroke::resize(const KGraphicRectangle& From, const KGraphicRectangle& To)
{
    if (points.getSize() < 2 || From.getWidth() == 0 || From.getHeight() == 0)
        return;
    scale(double(To.getWidth()) / From.getWidth(), double(To.getHeight()) / From.getHeight());
}

void Stroke::moveBy(int32_t DX, int32_t DY)
{
    if (points.getSize() < 2 || (DX == 0 && DY == 0))
        return;
    for (int32_t k = 0; k < getPointCount(); ++k) {
        setValueAt(2 * k, valueAt(2 * k) + DX);
        setValueAt(2 * k + 1, valueAt(2 * k + 1) + DY);
    }
}

KGraphicRectangle Stroke::getBounds() const
{
    KGraphicRectangle r;
    if (points.getSize() < 2)
        return r;
    const int32_t hw = penWidth / 2, hh = penHeight / 2;
    int32_t left = 9999, top = 9999, right = -9999, bottom = -9999;
    for (int32_t k = 0; k < getPointCount(); ++k) {
        const int32_t x = valueAt(2 * k), y = valueAt(2 * k + 1);
        left = std::min(left, x - hw);
        right = std::max(right, x + hw);
        top = std::min(top, y - hh);
        bottom = std::max(bottom, y + hh);
    }
    // Saturated, sides and size alike, so that no huge stroke wraps round.
    auto cut = [](int32_t V) { return static_cast<int16_t>(std::clamp<int32_t>(V, INT16_MIN, INT16_MAX)); };
    // The left and top sides are cut first, because the limits of the other two are reckoned from
    // them: with left at -32768 the right side can be at most -1, a width of 32767.
    left = cut(left);
    top = cut(top);
    r.setBounds(int16_t(left), int16_t(top), cut(std::min(right, left + INT16_MAX)), cut(std::min(bottom, top + INT16_MAX)));
    return r;
}

// Walks the same lines as the drawing and tests the pen's rectangle at each stop, so the corners
// around the round dots count as hits too.
bool Stroke::containsPoint(const KGraphicPoint& P) const
{
    if (points.getSize() < 2)
        return false;
    int32_t x = valueAt(0), y = valueAt(1);
    if (penRectangle(x, y).contains(P))
        return true;
    // Uses the smaller pen side, so that neighbouring rectangles overlap both ways: 40 x 24 gives
    // a step of 3.
    const int32_t step
        = std::max(static_cast<int32_t>(std::min(penWidth, penHeight) * 0.125), int32_t(1));
    KBresenham walker;
    for (int32_t k = 1; k < getPointCount(); ++k) {
        walker.setLine(x, y, valueAt(2 * k), valueAt(2 * k + 1));
        int32_t wx = 0, wy = 0;
        bool last = walker.next(wx, wy);
        if (penRectangle(wx, wy).contains(P))
            return true;
        while (!last) {
            for (int32_t s = 0; s < step && !last; ++s)
                last = walker.next(wx, wy);
            if (penRectangle(wx, wy).contains(P))
                return true;
        }
        // The walk ended on the segment's last point, which is where the next segment starts.
        x = wx;
        y = wy;
    }
    return false;
}
