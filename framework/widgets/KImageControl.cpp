#include "widgets/KImageControl.h"

#include "graphics/KColor.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "widgets/KPartDrawnLook.h"

K_DEFINE_CLASS(KImageControl)

KImageControl::KImageControl()
{
    getFlags().set(ShowsRolloverFlag);
    getFlags().reset(EraseBackgroundFlag | FocusableFlag);
    // The inherited kinds are cleared first, so PressEnded is the only one left.
    getActionKinds().removeAll();
    getActionKinds().add(PressEnded);
}

KImageControl::~KImageControl()
{
    normalImage.releaseObject();
    rolloverImage.releaseObject();
    pressedImage.releaseObject();
    disabledImage.releaseObject();
}

bool KImageControl::fill(const KImagePtr& Part, KImagePtr& Out)
{
    // Emptied before the test, so a false result also leaves Out without a picture.
    Out.releaseObject();
    if (!Part.hasObject())
        return false;
    Out = Part;
    return true;
}

void KImageControl::setNormalImage(KImage& Image) { normalImage.setObject(Image); }
void KImageControl::removeNormalImage() { normalImage.releaseObject(); }
void KImageControl::setRolloverImage(KImage& Image) { rolloverImage.setObject(Image); }
void KImageControl::removeRolloverImage() { rolloverImage.releaseObject(); }
void KImageControl::setPressedImage(KImage& Image) { pressedImage.setObject(Image); }
void KImageControl::removePressedImage() { pressedImage.releaseObject(); }
void KImageControl::setDisabledImage(KImage& Image) { disabledImage.setObject(Image); }
void KImageControl::removeDisabledImage() { disabledImage.releaseObject(); }

void KImageControl::setImages(KImage* Normal, KImage* Rollover, KImage* Pressed, KImage* Disabled)
{
    // Goes through the virtual removers and setters, so a subclass that overrides one sees these
    // changes too. A null argument leaves its part empty.
    removeNormalImage();
    removeRolloverImage();
    removePressedImage();
    removeDisabledImage();
    if (Normal)
        setNormalImage(*Normal);
    if (Rollover)
        setRolloverImage(*Rollover);
    if (Pressed)
        setPressedImage(*Pressed);
    if (Disabled)
        setDisabledImage(*Disabled);
}

void KImageControl::setDrawState(int32_t State)
{
    // An unchanged state ends here, so the base class's work for a change is not repeated.
    if (State == getState())
        return;
    KControl::setDrawState(State);
}

bool KImageControl::processNativeEvent(KNativeEvent& Event)
{
    const KNativeMessageRecord* record = Event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND) {
        // Tells Windows the background is erased, whatever the flags say. When EraseBackgroundFlag
        // is set, draw does the erasing itself.
        Event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(Event);
}

void KImageControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    target.saveState();
    if (getFlags().isSet(EraseBackgroundFlag))
        target.eraseRectangle(rect);

    // The white box with a raised frame appears only when all four parts are empty. With some
    // pictures set but none chosen for the present look, just the decorations and children are
    // drawn.
    if (!hasNormalImage() && !hasRolloverImage() && !hasPressedImage() && !hasDisabledImage()) {
        target.paintRectangle(rect, KColor(kColorWhite));
        target.drawRaisedFrame(rect);
    } else if (const KImagePtr* chosen = KPartDrawnLook::chosenPart(*this, normalImage, rolloverImage, pressedImage, disabledImage)) {
        (*chosen)->draw(target, rect);
    }

    // Comes after the picture so that it is not painted over, and the children go on top of both.
    KPartDrawnLook::drawDecorations(*this, target, rect, framed);
    drawChildren();
    target.restoreState();
    releaseGraphicDevice(device);
}
