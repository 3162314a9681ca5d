/*
 * Draws a picture through an optional mask and a constant opacity, using a prepared bitmap that
 * combines picture and mask. Loading, turning, masking or changing the mode ends in updateAlpha,
 * which frees that bitmap and marks it due if there is a mask. The next draw calls
 * getPreparedAlpha, which rebuilds it in the form the mode needs, and then picks its raster
 * operations or blending by mode. Code that changes the pixels of the picture or the mask directly
 * must call updateAlpha itself, or draws keep using the old bitmap.
 */
#include "graphics/KAlphaImage.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "graphics/KColor.h"
#include "graphics/NativeDeviceWin32.h"
#include "graphics/NativeImageWin32.h"
#include "kernel/KNativeOS.h"
#include "platform/GraphicDevice.h"

#include <cmath>

K_DEFINE_CLASS_CREATE(KAlphaImage, createInstance)

KAlphaImage::KAlphaImage() { nativeAlpha = new NativeAlphaWin32(); }

KAlphaImage::KAlphaImage(int16_t ResourceID)
    : KAlphaImage()
{
    // The delegated constructor has already made nativeAlpha, which the loader's updateAlpha works
    // with.
    createFromResource(ResourceID);
}

KAlphaImage::KAlphaImage(const KFileReference& Ref)
    : KAlphaImage()
{
    createFromFile(Ref);
}

KAlphaImage::KAlphaImage(int16_t ResourceID, int16_t MaskResourceID)
    : KAlphaImage()
{
    createFromResources(ResourceID, MaskResourceID);
}

KAlphaImage::KAlphaImage(const KFileReference& Ref, const KFileReference& MaskRef)
    : KAlphaImage()
{
    createFromFiles(Ref, MaskRef);
}

KAlphaImage::KAlphaImage(const KAlphaImage&)
    : KImage()
{
    knsFatalError("Invalid Copy Constructor!", "KAlphaImage::KAlphaImage (const KAlphaImage&)");
}

void KAlphaImage::operator=(const KAlphaImage&)
{
    knsFatalError("Invalid Assignment Operator!", "void KAlphaImage::operator=(const KAlphaImage&)");
}

KAlphaImage::~KAlphaImage()
{
    // Must come before the delete, because the bitmap and its device are reached through
    // nativeAlpha.
    freeAlphaBitmapWin32(*this);
    delete nativeAlpha;
    nativeAlpha = nullptr;
    maskImage.releaseObject();
}

KImage& KAlphaImage::getMaskImage() const { return maskImage.getObject(); }

bool KAlphaImage::getMaskImage(KImagePtr& Mask) const
{
    // Released first, so the caller's pointer is empty when the result is false.
    Mask.releaseObject();
    if (!maskImage.hasObject())
        return false;
    Mask = maskImage;
    return true;
}

void KAlphaImage::setAlphaMode(int32_t Mode)
{
    alphaMode = Mode;
    // The prepared bitmap depends on the mode, premultiplied in mode 2 and merged with the mask
    // otherwise, so a change of mode makes it stale.
    updateAlpha();
}

void KAlphaImage::setTransparency(double Transparency)
{
    // No rebuild is marked here, since each draw works out the opacity afresh through
    // getConstantOpacity.
    if (Transparency == transparency)
        return;
    // Not a number counts as opaque.
    transparency = Transparency > 1.0 ? 1.0 : (Transparency > 0.0 ? Transparency : 0.0);
}

uint8_t KAlphaImage::getConstantOpacity() const { return uint8_t(255 - int32_t(transparency * 255.0)); }

void KAlphaImage::updateAlpha()
{
    freeAlphaBitmapWin32(*this);
    // Without a mask nothing is due, and draw uses the picture itself.
    preparedDue = maskImage.hasObject();
}

void KAlphaImage::updateAlpha(const KGraphicRectangle& R)
{
    // Only the merged form is patched by area; mode 2 is rebuilt whole, and without a mask there
    // is nothing to merge.
    if (!maskImage.hasObject() || alphaMode == 2) {
        updateAlpha();
        return;
    }
    // A picture not made yet is made whole when it is needed.
    if (preparedDue || !getAlphaDCWin32(*this))
        return;
    platform::Rect area;
    R.getNativeRect(area);
    mergeMaskIntoAlphaRectWin32(*this, area);
}

NativeAlphaWin32* KAlphaImage::getPreparedAlpha()
{
    if (preparedDue && maskImage.hasObject()) {
        if (alphaMode == 2)
            makePremultipliedAlphaWin32(*this);
        else
            mergeMaskIntoAlphaWin32(*this);
    }
    // Cleared even if no bitmap came out of the build, so later draws do not try again until
    // updateAlpha marks it.
    preparedDue = false;
    return nativeAlpha;
}

void KAlphaImage::setMaskImage(KImage& Mask)
{
    removeMaskImage();
    maskImage.setObject(Mask);
    updateAlpha();
}

void KAlphaImage::takeMaskFromBackdrops(KImage& OverWhite)
{
    // Does nothing unless both drawings have bitmaps of equal size.
    if (!hasBitmap() || !OverWhite.hasBitmap() || !(OverWhite.getSize() == getSize()))
        return;
    KImagePtr mask(new KImage());
    mask->create(getSize());
    // Splits the pixels before the mask is set, so the rebuild that setMaskImage marks works from
    // the finished picture and mask.
    splitFromBackdropsWin32(*this, OverWhite, *mask);
    setMaskImage(*mask);
    setAlphaMode(2);
    updateAlpha();
}

void KAlphaImage::removeMaskImage()
{
    // Returns without marking a rebuild when there is no mask, which is why the loaders call
    // updateAlpha themselves after loading.
    if (!maskImage.hasObject())
        return;
    maskImage.releaseObject();
    updateAlpha();
}

void KAlphaImage::draw(KGraphicDevice& Device, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)
{
    KGraphicDevicePtr own;
    if (!Device.hasNativeDevice() || !getGraphicDevice(own) || !own->hasNativeDevice())
        return;
    platform::DeviceContext* target = getHDCWin32(Device);
    platform::DeviceContext* picture = getImageContext();
    if (!target || !picture)
        return;
    const int32_t xs = Src.getX(), ys = Src.getY(), ws = Src.getWidth(), hs = Src.getHeight();
    const int32_t xd = Dst.getX(), yd = Dst.getY(), wd = Dst.getWidth(), hd = Dst.getHeight();
    // Must run before the prepared device is fetched below, or a bitmap that is due would be
    // missed and the plain picture drawn.
    getPreparedAlpha();
    platform::DeviceContext* prepared = getAlphaDCWin32(*this);
    platform::DeviceContext* source = prepared ? prepared : picture;
    platform::DeviceContext* mask = nullptr;
    if (maskImage.hasObject() && maskImage->hasNativeImage())
        mask = maskImage->getNativeImage()->dc;
    const platform::BlendFunction constant { getConstantOpacity(), false };

    // Mode 0 ignores the transparency. Equal source and target sizes take the plain copy, others
    // the stretched one.
    if (alphaMode == 0) {
        // The mask whitens where the picture goes; the picture is then ANDed in.
        if (wd != ws || hd != hs) {
            target->setStretchMode(platform::kHalftone);
            if (mask) {
                // Merge paint ORs the inverted mask into the target. Under a black mask pixel a
                // target value of 90 becomes 255, and ANDing a picture value of 40 leaves 40.
                // Under a white one the 90 stays, and it survives the AND unchanged if the source
                // is white there.
                target->stretchBlt(xd, yd, wd, hd, *mask, xs, ys, ws, hs, platform::kMergePaint);
                target->stretchBlt(xd, yd, wd, hd, *source, xs, ys, ws, hs, platform::kSrcAnd);
            } else {
                target->stretchBlt(xd, yd, wd, hd, *source, xs, ys, ws, hs, platform::kSrcCopy);
            }
        } else if (mask) {
            target->bitBlt(xd, yd, wd, hd, *mask, xs, ys, platform::kMergePaint);
            target->bitBlt(xd, yd, wd, hd, *source, xs, ys, platform::kSrcAnd);
        } else {
            target->bitBlt(xd, yd, wd, hd, *source, xs, ys, platform::kSrcCopy);
        }
        return;
    }
    // Mode 2 without a mask has no per-pixel alpha to use, so it shares the constant blend.
    if (alphaMode == 1 || (alphaMode == 2 && !maskImage.hasObject())) {
        if (mask) {
            KImage temporary;
            temporary.create(KGraphicSize(int16_t(wd), int16_t(hd)));
            platform::DeviceContext* work = temporary.getNativeImage()->dc;
            if (!work)
                return;
            // The scratch image starts as a copy of the target, and the masked picture is laid
            // over it. Where the mask lets the background through, the scratch matches the target,
            // so the final blend changes nothing there. Elsewhere an opacity of 128 turns a target
            // of 100 and a picture of 200 into about 150.
            work->bitBlt(0, 0, wd, hd, *target, xd, yd, platform::kSrcCopy);
            work->setStretchMode(platform::kHalftone);
            work->stretchBlt(0, 0, wd, hd, *mask, xs, ys, ws, hs, platform::kMergePaint);
            work->stretchBlt(0, 0, wd, hd, *source, xs, ys, ws, hs, platform::kSrcAnd);
            target->setStretchMode(platform::kHalftone);
            target->alphaBlend(xd, yd, wd, hd, *work, 0, 0, wd, hd, constant);
        } else {
            target->setStretchMode(platform::kHalftone);
            target->alphaBlend(xd, yd, wd, hd, *picture, xs, ys, ws, hs, constant);
        }
        return;
    }
    // With a mask but no prepared bitmap, mode 2 draws nothing; it has no fallback to the plain
    // picture.
    if (alphaMode == 2 && prepared) {
        target->setStretchMode(platform::kHalftone);
        target->alphaBlend(xd, yd, wd, hd, *prepared, xs, ys, ws, hs, { constant.constantAlpha, true });
    }
}

void KAlphaImage::draw(KGraphicDevice& Device, const KGraphicRectangle& Dst)
{
    // The qualified call skips virtual dispatch, so a subclass's override of the three-argument
    // draw is not used here.
    KAlphaImage::draw(Device, KGraphicRectangle(0, 0, getSize().getWidth(), getSize().getHeight()), Dst);
}

void KAlphaImage::draw(KGraphicDevice& Device, const KGraphicPoint& P)
{
    // The target rectangle has the picture's own size, so this draws unscaled.
    KAlphaImage::draw(
        Device, KGraphicRectangle(P.getX(), P.getY(), getSize().getWidth(), getSize().getHeight()));
}

void KAlphaImage::createFromFile(const KFileReference& Ref, const KGraphicSize& Size)
{
    // Dropped before loading, so the old mask is never paired with the new picture.
    removeMaskImage();
    KImage::createFromFile(Ref, Size);
    updateAlpha();
}

void KAlphaImage::createFromFile(const KFileReference& Ref)
{
    removeMaskImage();
    KImage::createFromFile(Ref);
    updateAlpha();
}

void KAlphaImage::createFromResource(int16_t ResourceID, const KGraphicSize& Size)
{
    removeMaskImage();
    KImage::createFromResource(ResourceID, Size);
    updateAlpha();
}

void KAlphaImage::createFromResource(int16_t ResourceID)
{
    removeMaskImage();
    KImage::createFromResource(ResourceID);
    updateAlpha();
}

void KAlphaImage::createFromFile(const KPath& Path)
{
    KFileReference ref(Path);
    createFromFile(ref);
}

void KAlphaImage::createFromFiles(const KFileReference& Ref, const KFileReference& MaskRef)
{
    // Calls the base loader directly, because setMaskImage below replaces the old mask and marks
    // the rebuild.
    KImage::createFromFile(Ref);
    KImagePtr mask(new KImage());
    mask->createFromFile(MaskRef);
    setMaskImage(mask.getObject());
}

void KAlphaImage::createFromResources(int16_t ResourceID, int16_t MaskResourceID)
{
    KImage::createFromResource(ResourceID);
    KImagePtr mask(new KImage());
    mask->createFromResource(MaskResourceID);
    setMaskImage(mask.getObject());
}

void KAlphaImage::createFromFiles(const KPath& Path, const KPath& MaskPath)
{
    KFileReference ref(Path), maskRef(MaskPath);
    createFromFiles(ref, maskRef);
}

void KAlphaImage::flipHorizontal()
{
    KImage::flipHorizontal();
    // The mask has to turn with the picture to stay lined up; the prepared bitmap is not turned
    // but dropped and rebuilt.
    if (maskImage.hasObject())
        maskImage->flipHorizontal();
    updateAlpha();
}

void KAlphaImage::flipVertical()
{
    KImage::flipVertical();
    if (maskImage.hasObject())
        maskImage->flipVertical();
    updateAlpha();
}

void KAlphaImage::rotateClockwise()
{
    KImage::rotateClockwise();
    // As with the flips, turning only one of the two would leave the mask out of line with the
    // picture.
    if (maskImage.hasObject())
        maskImage->rotateClockwise();
    updateAlpha();
}

void KAlphaImage::rotateCounterClockwise()
{
    KImage::rotateCounterClockwise();
    if (maskImage.hasObject())
        maskImage->rotateCounterClockwise();
    updateAlpha();
}

void KAlphaImage::writeToImageFile(const KPath& Path, const KFileType& Type)
{
    // Adds nothing about the mask, mode or transparency; writeToFile stores those.
    KImage::writeToImageFile(Path, Type);
}

void KAlphaImage::writeToImageFile(const KFileReference& Ref) { KImage::writeToImageFile(Ref); }

void KAlphaImage::copyInto(KAlphaImage& Target, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)
{
    // Set to 0.0 for the copy, which makes the constant opacity 255, and put back at the end.
    const double kept = transparency;
    transparency = 0.0;
    if (!maskImage.hasObject()) {
        draw(Target.getGraphicDevice(), Src, Dst);
        if (Target.hasMaskImage()) {
            // Black is opaque in a mask, so the copied area shows fully in Target.
            Target.getMaskImage().getGraphicDevice().paintRectangle(Dst, KColor(kColorBlack));
            Target.updateAlpha();
        }
    } else {
        // Holds the mask while it is detached, so that draw copies the bare picture instead of
        // letting Target show through.
        KImagePtr held(maskImage);
        removeMaskImage();
        draw(Target.getGraphicDevice(), Src, Dst);
        setMaskImage(held.getObject());
        if (Target.hasMaskImage()) {
            // The qualified call draws the mask as an ordinary image, moving its grey values into
            // Target's mask over the same rectangles.
            held->KImage::draw(Target.getMaskImage().getGraphicDevice(), Src, Dst);
            Target.updateAlpha();
        }
    }
    transparency = kept;
}

void KAlphaImage::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KAlphaImage::getStaticClass());
    writer.newSection(1);
    // The order of these blocks and values must match readFromFile, which reads them one after
    // another.
    KImage::writeToFile(F, 1);
    // Without a mask an empty image's block holds its place.
    if (maskImage.hasObject()) {
        maskImage->writeToFile(F, 1);
    } else {
        // The reader expects a mask block at this place, and takes one without a bitmap to mean no
        // mask.
        KImage none;
        none.writeToFile(F, 1);
    }
    position.writeToFile(F, 1);
    F.writeShort(int16_t(alphaMode));
    F.writeDouble(transparency);
    writer.end();
}

void KAlphaImage::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KAlphaImage::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        KImage::readFromFile(F);
        KImagePtr mask;
        if (maskImage.hasObject())
            mask = maskImage;
        else
            mask.setObject(new KImage());
        mask->readFromFile(F);
        // A stored mask without a picture is an image without a mask.
        if (mask->hasBitmap())
            maskImage = mask;
        else
            maskImage.releaseObject();
        // Position, mode and transparency are read into locals and taken over only if the file
        // reports no error. The picture and mask have already been replaced by then.
        KGraphicPoint readPosition(position);
        readPosition.readFromFile(F);
        int16_t mode = 0;
        double readTransparency = 0.0;
        F.readShort(mode);
        F.readDouble(readTransparency);
        if (F.getError() == 0) {
            position = readPosition;
            alphaMode = mode;
            transparency = 0.0;
            // Goes through the setter so that a stored value out of range is clamped, for example
            // 1.5 to 1.0.
            setTransparency(readTransparency);
        }
        // Stands outside the error test, because the picture and mask may have changed even when a
        // later value failed to read.
        updateAlpha();
    }
    reader.end();
}
