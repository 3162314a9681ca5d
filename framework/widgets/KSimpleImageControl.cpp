#include "widgets/KSimpleImageControl.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicPoint.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "widgets/KImageButtonLooks.h"

K_DEFINE_CLASS(KSimpleImageControl)

namespace {

// Every image button draws here; made again for a control of another size.
KImagePtr sharedBuffer;

// Windows of the 9x family keep only the resource numbers.
constexpr int32_t kLastResourceModeVersion = 14;

KGraphicRectangle wholeOf(KImage& Image)
{
    return KGraphicRectangle(0, 0, Image.getSize().getWidth(), Image.getSize().getHeight());
}

}

KSimpleImageControl::KSimpleImageControl()
{
    getFlags().set(RedrawOnStateFlag | ShowsRolloverFlag);
    getFlags().reset(FocusableFlag | EraseBackgroundFlag);
}

KSimpleImageControl::~KSimpleImageControl() = default;

const KImage* KSimpleImageControl::getDrawingBuffer() { return sharedBuffer.getObjectPointer(); }

// --- images and looks ----------------------------------------------------------

void KSimpleImageControl::makeStateImages(const KGraphicSize& Size)
{
    KImageButtonLooks::makeStateImages(Size, normalImage, rolloverImage, pressedImage, disabledImage);
    // Blank looks the owner fills in place are shown whole as well.
    normalRect = rolloverRect = pressedRect = disabledRect = KGraphicRectangle(0, 0, Size.getWidth(), Size.getHeight());
}

void KSimpleImageControl::setImage(KImage& Image)
{
    image.setObject(Image);
    makeStateImages(Image.getSize());
    deriveLooks();
}

void KSimpleImageControl::setImageResource(int16_t ResourceID)
{
    KImagePtr loaded(new KImage());
    loaded->createFromResource(ResourceID);
    setImage(*loaded);
}

void KSimpleImageControl::setAlphaImage(KAlphaImage& Image)
{
    alphaImage.setObject(Image);
    makeStateImages(Image.getSize());
    deriveLooks();
    for (KAlphaImagePtr* look : { &normalImage, &rolloverImage, &pressedImage, &disabledImage })
        KImageButtonLooks::takeMaskOf(look->getObject(), Image);
}

void KSimpleImageControl::setAlphaImageResources(int16_t ImageID, int16_t MaskID)
{
    imageResourceID = ImageID;
    maskResourceID = MaskID;
    if (knsGetOSVersion() <= kLastResourceModeVersion)
        return;
    KAlphaImagePtr loaded(new KAlphaImage());
    loaded->createFromResources(ImageID, MaskID);
    loaded->setAlphaMode(2);
    setAlphaImage(*loaded);
}

void KSimpleImageControl::setBackgroundImage(KAlphaImage& Image)
{
    backgroundImage.setObject(Image);
    backgroundRect = wholeOf(Image);
}

void KSimpleImageControl::setSelectedImage(KAlphaImage& Image)
{
    selectedImage.setObject(Image);
    selectedRect = wholeOf(Image);
}

void KSimpleImageControl::setNormalImage(KAlphaImage& Image)
{
    normalImage.setObject(Image);
    normalRect = wholeOf(Image);
}

void KSimpleImageControl::setRolloverImage(KAlphaImage& Image)
{
    rolloverImage.setObject(Image);
    rolloverRect = wholeOf(Image);
}

void KSimpleImageControl::setPressedImage(KAlphaImage& Image)
{
    pressedImage.setObject(Image);
    pressedRect = wholeOf(Image);
}

void KSimpleImageControl::setDisabledImage(KAlphaImage& Image)
{
    disabledImage.setObject(Image);
    disabledRect = wholeOf(Image);
}

void KSimpleImageControl::setCustomLooks(bool B)
{
    customLooks = B ? 1 : 0;
    if (normalImage.hasObject())
        deriveLooks();
}

void KSimpleImageControl::deriveLooks()
{
    if (customLooks)
        return;
    KImage* source = alphaImage.hasObject() ? static_cast<KImage*>(alphaImage.getObjectPointer())
                                            : image.getObjectPointer();
    if (!source)
        return;
    KImageButtonLooks::derive(*source, normalImage, rolloverImage, pressedImage, disabledImage);
    if (normalImage.hasObject()) {
        const KGraphicRectangle whole = wholeOf(*normalImage);
        normalRect = rolloverRect = pressedRect = disabledRect = whole;
    }
}

// --- behaviour -------------------------------------------------------------------

void KSimpleImageControl::setSelected(bool B)
{
    selected = B;
    draw();
}

void KSimpleImageControl::deselect()
{
    selected = false;
    draw();
}

int32_t KSimpleImageControl::mouseUp(KMouseEvent& event)
{
    // Only the release that ends a press on this button counts.
    if (getFlags().isSet(PressedFlag) && (getFlags().isSet(MouseInsideFlag) || getFlags().isSet(KeepsPressedStateFlag)))
        selected = KImageButtonLooks::selectedAfterRelease(toggleMode, selected);
    return KControl::mouseUp(event);
}

bool KSimpleImageControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND) {
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// --- drawing ---------------------------------------------------------------------

bool KSimpleImageControl::inResourceMode() const
{
    return !normalImage.hasObject() && imageResourceID != -1 && maskResourceID != -1;
}

bool KSimpleImageControl::chooseLook(KAlphaImagePtr& Look, KGraphicRectangle& Source) const
{
    // The looks show only once the button has its normal one (or, kept by
    // resource number, its owner's selected look).
    if (!normalImage.hasObject() && !inResourceMode())
        return false;
    const int32_t state = getState();
    const KAlphaImagePtr* chosen = nullptr;
    const KGraphicRectangle* rect = nullptr;
    if (selected && (state == Normal || state == Rollover)) {
        if (selectedImage.hasObject()) {
            chosen = &selectedImage;
            rect = &selectedRect;
        } else {
            chosen = &pressedImage;
            rect = &pressedRect;
        }
    } else if (state == Normal) {
        chosen = &normalImage;
        rect = &normalRect;
    } else if (state == Rollover) {
        chosen = &rolloverImage;
        rect = &rolloverRect;
    } else if (state == Pressed) {
        chosen = &pressedImage;
        rect = &pressedRect;
    } else if (state == Disabled) {
        chosen = &disabledImage;
        rect = &disabledRect;
    } else {
        return false;
    }
    // A look the owner left out shows as the normal one.
    if (!chosen->hasObject()) {
        chosen = &normalImage;
        rect = &normalRect;
    }
    if (!chosen->hasObject())
        return false;
    Look = *chosen;
    Source = *rect;
    return true;
}

KAlphaImagePtr KSimpleImageControl::buildResourceLook(int32_t State) const
{
    KAlphaImagePtr built(new KAlphaImage());
    if (State == Normal) {
        built->createFromResources(imageResourceID, maskResourceID);
    } else {
        built->createFromResource(imageResourceID);
        if (State == Rollover)
            built->adjustBrightnessContrast(
                KImageButtonLooks::RolloverBrightness, KImageButtonLooks::RolloverContrast);
        else if (State == Pressed)
            built->adjustBrightnessContrast(
                KImageButtonLooks::PressedBrightness, KImageButtonLooks::PressedContrast);
        else
            built->makeGrey();
        KImagePtr mask(new KImage());
        mask->createFromResource(maskResourceID);
        built->setMaskImage(*mask);
    }
    built->setAlphaMode(2);
    return built;
}

void KSimpleImageControl::draw()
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

    if (backgroundImage.hasObject())
        backgroundImage->draw(canvas, backgroundRect, rect);

    KAlphaImagePtr look;
    KGraphicRectangle source;
    const bool showsSelected = selected && (getState() == Normal || getState() == Rollover);
    if (inResourceMode() && !(showsSelected && selectedImage.hasObject())) {
        const int32_t state = getState();
        if (state == Normal || state == Rollover || state == Pressed || state == Disabled) {
            // Without stored looks a selected button builds its pressed look.
            const int32_t built = showsSelected ? int32_t(Pressed) : state;
            look = buildResourceLook(built);
            look->draw(canvas, KGraphicRectangle(0, 0, rect.getWidth(), rect.getHeight()), rect);
            look.releaseObject();
        }
    } else if (chooseLook(look, source)) {
        look->draw(canvas, source, rect);
    }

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
