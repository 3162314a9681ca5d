#pragma once

#include "graphics/KGraphicPoint.h"
#include "graphics/KImage.h"

#include <cstdint>

// The prepared picture of an alpha image with a mask: a 32-bit section of
// the picture's size in a memory device of its own. Null while there is none.
struct NativeAlphaWin32 {
    platform::Bitmap* bitmap = nullptr;
    platform::Bitmap* previousObject = nullptr; // what selecting bitmap replaced in dc
    platform::DeviceContext* dc = nullptr;
};

// An image with transparency: an optional mask of the same size (black
// opaque, white transparent, greys partly so in mode 2) and a transparency
// for the whole picture. Mode 0 masks by raster operations, mode 1 also
// blends with the constant opacity 255 - trunc(transparency * 255), mode 2
// uses the mask as per-pixel alpha times that opacity (as mode 1 without a
// mask); other modes draw nothing.
class KAlphaImage : public KImage {
    K_DECLARE_CLASS_CREATE(KAlphaImage, createInstance)
public:
    KAlphaImage();
    explicit KAlphaImage(int16_t ResourceID);
    explicit KAlphaImage(const KFileReference& Ref);
    KAlphaImage(int16_t ResourceID, int16_t MaskResourceID);
    KAlphaImage(const KFileReference& Ref, const KFileReference& MaskRef);
    // Alpha images are not copied: both end the program.
    KAlphaImage(const KAlphaImage&);
    void operator=(const KAlphaImage&);
    ~KAlphaImage() override;

    // One class block, section 1: the picture's image block, the mask's
    // image block (an empty image's block when there is no mask), the
    // position's block, the mode (16-bit) and the transparency (double).
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void draw(KGraphicDevice& Device, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Device, const KGraphicPoint& P) override;

    // Loaders drop the mask first and rebuild the prepared picture after.
    void createFromFile(const KFileReference& Ref, const KGraphicSize& Size) override;
    void createFromFile(const KFileReference& Ref) override;
    void createFromResource(int16_t ResourceID, const KGraphicSize& Size) override;
    void createFromResource(int16_t ResourceID) override;
    void createFromFile(const KPath& Path) override;
    using KImage::createFromFile;

    // Picture and mask alike.
    void flipHorizontal() override;
    void flipVertical() override;
    void rotateClockwise() override;
    void rotateCounterClockwise() override;

    void writeToImageFile(const KPath& Path, const KFileType& Type) override;
    void writeToImageFile(const KFileReference& Ref) override;

    virtual void setMaskImage(KImage& Mask);
    virtual void removeMaskImage();
    virtual void createFromFiles(const KFileReference& Ref, const KFileReference& MaskRef);
    virtual void createFromResources(int16_t ResourceID, int16_t MaskResourceID);
    virtual void createFromFiles(const KPath& Path, const KPath& MaskPath);
    // Copies Src of this image into Dst of Target without blending, the mask
    // into Target's mask (opaque where this image has none).
    virtual void copyInto(KAlphaImage& Target, const KGraphicRectangle& Src, const KGraphicRectangle& Dst);

    // This picture holds a drawing made over black, OverWhite the same
    // drawing over white: the picture keeps what was drawn, a new mask the
    // rest as see-through, drawn in mode 2 (soft edges stay soft).
    void takeMaskFromBackdrops(KImage& OverWhite);

    KImage& getMaskImage() const;
    bool hasMaskImage() const { return maskImage.hasObject(); }
    bool getMaskImage(KImagePtr& Mask) const;

    void setAlphaMode(int32_t Mode);
    int32_t getAlphaMode() const { return alphaMode; }
    // Clamped to 0.0 ... 1.0.
    void setTransparency(double Transparency);
    double getTransparency() const { return transparency; }
    void setPosition(const KGraphicPoint& P) { position = P; }
    const KGraphicPoint& getPosition() const { return position; }
    // The constant opacity of modes 1 and 2.
    uint8_t getConstantOpacity() const;

    // Marks the prepared picture for rebuilding after the picture or mask
    // changed; it is made again when a draw first needs it, so a look that
    // is never shown never holds one.
    void updateAlpha();
    void updateAlpha(const KGraphicRectangle& R);
    void updateAlphaRectangle(const KGraphicRectangle& R) { updateAlpha(R); }

    // As it stands: empty while a rebuild is due.
    NativeAlphaWin32* getNativeAlpha() const { return nativeAlpha; }
    // Made first when it is due.
    NativeAlphaWin32* getPreparedAlpha();

private:
    KImagePtr maskImage;
    NativeAlphaWin32* nativeAlpha = nullptr;
    bool preparedDue = false;
    KGraphicPoint position;
    int32_t alphaMode = 0;
    double transparency = 0.0;
};

K_DECLARE_PTR(KAlphaImage, KImagePtr);
