/*
 * Holds one picture as a bitmap selected into a memory context, and loads, draws, saves and reads
 * it back. A load either gives a finished bitmap to adoptBitmap or has create make an empty one
 * and draws into it. Both fill the same native block and bind its context to the image's graphic
 * device, so bitmap, context, device bounds and size have to change together. disposeNativeImage
 * empties that block and has to run before a new bitmap is adopted. Stored pictures are BMP data,
 * whose lengths and sides are checked before the picture is made, and the readers then move past
 * the counted bytes.
 */
#include "graphics/KImage.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KMemory.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/win32/KDIBWin32.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/ImageKit.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

K_DEFINE_CLASS_CREATE(KImage, createInstance)

KPictReaderHook pictReaderHook = nullptr;

namespace {

// Room for the longest info header a BMP file carries, with its masks.
constexpr int32_t kBMPHeaderPrefix = 256;

KFileTypeID registeredID(const char* extension)
{
    return KFileTypeHandler::getFileTypeID(KString(extension));
}

// Registered IDs only: an unregistered extension matches no type.
bool isType(KFileTypeID type, const char* extension)
{
    return type != kNoFileType && type == registeredID(extension);
}

// A buffer of the file's bytes that frees itself.
struct Buffer {
    uint8_t* data = nullptr;
    // A size of 0 still asks for one byte, so null data can be taken as a failed allocation and
    // not as an empty request.
    explicit Buffer(uint32_t size) { data = static_cast<uint8_t*>(KMemory::allocate(size == 0 ? 1 : size)); }
    ~Buffer()
    {
        if (data)
            KMemory::dispose(data);
    }
    // A copy would free the same block a second time.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

}

KImage::KImage()
{
    // The block exists from the start with its pointers null, and the device has no native device
    // until adoptBitmap gives it one.
    nativeImage = new NativeImageWin32();
    graphicDevice.setObject(new KGraphicDevice(kGraphicDeviceImage));
}

KImage::KImage(int16_t ResourceID)
    : KImage()
{
    // A virtual call made in a constructor runs this class's version, so an override in a derived
    // class takes no part in this load.
    createFromResource(ResourceID);
}

KImage::KImage(const KFileReference& Ref)
    : KImage()
{
    createFromFile(Ref);
}

KImage::~KImage()
{
    // This has to come first: it needs both the block and the graphic device, which the following
    // lines give up.
    disposeNativeImage();
    delete nativeImage;
    nativeImage = nullptr;
    releaseGraphicDevice();
}

NativeImageWin32* KImage::getNativeImage() const
{
    if (!nativeImage)
        reportError(18, "KImage::getNativeImage()");
    return nativeImage;
}

// Empties the block but keeps it for the next picture, so a repeated call does no harm. The size
// and the device's bounds stay as they were; hasBitmap, not the size, tells whether there is a
// picture.
void KImage::disposeNativeImage()
{
    if (!nativeImage)
        return;
    // The bitmap leaves the context before it is deleted, because Windows does not delete a bitmap
    // that is still selected. previousObject only marks that there was a selection to undo.
    if (nativeImage->dc && nativeImage->previousObject) {
        nativeImage->dc->selectBitmap(nullptr);
        nativeImage->previousObject = nullptr;
    }
    delete nativeImage->bitmap;
    nativeImage->bitmap = nullptr;
    // The record uses the context while it lets go of it.
    if (graphicDevice.hasObject() && graphicDevice->hasNativeDevice())
        graphicDevice->disposeNativeDevice();
    delete nativeImage->dc;
    nativeImage->dc = nullptr;
}

// The size comes from the graphic device's bounds, not from the new bitmap, so those bounds have
// to be right before the call. Image must not be the block already held, since that one is deleted
// first. Null leaves the image without a block, and create then makes nothing.
void KImage::setNativeImage(NativeImageWin32* Image)
{
    disposeNativeImage();
    delete nativeImage;
    nativeImage = Image;
    if (graphicDevice.hasObject())
        setSize(graphicDevice->getBounds().getSize());
}

KGraphicDevice& KImage::getGraphicDevice()
{
    if (graphicDevice.hasObject() && !graphicDevice->hasNativeDevice())
        createGraphicDevice();
    return graphicDevice.getObject();
}

bool KImage::getGraphicDevice(KGraphicDevicePtr& Device) const
{
    // Released first, so that the caller holds no earlier device when the answer is false.
    Device.releaseObject();
    if (!graphicDevice.hasObject())
        return false;
    Device = graphicDevice;
    return true;
}

void KImage::setGraphicDevice(KGraphicDevice& Device) { graphicDevice.setObject(Device); }

void KImage::releaseGraphicDevice() { graphicDevice.releaseObject(); }

// Unlike getNativeImage, this reports nothing when the block is missing, so callers can simply
// test for null.
platform::DeviceContext* KImage::getImageContext() const { return nativeImage ? nativeImage->dc : nullptr; }

void KImage::compactNativeImage() { }

void KImage::createGraphicDevice() { }

void KImage::create(const KGraphicSize& Size)
{
    disposeNativeImage();
    if (!nativeImage)
        return;
    // Negative sides count as 0: a size of -5 x 10 gives a picture of 0 x 10.
    const int16_t w = std::max<int16_t>(Size.getWidth(), 0);
    const int16_t h = std::max<int16_t>(Size.getHeight(), 0);
    auto bitmap = platform::Bitmap::createCompatible(w, h);
    if (!bitmap)
        return;
    adoptBitmap(bitmap.release());
    // A side of 0 still takes a bitmap of 1: the size says 0.
    graphicDevice->setBounds(KGraphicRectangle(0, 0, w, h));
    // Set again after adoptBitmap, which took the size from the real bitmap and so has 1 where 0
    // was asked for.
    setSize(KGraphicSize(w, h));
}

// Expects an emptied block: the old pointers are overwritten without being freed, so each caller
// disposes of the previous picture first. The bitmap belongs to this method from the first line
// and is freed when no context can be made.
void KImage::adoptBitmap(platform::Bitmap* Bitmap)
{
    std::unique_ptr<platform::Bitmap> bitmap(Bitmap);
    auto dc = platform::DeviceContext::createMemory();
    if (!bitmap || !dc || !nativeImage)
        return;
    nativeImage->previousObject = dc->selectBitmap(bitmap.get());
    const int16_t w = int16_t(bitmap->width()), h = int16_t(bitmap->height());
    nativeImage->bitmap = bitmap.release();
    nativeImage->dc = dc.release();
    // The native device works on the context the block owns, which is why disposeNativeImage drops
    // the device before deleting the context.
    graphicDevice->setNativeDevice(createAndInitNativeDeviceWin32(nativeImage->dc));
    graphicDevice->setBounds(KGraphicRectangle(0, 0, w, h));
    setSize(KGraphicSize(w, h));
}

void KImage::createFromPackedDIB(const uint8_t* Data, uint32_t Length, const KGraphicSize& Size)
{
    CheckedDIBWin32 dib;
    // Checked before create, so that refused data leaves the present picture alone. The check also
    // fills in the sides, header and bits used below.
    if (!checkPackedDIB(Data, Length, dib))
        return;
    create(Size);
    platform::DeviceContext* dc = getImageContext();
    if (!dc)
        return;
    dc->setStretchMode(platform::kHalftone);
    // The target is the image's own size because create may have raised a negative side to 0.
    // Source and target can differ, as when readBitmapData passes the sides of its record, and the
    // pixels are then stretched.
    dc->stretchDIBits(0, 0, getSize().getWidth(), getSize().getHeight(), 0, 0, dib.width, dib.height,
        dib.bits, dib.header(), platform::kSrcCopy);
}

void KImage::draw(KGraphicDevice& Device, const KGraphicRectangle& Src, const KGraphicRectangle& Dst)
{
    createGraphicDevice();
    if (!Device.hasNativeDevice() || !nativeImage)
        return;
    platform::DeviceContext* target = getHDCWin32(Device);
    // Windows and other images take a copy from device to device; for any other kind of device the
    // pixels are first turned into a DIB and painted from that.
    if (Device.getKind() == kGraphicDeviceWindow || Device.getKind() == kGraphicDeviceImage) {
        if (target)
            target->setStretchMode(platform::kHalftone);
        graphicDevice->copyBits(Device, Src, Dst);
        return;
    }
    if (!nativeImage->bitmap || !target)
        return;
    HDIB dib = bitmapToDIB(nativeImage->bitmap);
    if (!dib)
        return;
    platform::Rect to;
    Dst.getNativeRect(to);
    // The DIB's rows run bottom first: its source origin is its lower left.
    const int32_t top = nativeImage->bitmap->height() - (Src.getY() + Src.getHeight());
    // For a bitmap 100 rows high and a source starting at row 10 with 20 rows, top is 100 - 30 =
    // 70, and rows 70 to 90 counted from the bottom are painted.
    platform::Rect from { Src.getX(), top, Src.getX() + Src.getWidth(), top + Src.getHeight() };
    paintDIB(dib, target, to, from);
    freeDIB(dib);
}

void KImage::draw(KGraphicDevice& Device, const KGraphicRectangle& Dst)
{
    // The qualified name bypasses virtual dispatch: a class that overrides only the draw with two
    // rectangles is not reached from here or from the draw at a point.
    KImage::draw(Device, KGraphicRectangle(0, 0, getSize().getWidth(), getSize().getHeight()), Dst);
}

void KImage::draw(KGraphicDevice& Device, const KGraphicPoint& P)
{
    KImage::draw(Device, KGraphicRectangle(P.getX(), P.getY(), getSize().getWidth(), getSize().getHeight()));
}

// Loads at natural size into a temporary image, then stretches that into a new picture. create
// runs whatever the load gave, so the previous picture is replaced in either case.
void KImage::createFromResource(int16_t ResourceID, const KGraphicSize& Size)
{
    KImage loaded;
    loaded.createFromResource(ResourceID);
    create(Size);
    loaded.draw(getGraphicDevice(),
        KGraphicRectangle(0, 0, loaded.getSize().getWidth(), loaded.getSize().getHeight()),
        KGraphicRectangle(0, 0, Size.getWidth(), Size.getHeight()));
}

// The pictures built into the program, by number; a number it carries no
// picture for leaves the image without one.
void KImage::createFromResource(int16_t ResourceID)
{
    // adoptBitmap needs an emptied block, and with no bitmap to adopt the image stays without a
    // picture.
    disposeNativeImage();
    adoptBitmap(platform::loadPictureResource(ResourceID).release());
    compactNativeImage();
}

void KImage::createFromFile(const KFileReference& Ref, const KGraphicSize& Size)
{
    KImage loaded;
    loaded.createFromFile(Ref);
    create(Size);
    loaded.draw(getGraphicDevice(),
        KGraphicRectangle(0, 0, loaded.getSize().getWidth(), loaded.getSize().getHeight()),
        KGraphicRectangle(0, 0, Size.getWidth(), Size.getHeight()));
}

void KImage::createFromFile(const KPath& Path, const KGraphicSize& Size)
{
    KFileReference ref(Path);
    createFromFile(ref, Size);
}

void KImage::createFromFile(const KPath& Path)
{
    KFileReference ref(Path);
    // The path forms end in the forms taking a reference, through a virtual call, so an override
    // of those also serves paths.
    createFromFile(ref);
}

void KImage::createFromFile(const KFileReference& Ref)
{
    if (!Ref.doesExist())
        return;
    // The type recorded for the file goes before its extension, which is asked only when there is
    // none.
    KFileTypeID type = Ref.getFileTypeID();
    if (type == kNoFileType)
        type = KFileTypeHandler::getFileTypeID(Ref.getPath().getExtension());
    if (type == kNoFileType)
        return;
    if (isType(type, "BMP")) {
        // Returns at once because loadBMPFile calls compactNativeImage itself, and only after a
        // successful load.
        loadBMPFile(Ref);
        return;
    }
    if (isType(type, "JPG") || isType(type, "JPEG"))
        loadFromKit(Ref, platform::kKitJpeg);
    else if (isType(type, "PNG"))
        loadFromKit(Ref, platform::kKitPng);
    else if (isType(type, "GIF"))
        loadFromKit(Ref, platform::kKitGif);
    else if (isType(type, "TIF") || isType(type, "TIFF"))
        loadFromKit(Ref, platform::kKitTiff);
    else if (isType(type, "PIC") || isType(type, "PICT") || isType(type, "PCT")) {
        if (pictReaderHook)
            pictReaderHook(*this, Ref);
    }
    // Also reached when no reader matched or the decoding failed, so an override cannot count on a
    // new picture.
    compactNativeImage();
}

void KImage::loadFromKit(const KFileReference& Ref, int32_t Format)
{
    const KString path = Ref.getPath().getAsNativeString(1);
    platform::ImageKitImage kit(
        std::string_view(path.getText() ? path.getText() : "", size_t(path.getLength())), Format);
    // The decoded pixels become the picture: a large file costs one copy.
    if (kit.isValid()) {
        disposeNativeImage();
        adoptBitmap(kit.takeOpaqueBitmap().release());
        return;
    }
    // A failed decode ends as a 0 x 0 picture over a 1 x 1 bitmap, so hasBitmap can still be true
    // here.
    create(KGraphicSize(0, 0));
}

void KImage::loadBMPFile(const KFileReference& Ref)
{
    disposeNativeImage();
    KFile file(Ref);
    file.open();
    bool loaded = false;
    if (file.isOpen()) {
        uint8_t fileHeader[kBMPFileHeaderSize] = {};
        const bool isBMP = file.read(fileHeader, int32_t(kBMPFileHeaderSize)) == int32_t(kBMPFileHeaderSize)
            && fileHeader[0] == 'B' && fileHeader[1] == 'M';
        const int32_t rest = file.getRemaining();
        // Only what the header says the picture takes is read, once its
        // sides are within the budget: the file may be far larger.
        uint8_t head[kBMPHeaderPrefix] = {};
        // At most 256 bytes are looked at: 1000 remaining bytes give 256, and 100 give 100.
        const int32_t headBytes = std::min<int32_t>(rest, int32_t(sizeof head));
        const int32_t start = file.getPosition();
        const uint64_t extent = isBMP && headBytes > 0 && file.read(head, headBytes) == headBytes
            ? packedDIBExtent(head, uint32_t(headBytes))
            : 0;
        // Back to the start of the info header, since the second read takes the header and pixels
        // together as one packed DIB.
        file.setPosition(start);
        // A header that asks for 5000 bytes where 4000 remain is refused before any buffer is
        // allocated. The limit also keeps the extent within 32 bits.
        if (extent > 0 && extent <= uint64_t(rest)) {
            const int32_t length = int32_t(extent);
            Buffer buffer { uint32_t(length) };
            if (buffer.data && file.read(buffer.data, length) == length) {
                CheckedDIBWin32 dib;
                if (checkPackedDIB(buffer.data, uint32_t(length), dib)) {
                    createFromPackedDIB(
                        buffer.data, uint32_t(length), KGraphicSize(int16_t(dib.width), int16_t(dib.height)));
                    // createFromPackedDIB returns nothing, so success is read from the bitmap;
                    // this works because the old picture was disposed of at the top.
                    loaded = hasBitmap();
                }
            }
        }
        file.close();
    }
    if (!loaded) {
        disposeNativeImage();
        KString text("KImage::createFromFile(const KFileReference& Ref) - ");
        text += Ref.getPath().getName();
        reportError(57, text.getText());
        return;
    }
    compactNativeImage();
}

int32_t KImage::writeBMP(KFile& F)
{
    if (!hasBitmap())
        return 0;
    HDIB dib = bitmapToDIB(nativeImage->bitmap);
    if (!dib)
        return 0;
    const int32_t start = F.getPosition();
    const int ok = writeDIB(dib, F);
    freeDIB(dib);
    // A failed write also gives 0 but may have moved the position, which writeToFile puts back.
    return ok ? F.getPosition() - start : 0;
}

void KImage::writeToImageFile(const KPath& Path, const KFileType& Type)
{
    KFileReference ref(Path);
    // The given type decides the format, whatever extension the path has.
    ref.setFileTypeID(Type.getFileTypeID());
    writeToImageFile(ref);
}

void KImage::writeToImageFile(const KFileReference& Ref)
{
    if (!hasBitmap())
        return;
    if (!isType(Ref.getFileTypeID(), "BMP")) {
        reportError(57, "KImage::writeToImageFile(const KFileReference& Ref)");
        return;
    }
    KFile file(Ref);
    file.create();
    file.open();
    if (!file.isOpen())
        return;
    writeBMP(file);
    file.close();
}

void KImage::writeBitmapData(KFile& F, const KFileType& Type)
{
    if (!nativeImage)
        return;
    const int32_t w = getSize().getWidth();
    const int32_t h = getSize().getHeight();
    F.writeLong(Type.getFileTypeID());
    // The product is taken in 64 bits: 32 x 10000 x 10000 is 3200000000 bits, too many for a
    // signed 32-bit value, while the 400000000 bytes fit. readBitmapData reads this number but
    // does not use it.
    F.writeLong(int32_t(int64_t(graphicDevice->getColorDepth()) * w * h / 8));
    F.writeShort(int16_t(w));
    F.writeShort(int16_t(h));
    if (isType(Type.getFileTypeID(), "BMP"))
        writeBMP(F);
}

void KImage::readBitmapData(KFile& F)
{
    int32_t id = 0, totalSize = 0;
    int16_t w = 0, h = 0;
    F.readLong(id);
    F.readLong(totalSize);
    F.readShort(w);
    F.readShort(h);
    disposeNativeImage();
    // An ID of no registered type leaves the image without a picture.
    if (!KFileTypeHandler::hasAssociation(id) || !isType(id, "BMP"))
        return;
    uint8_t fileHeader[kBMPFileHeaderSize] = {};
    const int32_t got = F.read(fileHeader, int32_t(kBMPFileHeaderSize));
    // The file's total size is stored low byte first: 0x36, 0x10, 0, 0 gives 54 + 4096 = 4150. It
    // is compared with the header size before the subtraction, which therefore cannot wrap.
    const uint32_t total = uint32_t(fileHeader[2]) | (uint32_t(fileHeader[3]) << 8)
        | (uint32_t(fileHeader[4]) << 16) | (uint32_t(fileHeader[5]) << 24);
    const bool isBMP = got == int32_t(kBMPFileHeaderSize) && fileHeader[0] == 'B' && fileHeader[1] == 'M';
    // A record written without a picture: what follows belongs to the next one.
    if (!isBMP || total < kBMPFileHeaderSize || total - kBMPFileHeaderSize > uint32_t(F.getRemaining())) {
        // Goes back by what was really read, which near the end of the file may be less than a
        // whole header.
        if (got > 0)
            F.skipBack(got);
        return;
    }
    const uint32_t length = total - kBMPFileHeaderSize;
    Buffer buffer(length);
    if (!buffer.data)
        return;
    const int32_t start = F.getPosition();
    if (F.read(buffer.data, int32_t(length)) == int32_t(length))
        createFromPackedDIB(buffer.data, length, KGraphicSize(w, h));
    // Set from the counted length, so the next record is found even when the read or the drawing
    // failed.
    F.setPosition(start + int32_t(length));
}

void KImage::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KImage::getStaticClass());
    writer.newSection(1);
    KGraphicObject::writeToFile(F, 1);
    // The picture's length is known only after writing, so a 0 holds its place and is patched
    // below; left at 0, it tells the reader that there is no picture.
    const int32_t countPosition = F.getPosition();
    F.writeLong(0);
    const int32_t start = F.getPosition();
    int32_t written = writeBMP(F);
    // What a failed picture left behind is given back; an empty one wrote
    // nothing, which any mode takes.
    if (written == 0 && F.getPosition() != start)
        F.setPosition(start);
    F.patchLong(countPosition, written);
    writer.end();
}

void KImage::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KImage::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        KGraphicObject::readFromFile(F);
        // The graphic object's block has just restored the size; it is kept here to be compared
        // with the sides of the picture.
        const KGraphicSize sizeOnDisk = getSize();
        int32_t rawSize = 0;
        F.readLong(rawSize);
        disposeNativeImage();
        // The count has to be positive and fit in the section before a buffer of that size is
        // allocated.
        if (F.getError() == 0 && rawSize > 0 && reader.fits(rawSize)) {
            const int32_t start = F.getPosition();
            Buffer buffer { uint32_t(rawSize) };
            if (buffer.data && F.read(buffer.data, rawSize) == rawSize) {
                CheckedDIBWin32 dib;
                // The stored size is only believed when the picture holds
                // exactly that many pixels: it is allocated before drawing.
                // A side of 0 is the one pixel every bitmap has.
                auto fits = [](int32_t pixels, int16_t side) { return pixels == std::max<int32_t>(side, 1); };
                // A picture that fails the check is dropped without being counted here; one whose
                // sides disagree with the stored size is counted as emptied. A stored 0 x 20
                // matches a bitmap of 1 x 20.
                if (!checkBMPFile(buffer.data, uint32_t(rawSize), dib))
                    ;
                else if (!fits(dib.width, sizeOnDisk.getWidth()) || !fits(dib.height, sizeOnDisk.getHeight()))
                    KReadTolerance::emptiedElements += 1;
                else
                    createFromPackedDIB(
                        buffer.data + kBMPFileHeaderSize, uint32_t(rawSize) - kBMPFileHeaderSize, sizeOnDisk);
            }
            // The picture takes exactly its counted bytes, whatever they held.
            F.setPosition(start + rawSize);
        } else if (rawSize < 0) {
            // A count of 0 is normal for an image without a picture, but a negative one gives no
            // length to move past.
            KClassReader::markUnreadable(F);
        }
    }
    reader.end();
}

KBag KImage::getReadableFileTypes()
{
    KBag types;
    // XPM and TGA files have no reader, so they are not offered.
    static const char* const readable[] = { "BMP", "JPG", "JPEG", "PNG", "GIF", "TIF", "TIFF" };
    for (const char* extension : readable)
        if (KFileTypeHandler::hasAssociation(KString(extension)))
            types.append(KFileTypeHandler::getAssociation(KString(extension)));
    // Asked on each call, so the hook has to be installed before the list is fetched for these
    // types to appear; without it createFromFile does not load them.
    if (pictReaderHook) {
        static const char* const pictures[] = { "PIC", "PICT", "PCT" };
        for (const char* extension : pictures)
            if (KFileTypeHandler::hasAssociation(KString(extension)))
                types.append(KFileTypeHandler::getAssociation(KString(extension)));
    }
    return types;
}

KBag KImage::getWritableFileTypes()
{
    KBag types;
    // Has to agree with writeToImageFile, which refuses every type but this one.
    if (KFileTypeHandler::hasAssociation(KString("BMP")))
        types.append(KFileTypeHandler::getAssociation(KString("BMP")));
    return types;
}

// '7' gives 55 - 48 = 7 and 'F' gives 70 - 55 = 15. Nothing is checked, so the caller has to pass
// a valid digit.
int32_t hexDigitValue(char C) { return C <= '9' ? C - '0' : C - 55; }
