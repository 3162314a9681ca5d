/*
 * Places, draws and drags one rectangle on the page. A press runs hitTest and stores the grip, the
 * start rectangle and the start point; each drag computes the whole frame afresh from these, and
 * the release forgets the grip. While a drag runs, a text control is hidden and a picture of its
 * text drawn in its place, with the sprite system resumed; the release pauses the system and shows
 * the control again. The arithmetic is done in 32 bits and cut to 16 when a rectangle is built.
 */
#include "app/tape/EditSprite.h"

#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "controls/KEditFieldControl.h"
#include "controls/KEditTextControl.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "kernel/KMouseEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

K_DEFINE_CLASS(EditSprite)

namespace {

// Coordinates are 16-bit: a value past the range stops at its end instead
// of wrapping round to the other side of the page.
int16_t to16(int64_t V) { return static_cast<int16_t>(std::clamp<int64_t>(V, INT16_MIN, INT16_MAX)); }

KGraphicPoint pointOf(const KMouseEvent& Event)
{
    const KWidePoint& p = Event.getPosition();
    return KGraphicPoint(to16(p.getX()), to16(p.getY()));
}

// The sides move out by By each: {10, 10, 100, 100} enlarged by 10 is {0, 0, 120, 120}.
KGraphicRectangle enlarged(const KGraphicRectangle& R, int16_t By)
{
    KGraphicRectangle e(R);
    e.outset(By, By);
    return e;
}

// Products and quotients with the proportion: truncated toward zero.
int32_t truncated(double V)
{
    // Neither infinity nor NaN can be cast to an integer. NaN fails V < 0 and so ends at
    // INT16_MAX.
    if (!std::isfinite(V))
        return V < 0 ? INT16_MIN : INT16_MAX;
    return to16(static_cast<int64_t>(std::trunc(std::clamp(V, -1e9, 1e9))));
}

// The remainder modulo the step goes; negative values move toward zero.
int32_t snapped(int32_t V, int32_t Step) { return V - V % Step; }

}

EditSprite::EditSprite() = default;
EditSprite::~EditSprite() = default;

// The page bounds are read again only here: a scene rectangle that changes later limits the drags
// only after the next call.
void EditSprite::setEditRectangle(const KGraphicRectangle& R)
{
    editRectangle = R;
    if (hasLayer() && getLayer().hasSpriteSystem())
        boundsRectangle = getLayer().getSpriteSystem().getSceneRectangle();
    changed();
}

// Only stores the limit. The frame on show keeps its size until a resizing drag applies it.
void EditSprite::setMaximumSize(const KGraphicSize& S)
{
    maximumSize = S;
    maximumSizeSet = true;
}

void EditSprite::setGraphicObject(KGraphicObject& G)
{
    graphicObject.setObject(G);
    changed();
}

void EditSprite::releaseGraphicObject()
{
    graphicObject.releaseObject();
    changed();
}

void EditSprite::setControl(KControl& C)
{
    control.setObject(C);
    changed();
}

void EditSprite::releaseControl()
{
    control.releaseObject();
    changed();
}

bool EditSprite::getGraphicObject(KGraphicObjectPtr& P) const
{
    P.releaseObject();
    if (graphicObject.hasObject())
        P = graphicObject;
    return P.hasObject();
}

bool EditSprite::getControl(KControlPtr& P) const
{
    P.releaseObject();
    if (control.hasObject())
        P = control;
    return P.hasObject();
}

// The first match wins, so the order matters where grips overlap: the bar, then the corners, then
// the sides, then the inside and the outline. At the minimum size of 31 x 1 with the default grips
// the enlarged frame is 51 x 21; the left grip covers rows 5 to 14 and the top left corner rows 0
// to 9, and the shared rows go to the corner.
int16_t EditSprite::hitTest(const KGraphicPoint& P) const
{
    const KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    const int32_t X = o.getX(), Y = o.getY(), W = o.getWidth(), H = o.getHeight(), s = handleSize;
    auto area = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        return KGraphicRectangle(to16(x), to16(y), to16(w), to16(h));
    };
    const struct {
        KGraphicRectangle where;
        int16_t handle;
    } grips[] = {
        { area(X + (W - 30) / 2, Y + s - 12, 30, 12), kTopBar },
        { area(X, Y, s, s), kTopLeft },
        { area(X + W - s, Y, s, s), kTopRight },
        { area(X + W - s, Y + H - s, s, s), kBottomRight },
        { area(X, Y + H - s, s, s), kBottomLeft },
        { area(X + (W - s) / 2, Y + H - s, s, s), kBottom },
        { area(X, Y + (H - s) / 2, s, s), kLeft },
        { area(X + W - s, Y + (H - s) / 2, s, s), kRight },
    };
    for (const auto& grip : grips)
        if (grip.where.contains(P))
            return grip.handle;
    if (editRectangle.contains(P))
        return kInside;
    // The same 6 pixels at which draw puts the outer black line, so the visible border can be
    // grabbed.
    if (enlarged(editRectangle, 6).contains(P))
        return kOutline;
    return kNoHandle;
}

bool EditSprite::containsPoint(const KGraphicPoint& P) { return hitTest(P) != kNoHandle; }

// The top bar is 12 high and ends level with the corner grips, so it may rise above them. With the
// default frame and grips the enlarged top is 0 and the bar starts at -2; the bounds become y =
// -2, height 122, and the bottom stays at 120.
KGraphicRectangle EditSprite::getBounds()
{
    KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    o.setY(to16(o.getY() + handleSize - 12));
    o.setHeight(to16(o.getHeight() - handleSize + 12));
    return o;
}

// Page coordinates plus the origin of the sprite system's rectangle in the window. Without a
// sprite system the page coordinates are used as they are.
KGraphicRectangle EditSprite::controlFrame() const
{
    KGraphicRectangle r(editRectangle);
    if (hasLayer() && getLayer().hasSpriteSystem()) {
        const KGraphicRectangle& shown = getLayer().getSpriteSystem().getRectangle();
        r.setX(to16(int32_t(r.getX()) + shown.getX()));
        r.setY(to16(int32_t(r.getY()) + shown.getY()));
    }
    return r;
}

void EditSprite::draw(KGraphicDevice& Device)
{
    const KColor black(kColorBlack);
    const KColor white(kColorWhite);
    Device.frameRectangle(enlarged(editRectangle, 1), black);
    // The wide pen is for the white band alone; it goes back to 1 before the outer line and the
    // grip borders.
    Device.setPenSize(4);
    Device.frameRectangle(enlarged(editRectangle, 5), white);
    Device.setPenSize(1);
    Device.frameRectangle(enlarged(editRectangle, 6), black);
    if (graphicObject.hasObject()) {
        if (control.hasObject()) {
            // A transparent field shows the page through the text: so does
            // its picture.
            KColor background(kColorWhite);
            if (auto* field = dynamic_cast<KEditFieldControl*>(&control.getObject()))
                background = field->getBackgroundColor();
            // A fully transparent background paints nothing; without a control the picture is
            // drawn with no ground at all.
            if (background.getTransparency() < 1.0)
                Device.paintRectangle(editRectangle, background);
        }
        graphicObject->draw(Device, editRectangle);
    }

    const KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    const int32_t X = o.getX(), Y = o.getY(), W = o.getWidth(), H = o.getHeight(), s = handleSize;
    auto grip = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        const KGraphicRectangle r(to16(x), to16(y), to16(w), to16(h));
        Device.paintRectangle(r, black);
        Device.frameRectangle(r, white);
    };
    // Painted in the opposite sense to hitTest's search, sides first and the bar last, so that a
    // corner or the bar covers the side grip it wins over.
    grip(X + (W - s) / 2, Y + H - s, s, s);
    grip(X, Y + (H - s) / 2, s, s);
    grip(X + W - s, Y + (H - s) / 2, s, s);
    grip(X, Y, s, s);
    grip(X + W - s, Y, s, s);
    grip(X, Y + H - s, s, s);
    grip(X + W - s, Y + H - s, s, s);
    grip(X + (W - 30) / 2, Y + s - 12, 30, 12);

    // The native field sits exactly over the frame, in window coordinates.
    if (control.hasObject())
        control->setFrame(controlFrame());
}

// Needs a control: mouseDown checks for one before the call. The picture takes the place of any
// graphic object held so far, and a control of neither text kind gives an empty text.
void EditSprite::takeTextPicture()
{
    KControl& c = control.getObject();
    KTextBlockPtr text;
    if (auto* field = dynamic_cast<KEditFieldControl*>(&c))
        text = new KTextBlock(field->getStyledText());
    else if (auto* entry = dynamic_cast<KEditTextControl*>(&c))
        text = new KTextBlock(entry->getText());
    else
        text = new KTextBlock();
    c.hide();
    KTextBlockObjectPtr picture(new KTextBlockObject());
    picture->setWrapEnabled(true);
    // The wrap width is the frame's at the press; the drag does not set it again.
    picture->setWrapWidth(editRectangle.getWidth());
    picture->setTextBlock(*text);
    graphicObject = picture;
    // The clock draws the frame while it follows the drag.
    if (hasLayer() && getLayer().hasSpriteSystem())
        getLayer().getSpriteSystem().resume();
    changed();
}

// Takes the press only on a grip, the inside or the outline. With moveWithShift off, a Shift press
// inside is refused, while the bar and the outline still move the frame.
int32_t EditSprite::mouseDown(KMouseEvent& Event)
{
    const KGraphicPoint p = pointOf(Event);
    const int16_t h = hitTest(p);
    const bool shift = Event.getModifiers().isSet(1);
    // A press not taken leaves no grip behind: the drags that follow it
    // must not move the frame from an earlier press's start.
    if (h == kNoHandle || (shift && !moveWithShift && h == kInside)) {
        currentHandle = kNoHandle;
        return 0;
    }
    currentHandle = h;
    // Saved before the first drag, since mouseDragged measures its offsets and sizes from these
    // and not from the previous event.
    startRectangle = editRectangle;
    startPoint = p;
    if (control.hasObject())
        takeTextPicture();
    keepProportions = shift;
    // A proportion is the start rectangle's own, never one left from an
    // earlier press.
    proportion = 0.0f;
    // A frame one pixel high, or without width, leaves the proportion at 0. mouseDragged takes 0
    // as free resizing, which also keeps it from dividing by zero.
    if (shift && editRectangle.getHeight() > 1 && editRectangle.getWidth() > 0)
        proportion = float(editRectangle.getWidth()) / float(editRectangle.getHeight());
    return 4;
}

// Works from the start rectangle and the total offset, so rounding, limits and snapping do not add
// up from event to event, and a frame held at a limit follows the pointer again as soon as the
// pointer returns.
int32_t EditSprite::mouseDragged(KMouseEvent& Event)
{
    if (currentHandle == kNoHandle)
        return 0;
    const KGraphicPoint p = pointOf(Event);
    int32_t dx = int32_t(p.getX()) - startPoint.getX();
    int32_t dy = int32_t(p.getY()) - startPoint.getY();
    const int32_t X0 = startRectangle.getX(), Y0 = startRectangle.getY();
    const int32_t W0 = startRectangle.getWidth(), H0 = startRectangle.getHeight();
    const int32_t L = boundsRectangle.getX(), T = boundsRectangle.getY();
    const int32_t R = L + boundsRectangle.getWidth(), B = T + boundsRectangle.getHeight();

    // 1. The limits, fitted to the proportion when it is kept.
    const float r = proportion;
    const bool proportional = keepProportions && r != 0.0f;
    const bool limited = maximumSizeSet;
    int32_t minW = minimumSize.getWidth(), minH = minimumSize.getHeight();
    int32_t maxW = maximumSize.getWidth(), maxH = maximumSize.getHeight();
    // Shrinks the maximum and raises the minimum to sizes that have the proportion. With r = 2, a
    // maximum of 320 x 240 gives a = 160, and 240 * 2 = 480 is over 320, so maxH becomes 160. The
    // minimum of 31 x 1 gives a = 15, and 1 * 2 is under 31, so minH becomes 15.
    if (proportional) {
        if (limited) {
            const int32_t a = truncated(maxW / r);
            if (a > maxH)
                maxW = truncated(maxH * r);
            else if (truncated(maxH * r) > maxW)
                maxH = a;
        }
        const int32_t a = truncated(minW / r);
        if (a < minH)
            minW = truncated(minH * r);
        else if (truncated(minH * r) < minW)
            minH = a;
    }

    // 2. The grip's rule. Where an edge stays, the opposite coordinate
    // follows the size.
    int32_t x = X0, y = Y0, w = W0, h = H0;
    bool rightStays = false, bottomStays = false;
    // Must run after each change of w or h, or the edge that should stay drifts. With X0 = 10, W0
    // = 100 and the right edge held, w = 60 gives x = 50, and the edge remains at 110.
    auto keepEdges = [&] {
        if (rightStays)
            x = X0 + W0 - w;
        if (bottomStays)
            y = Y0 + H0 - h;
    };
    auto clipWidth = [&] {
        if (w < minW)
            w = minW;
        if (limited && w > maxW)
            w = maxW;
        keepEdges();
    };
    auto clipHeight = [&] {
        if (h < minH)
            h = minH;
        if (limited && h > maxH)
            h = maxH;
        keepEdges();
    };
    auto clip = [&] {
        clipWidth();
        clipHeight();
    };
    auto widthOfHeight = [&] { return truncated(r * float(h)); };
    auto heightOfWidth = [&] { return truncated(float(w) / r); };
    // A corner grip gives the proportion to the side that moved less.
    auto keepCornerProportion = [&] {
        if (!proportional)
            return;
        if (dx < dy)
            h = heightOfWidth();
        else
            w = widthOfHeight();
        keepEdges();
    };
    const bool move = currentHandle == kInside || currentHandle == kOutline || currentHandle == kTopBar;

    switch (currentHandle) {
    case kInside:
    case kOutline:
    case kTopBar:
        // A move keeps the size, so only the position is limited. On a 640 wide page a frame 100
        // wide may go from x = -100 to x = 640.
        x = X0 + dx;
        y = Y0 + dy;
        // The frame keeps touching the page.
        if (x + W0 < L)
            x = L - W0;
        if (y + H0 < T)
            y = T - H0;
        if (x > R)
            x = R;
        if (y > B)
            y = B;
        break;
    case kTopLeft:
        rightStays = bottomStays = true;
        // Both offsets become their mean, so that the two axes count alike: 30 and 10 give 20 and
        // 20.
        if (proportional)
            dx = dy = (dx + dy) / 2;
        x = X0 + dx;
        y = Y0 + dy;
        w = W0 - dx;
        h = H0 - dy;
        clip();
        keepCornerProportion();
        break;
    case kLeft:
        rightStays = true;
        x = X0 + dx;
        w = W0 - dx;
        clipWidth();
        if (proportional)
            h = heightOfWidth();
        break;
    case kBottomLeft: {
        rightStays = true;
        if (proportional) {
            // Here growth is left and down, so the offsets have opposite signs. dx = -20 and dy =
            // 10 give t = 15: the frame grows 15 to the left and 15 down.
            const int32_t t = (dy - dx) / 2;
            dx = -t;
            dy = t;
        }
        x = X0 + dx;
        w = W0 - dx;
        h = H0 + dy;
        clip();
        keepCornerProportion();
        break;
    }
    case kTopRight: {
        bottomStays = true;
        if (proportional) {
            // The mirror case, growing right and up: dx = 20 and dy = -10 give t = 15, so both
            // sides grow by 15.
            const int32_t t = (dx - dy) / 2;
            dx = t;
            dy = -t;
        }
        y = Y0 + dy;
        w = W0 + dx;
        h = H0 - dy;
        clip();
        keepCornerProportion();
        break;
    }
    case kBottomRight:
        if (proportional)
            dx = dy = (dx + dy) / 2;
        w = W0 + dx;
        h = H0 + dy;
        clip();
        if (proportional) {
            if (dx > dy)
                h = heightOfWidth();
            else
                w = widthOfHeight();
        }
        break;
    case kBottom:
        // A bottom drag with the proportion kept also listens to sideways movement, by the mean of
        // both offsets; x is untouched, so the width grows to the right.
        h = H0 + (proportional ? (dx + dy) / 2 : dy);
        clipHeight();
        if (proportional)
            w = widthOfHeight();
        break;
    case kRight:
        w = W0 + (proportional ? (dx + dy) / 2 : dx);
        clipWidth();
        if (limited && H0 > maxH) {
            h = maxH;
            y = Y0 + H0 - maxH;
        }
        if (proportional)
            h = heightOfWidth();
        break;
    default:
        return 0;
    }

    // No resize ends below the minimum or above the maximum, whatever the
    // rounding of the proportion or the size the frame started with.
    if (!move) {
        // Limits the size again by the plain minimum and maximum, not the fitted ones, and keeps
        // the held edge in place. The maximum comes after the minimum and so wins if the two
        // conflict.
        auto widthTo = [&](int32_t V) {
            w = V;
            if (rightStays)
                x = X0 + W0 - w;
        };
        auto heightTo = [&](int32_t V) {
            h = V;
            if (bottomStays)
                y = Y0 + H0 - h;
        };
        if (w < minimumSize.getWidth())
            widthTo(minimumSize.getWidth());
        if (h < minimumSize.getHeight())
            heightTo(minimumSize.getHeight());
        if (limited && w > maximumSize.getWidth())
            widthTo(maximumSize.getWidth());
        if (limited && h > maximumSize.getHeight())
            heightTo(maximumSize.getHeight());
        // Wider than this would be cut by to16 below without x following; widthTo corrects x as
        // well.
        if (w > INT16_MAX)
            widthTo(INT16_MAX);
        if (h > INT16_MAX)
            heightTo(INT16_MAX);
    }

    // 3. The grid. A size the snap would take below the minimum keeps its
    // value.
    if (gridStep > 1) {
        // Moves toward zero to a multiple of the step: with step 5, 13 becomes 10 and -7 becomes
        // -5.
        x = snapped(x, gridStep);
        y = snapped(y, gridStep);
        // With step 20 a width of 33 would snap to 20, under the minimum of 31, so it stays 33.
        const int32_t sw = snapped(w, gridStep), sh = snapped(h, gridStep);
        if (sw >= minimumSize.getWidth())
            w = sw;
        if (sh >= minimumSize.getHeight())
            h = sh;
    }

    // 4.
    editRectangle = KGraphicRectangle(to16(x), to16(y), to16(w), to16(h));
    changed();
    return 1;
}

int32_t EditSprite::mouseMoved(KMouseEvent&) { return 0; }

// Ends the drag. The control gets the final frame before it is shown, so it does not appear at the
// old place; the pause and the full redraw also come first, leaving a finished page under the
// field.
int32_t EditSprite::mouseUp(KMouseEvent&)
{
    if (control.hasObject()) {
        control->setFrame(controlFrame());
        // Nothing is composited over the field while the user types.
        if (hasLayer() && getLayer().hasSpriteSystem()) {
            KSpriteSystem& system = getLayer().getSpriteSystem();
            system.pause();
            system.redrawAll();
        }
        control->show();
    }
    currentHandle = kNoHandle;
    return 0;
}
