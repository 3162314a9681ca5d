/*
 * Draws a shared content object into a destination rectangle according to the display mode. The
 * two-argument draw does the real work and passes scrolled mode to drawScrolled. The other two
 * overloads lead back to it, one through an off-screen picture and one with the view's own size.
 */
#include "widgets/KView.h"

#include "core/KPlaceholder.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"

K_DEFINE_CLASS(KView)

KView::KView() = default;

KView::~KView() { content.releaseObject(); }

void KView::setGraphicObject(KGraphicObject& Content)
{
    // Content may be the object already held; without this reference the reset could drop its last
    // one before it is set again.
    KGraphicObjectPtr hold(Content);
    resetGraphicObject();
    content.setObject(Content);
}

void KView::resetGraphicObject() { content.releaseObject(); }

bool KView::getGraphicObject(KGraphicObjectPtr& Out) const { return fillFrom(content, Out); }

void KView::draw(KGraphicDevice& GD, const KGraphicRectangle& Dst)
{
    if (!content.hasObject()) {
        GD.paintRectangle(Dst, KColor(kColorWhite));
        return;
    }
    // Keeps the content alive through its own drawing, even if that replaces it in the view.
    KGraphicObjectPtr held(content);
    KGraphicObject& C = *held;
    const KGraphicSize size = C.getSize();
    const int16_t cw = size.getWidth();
    const int16_t ch = size.getHeight();
    const KGraphicRectangle Src(0, 0, cw, ch);
    switch (displayMode) {
    // The content is drawn at full size, so the clip is what keeps a larger one within Dst.
    case NaturalSize:
        GD.saveClipRegion();
        GD.clipToRectangle(Dst);
        C.draw(GD, Src, KGraphicRectangle(Dst.getX(), Dst.getY(), cw, ch));
        GD.restoreClipRegion();
        break;
    case Stretched:
        C.draw(GD, Src, Dst);
        break;
    case Proportional: {
        double w = cw;
        double h = ch;
        // Ratios are content over destination, with 0 standing in for a division by an empty side.
        // When shrinking, the larger ratio divides both sides: 200 x 100 into 100 x 100 gives rw 2
        // and rh 1, so the result is 100 x 50.
        const double rw = Dst.getWidth() != 0 ? double(cw) / Dst.getWidth() : 0.0;
        const double rh = Dst.getHeight() != 0 ? double(ch) / Dst.getHeight() : 0.0;
        double by = 0.0;
        if (cw > Dst.getWidth() || ch > Dst.getHeight()) {
            if (rh >= rw) {
                if (Dst.getHeight() > 0)
                    by = rh;
            } else if (Dst.getWidth() > 0) {
                by = rw;
            }
        } else if (cw < Dst.getWidth() || ch < Dst.getHeight()) {
            if (rh <= rw) {
                if (Dst.getHeight() > 0)
                    by = rh;
            } else if (Dst.getWidth() > 0) {
                by = rw;
            }
        }
        // A zero ratio (an empty content) leaves the content's own size.
        if (by > 0.0) {
            w /= by;
            h /= by;
        }
        C.draw(GD, Src, KGraphicRectangle(Dst.getX(), Dst.getY(), int16_t(w), int16_t(h)));
        break;
    }
    case Scrolled:
        drawScrolled(GD, C, Dst);
        break;
    default:
        break;
    }
}

void KView::drawScrolled(KGraphicDevice& GD, KGraphicObject& C, const KGraphicRectangle& Dst)
{
    // Zoom 200 gives s = 2, so a Dst of 100 x 50 shows 50 x 25 content pixels. The test below also
    // turns away negative and NaN zooms.
    const float s = zoom / 100.0f;
    // No zoom shows nothing of the content rather than dividing by it.
    if (!(s > 0.0f)) {
        GD.paintRectangle(Dst, KColor(kColorWhite));
        return;
    }
    const KGraphicSize size = C.getSize();
    const KGraphicRectangle full(0, 0, size.getWidth(), size.getHeight());
    KGraphicRectangle visible(origin.getX(), origin.getY(), int16_t(int32_t(Dst.getWidth() / s)),
        int16_t(int32_t(Dst.getHeight() / s)));
    // Must be asked before intersectWith trims visible, or the overhang would go unnoticed.
    const bool inside = full.contains(visible);
    visible.intersectWith(full);
    GD.saveClipRegion();
    GD.clipToRectangle(Dst);
    // The class must be exactly KImage, since a derived class may draw differently.
    if (inside && visible.getSize() == Dst.getSize() && C.getClass() == KImage::getStaticClass()) {
        // A plain picture shown pixel for pixel is copied straight across:
        // the same pixels as its own drawing, which on a control's device
        // would first convert the whole picture.
        static_cast<KImage&>(C).getGraphicDevice().copyBits(GD, visible, Dst);
    } else if (inside) {
        C.draw(GD, visible, Dst);
    } else {
        // The trimmed content may not cover Dst, so white goes down first. Adding 1.0 before
        // truncating keeps a partly covered last pixel: 33 pixels at 150 percent make 49.5, drawn
        // as 50.
        GD.paintRectangle(Dst, KColor(kColorWhite));
        if (!visible.isEmpty())
            C.draw(GD, visible,
                KGraphicRectangle(Dst.getX(), Dst.getY(), int16_t(int32_t(visible.getWidth() * s + 1.0)),
                    int16_t(int32_t(visible.getHeight() * s + 1.0))));
    }
    GD.restoreClipRegion();
}

void KView::draw(KGraphicDevice& GD, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)
{
    if (Dst.getWidth() <= 0 || Dst.getHeight() <= 0)
        return;
    // The whole view is drawn into the picture first, so Src counts in pixels of a Dst-sized
    // picture, not in content pixels.
    KImagePtr picture(new KImage());
    picture->create(Dst.getSize());
    draw(picture->getGraphicDevice(), KGraphicRectangle(0, 0, Dst.getWidth(), Dst.getHeight()));
    picture->draw(GD, Src, Dst);
}

void KView::draw(KGraphicDevice& GD, const KGraphicPoint& P)
{
    // The qualified call takes the size stored for the view itself, not the content's and not an
    // override's.
    const KGraphicSize& own = KGraphicObject::getSize();
    draw(GD, KGraphicRectangle(P.getX(), P.getY(), own.getWidth(), own.getHeight()));
}
