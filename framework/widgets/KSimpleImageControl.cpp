/*
 * Shows a picture as a button by composing a frame off screen and copying it to the window in one
 * go. A new picture goes through setUpLooks, which either makes blank looks at once or only marks
 * all four in dueLooks. lookOf later turns a marked look into an image, reading the picture from
 * its resources first if that is still due. draw takes its image from chooseLook, or from
 * buildResourceLook when only resource numbers are kept. The due bits and the look slots describe
 * one state together, so code that fills or empties a slot must clear its due bit too.
 */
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

// The pointer is borrowed: the next draw at another size puts a new picture in sharedBuffer, so
// callers must not keep it across draws.
const KImage* KSimpleImageControl::getDrawingBuffer() { return sharedBuffer.getObjectPointer(); }

// --- images and looks ----------------------------------------------------------

void KSimpleImageControl::makeStateImages(const KGraphicSize& Size)
{
    KImageButtonLooks::makeStateImages(Size, normalImage, rolloverImage, pressedImage, disabledImage);
    // Blank looks the owner fills in place are shown whole as well.
    normalRect = rolloverRect = pressedRect = disabledRect = KGraphicRectangle(0, 0, Size.getWidth(), Size.getHeight());
}

void KSimpleImageControl::setUpLooks(const KGraphicSize& Size, bool TakesMask)
{
    // Whatever was still pending belonged to the previous picture and must not be applied to the
    // new one.
    dueLooks = 0;
    pictureDue = false;
    dueRects = 0;
    if (customLooks) {
        makeStateImages(Size);
        if (TakesMask)
            for (KAlphaImagePtr* look : { &normalImage, &rolloverImage, &pressedImage, &disabledImage })
                KImageButtonLooks::takeMaskOf(look->getObject(), alphaImage.getObject());
        return;
    }
    for (KAlphaImagePtr* look : { &normalImage, &rolloverImage, &pressedImage, &disabledImage })
        look->releaseObject();
    // With the slots emptied above and the bits set here, hasLook still answers true for all four,
    // and the first lookOf of each one derives it from the new picture.
    dueLooks = (1u << NormalLook) | (1u << RolloverLook) | (1u << PressedLook) | (1u << DisabledLook);
    dueSize = Size;
    dueTakesMask = TakesMask;
    normalRect = rolloverRect = pressedRect = disabledRect = KGraphicRectangle(0, 0, Size.getWidth(), Size.getHeight());
}

// Maps a look number to its member. The slots are mutable, so the const getters can fill them
// through makeDueLook. A number outside the four gives the normal slot.
KAlphaImagePtr& KSimpleImageControl::slotOf(int32_t Which) const
{
    switch (Which) {
    case RolloverLook:
        return rolloverImage;
    case PressedLook:
        return pressedImage;
    case DisabledLook:
        return disabledImage;
    default:
        return normalImage;
    }
}

bool KSimpleImageControl::hasLook(int32_t Which) const
{
    // A look that is due counts as present. Testing the slot alone would make chooseLook fall back
    // to the normal look, and inResourceMode answer true, before anything was derived.
    return slotOf(Which).hasObject() || (dueLooks & (1u << Which)) != 0;
}

void KSimpleImageControl::readDuePicture() const
{
    if (!pictureDue)
        return;
    // Dropped before the work, so the picture is read once for all four looks.
    pictureDue = false;
    KAlphaImagePtr loaded(new KAlphaImage());
    loaded->createFromResources(imageResourceID, maskResourceID);
    loaded->setAlphaMode(2);
    alphaImage = loaded;
    dueSize = loaded->getSize();
    const KGraphicRectangle whole(0, 0, dueSize.getWidth(), dueSize.getHeight());
    KGraphicRectangle* rects[4] = { &normalRect, &rolloverRect, &pressedRect, &disabledRect };
    // Only rectangles whose bit is still set take the picture's size. If the owner called
    // setPressedImageRect after giving the resource numbers, bit 2 is gone and dueRects went from
    // 15 to 11, so the other three are set and the owner's pressed rectangle stays.
    for (int32_t which : { NormalLook, RolloverLook, PressedLook, DisabledLook })
        if (dueRects & (1u << which))
            *rects[which] = whole;
    dueRects = 0;
}

void KSimpleImageControl::makeDueLook(int32_t Which) const
{
    if (!(dueLooks & (1u << Which)))
        return;
    dueLooks &= ~(1u << Which);
    // This has to come before dueSize and alphaImage are used below, because for a picture given
    // by resource numbers both get their values here.
    readDuePicture();
    // As the four would be made together: a black image, the picture drawn
    // on it and adjusted for the state, then the picture's mask.
    KAlphaImagePtr made(new KAlphaImage());
    made->create(dueSize);
    // The alpha picture goes before the plain one. With neither, the look stays as create left it.
    KImage* source = alphaImage.hasObject() ? static_cast<KImage*>(alphaImage.getObjectPointer())
                                            : image.getObjectPointer();
    if (source) {
        KAlphaImagePtr looks[4];
        // Only the wanted slot is filled and the other three go to derive empty, so one state is
        // made without touching the rest.
        looks[Which] = made;
        KImageButtonLooks::derive(*source, looks[NormalLook], looks[RolloverLook], looks[PressedLook], looks[DisabledLook]);
    }
    if (dueTakesMask && alphaImage.hasObject())
        KImageButtonLooks::takeMaskOf(made.getObject(), alphaImage.getObject());
    slotOf(Which) = made;
}

KAlphaImagePtr KSimpleImageControl::lookOf(int32_t Which) const
{
    makeDueLook(Which);
    return slotOf(Which);
}

void KSimpleImageControl::placeLook(int32_t Which, KAlphaImage& Image, KGraphicRectangle& Rect)
{
    // Without clearing both bits, a later makeDueLook would replace the owner's image, and
    // readDuePicture would overwrite the rectangle set below.
    dueLooks &= ~(1u << Which);
    dueRects &= ~(1u << Which);
    slotOf(Which).setObject(Image);
    Rect = wholeOf(Image);
}

void KSimpleImageControl::removeLook(int32_t Which)
{
    // Clearing the due bit is what makes the look really absent; otherwise the next lookOf would
    // derive it again. chooseLook then shows the normal look in its place.
    dueLooks &= ~(1u << Which);
    slotOf(Which).releaseObject();
}

void KSimpleImageControl::setImage(KImage& Image)
{
    image.setObject(Image);
    setUpLooks(Image.getSize(), false);
}

void KSimpleImageControl::setImageResource(int16_t ResourceID)
{
    KImagePtr loaded(new KImage());
    loaded->createFromResource(ResourceID);
    setImage(*loaded);
}

void KSimpleImageControl::setAlphaImage(KAlphaImage& Image)
{
    // Stored before setUpLooks runs, since with custom looks that method copies the mask from
    // alphaImage straight away.
    alphaImage.setObject(Image);
    setUpLooks(Image.getSize(), true);
}

void KSimpleImageControl::setAlphaImageResources(int16_t ImageID, int16_t MaskID)
{
    imageResourceID = ImageID;
    maskResourceID = MaskID;
    // Up to this version nothing is loaded here. As long as there is no normal look,
    // inResourceMode holds and draw builds the look from the two numbers each time.
    if (knsGetOSVersion() <= kLastResourceModeVersion)
        return;
    if (customLooks) {
        // Blank looks for the owner are there at once, and so is their picture.
        pictureDue = true;
        readDuePicture();
        // A second pointer holds the picture during the call, because setAlphaImage assigns
        // alphaImage from the very object it already points to.
        KAlphaImagePtr loaded(alphaImage);
        setAlphaImage(*loaded);
        return;
    }
    // The order matters: setUpLooks resets pictureDue and dueRects, so both are set after it. The
    // size passed is a placeholder that readDuePicture replaces once the picture is read.
    setUpLooks(KGraphicSize(), true);
    pictureDue = true;
    dueRects = (1u << NormalLook) | (1u << RolloverLook) | (1u << PressedLook) | (1u << DisabledLook);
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

void KSimpleImageControl::setNormalImage(KAlphaImage& Image) { placeLook(NormalLook, Image, normalRect); }

void KSimpleImageControl::setRolloverImage(KAlphaImage& Image) { placeLook(RolloverLook, Image, rolloverRect); }

void KSimpleImageControl::setPressedImage(KAlphaImage& Image) { placeLook(PressedLook, Image, pressedRect); }

void KSimpleImageControl::setDisabledImage(KAlphaImage& Image) { placeLook(DisabledLook, Image, disabledRect); }

void KSimpleImageControl::setCustomLooks(bool B)
{
    // The owner works on the looks from now on, or they are derived again
    // over what they hold: either way they are all there first.
    for (int32_t which : { NormalLook, RolloverLook, PressedLook, DisabledLook })
        makeDueLook(which);
    customLooks = B ? 1 : 0;
    // When the owner has just taken over, deriveLooks returns at once, so this step has an effect
    // only when B is false.
    if (normalImage.hasObject())
        deriveLooks();
}

// Derives into the images already in the slots instead of making new ones, then sets all four
// rectangles back to the whole normal image, including those the owner had narrowed.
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
    // The base class runs last, so anything it sets off already sees the new selected value, and
    // the flags above are read before it can change them.
    return KControl::mouseUp(event);
}

bool KSimpleImageControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    // A nonzero result tells Windows that the background is taken care of. draw covers the whole
    // rectangle itself, so a separate erase would only show as flicker.
    if (record && record->message == platform::WM_ERASEBKGND) {
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// --- drawing ---------------------------------------------------------------------

bool KSimpleImageControl::inResourceMode() const
{
    // Both numbers start at -1, meaning not given. Due looks count in hasLook, so a picture
    // waiting to be read from its resources does not put the button in this mode.
    return !hasLook(NormalLook) && imageResourceID != -1 && maskResourceID != -1;
}

bool KSimpleImageControl::chooseLook(KAlphaImagePtr& Look, KGraphicRectangle& Source) const
{
    // The looks show only once the button has its normal one (or, kept by
    // resource number, its owner's selected look).
    if (!hasLook(NormalLook) && !inResourceMode())
        return false;
    const int32_t state = getState();
    int32_t chosen = NormalLook;
    const KGraphicRectangle* rect = &normalRect;
    // Selection changes only the resting and rollover states; a selected button that is pressed or
    // disabled goes through the branches below. For example, selected under the pointer without a
    // selectedImage gives PressedLook with pressedRect, and if that look was removed, the fallback
    // further down gives NormalLook with normalRect.
    if (selected && (state == Normal || state == Rollover)) {
        if (selectedImage.hasObject()) {
            Look = selectedImage;
            Source = selectedRect;
            return true;
        }
        chosen = PressedLook;
        rect = &pressedRect;
    } else if (state == Normal) {
        chosen = NormalLook;
        rect = &normalRect;
    } else if (state == Rollover) {
        chosen = RolloverLook;
        rect = &rolloverRect;
    } else if (state == Pressed) {
        chosen = PressedLook;
        rect = &pressedRect;
    } else if (state == Disabled) {
        chosen = DisabledLook;
        rect = &disabledRect;
    } else {
        return false;
    }
    // A look the owner left out shows as the normal one.
    if (!hasLook(chosen)) {
        chosen = NormalLook;
        rect = &normalRect;
    }
    Look = lookOf(chosen);
    if (!Look.hasObject())
        return false;
    // Copied only after lookOf, which may have just read the picture and set the rectangles. rect
    // is a pointer so that this line sees the new values.
    Source = *rect;
    return true;
}

// State is a draw state as getState gives it, not a look number. Nothing is stored: each call
// loads the resources again, and draw drops the result after use.
KAlphaImagePtr KSimpleImageControl::buildResourceLook(int32_t State) const
{
    KAlphaImagePtr built(new KAlphaImage());
    if (State == Normal) {
        built->createFromResources(imageResourceID, maskResourceID);
    } else {
        // The colours are loaded without the mask and adjusted first; the mask is attached
        // afterwards, so the adjustment works on the picture alone.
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

    // Buttons of one size reuse the buffer, while a 48 by 48 button drawn after a 32 by 32 one
    // makes a new one.
    if (!sharedBuffer.hasObject() || sharedBuffer->getSize() != rect.getSize()) {
        KImagePtr made(new KImage());
        made->create(rect.getSize());
        sharedBuffer = made;
    }
    KImage& buffer = sharedBuffer.getObject();
    KGraphicDevice& canvas = buffer.getGraphicDevice();
    // The canvas belongs to the shared buffer, so its state is put back at the end for the next
    // button that draws.
    canvas.saveState();
    // The buffer still holds the last button drawn, which would show through wherever the look or
    // background is transparent.
    canvas.paintRectangle(rect, KColor(kColorWhite));

    if (backgroundImage.hasObject())
        backgroundImage->draw(canvas, backgroundRect, rect);

    KAlphaImagePtr look;
    KGraphicRectangle source;
    const bool showsSelected = selected && (getState() == Normal || getState() == Rollover);
    // A selected look given by the owner is used even in resource mode, and that case goes on to
    // chooseLook.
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

    // Comes after the look, which would otherwise cover the focus rectangle.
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
    // Gives back the device from getDrawingDevice. A new early return placed after that call would
    // have to do this as well.
    releaseGraphicDevice(device);
}
