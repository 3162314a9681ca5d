#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"

#include <cstdint>

class KFile;
class KFileReference;
class KFileType;
class KPath;

namespace platform {
class Bitmap;
class DeviceContext;
}

// The picture under an image: a display-compatible bitmap selected into a
// memory device that the image owns. All three are null while the image
// holds no picture.
struct NativeImageWin32 {
    platform::Bitmap* bitmap = nullptr;
    platform::Bitmap* previousObject = nullptr; // what selecting bitmap replaced in dc
    platform::DeviceContext* dc = nullptr;
};

class KImage;

// Called for Macintosh pictures when a reader is installed: fills the image
// from the file.
using KPictReaderHook = void (*)(KImage& Image, const KFileReference& Ref);
extern KPictReaderHook pictReaderHook;

// A picture that is also a drawing surface: everything that draws on a
// device can draw into it through its own device (kind 2), and it draws
// itself onto any device, at its size or stretched. Sizes are 16-bit.
class KImage : public KGraphicObject {
    // create(const KGraphicSize&) is an operation of the image itself.
    K_DECLARE_CLASS_CREATE(KImage, createInstance)
public:
    KImage();
    explicit KImage(int16_t ResourceID);
    explicit KImage(const KFileReference& Ref);
    ~KImage() override;
    KImage(const KImage&) = delete;
    KImage& operator=(const KImage&) = delete;

    // One class block, section 1: the graphic object's block, a 32-bit byte
    // count, then that many bytes holding a whole BMP file (none for an
    // image without a picture). Reading always consumes the counted bytes;
    // a damaged picture leaves the image without one.
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void draw(KGraphicDevice& Device, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Device, const KGraphicPoint& P) override;

    // Hooks that do nothing here: the first after every load, the second
    // before drawing and whenever the device is asked for without a context.
    virtual void compactNativeImage();
    virtual void createGraphicDevice();

    // A black picture of the size (0 x 0 is held as a 1 x 1 bitmap).
    virtual void create(const KGraphicSize& Size);
    // Loads by file type: BMP by the system's own reader, JPEG, PNG, GIF and
    // TIFF through the image kit, Macintosh pictures through pictReaderHook.
    // A missing file, an unknown type or a missing reader leave the image
    // as it was; a damaged BMP reports 57 and leaves no picture.
    virtual void createFromFile(const KFileReference& Ref, const KGraphicSize& Size);
    virtual void createFromFile(const KFileReference& Ref);
    virtual void createFromResource(int16_t ResourceID, const KGraphicSize& Size);
    virtual void createFromResource(int16_t ResourceID);
    virtual void createFromFile(const KPath& Path, const KGraphicSize& Size);
    virtual void createFromFile(const KPath& Path);

    // The masks of a picture whose light parts are transparent: white where
    // (red + green + blue) x 256 / 3 reaches the threshold, black elsewhere
    // (65535: white exactly where the picture is pure white); the blurred
    // one with soft grey edges.
    void makeThresholdMask(uint16_t Threshold) { threshold(Threshold); }
    void makeBlurredThresholdMask(uint16_t Threshold) { thresholdAndSmooth(Threshold); }
    // Every pixel inverted, the device's state kept.
    void fill() { invert(); }

    virtual void threshold(uint16_t Threshold);
    virtual void thresholdAndSmooth(uint16_t Threshold);
    virtual void makeGrey();
    virtual void invert();
    virtual void flipHorizontal();
    virtual void flipVertical();
    virtual void rotateClockwise();
    virtual void rotateCounterClockwise();
    virtual void darken(double Amount);
    virtual void lighten(double Amount);
    virtual void adjustBrightnessContrast(double Brightness, double Contrast);

    // BMP is the only written type; any other reports 57 and makes no file.
    virtual void writeToImageFile(const KPath& Path, const KFileType& Type);
    virtual void writeToImageFile(const KFileReference& Ref);
    // The record: type ID, informative total size (32-bit), width and height
    // (16-bit), then for BMP a whole BMP file when the image has a picture.
    virtual void writeBitmapData(KFile& F, const KFileType& Type);
    virtual void readBitmapData(KFile& F);

    NativeImageWin32* getNativeImage() const;
    bool hasNativeImage() const { return nativeImage != nullptr; }
    bool hasBitmap() const { return nativeImage && nativeImage->bitmap; }
    void disposeNativeImage();
    // The image's block is taken over; the old one is released and freed.
    void setNativeImage(NativeImageWin32* Image);

    KGraphicDevice& getGraphicDevice();
    bool hasGraphicDevice() const { return graphicDevice.hasObject(); }
    bool getGraphicDevice(KGraphicDevicePtr& Device) const;
    void setGraphicDevice(KGraphicDevice& Device);
    void releaseGraphicDevice();

    // The file types offered by the picture open and save dialogs.
    static KBag getReadableFileTypes();
    static KBag getWritableFileTypes();

protected:
    // Draws a packed DIB (checked by the caller) into a new picture of the size.
    void createFromPackedDIB(const uint8_t* Data, uint32_t Length, const KGraphicSize& Size);
    // The memory device of the picture, null without one.
    platform::DeviceContext* getImageContext() const;

private:
    // Makes the bitmap the picture, in place of a new one (null: none).
    void adoptBitmap(platform::Bitmap* Bitmap);
    void loadFromKit(const KFileReference& Ref, int32_t Format);
    void loadBMPFile(const KFileReference& Ref);
    // Writes the picture as a BMP file at the position; the bytes written,
    // 0 when there is no picture or a write failed.
    int32_t writeBMP(KFile& F);

    NativeImageWin32* nativeImage = nullptr;
    KGraphicDevicePtr graphicDevice;
};

K_DECLARE_PTR(KImage, KGraphicObjectPtr);

// Free helper kept beside the image code: the value of a hexadecimal digit,
// upper-case letters only.
int32_t hexDigitValue(char C);
