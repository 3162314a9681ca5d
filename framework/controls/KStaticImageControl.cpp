/*
 * Holds one image and paints it, or a plain rectangle, whenever draw is called. Setting or
 * resetting the image changes the pointer first and then draws, so the new state is what appears.
 */
#include "controls/KStaticImageControl.h"

#include "core/KFileReference.h"
#include "graphics/KColor.h"

K_DEFINE_CLASS(KStaticImageControl)

KStaticImageControl::KStaticImageControl()
{
    getActionKinds().removeAll();
    // Drops every inherited flag before setting two again; the other constructors take away
    // FocusableFlag alone.
    getFlags().resetAll();
    getFlags().set(VisibleFlag | EnabledFlag);
}

KStaticImageControl::KStaticImageControl(uint16_t resourceID)
{
    getActionKinds().removeAll();
    getFlags().reset(FocusableFlag);
    auto* loaded = new KImage();
    // The pointer takes the image before it is loaded, so hasImage is true whatever the loading
    // gives.
    image.setObject(*loaded);
    loaded->createFromResource(static_cast<int16_t>(resourceID));
    // Must follow the loading, which is what gives the image its size.
    setSize(loaded->getSize());
}

KStaticImageControl::KStaticImageControl(const KFileReference& file)
{
    getActionKinds().removeAll();
    getFlags().reset(FocusableFlag);
    auto* loaded = new KImage();
    image.setObject(*loaded);
    loaded->createFromFile(file);
}

KStaticImageControl::~KStaticImageControl() { KStaticImageControl::resetImage(); }

void KStaticImageControl::setImage(KImage& I)
{
    image.setObject(I);
    draw();
}

void KStaticImageControl::resetImage()
{
    image.releaseObject();
    draw();
}

KImage& KStaticImageControl::getImage() const { return static_cast<KImage&>(image.getObject()); }

bool KStaticImageControl::getImage(KImagePtr& P) const
{
    // Released first, so a false answer leaves the caller's pointer empty.
    P.releaseObject();
    if (!image.hasObject())
        return false;
    P = image;
    return true;
}

void KStaticImageControl::draw()
{
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    // With no device to draw on, nothing is painted and the image simply stays stored for a later
    // draw.
    if (!getDrawingDevice(device, rect))
        return;
    auto& D = static_cast<KGraphicDevice&>(device.getObject());
    if (image.hasObject()) {
        static_cast<KImage&>(image.getObject()).draw(D, rect);
    } else {
        D.setForeColor(KColor(kColorMiddleGrey));
        D.setPenMode(0);
        D.paintRectangle(rect);
    }
    releaseGraphicDevice(device);
}
