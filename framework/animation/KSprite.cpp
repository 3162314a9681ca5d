/*
 * Keeps a sprite's frames and works out where the current one appears. getBounds combines
 * position, hot spot, scale and frame size, and both draw and collidesWith rely on its result.
 * Showing, hiding and choosing a frame set ChangedFlag, while stacking calls are passed on to the
 * layer.
 */
#include "animation/KSprite.h"

#include "animation/KAnimationFloatPair.h"
#include "animation/KSpriteLayer.h"
#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KString.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"

K_DEFINE_CLASS(KSprite)

namespace {

// Both constructors add one, to match the one the destructor takes off.
int32_t liveSprites = 0;

// Truncated toward zero, then kept in 16 bits as given: a huge value wraps.
int16_t toBoundsValue(double v) { return static_cast<int16_t>(kanimation::truncatedToLong(v)); }

// Base "walk" and 7 give "walk007".
KString numberedName(const KString& Base, int32_t N)
{
    KString number;
    number.setLong(N);
    number.padLeft('0', 3);
    return Base + number;
}

KFileReference numberedFile(const KFileReference& File, int32_t N)
{
    // Changes a copy, so File keeps its plain name for the next number.
    KFileReference numbered(File);
    numbered.getPath().setFileName(numberedName(File.getPath().getFileName(), N));
    return numbered;
}

}

KSprite::KSprite() { ++liveSprites; }

KSprite::KSprite(const KSprite& S)
    : KAnimationObject(S)
{
    ++liveSprites;
    copySpriteFields(S);
    // Inside a constructor this virtual call reaches KSprite's own setLayer, even when a derived
    // class overrides it.
    if (S.layer)
        setLayer(S.layer);
}

KSprite& KSprite::operator=(const KSprite& S)
{
    if (this == &S)
        return *this;
    KAnimationObject::operator=(S);
    copySpriteFields(S);
    // A source without a layer leaves this sprite in the layer it has.
    if (S.layer)
        setLayer(S.layer);
    return *this;
}

// Leaves out oldBounds and newBounds, which record where one particular sprite stands. The flags
// are copied whole, so a pending change or removal request passes to the copy.
void KSprite::copySpriteFields(const KSprite& S)
{
    currentFrame = S.currentFrame;
    userValue = S.userValue;
    frames = S.frames;
    spriteFlags = S.spriteFlags;
}

KSprite::~KSprite()
{
    frames.removeAll();
    --liveSprites;
}

int32_t KSprite::getLiveCount() { return liveSprites; }

void KSprite::show()
{
    // Asked before the base call alters the bit; showing a visible sprite again marks nothing.
    if (!isVisible())
        spriteFlags.set(ChangedFlag);
    KAnimationObject::show();
}

void KSprite::hide()
{
    if (isVisible())
        spriteFlags.set(ChangedFlag);
    KAnimationObject::hide();
}

void KSprite::setLayer(KSpriteLayer* Layer)
{
    resetLayer();
    // A plain, uncounted pointer: the sprite does not keep its layer alive, and storing it does
    // not enter the sprite in the layer's list.
    layer = Layer;
}

void KSprite::resetLayer() { layer = nullptr; }

KSpriteLayer& KSprite::getLayer() const
{
    if (layer)
        return *layer;
    reportError(18, "KThing& KNativePtr::getNativePtr() const");
    // If reportError returns, the caller still gets an object to refer to.
    return placeholderOf<KSpriteLayer>();
}

bool KSprite::getLayer(KSpriteLayerPtr& P) const
{
    // Emptied first, so that a false result never leaves an earlier layer in P.
    P.releaseObject();
    if (!layer)
        return false;
    P.setObject(*layer);
    return true;
}

// Needed before each access by currentFrame, since setCurrentFrame stores any index and the list
// can shrink later.
bool KSprite::hasValidFrame() const { return currentFrame >= 0 && currentFrame < frames.getSize(); }

KGraphicRectangle KSprite::getBounds()
{
    KGraphicRectangle bounds(0, 0, 0, 0);
    const double sx = getScale().getX();
    const double sy = getScale().getY();
    // With position 100, hot spot 10 and scale 2, the left edge is 80; a frame 32 wide then covers
    // 64.
    const double left = getPosition().getX() - getHotSpot().getX() * sx;
    const double top = getPosition().getY() - getHotSpot().getY() * sy;
    if (!hasValidFrame())
        return bounds;
    KImage& frame = static_cast<KImage&>(frames[currentFrame]);
    const int16_t width = toBoundsValue(frame.getSize().getWidth() * sx);
    const int16_t height = toBoundsValue(frame.getSize().getHeight() * sy);
    bounds.set(toBoundsValue(left), toBoundsValue(top), width, height);
    return bounds;
}

void KSprite::draw(KGraphicDevice& Device)
{
    const KGraphicRectangle bounds = getBounds();
    if (!hasValidFrame())
        return;
    // A wrapped, negative extent would mirror the frame; such a sprite is
    // drawn nowhere rather than somewhere unexpected.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;
    static_cast<KImage&>(frames[currentFrame]).draw(Device, bounds);
}

bool KSprite::collidesWith(KAnimationObject& Other)
{
    // Only sprites have bounds to compare, so any other kind of object counts as not hit.
    KSprite* other = dynamic_cast<KSprite*>(&Other);
    if (!other)
        return false;
    return getBounds().intersects(other->getBounds());
}

void KSprite::addImage(KImage& Image) { frames.append(Image); }

void KSprite::setImageAt(int32_t Position, KImage& Image) { frames.putAt(Image, Position); }

void KSprite::removeImage(KImage& Image) { frames.remove(Image); }

// Leaves currentFrame as it is, as the loaders below do; an index beyond the new list gives empty
// bounds and draws nothing.
void KSprite::setImages(const KBag& Images)
{
    frames.removeAll();
    frames = Images;
}

void KSprite::loadImages(const KFileReference& File, int32_t Count)
{
    frames.removeAll();
    for (int32_t n = 1; n <= Count; ++n) {
        // Holds the new image until the list has taken it.
        KImagePtr image(new KAlphaImage());
        static_cast<KAlphaImage&>(*image).setAlphaMode(0);
        image->createFromFile(numberedFile(File, n));
        frames.append(*image);
    }
}

void KSprite::loadImages(const KFileReference& File, const KFileReference& Mask, int32_t Count, bool OneMask)
{
    frames.removeAll();
    for (int32_t n = 1; n <= Count; ++n) {
        KImagePtr image(new KAlphaImage());
        KAlphaImage& alpha = static_cast<KAlphaImage&>(*image);
        alpha.setAlphaMode(0);
        alpha.createFromFiles(numberedFile(File, n), OneMask ? Mask : numberedFile(Mask, n));
        frames.append(*image);
    }
}

// Changes the images themselves, so sprites that share these frames are affected too.
void KSprite::setTransparency(double Transparency)
{
    for (int32_t i = 0; i < frames.getSize(); ++i)
        if (KAlphaImage* alpha = dynamic_cast<KAlphaImage*>(&frames[i]))
            alpha->setTransparency(Transparency);
}

void KSprite::setAlphaMode(int32_t Mode)
{
    for (int32_t i = 0; i < frames.getSize(); ++i)
        if (KAlphaImage* alpha = dynamic_cast<KAlphaImage*>(&frames[i]))
            alpha->setAlphaMode(Mode);
}

void KSprite::setCurrentFrame(int32_t Index)
{
    currentFrame = Index;
    spriteFlags.set(ChangedFlag);
}

// Unscaled, and taken from the first frame even when another is current; getBounds gives the size
// as drawn.
KGraphicSize KSprite::getSize() const
{
    if (frames.isEmpty())
        return KGraphicSize(0, 0);
    KImage& first = static_cast<KImage&>(frames[0]);
    return KGraphicSize(first.getSize().getWidth(), first.getSize().getHeight());
}

// Stacking order exists only within a layer, so without one this method and the three below do
// nothing.
void KSprite::bringToFront()
{
    if (layer)
        layer->bringToFront(*this);
}

void KSprite::bringForward()
{
    if (layer)
        layer->bringForward(*this);
}

void KSprite::sendToBack()
{
    if (layer)
        layer->sendToBack(*this);
}

void KSprite::sendBackward()
{
    if (layer)
        layer->sendBackward(*this);
}
