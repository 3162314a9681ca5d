/*
 * Draws one picture out of four parallel series, chosen by the control's look and one shared
 * index. appendImages grows the series together, so an index checked against the normal one fits
 * them all. draw asks for the entry of the wanted look and, if that is empty, for the normal one,
 * then adds decorations and children.
 */
#include "widgets/KMultiImageControl.h"

#include "widgets/KPartDrawnLook.h"

K_DEFINE_CLASS(KMultiImageControl)

namespace {

void appendHolder(KBag& Series, KImage* Image)
{
    // The bag holds the holder itself, so an empty entry keeps its place.
    auto* holder = new KImagePtr();
    if (Image)
        holder->setObject(*Image);
    Series.append(static_cast<KThing&>(*holder));
}

}

KMultiImageControl::KMultiImageControl()
{
    getFlags().set(ShowsRolloverFlag);
    getFlags().reset(EraseBackgroundFlag);
    // Emptied first, so that a finished press is the only kind left in the set.
    getActionKinds().removeAll();
    getActionKinds().add(PressEnded);
}

KMultiImageControl::~KMultiImageControl()
{
    normalImages.removeAll();
    rolloverImages.removeAll();
    pressedImages.removeAll();
    disabledImages.removeAll();
}

void KMultiImageControl::appendImages(KImage* Normal, KImage* Rollover, KImage* Pressed, KImage* Disabled)
{
    appendHolder(normalImages, Normal);
    appendHolder(rolloverImages, Rollover);
    appendHolder(pressedImages, Pressed);
    appendHolder(disabledImages, Disabled);
}

void KMultiImageControl::setImageIndex(int16_t Index)
{
    // While the series are empty no index is accepted, since even 0 is not below the size.
    if (Index == imageIndex || Index < 0 || Index >= normalImages.getSize())
        return;
    imageIndex = Index;
    draw();
}

const KBag& KMultiImageControl::series(int32_t Look) const
{
    switch (Look) {
    case KPartDrawnLook::RolloverPart:
        return rolloverImages;
    case KPartDrawnLook::PressedPart:
        return pressedImages;
    case KPartDrawnLook::DisabledPart:
        return disabledImages;
    default:
        return normalImages;
    }
}

bool KMultiImageControl::getImage(int32_t Look, int32_t Index, KImagePtr& Out) const
{
    Out.releaseObject();
    const KBag& bag = series(Look);
    // The look is tested as well because series answers an unknown one with the normal pictures,
    // which would otherwise be handed out for it.
    if (Look < KPartDrawnLook::NormalPart || Look > KPartDrawnLook::DisabledPart || Index < 0
        || Index >= bag.getSize() || !bag.hasObjectAt(Index))
        return false;
    // The cast relies on appendHolder being the only place that fills these bags.
    const auto& holder = static_cast<const KImagePtr&>(bag.getAt(Index));
    if (!holder.hasObject())
        return false;
    Out = holder;
    return true;
}

void KMultiImageControl::setDrawState(int32_t State)
{
    if (State == getState())
        return;
    KControl::setDrawState(State);
}

void KMultiImageControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    target.saveState();

    if (normalImages.isEmpty() && rolloverImages.isEmpty() && pressedImages.isEmpty() && disabledImages.isEmpty()) {
        KPartDrawnLook::drawEmptyOutline(*this, target, rect);
    } else {
        const KPartDrawnLook::Part wanted = KPartDrawnLook::wantedPart(*this);
        KImagePtr chosen;
        // With index 2 and an empty disabled entry there, normal entry 2 is drawn; if that is
        // empty too, no picture appears but decorations and children still do.
        if (wanted != KPartDrawnLook::None
            && (getImage(wanted, imageIndex, chosen) || getImage(KPartDrawnLook::NormalPart, imageIndex, chosen)))
            chosen->draw(target, rect);
    }

    KPartDrawnLook::drawDecorations(*this, target, rect, framed);
    drawChildren();
    target.restoreState();
    releaseGraphicDevice(device);
}
