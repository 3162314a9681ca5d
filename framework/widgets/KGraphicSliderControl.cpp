/*
 * Joins a native slider with a picture at each end into one control. Value, range and page size
 * live in the inner slider, and the control passes them through. Only the slider is a child; the
 * end pictures are placed, enabled and drawn by this class itself. Each constructor makes the
 * parts, sets any pictures, then computes the standard sizes and the layout, because both depend
 * on the picture sizes. Actions of the slider are sent on as actions of this control.
 */
#include "widgets/KGraphicSliderControl.h"

#include "controls/KControlActionEvent.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(KGraphicSliderControl)

namespace {

// Used only for the standard sizes; in the layout the slider takes whatever width the pictures
// leave.
constexpr int16_t kSliderWidth = 100;
// The disabled end pictures of the masked form.
constexpr double kDisabledBrightness = 0.3;
constexpr double kDisabledContrast = -0.2;

int16_t widthOf(const KInteractiveElement& E) { return static_cast<int16_t>(E.getSize().getWidth()); }
int16_t heightOf(const KInteractiveElement& E) { return static_cast<int16_t>(E.getSize().getHeight()); }

}

void KGraphicSliderControl::makeParts()
{
    slider.setObject(*new KSliderControl());
    leftEnd.setObject(*new KImageIGO());
    rightEnd.setObject(*new KImageIGO());
    // An end without a picture must take up no room, and widthOf and heightOf read these sizes.
    leftEnd->setSize(KWideSize(0, 0));
    rightEnd->setSize(KWideSize(0, 0));
    addChild(*slider);
}

void KGraphicSliderControl::setEndImage(KImageIGO& End, KGraphicObject& Image)
{
    End.setNormalImage(Image);
    // A picture of another size must show whole, not through the rectangle
    // kept from the previous one.
    End.setImageRectangle(KGraphicRectangle(0, 0, 0, 0));
    // The layout reads this size, so frameChanged has to run after each picture change.
    End.setSize(KWideSize(Image.getSize().getWidth(), Image.getSize().getHeight()));
}

void KGraphicSliderControl::finishConstruction()
{
    const int16_t lw = widthOf(*leftEnd), rw = widthOf(*rightEnd);
    const int16_t lh = heightOf(*leftEnd), rh = heightOf(*rightEnd);
    for (int32_t kind = 1; kind <= 2; ++kind) {
        const int16_t sh = slider->getStandardSize(kind).getHeight();
        // With ends 16 and 20 wide the standard width is 16 + 100 + 20 = 136; the height is that
        // of the tallest part.
        setStandardSize(kind,
            KGraphicSize(static_cast<int16_t>(lw + kSliderWidth + rw), std::max({ lh, rh, sh })));
    }
    setSize(getStandardSize(knsGetPlatform()));
    // Places the parts now that the end sizes are known.
    frameChanged();
    // This control and its ends leave the focus cycle; the slider's own flag is not touched.
    getFlags().reset(FocusableFlag);
    leftEnd->getFlags().reset(FocusableFlag);
    rightEnd->getFlags().reset(FocusableFlag);
}

KGraphicSliderControl::KGraphicSliderControl()
{
    makeParts();
    finishConstruction();
}

KGraphicSliderControl::KGraphicSliderControl(int16_t LeftImageID, int16_t RightImageID, bool MakeMasks)
{
    makeParts();
    // The loop gives both ends the same treatment, each with its own image ID.
    for (auto [end, id] : { std::pair { leftEnd.getObjectPointer(), LeftImageID },
             std::pair { rightEnd.getObjectPointer(), RightImageID } }) {
        KAlphaImagePtr picture(new KAlphaImage(id));
        if (MakeMasks) {
            // Two tones: white stays white, every other pixel turns black.
            KImagePtr mask(new KImage(id));
            mask->threshold(65535);
            picture->setMaskImage(*mask);
            picture->setAlphaMode(0);
        }
        setEndImage(*end, *picture);
    }
    finishConstruction();
}

KGraphicSliderControl::KGraphicSliderControl(
    int16_t LeftImageID, int16_t LeftMaskID, int16_t RightImageID, int16_t RightMaskID)
{
    makeParts();
    for (auto [end, id, maskID] : { std::tuple { leftEnd.getObjectPointer(), LeftImageID, LeftMaskID },
             std::tuple { rightEnd.getObjectPointer(), RightImageID, RightMaskID } }) {
        KAlphaImagePtr picture(new KAlphaImage(id, maskID));
        picture->setAlphaMode(2);
        setEndImage(*end, *picture);
        // A second image is loaded because the grey and brightness steps change its pixels;
        // sharing one would make the normal picture pale too.
        KAlphaImagePtr pale(new KAlphaImage(id, maskID));
        pale->makeGrey();
        pale->adjustBrightnessContrast(kDisabledBrightness, kDisabledContrast);
        pale->setAlphaMode(2);
        end->setDisabledImage(*pale);
    }
    finishConstruction();
}

KGraphicSliderControl::~KGraphicSliderControl()
{
    leftEnd.releaseObject();
    rightEnd.releaseObject();
    slider.releaseObject();
}

// These setters and getters keep no copy here. Values are narrowed to 32 bits on the way in, which
// matters where long is wider.
void KGraphicSliderControl::setMinimum(long Minimum) { slider->setMinimum(static_cast<int32_t>(Minimum)); }
void KGraphicSliderControl::setMaximum(long Maximum) { slider->setMaximum(static_cast<int32_t>(Maximum)); }
void KGraphicSliderControl::setPageSize(long PageSize) { slider->setPageSize(static_cast<int32_t>(PageSize)); }
long KGraphicSliderControl::getMinimum() const { return slider->getMinimum(); }
long KGraphicSliderControl::getMaximum() const { return slider->getMaximum(); }
long KGraphicSliderControl::getPageSize() const { return slider->getPageSize(); }

void KGraphicSliderControl::setValue(long Value, bool UpdateNative)
{
    slider->setValue(static_cast<int32_t>(Value), UpdateNative);
}

long KGraphicSliderControl::getValue() { return slider->getValue(); }

void KGraphicSliderControl::setLeftImage(KImage& Image)
{
    setEndImage(*leftEnd, Image);
    // A picture of another width shifts the slider's edge, so the parts are placed again.
    frameChanged();
}

void KGraphicSliderControl::setRightImage(KImage& Image)
{
    setEndImage(*rightEnd, Image);
    frameChanged();
}

void KGraphicSliderControl::enable(bool B)
{
    // The ends are not children, so they are switched here by hand to show the same state as the
    // slider.
    if (B) {
        leftEnd->enable(true);
        rightEnd->enable(true);
    } else {
        leftEnd->disable();
        rightEnd->disable();
    }
    KControl::enable(B);
}

void KGraphicSliderControl::disable()
{
    leftEnd->disable();
    rightEnd->disable();
    KControl::disable();
}

void KGraphicSliderControl::frameChanged()
{
    // Called by the base while the parts are being made.
    if (!slider.hasObject() || !leftEnd.hasObject() || !rightEnd.hasObject())
        return;
    const int32_t w = getWidth(), h = getHeight();
    const int32_t lw = widthOf(*leftEnd), lh = heightOf(*leftEnd);
    const int32_t rw = widthOf(*rightEnd), rh = heightOf(*rightEnd);
    // The slider keeps its platform's standard height, however tall the control is.
    const int32_t sh = slider->getStandardSize(knsGetPlatform()).getHeight();
    KSliderControl& native = slider.getObject();
    // Side by side when both pictures fit: in a control 200 by 24 with ends 16 and 20 wide and a
    // slider 20 high, the slider starts at 16, is 200 - 36 = 164 wide and has its top at 2, and
    // the right end starts at 180. The max calls keep a part taller than the control at the top
    // edge instead of above it.
    if (lw + rw <= w) {
        leftEnd->setPosition(KWidePoint(0, std::max(0, (h - lh) / 2)));
        native.setLeft(static_cast<int16_t>(lw));
        native.setTop(static_cast<int16_t>(std::max(0, (h - sh) / 2)));
        native.setWidth(static_cast<int16_t>(w - (lw + rw)));
        native.setHeight(static_cast<int16_t>(sh));
        rightEnd->setPosition(KWidePoint(w - rw, std::max(0, (h - rh) / 2)));
    } else {
        // Pictures wider than the control go below the slider.
        native.setLeft(0);
        native.setTop(0);
        // The slider takes the full width here, with a negative control width treated as 0.
        native.setWidth(static_cast<int16_t>(std::max(0, w)));
        native.setHeight(static_cast<int16_t>(sh));
        leftEnd->setPosition(KWidePoint(0, native.getHeight()));
        // Still aligned to the right edge, so the pictures may overlap: at width 30 with ends 16
        // and 20 wide, the left one covers 0 to 16 and the right one starts at 10.
        rightEnd->setPosition(KWidePoint(w - rw, native.getHeight()));
    }
}

void KGraphicSliderControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    target.saveState();
    for (KImageIGO* end : { leftEnd.getObjectPointer(), rightEnd.getObjectPointer() }) {
        // End positions are relative to the control, while the device may place the control
        // elsewhere, so the origin of rect is added.
        const KWidePoint& at = end->getPosition();
        end->draw(target,
            KGraphicPoint(static_cast<int16_t>(rect.getX() + at.getX()), static_cast<int16_t>(rect.getY() + at.getY())));
    }
    // Draws the slider, the one part that was added as a child.
    drawChildren();
    target.restoreState();
    releaseGraphicDevice(device);
}

bool KGraphicSliderControl::doControlAction(KControlActionEvent& Event)
{
    // Compared by address: an action from another control, or one naming none, is declined.
    if (!Event.hasControl() || &Event.getControl() != slider.getObjectPointer())
        return false;
    // The owner hears this control, never its part.
    auto* copy = new KControlActionEvent(Event);
    // Keeps the copy alive through sendEvent and releases it on return.
    KEventPtr hold(*copy);
    // Only the copy is changed; the event being handled still names the slider for whoever holds
    // it.
    copy->setControl(*this);
    sendEvent(*copy);
    return true;
}
