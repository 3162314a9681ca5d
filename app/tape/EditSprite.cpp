#include "app/tape/EditSprite.h"

#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"

#include <cstdint>

K_DEFINE_CLASS(EditSprite)

namespace {

KGraphicPoint pointOf(const KMouseEvent& Event)
{
    const KWidePoint& p = Event.getPosition();
    return KGraphicPoint(static_cast<int16_t>(p.getX()), static_cast<int16_t>(p.getY()));
}

KGraphicRectangle enlarged(const KGraphicRectangle& R, int16_t By)
{
    KGraphicRectangle e(R);
    e.outset(By, By);
    return e;
}

}

EditSprite::EditSprite() = default;
EditSprite::~EditSprite() = default;

void EditSprite::setEditRectangle(const KGraphicRectangle& R)
{
    editRectangle = R;
    if (hasLayer() && getLayer().hasSpriteSystem())
        boundsRectangle = getLayer().getSpriteSystem().getSceneRectangle();
    getSpriteFlags().set(ChangedFlag);
}

int16_t EditSprite::hitTest(const KGraphicPoint& P) const
{
    const KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    const int32_t X = o.getX(), Y = o.getY(), W = o.getWidth(), H = o.getHeight(), s = handleSize;
    auto area = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        return KGraphicRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h));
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
    if (enlarged(editRectangle, 6).contains(P))
        return kOutline;
    return kNoHandle;
}

bool EditSprite::containsPoint(const KGraphicPoint& P) { return hitTest(P) != kNoHandle; }

KGraphicRectangle EditSprite::getBounds()
{
    KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    o.setY(static_cast<int16_t>(o.getY() + handleSize - 12));
    o.setHeight(static_cast<int16_t>(o.getHeight() - handleSize + 12));
    return o;
}

void EditSprite::draw(KGraphicDevice& Device)
{
    const KColor black(kColorBlack);
    const KColor white(kColorWhite);
    Device.frameRectangle(enlarged(editRectangle, 1), black);
    Device.setPenSize(4);
    Device.frameRectangle(enlarged(editRectangle, 5), white);
    Device.setPenSize(1);
    Device.frameRectangle(enlarged(editRectangle, 6), black);
    if (graphicObject.hasObject())
        graphicObject->draw(Device, editRectangle);

    const KGraphicRectangle o = enlarged(editRectangle, handleOutset);
    const int32_t X = o.getX(), Y = o.getY(), W = o.getWidth(), H = o.getHeight(), s = handleSize;
    auto grip = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        const KGraphicRectangle r(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h));
        Device.paintRectangle(r, black);
        Device.frameRectangle(r, white);
    };
    grip(X + (W - s) / 2, Y + H - s, s, s);
    grip(X, Y + (H - s) / 2, s, s);
    grip(X + W - s, Y + (H - s) / 2, s, s);
    grip(X, Y, s, s);
    grip(X + W - s, Y, s, s);
    grip(X, Y + H - s, s, s);
    grip(X + W - s, Y + H - s, s, s);
    grip(X + (W - 30) / 2, Y + s - 12, 30, 12);
}

int32_t EditSprite::mouseDown(KMouseEvent& Event)
{
    const KGraphicPoint p = pointOf(Event);
    const int16_t h = hitTest(p);
    currentHandle = h;
    if (h == kNoHandle || (Event.getModifiers().isSet(1) && !moveWithShift && h == kInside))
        return 0;
    startRectangle = editRectangle;
    startPoint = p;
    return 4;
}

int32_t EditSprite::mouseDragged(KMouseEvent& Event)
{
    if (currentHandle == kNoHandle)
        return 0;
    if (currentHandle != kInside && currentHandle != kOutline && currentHandle != kTopBar) {
        // Only once per press: the grip stays taken until the release.
        currentHandle = kNoHandle;
        knsNotYetImplemented("int32_t EditSprite::mouseDragged(KMouseEvent& Event)");
        return 0;
    }
    const KGraphicPoint p = pointOf(Event);
    const int32_t dx = p.getX() - startPoint.getX();
    const int32_t dy = p.getY() - startPoint.getY();
    const int32_t L = boundsRectangle.getX(), T = boundsRectangle.getY();
    const int32_t R = L + boundsRectangle.getWidth(), B = T + boundsRectangle.getHeight();
    const int32_t w = startRectangle.getWidth(), h = startRectangle.getHeight();
    int32_t x = startRectangle.getX() + dx;
    int32_t y = startRectangle.getY() + dy;
    // The frame keeps touching the page.
    if (x + w < L)
        x = L - w;
    if (y + h < T)
        y = T - h;
    if (x > R)
        x = R;
    if (y > B)
        y = B;
    editRectangle = KGraphicRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
        static_cast<int16_t>(h));
    getSpriteFlags().set(ChangedFlag);
    return 1;
}

int32_t EditSprite::mouseMoved(KMouseEvent&) { return 0; }

int32_t EditSprite::mouseUp(KMouseEvent&)
{
    currentHandle = kNoHandle;
    return 0;
}
