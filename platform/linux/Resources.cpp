/*
 * Finds pictures by number and turns them into bitmaps without transparency. A lookup goes first
 * to a map that tests fill, guarded by its mutex, and then to the table built from the included
 * picture files. The loader decodes the bytes as PNG, refuses what exceeds the bitmap limits and
 * lays the colours over black. Test pixels are encoded to PNG before they are stored, so they take
 * the same decoding path as the built-in pictures.
 */
#include "platform/Resources.h"

#include "platform/linux/BitmapImpl.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

#include "platform/linux/FormatButtonPictures.inc"
#include "platform/linux/WindowPictures.inc"
#include "platform/linux/ShellPictures.inc"
#include "platform/linux/SliderPictures.inc"
#include "platform/linux/ToolPalettePictures.inc"
#include "platform/linux/KeyListPictures.inc"
#include "platform/linux/PauseWaitIconPictures.inc"
#include "platform/linux/TextDialogPictures.inc"
#include "platform/linux/SpeechIconPictures.inc"
#include "platform/linux/SoundIconPictures.inc"
#include "platform/linux/WipeOutIconPictures.inc"
#include "platform/linux/MovieIconPictures.inc"
#include "platform/linux/ImageDialogIconPictures.inc"
#include "platform/linux/NavigationArrowPictures.inc"
#include "platform/linux/ElementKindPictures.inc"
#include "platform/linux/ActorBackgroundPictures.inc"
#include "platform/linux/AboutPictures.inc"
#include "platform/linux/PasteHintPictures.inc"
#include "platform/linux/CopySpecialPictures.inc"
#include "platform/linux/PrintBookPictures.inc"

// In number order; the pictures are made by the scripts named in their
// files.
constexpr std::array kBuiltIn {
    PictureResource { 257, kPicture257, sizeof kPicture257 },
    PictureResource { 1984, kPicture1984, sizeof kPicture1984 },
    PictureResource { 1985, kPicture1985, sizeof kPicture1985 },
    PictureResource { 1986, kPicture1986, sizeof kPicture1986 },
    PictureResource { 1987, kPicture1987, sizeof kPicture1987 },
    PictureResource { 10000, kPicture10000, sizeof kPicture10000 },
    PictureResource { 10001, kPicture10001, sizeof kPicture10001 },
    KELVARO_SLIDER_PICTURES
    KELVARO_PAUSE_WAIT_ICON_PICTURES
    KELVARO_TEXT_DIALOG_PICTURES
    KELVARO_SPEECH_ICON_PICTURES
    KELVARO_SOUND_ICON_PICTURES
    KELVARO_WIPE_OUT_ICON_PICTURES
    KELVARO_MOVIE_ICON_PICTURES
    KELVARO_IMAGE_DIALOG_ICON_PICTURES
    KELVARO_ACTOR_BACKGROUND_PICTURES
    KELVARO_PASTE_HINT_PICTURES
    KELVARO_NAVIGATION_ARROW_PICTURES
    PictureResource { 16414, kPicture16414, sizeof kPicture16414 },
    KELVARO_COPY_SPECIAL_PICTURES
    PictureResource { 16700, kPicture16700, sizeof kPicture16700 },
    PictureResource { 16701, kPicture16701, sizeof kPicture16701 },
    PictureResource { 16702, kPicture16702, sizeof kPicture16702 },
    PictureResource { 16703, kPicture16703, sizeof kPicture16703 },
    KELVARO_ELEMENT_KIND_PICTURES
    KELVARO_PRINT_BOOK_PICTURES
    KELVARO_TOOL_PALETTE_PICTURES
    KELVARO_KEY_LIST_PICTURES
    KELVARO_ABOUT_PICTURES
};

// Added pictures by number. The lock covers the map, and readers copy the bytes out while they
// hold it.
struct TestPictures {
    std::mutex lock;
    std::map<int32_t, std::vector<unsigned char>> bytes;
};

TestPictures& testPictures()
{
    // Made on the first call, so it is there however early a test adds a picture.
    static TestPictures pictures;
    return pictures;
}

// Copies the bytes into out, so the caller can decode them after the lock is released. On false,
// out is left as it was.
bool findBytes(int32_t number, std::vector<unsigned char>& out)
{
    {
        TestPictures& tests = testPictures();
        std::lock_guard<std::mutex> hold(tests.lock);
        auto it = tests.bytes.find(number);
        // A stored entry wins even when it is empty, which lets a test hide a built-in picture.
        if (it != tests.bytes.end()) {
            out = it->second;
            return true;
        }
    }
    // The table is constant, so this search needs no lock.
    for (const PictureResource& entry : kBuiltIn)
        if (entry.number == number && entry.bytes && entry.size > 0) {
            out.assign(entry.bytes, entry.bytes + entry.size);
            return true;
        }
    return false;
}

}

// The span points into the static table, so it stays valid. Test pictures are not in it.
std::span<const PictureResource> builtInPictures() { return { kBuiltIn.data(), kBuiltIn.size() }; }

bool hasPictureResource(int32_t number)
{
    // True means that an entry was found, not that its bytes decode; loadPictureResource() may
    // still give null.
    std::vector<unsigned char> bytes;
    return findBytes(number, bytes);
}

std::unique_ptr<Bitmap> loadPictureResource(int32_t number)
{
    std::vector<unsigned char> bytes;
    // The size is narrowed to int for Qt below, so larger data is refused first.
    if (!findBytes(number, bytes) || bytes.size() > size_t(INT32_MAX))
        return nullptr;
    QImage image;
    if (!image.loadFromData(bytes.data(), int(bytes.size()), "PNG") || image.isNull())
        return nullptr;
    // The product is taken in 64 bits, as two sides that pass on their own could overflow 32 bits
    // together.
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide
        || int64_t(image.width()) * image.height() > kMaxBitmapPixels)
        return nullptr;
    // Premultiplied colours are the colours over black.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Half-transparent red 0x80FF0000 is 0x80800000 when premultiplied and is written here as
    // 0xFF800000: the dark red seen over black, now opaque.
    QImage opaque(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(opaque.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = 0xFF000000u | (from[x] & 0x00FFFFFFu);
    }
    return bitmapFromImage(opaque);
}

void addTestPictureResource(int32_t number, int32_t width, int32_t height, const uint32_t* pixels)
{
    // Bad sizes or missing pixels add nothing, and an earlier entry of that number stays.
    if (width <= 0 || height <= 0 || !pixels)
        return;
    // The pixels come row by row without padding. Their top byte is replaced by 0xFF, so alpha
    // given by the caller has no effect.
    QImage image(width, height, QImage::Format_RGB32);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (pixels[size_t(y) * size_t(width) + size_t(x)] & 0x00FFFFFFu);
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    addTestPictureResourceBytes(
        number, reinterpret_cast<const unsigned char*>(encoded.constData()), size_t(encoded.size()));
}

void addTestPictureResourceBytes(int32_t number, const unsigned char* bytes, size_t size)
{
    // Replaces an earlier entry of the same number. Null bytes store an empty entry, which still
    // hides the built-in picture and makes loading give null.
    TestPictures& tests = testPictures();
    std::lock_guard<std::mutex> hold(tests.lock);
    tests.bytes[number] = bytes ? std::vector<unsigned char>(bytes, bytes + size) : std::vector<unsigned char>();
}

void removeTestPictureResources()
{
    TestPictures& tests = testPictures();
    std::lock_guard<std::mutex> hold(tests.lock);
    // Built-in pictures that were hidden by test entries are found again after this.
    tests.bytes.clear();
}

}
