/*
 * Keeps a list of pictures for one button and draws the one whose index is in shown. Each entry
 * carries its own source, mask, size, looks and due bits, and adding an entry also makes it the
 * shown one. Looks are derived only for the shown entry, when lookOf asks for them, so pictures
 * that are never selected stay underived and, if given by resource numbers, may stay unread. draw
 * composes the chosen look in a buffer shared by the buttons of this class and copies it to the
 * window.
 */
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

KSimpleMultiImageControl::~KSimpleMultiImageControl() = default;

// Borrowed: a draw at another size replaces the buffer, so the pointer must not be kept.
const KImage* KSimpleMultiImageControl::getDrawingBuffer() { return sharedBuffer.getObjectPointer(); }

// Source and MaskFrom may be null, which leaves that part of the entry empty; makeDueLook then
// skips the step that needs it.
void KSimpleMultiImageControl::addPicture(KImage* Source, const KGraphicSize& Size, KAlphaImage* MaskFrom)
{
    Picture picture;
    if (Source)
        picture.source.setObject(*Source);
    if (MaskFrom)
        picture.maskFrom.setObject(*MaskFrom);
    picture.size = Size;
    if (customLooks) {
        // Blank looks for the owner, there at once.
        KAlphaImagePtr* looks = picture.looks;
        KImageButtonLooks::makeStateImages(Size, looks[NormalLook], looks[RolloverLook], looks[PressedLook], looks[DisabledLook]);
        if (MaskFrom)
            for (KAlphaImagePtr& look : picture.looks)
                KImageButtonLooks::takeMaskOf(look.getObject(), *MaskFrom);
    } else {
        picture.due = (1u << NormalLook) | (1u << RolloverLook) | (1u << PressedLook) | (1u << DisabledLook);
    }
    pictures.push_back(picture);
    // The new entry is last, so a third picture gets index 2 and is shown from now on.
    shown = int32_t(pictures.size()) - 1;
}

// Gives the plain image while lastAlphaPicture is negative, otherwise the alpha picture added
// last, which is read from its resources first if necessary.
KImage* KSimpleMultiImageControl::lastSource() const
{
    if (lastAlphaPicture < 0)
        return image.getObjectPointer();
    Picture& picture = pictures[size_t(lastAlphaPicture)];
    readPicture(picture);
    return picture.source.getObjectPointer();
}

void KSimpleMultiImageControl::addImage(KImage& Image)
{
    // Must be set before lastSource is called, which may return this very image.
    image.setObject(Image);
    addPicture(lastSource(), Image.getSize(), nullptr);
}

void KSimpleMultiImageControl::addImageResource(int16_t ResourceID)
{
    KImagePtr loaded(new KImage());
    loaded->createFromResource(ResourceID);
    addImage(*loaded);
}

void KSimpleMultiImageControl::addAlphaImage(KAlphaImage& Image)
{
    addPicture(&Image, Image.getSize(), &Image);
    // addPicture has just moved shown to the new entry, so this records that entry's index.
    lastAlphaPicture = shown;
}

void KSimpleMultiImageControl::addAlphaImageResources(int16_t ImageID, int16_t MaskID)
{
    // Blank looks for the owner are there at once, and so is their picture.
    if (customLooks) {
        // The pointer returned by readResources lives until the end of this statement, and by then
        // addPicture has stored the picture in the entry.
        addAlphaImage(*readResources(ImageID, MaskID));
        return;
    }
    // The entry has no source, mask or size yet; readPicture fills in all three when a look is
    // first needed.
    Picture later;
    later.readDue = true;
    later.imageID = ImageID;
    later.maskID = MaskID;
    later.due = (1u << NormalLook) | (1u << RolloverLook) | (1u << PressedLook) | (1u << DisabledLook);
    pictures.push_back(later);
    shown = lastAlphaPicture = int32_t(pictures.size()) - 1;
}

KAlphaImagePtr KSimpleMultiImageControl::readResources(int16_t ImageID, int16_t MaskID) const
{
    KAlphaImagePtr loaded(new KAlphaImage());
    // One mask is remembered. Reading image 10 with mask 20, then 11 with 20, then 12 with 21
    // loads mask 20 once, reuses it for the second, and replaces it with 21 for the third. The
    // object test covers the first call, when no mask has been kept.
    if (lastMask.hasObject() && MaskID == lastMaskID) {
        // The pictures of one button often share their mask: read it once.
        loaded->createFromResource(ImageID);
        loaded->setMaskImage(*lastMask);
    } else {
        loaded->createFromResources(ImageID, MaskID);
        lastMaskID = MaskID;
        loaded->getMaskImage(lastMask);
    }
    loaded->setAlphaMode(2);
    return loaded;
}

void KSimpleMultiImageControl::readPicture(Picture& P) const
{
    if (!P.readDue)
        return;
    P.readDue = false;
    KAlphaImagePtr loaded = readResources(P.imageID, P.maskID);
    // The same object serves as source and as mask giver, and its size is what makeDueLook creates
    // the look with.
    P.source = loaded;
    P.maskFrom = loaded;
    P.size = loaded->getSize();
}

void KSimpleMultiImageControl::makeDueLook(int32_t Which) const
{
    if (shown < 0)
        return;
    Picture& picture = pictures[size_t(shown)];
    if (!(picture.due & (1u << Which)))
        return;
    picture.due &= ~(1u << Which);
    // Needed before picture.size and picture.source are used, as both are unset for an entry not
    // yet read.
    readPicture(picture);
    // As the four would be made together: a black image, the picture drawn
    // on it and adjusted for the state, then the picture's mask.
    KAlphaImagePtr looks[4];
    // The other three slots stay empty, so derive is given only the wanted look.
    looks[Which] = KAlphaImagePtr(new KAlphaImage());
    looks[Which]->create(picture.size);
    if (picture.source.hasObject())
        KImageButtonLooks::derive(
            picture.source.getObject(), looks[NormalLook], looks[RolloverLook], looks[PressedLook], looks[DisabledLook]);
    if (picture.maskFrom.hasObject())
        KImageButtonLooks::takeMaskOf(looks[Which].getObject(), picture.maskFrom.getObject());
    picture.looks[Which] = looks[Which];
}

// Before the first picture is added there is no entry to index, and the result is an empty
// pointer.
KAlphaImagePtr KSimpleMultiImageControl::lookOf(int32_t Which) const
{
    if (shown < 0)
        return KAlphaImagePtr();
    makeDueLook(Which);
    return pictures[size_t(shown)].looks[Which];
}

bool KSimpleMultiImageControl::hasLook(int32_t Which) const
{
    if (shown < 0)
        return false;
    const Picture& picture = pictures[size_t(shown)];
    // Due looks count as present, so draw and chooseLook do not take an underived look for a
    // missing one.
    return picture.looks[Which].hasObject() || (picture.due & (1u << Which)) != 0;
}

void KSimpleMultiImageControl::selectImage(int16_t Index)
{
    // An index outside the list is ignored and the current picture stays: with three pictures, 0
    // to 2 are accepted, -1 and 3 are not.
    if (Index < 0 || Index >= getImageCount())
        return;
    shown = Index;
    invalidate();
}

// Works on the shown picture only. Other entries keep their due bits and are still derived when
// shown, since makeDueLook does not look at customLooks; pictures added while it is set get blank
// looks.
void KSimpleMultiImageControl::setCustomLooks(bool B)
{
    // The shown picture's looks are all there before the owner takes them
    // over or they are derived again over what they hold.
    for (int32_t which : { NormalLook, RolloverLook, PressedLook, DisabledLook })
        makeDueLook(which);
    customLooks = B ? 1 : 0;
    if (hasLook(NormalLook))
        deriveLooks();
}

void KSimpleMultiImageControl::deriveLooks()
{
    if (customLooks || shown < 0)
        return;
    KImage* source = lastSource();
    KAlphaImagePtr* looks = pictures[size_t(shown)].looks;
    if (source)
        KImageButtonLooks::derive(*source, looks[NormalLook], looks[RolloverLook], looks[PressedLook], looks[DisabledLook]);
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
    // Runs after selected is updated, so whatever the base class triggers sees the new value.
    return KControl::mouseUp(event);
}

bool KSimpleMultiImageControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND) {
        // Reports the background as erased; draw covers the whole rectangle, so erasing first
        // would only flicker.
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// Disabled wins over selected, and selected turns the normal and rollover states into the pressed
// look: selected under the pointer gives PressedLook, selected but disabled gives DisabledLook. An
// unknown state gives null, and draw then paints no look.
KAlphaImage* KSimpleMultiImageControl::chooseLook() const
{
    const int32_t state = getState();
    int32_t chosen = NormalLook;
    if (state == Disabled)
        chosen = DisabledLook;
    else if (state == Pressed || (selected && (state == Normal || state == Rollover)))
        chosen = PressedLook;
    else if (state == Rollover)
        chosen = RolloverLook;
    else if (state == Normal)
        chosen = NormalLook;
    else
        return nullptr;
    // A look the owner left out shows as the normal one.
    if (!hasLook(chosen))
        chosen = NormalLook;
    // The pointer outlives the temporary returned by lookOf because the shown entry's slot holds
    // the same image.
    return lookOf(chosen).getObjectPointer();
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
    // Clears what the previous button left in the shared buffer.
    canvas.paintRectangle(rect, KColor(kColorWhite));

    // Without a picture or a normal look, only the white ground and a possible focus rectangle are
    // drawn.
    if (hasLook(NormalLook))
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
    // Pairs with getDrawingDevice above, so every path that obtained a device has to end here.
    releaseGraphicDevice(device);
}
