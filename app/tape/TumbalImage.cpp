/*
 * Shows a picture file stretched into the element's bounds, optionally mirrored and with its light
 * parts see-through. No decoded picture is kept between calls: loadPicture reads the file anew,
 * and the caller may then alter that picture in place. Drawing, highlighting and playing pass it
 * to drawPrepared, which builds the mask, inverts, flips and draws in that order, while drawMask
 * takes the same mask from makeMask to paint the opaque shape. Playing draws once into the
 * background of the tape's sprite system and gives up the tape at once, so there is nothing to
 * poll or end.
 */
#include "app/tape/TumbalImage.h"

#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"

#include <algorithm>

K_DEFINE_CLASS(TumbalImage)

namespace {

// Size of a new element before the user or a saved record gives it other bounds.
constexpr int16_t kWidth = 320;
constexpr int16_t kHeight = 240;

bool readByteFlag(KFile& F)
{
    bool b = false;
    F.readBool(b);
    return b;
}

// Tells a picture that could not be loaded from a usable one: either side at zero or below counts
// as empty.
bool isEmpty(KImage& Image) { return Image.getSize().getWidth() <= 0 || Image.getSize().getHeight() <= 0; }

}

// Centred on the default page: the element learns its page only when it
// is inserted into a tape.
TumbalImage::TumbalImage()
{
    setType(kImage);
    KGraphicRectangle r(0, 0, kWidth, kHeight);
    r.centerIn(KGraphicRectangle(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight));
    setBounds(r);
}

// The options are listed here and again in copyFrom, so a new field has to be added to both or one
// kind of copy loses it.
TumbalImage::TumbalImage(const TumbalImage& Other)
    : TapeGraphicObject(Other)
    , imageFile(Other.imageFile)
    , transparentWhite(Other.transparentWhite)
    , blurFilter(Other.blurFilter)
    , threshold(Other.threshold)
    , flipHorizontal(Other.flipHorizontal)
    , flipVertical(Other.flipVertical)
{
}

TumbalImage::~TumbalImage() = default;

void TumbalImage::copyFrom(const TumbalImage& Other)
{
    TapeGraphicObject::copyFrom(Other);
    imageFile = Other.imageFile;
    transparentWhite = Other.transparentWhite;
    blurFilter = Other.blurFilter;
    threshold = Other.threshold;
    flipHorizontal = Other.flipHorizontal;
    flipVertical = Other.flipVertical;
}

// Another kind of element can give only what the graphic base holds; the file and the picture
// options then stay as they are.
void TumbalImage::copyElementFrom(const TapeObject& Other)
{
    if (const auto* image = dynamic_cast<const TumbalImage*>(&Other))
        copyFrom(*image);
    else
        TapeGraphicObject::copyElementFrom(Other);
}

// Section 1: the graphic base, the file's reference and the transparency
// option; section 2 the flips; section 3 the blur option and the threshold.
void TumbalImage::writeToFile(KFile& F, int32_t)
{
    // The order inside a section is the format: readFromFile takes the fields back in the same
    // sequence. A later addition belongs at the end or in a new section, so that existing records
    // still read.
    KClassWriter writer;
    writer.begin(F, TumbalImage::getStaticClass());
    writer.newSection(1);
    TapeGraphicObject::writeToFile(F, 1);
    imageFile.writeToFile(F, 1);
    F.writeBool(transparentWhite);
    writer.newSection(2);
    F.writeBool(flipHorizontal);
    F.writeBool(flipVertical);
    writer.newSection(3);
    F.writeBool(blurFilter);
    F.writeLong(threshold);
    writer.end();
}

// A record from before the blur option reads as a hard edge at pure white.
void TumbalImage::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalImage::getStaticClass(), version, sections);
    blurFilter = false;
    threshold = kOnlyPureWhite;
    for (reader.nextSection(tag); tag != -1; reader.nextSection(tag)) {
        if (tag == 1) {
            TapeGraphicObject::readFromFile(F);
            // Set after the base has read its part, so the type is kImage whatever that part held.
            setType(kImage);
            imageFile.readFromFile(F);
            // A section that ends after the file's reference leaves the transparency option at the
            // value it had.
            if (reader.fits(1))
                transparentWhite = readByteFlag(F);
        } else if (tag == 2 && reader.fits(2)) {
            flipHorizontal = readByteFlag(F);
            // Five bytes are the blur flag, one byte, and the threshold, four.
            flipVertical = readByteFlag(F);
        } else if (tag == 3 && reader.fits(5)) {
            blurFilter = readByteFlag(F);
            F.readLong(threshold);
        } else {
            // A section with an unknown tag, or one too short for its fields, is passed over
            // whole, so the sections after it are still found.
            reader.skipSection();
        }
    }
    reader.end();
}

KGraphicRectangle TumbalImage::placed(const KGraphicRectangle& Source, const KGraphicRectangle& Destination) const
{
    // Only the corner moves, the size stays. With bounds at x 200, Source at 150 and Destination
    // at 10, the result is at 200 - 150 + 10 = 60.
    KGraphicRectangle r = bounds;
    r.setX(static_cast<int16_t>(r.getX() - Source.getX() + Destination.getX()));
    r.setY(static_cast<int16_t>(r.getY() - Source.getY() + Destination.getY()));
    return r;
}

KAlphaImagePtr TumbalImage::loadPicture() const
{
    KAlphaImagePtr picture(new KAlphaImage());
    picture->createFromFile(imageFile);
    picture->setAlphaMode(0);
    return picture;
}

// A plain copy of the picture as loaded, made into the mask: the file is
// decoded once per draw.
KImagePtr TumbalImage::makeMask(KAlphaImage& Picture, int32_t& Mode) const
{
    KImagePtr mask(new KImage());
    mask->create(Picture.getSize());
    // The qualified call runs KImage's own draw even though the picture is a KAlphaImage, so the
    // mask is computed from plain pixels without alpha drawing.
    Picture.KImage::draw(mask->getGraphicDevice(), KGraphicPoint(0, 0));
    // The threshold may be any 32-bit value from a record or the setter. Clamping comes before the
    // narrowing cast, which would otherwise wrap: 70000 would turn into 4464 instead of 65535, and
    // -1 into 65535 instead of 0.
    const auto level = static_cast<uint16_t>(std::clamp(threshold, int32_t(0), kOnlyPureWhite));
    // Mask and mode belong together: the soft mask is drawn with mode 2, the hard one with mode 0.
    // Callers must hand the returned mode to setAlphaMode along with the mask.
    if (blurFilter) {
        mask->makeBlurredThresholdMask(level);
        Mode = 2;
    } else {
        mask->makeThresholdMask(level);
        Mode = 0;
    }
    return mask;
}

// The mask is made before the picture is inverted: it follows the file.
void TumbalImage::drawPrepared(KAlphaImage& Picture, KGraphicDevice& Device, const KGraphicRectangle& R, bool Inverted) const
{
    KImagePtr mask;
    int32_t mode = 0;
    if (transparentWhite)
        mask = makeMask(Picture, mode);
    if (Inverted)
        Picture.fill();
    if (mask.hasObject()) {
        Picture.setAlphaMode(mode);
        Picture.setMaskImage(*mask);
    }
    if (flipHorizontal)
        Picture.flipHorizontal();
    if (flipVertical)
        Picture.flipVertical();
    Picture.draw(Device, R);
    // Also reached when no mask was set; otherwise it detaches the mask before the local pointer
    // to it ends.
    Picture.removeMaskImage();
}

// R is taken by value, so the inset that leaves a border of two in the Outer colour does not
// change the caller's rectangle.
void TumbalImage::drawBox(KGraphicDevice& Device, KGraphicRectangle R, const KColor& Outer, const KColor& Inner)
{
    Device.paintRectangle(R, Outer);
    R.inset(2, 2);
    Device.paintRectangle(R, Inner);
}

// The picture goes into the background itself and so stays on the page after the element has
// ended. The bounds are used unshifted because the background is in page coordinates, and the
// invalidated rectangle is what brings the change to view.
void TumbalImage::start()
{
    TapePtr tape;
    if (getOwnerPtr(tape) && tape->hasSpriteSystem() && tape->getSpriteSystem().hasBackground()
        && imageFile.doesExist()) {
        KSpriteSystem& system = tape->getSpriteSystem();
        KAlphaImagePtr picture = loadPicture();
        drawPrepared(*picture, system.getBackground().getGraphicDevice(), bounds);
        system.invalidateRectangle(bounds);
    }
    // Done even when nothing was drawn: a missing file or a tape without a background must not
    // hold up playing.
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

void TumbalImage::draw(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination)
{
    const KGraphicRectangle r = placed(Source, Destination);
    // A missing file and an unreadable one look different: black with a white frame here, white
    // with a black border below.
    if (!imageFile.doesExist()) {
        Device.setForeColor(KColor(kColorBlack));
        Device.paintRectangle(r);
        Device.setForeColor(KColor(kColorWhite));
        Device.frameRectangle(r);
        return;
    }
    KAlphaImagePtr picture = loadPicture();
    if (isEmpty(*picture)) {
        drawBox(Device, r, KColor(kColorBlack), KColor(kColorWhite));
        return;
    }
    drawPrepared(*picture, Device, r);
}

// Frames around the bounds and the picture inverted; the mask still comes
// from the file as it is.
void TumbalImage::drawHighlight(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    // The frames lie outside the picture: white from 4 to 2 beyond the bounds, black from 2 to 0.
    // The two insets of 2 undo the outset of 4, so r equals the bounds again when the picture is
    // drawn into it.
    KGraphicRectangle r = bounds;
    r.outset(4, 4);
    Device.setPenSize(2);
    Device.frameRectangle(r, KColor(kColorWhite));
    r.inset(2, 2);
    Device.frameRectangle(r, KColor(kColorBlack));
    r.inset(2, 2);
    Device.setPenSize(1);
    if (!imageFile.doesExist()) {
        // The colours are the reverse of the box for an unreadable file, which keeps the two cases
        // apart in the highlight too.
        drawBox(Device, r, KColor(kColorWhite), KColor(kColorBlack));
        return;
    }
    KAlphaImagePtr picture = loadPicture();
    if (isEmpty(*picture)) {
        drawBox(Device, r, KColor(kColorBlack), KColor(kColorWhite));
        return;
    }
    drawPrepared(*picture, Device, r, true);
}

void TumbalImage::drawMask(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination)
{
    const KGraphicRectangle r = placed(Source, Destination);
    if (!imageFile.doesExist()) {
        Device.paintRectangle(r, KColor(kColorBlack));
        return;
    }
    KAlphaImagePtr picture = loadPicture();
    // Without transparency the whole rectangle is opaque, and so is the box that stands in for an
    // unreadable picture.
    if (isEmpty(*picture) || !transparentWhite) {
        Device.paintRectangle(r, KColor(kColorBlack));
        return;
    }
    int32_t mode = 0;
    KImagePtr mask = makeMask(*picture, mode);
    // Picture and mask are separate images here and must be turned alike, or the shape would not
    // match what drawPrepared shows.
    if (flipHorizontal) {
        picture->flipHorizontal();
        mask->flipHorizontal();
    }
    if (flipVertical) {
        picture->flipVertical();
        mask->flipVertical();
    }
    // The picture becomes its own mask: black where it is opaque.
    mask->draw(picture->getGraphicDevice(), KGraphicPoint(0, 0));
    picture->setAlphaMode(mode);
    picture->setMaskImage(*mask);
    picture->draw(Device, r);
    picture->removeMaskImage();
}

// The bounds are mirrored about the axis too, so that a flipped frame
// looks mirrored as a whole.
void TumbalImage::flip(bool Horizontal, int32_t Axis)
{
    // The far edge becomes the near one, hence the width in the sum. With Axis 320, x 100 and
    // width 200 the new x is 640 - 100 - 200 = 340; a second flip gives 640 - 340 - 200 = 100, the
    // start again.
    if (Horizontal) {
        flipHorizontal = !flipHorizontal;
        bounds.setX(static_cast<int16_t>(2 * Axis - bounds.getX() - bounds.getWidth()));
    } else {
        flipVertical = !flipVertical;
        bounds.setY(static_cast<int16_t>(2 * Axis - bounds.getY() - bounds.getHeight()));
    }
}

void TumbalImage::fitToPicture()
{
    if (!imageFile.doesExist())
        return;
    KImagePtr picture(new KImage());
    picture->createFromFile(imageFile);
    setBounds(KGraphicRectangle(0, 0, picture->getSize().getWidth(), picture->getSize().getHeight()));
}

bool TumbalImage::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    return TapeMediaFile::locate(imageFile, MediaFolder, LastFound, TapeMediaFile::isReadablePicture);
}

void TumbalImage::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    TapeMediaFile::copy(imageFile, Source, Destination, true);
}

bool TumbalImage::replaceFileReference(const KPath& Old, const KPath& New)
{
    return TapeMediaFile::replace(imageFile, Old, New);
}

void TumbalImage::collectMediaFiles(KStringBag& Names) { TapeMediaFile::collect(imageFile, Names); }
bool TumbalImage::referencesFile(const KString& Name) { return TapeMediaFile::references(imageFile, Name); }
