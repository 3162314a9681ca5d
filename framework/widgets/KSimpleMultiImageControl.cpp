#include "widgets/KSimpleMultiImageControl.h"

#include "graphics/KColor.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "widgets/KImageButtonLooks.h"

K_DEFINE_CLASS(KSimpleMultiImageControl)

namespace {

// Not the image buttons' buffer: the two kinds often differ in size.
KImagePtr sharedBuffer;

}

KSimpleMultiImageControl::KSimpleMultiImageControl()
{
    getFlags().set(RedrawOnStateFlag | ShowsRolloverFlag);
    getFlags().reset(FocusableFlag);
}

KSimpleMultiImageControl::~KSimpleMultiImageControl()
{
    image.releaseObject();
    alphaImage.releaseObject();
    normalImages.removeAll();
    rolloverImages.removeAll();
    pressedImages.removeAll();
    disabledImages.removeAll();
}

const KImage* KSimpleMultiImageControl::getDrawingBuffer() { return sharedBuffer.getObjectPointer(); }

void KSimpleMultiImageControl::appendCurrentLooks()
{
    normalImages.append(normalImage.getObject());
    rolloverImages.append(rolloverImage.getObject());
    pressedImages.append(pressedImage.getObject());
    disabledImages.append(disabledImage.getObject());
}

void KSimpleMultiImageControl::addImage(KImage& Image)
{
    image.setObject(Image);
    KImageButtonLooks::makeStateImages(Image.getSize(), normalImage, rolloverImage, pressedImage, disabledImage);
    deriveLooks();
    appendCurrentLooks();
}

void KSimpleMultiImageControl::addImageResource(int16_t ResourceID)
{
    KImagePtr loaded(new KImage());
    loaded->createFromResource(ResourceID);
    addImage(*loaded);
}

void KSimpleMultiImageControl::addAlphaImage(KAlphaImage& Image)
{
    alphaImage.setObject(Image);
    KImageButtonLooks::makeStateImages(Image.getSize(), normalImage, rolloverImage, pressedImage, disabledImage);
    deriveLooks();
    for (KAlphaImagePtr* look : { &normalImage, &rolloverImage, &pressedImage, &disabledImage })
        KImageButtonLooks::takeMaskOf(look->getObject(), Image);
    appendCurrentLooks();
}

void KSimpleMultiImageControl::addAlphaImageResources(int16_t ImageID, int16_t MaskID)
{
    KAlphaImagePtr loaded(new KAlphaImage());
    loaded->createFromResources(ImageID, MaskID);
    loaded->setAlphaMode(2);
    addAlphaImage(*loaded);
}

void KSimpleMultiImageControl::selectImage(int16_t Index)
{
    if (Index < 0 || Index >= getImageCount())
        return;
    normalImage = static_cast<KAlphaImage&>(normalImages.getAt(Index));
    rolloverImage = static_cast<KAlphaImage&>(rolloverImages.getAt(Index));
    pressedImage = static_cast<KAlphaImage&>(pressedImages.getAt(Index));
    disabledImage = static_cast<KAlphaImage&>(disabledImages.getAt(Index));
    invalidate();
}

void KSimpleMultiImageControl::setCustomLooks(bool B)
{
    customLooks = B ? 1 : 0;
    if (normalImage.hasObject())
        deriveLooks();
}

void KSimpleMultiImageControl::deriveLooks()
{
    if (customLooks)
        return;
    KImage* source = alphaImage.hasObject() ? static_cast<KImage*>(alphaImage.getObjectPointer())
                                            : image.getObjectPointer();
    if (source)
        KImageButtonLooks::derive(*source, normalImage, rolloverImage, pressedImage, disabledImage);
}

void KSimpleMultiImageControl::setSelected(bool B)
{
    selected = B;
    draw();
}

void KSimpleMultiImageControl::deselect()
{
    selected = false;
    draw();
}

int32_t KSimpleMultiImageControl::mouseUp(KMouseEvent& event)
{
    // Only the release that ends a press on this button counts.
    if (getFlags().isSet(PressedFlag) && (getFlags().isSet(MouseInsideFlag) || getFlags().isSet(KeepsPressedStateFlag)))
        selected = KImageButtonLooks::selectedAfterRelease(toggleMode, selected);
    return KControl::mouseUp(event);
}

bool KSimpleMultiImageControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND) {
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

KAlphaImage* KSimpleMultiImageControl::chooseLook() const
{
    const int32_t state = getState();
    const KAlphaImagePtr* chosen = nullptr;
    if (state == Disabled)
        chosen = &disabledImage;
    else if (state == Pressed || (selected && (state == Normal || state == Rollover)))
        chosen = &pressedImage;
    else if (state == Rollover)
        chosen = &rolloverImage;
    else if (state == Normal)
        chosen = &normalImage;
    else
        return nullptr;
    // A look the owner left out shows as the normal one.
    if (!chosen->hasObject())
        chosen = &normalImage;
    return chosen->getObjectPointer();
}

void KSimpleMultiImageControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();

    if (!sharedBuffer.hasObject() || sharedBuffer->getSize() != rect.getSize()) {
        KImagePtr made(new KImage());
        made->create(rect.getSize());
        sharedBuffer = made;
    }
    KImage& buffer = sharedBuffer.getObject();
    KGraphicDevice& canvas = buffer.getGraphicDevice();
    canvas.saveState();
    canvas.paintRectangle(rect, KColor(kColorWhite));

    if (normalImage.hasObject())
        if (KAlphaImage* look = chooseLook())
            look->draw(canvas, rect);

    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this) {
            KGraphicRectangle focus = rect;
            focus.inset(4, 4);
            canvas.drawFocusRectangle(focus);
        }
    }

    // One straight copy between the two devices reaches the window.
    canvas.copyBits(target, KGraphicRectangle(0, 0, rect.getWidth(), rect.getHeight()), rect);
    canvas.restoreState();
    releaseGraphicDevice(device);
}
