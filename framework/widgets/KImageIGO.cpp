/*
 * Draws one of four pictures, picked by the object's state, into a rectangle, at a point, or as a
 * part of the picture. The first two ways end in drawImage, which places the picture by the
 * placement mode. The third draws directly and ignores placement. All three share imageRect, the
 * part of the picture in use, which is filled in from a picture's size while its width is 0.
 */
#include "widgets/KImageIGO.h"

#include "core/KPlaceholder.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"

#include <algorithm>

K_DEFINE_CLASS(KImageIGO)

namespace {

KGraphicRectangle wholeOf(KGraphicObject& Image)
{
    const KGraphicSize& S = Image.getSize();
    return KGraphicRectangle(0, 0, S.getWidth(), S.getHeight());
}

}

KImageIGO::KImageIGO() = default;

KImageIGO::~KImageIGO()
{
    normalImage.releaseObject();
    rolloverImage.releaseObject();
    pressedImage.releaseObject();
    disabledImage.releaseObject();
}

void KImageIGO::setNormalImage(KGraphicObject& Image) { normalImage.setObject(Image); }
void KImageIGO::resetNormalImage() { normalImage.releaseObject(); }
void KImageIGO::setRolloverImage(KGraphicObject& Image) { rolloverImage.setObject(Image); }
void KImageIGO::resetRolloverImage() { rolloverImage.releaseObject(); }
void KImageIGO::setPressedImage(KGraphicObject& Image) { pressedImage.setObject(Image); }
void KImageIGO::resetPressedImage() { pressedImage.releaseObject(); }
void KImageIGO::setDisabledImage(KGraphicObject& Image) { disabledImage.setObject(Image); }
void KImageIGO::resetDisabledImage() { disabledImage.releaseObject(); }

KGraphicObject& KImageIGO::getNormalImage() const { return memberOrPlaceholder<KGraphicObject>(normalImage); }
KGraphicObject& KImageIGO::getRolloverImage() const { return memberOrPlaceholder<KGraphicObject>(rolloverImage); }
KGraphicObject& KImageIGO::getPressedImage() const { return memberOrPlaceholder<KGraphicObject>(pressedImage); }
KGraphicObject& KImageIGO::getDisabledImage() const { return memberOrPlaceholder<KGraphicObject>(disabledImage); }
bool KImageIGO::getNormalImage(KGraphicObjectPtr& Out) const { return fillFrom(normalImage, Out); }
bool KImageIGO::getRolloverImage(KGraphicObjectPtr& Out) const { return fillFrom(rolloverImage, Out); }
bool KImageIGO::getPressedImage(KGraphicObjectPtr& Out) const { return fillFrom(pressedImage, Out); }
bool KImageIGO::getDisabledImage(KGraphicObjectPtr& Out) const { return fillFrom(disabledImage, Out); }

// A missing picture gives null, with no falling back to the normal one, so nothing is drawn for
// that state. Selection is not looked at here; callers that care test it first.
KGraphicObject* KImageIGO::lookPicture() const
{
    const KGraphicObjectPtr* look = nullptr;
    switch (getState()) {
    case Normal:
        look = &normalImage;
        break;
    case Rollover:
        look = &rolloverImage;
        break;
    case Pressed:
        look = &pressedImage;
        break;
    case Disabled:
        look = &disabledImage;
        break;
    default:
        return nullptr;
    }
    return look->hasObject() ? &look->getObject() : nullptr;
}

void KImageIGO::drawImage(KGraphicDevice& Dev, KGraphicObject& Image, const KGraphicRectangle& Dst)
{
    // Keeps the picture alive should its part be replaced while it draws.
    KGraphicObjectPtr keep(Image);
    // Width 0 stands for "not set yet". The first picture drawn sets the rectangle, and later
    // draws use it for the other looks too. An empty picture leaves the width at 0, so the next
    // draw measures again.
    if (imageRect.getWidth() == 0)
        imageRect = wholeOf(Image);
    const int16_t sw = imageRect.getWidth(), sh = imageRect.getHeight();
    // Nothing to show, or nowhere to show it.
    if (sw <= 0 || sh <= 0 || Dst.getWidth() <= 0 || Dst.getHeight() <= 0)
        return;
    const bool fits = sw <= Dst.getWidth() && sh <= Dst.getHeight();
    // A picture larger than Dst along one side only is cut along that side:
    // the part shown is never larger than the picture nor than Dst.
    const int16_t pw = std::min(sw, Dst.getWidth()), ph = std::min(sh, Dst.getHeight());
    switch (placement) {
    case NaturalTopLeft:
        if (fits) {
            Image.draw(Dev, imageRect, KGraphicRectangle(Dst.getX(), Dst.getY(), sw, sh));
        } else {
            // A 50 x 20 picture in a 30 x 40 Dst does not fit: pw is 30 and ph is 20, so its left
            // 30 columns are shown unscaled.
            const KGraphicRectangle part(imageRect.getX(), imageRect.getY(), pw, ph);
            Image.draw(Dev, part, KGraphicRectangle(Dst.getX(), Dst.getY(), pw, ph));
        }
        break;
    case FittedTopLeft: {
        KGraphicRectangle R(0, 0, sw, sh);
        R.scaleToFit(Dst, true);
        // Moves the scaled rectangle to Dst's top left corner. FittedCentred leaves out this step
        // and keeps the position scaleToFit gave it.
        R.setOrigin(Dst.getOrigin());
        Image.draw(Dev, imageRect, R);
        break;
    }
    case Stretched:
        // Passes no source rectangle, so imageRect does not limit what is stretched.
        Image.draw(Dev, Dst);
        break;
    case NaturalCentred:
        if (fits) {
            KGraphicRectangle R(0, 0, sw, sh);
            R.centerIn(Dst);
            Image.draw(Dev, imageRect, R);
        } else {
            // Cuts evenly from both sides. For a 50 x 20 picture and a 30 x 40 Dst, both at (0,
            // 0), the part is 30 x 20 at (10, 0) and lands at (0, 10).
            KGraphicRectangle part(0, 0, pw, ph);
            part.centerIn(imageRect);
            KGraphicRectangle R(0, 0, pw, ph);
            R.centerIn(Dst);
            Image.draw(Dev, part, R);
        }
        break;
    case FittedCentred: {
        KGraphicRectangle R(0, 0, sw, sh);
        R.scaleToFit(Dst, true);
        Image.draw(Dev, imageRect, R);
        break;
    }
    default:
        break;
    }
}

void KImageIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    KImageIGOPtr self(*this);
    KGraphicRectangle R = Dst;
    R.inset(int16_t(margin), int16_t(margin));
    if (isSelected()) {
        // Fills all of Dst, margin included, before the picture is drawn into the inset rectangle,
        // so cyan shows around it. A selected object shows its normal picture whatever its state.
        Dev.paintRectangle(Dst, KColor(kColorCyan));
        if (normalImage.hasObject())
            drawImage(Dev, *normalImage, R);
        return;
    }
    if (KGraphicObject* look = lookPicture())
        drawImage(Dev, *look, R);
}

void KImageIGO::draw(KGraphicDevice& Dev, const KGraphicPoint& At)
{
    KImageIGOPtr self(*this);
    // Selection again picks the normal picture, but this form adds neither the cyan ground nor the
    // margin.
    KGraphicObject* picture = isSelected() ? (normalImage.hasObject() ? &normalImage.getObject() : nullptr)
                                           : lookPicture();
    if (!picture)
        return;
    const KGraphicSize& S = picture->getSize();
    drawImage(Dev, *picture, KGraphicRectangle(At.getX(), At.getY(), S.getWidth(), S.getHeight()));
}

void KImageIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)
{
    KImageIGOPtr self(*this);
    if (imageRect.getWidth() == 0) {
        KGraphicObject& normal = getNormalImage(); // error 18 without one
        // getNormalImage returns a reference in either case, so the part itself is tested before
        // its size is used.
        if (!normalImage.hasObject())
            return;
        imageRect = wholeOf(normal);
    }
    KGraphicRectangle source = Src;
    // Src counts from imageRect's corner, and its size is limited to imageRect's. With imageRect
    // at (10, 0) and 40 x 20, a Src of 60 x 10 at (0, 0) becomes 40 x 10 at (10, 0).
    source.offset(imageRect.getX(), imageRect.getY());
    source.setSize(std::min(source.getWidth(), imageRect.getWidth()), std::min(source.getHeight(), imageRect.getHeight()));
    // Uses the state's picture even when the object is selected.
    if (KGraphicObject* look = lookPicture())
        look->draw(Dev, source, Dst);
}
