/*
 * Builds expected bytes and known pictures without using the image's own writer, so that tests can
 * hold one against the other. The block builders nest: an image block holds a graphic object
 * block, which holds a size block, and the counted BMP bytes follow. The fixture registers classes
 * and file types before the test body runs; its written and read then pass bytes through one file,
 * stream.bin, in the test's folder. The pixel helpers work through the image's graphic device and
 * take colours as 0x00RRGGBB.
 */
#pragma once

// Helpers of the image tests: class registration, byte builders for stored
// forms and BMP files, a temporary folder per test, and pictures with known
// pixels.
#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace imagetest {

using namespace storedbytes;

// The order matters: a parent is looked up by name when its child is registered, so KGraphicObject
// must come before KImage, and KImage before KAlphaImage. Names already registered are skipped,
// since SetUp calls this for every test in the process.
inline void registerImageClasses()
{
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KGraphicPoint", &KGraphicPoint::registerClass, "KThing");
    reg("KGraphicSize", &KGraphicSize::registerClass, "KThing");
    reg("KGraphicRectangle", &KGraphicRectangle::registerClass, "KThing");
    reg("KColor", &KColor::registerClass, "KThing");
    reg("KGraphicDevice", &KGraphicDevice::registerClass, "KThing");
    reg("KGraphicObject", &KGraphicObject::registerClass, "KThing");
    reg("KImage", &KImage::registerClass, "KGraphicObject");
    reg("KAlphaImage", &KAlphaImage::registerClass, "KImage");
}

// The picture file kinds the application registers at start.
inline void registerPictureTypes()
{
    // Existing associations are kept, so repeated calls from SetUp do no harm to type IDs already
    // handed out.
    for (const char* ext :
        { "BMP", "JPG", "JPEG", "PCT", "PIC", "PICT", "TGA", "XPM", "PNG", "GIF", "TIF", "TIFF" })
        if (!KFileTypeHandler::hasAssociation(KString(ext)))
            KFileTypeHandler::makeAssociation(KString(ext), KString("????"), KString("????"), KString(ext));
}

// BMP fields are little-endian, unlike the big-endian numbers of the stored blocks around them.
inline Bytes le16(uint16_t v) { return { uint8_t(v), uint8_t(v >> 8) }; }
inline Bytes le32(uint32_t v) { return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) }; }

inline Bytes pointBlock(int16_t x, int16_t y)
{
    return block("KGraphicPoint", { section(1, cat({ shortBE(x), shortBE(y) })) });
}
inline Bytes sizeBlock(int16_t w, int16_t h)
{
    return block("KGraphicSize", { section(1, cat({ shortBE(w), shortBE(h) })) });
}
// The size goes in as a whole block of its own, not as two bare numbers.
inline Bytes graphicObjectBlock(int16_t w, int16_t h)
{
    return block("KGraphicObject", { section(1, sizeBlock(w, h)) });
}
// An image block holding the size and the counted picture bytes.
inline Bytes imageBlock(int16_t w, int16_t h, const Bytes& bmp)
{
    // The count is written even for an empty bmp, as 0 with nothing behind it.
    return block(
        "KImage", { section(1, cat({ graphicObjectBlock(w, h), longBE(int32_t(bmp.size())), bmp })) });
}

// A 24-bit picture's colour at (x, y), as 0x00RRGGBB.
using Pattern = std::function<uint32_t(int x, int y)>;

// The BMP file of a 24-bit picture as the writer lays it out: bottom row
// first, rows padded to four bytes.
inline Bytes bmp24(int w, int h, const Pattern& colour, bool topDown = false)
{
    // Rounds the bits of a row up to whole 32-bit units: for w = 3, (72 + 31) / 32 * 4 = 12 bytes.
    const uint32_t rowBytes = uint32_t((24 * w + 31) / 32 * 4);
    const uint32_t image = rowBytes * uint32_t(h);
    // Rows start at 54, behind a file header of 14 bytes and an info header of 40. A negative
    // height marks rows stored top first.
    Bytes out = cat({ le16(0x4D42), le32(54 + image), le32(0), le32(54), le32(40), le32(uint32_t(w)),
        le32(uint32_t(topDown ? -h : h)), le16(1), le16(24), le32(0), le32(image), le32(0), le32(0), le32(0),
        le32(0) });
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // Bytes go out as blue, green, red.
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
        }
        for (uint32_t pad = uint32_t(3 * w); pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

inline KColor colourOf(uint32_t rgb)
{
    // Components take 16 bits with the level in the high byte, so 0xFF becomes 0xFF00 and the low
    // byte stays 0.
    return KColor(
        uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8), uint16_t((rgb & 0xFF) << 8));
}

// The pixel as 0x00RRGGBB.
inline uint32_t pixelOf(KImage& image, int x, int y)
{
    // The native colour has red in its lowest byte, so red and blue trade places: 0x00804020
    // becomes 0x204080.
    uint32_t native = image.getGraphicDevice().getPixel(int16_t(x), int16_t(y)).getNativeColor();
    return ((native & 0xFF) << 16) | (native & 0xFF00) | ((native >> 16) & 0xFF);
}

inline void paint(KImage& image, int w, int h, const Pattern& colour)
{
    // Must come before setPixel, which needs a bitmap to draw on; it also replaces any earlier
    // picture.
    image.create(KGraphicSize(int16_t(w), int16_t(h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.getGraphicDevice().setPixel(int16_t(x), int16_t(y), colourOf(colour(x, y)));
}

inline void expectPixels(KImage& image, int w, int h, const Pattern& colour)
{
    // The size is checked before pixels are read. A failed assert leaves this helper at the first
    // mismatch, but the calling test goes on.
    ASSERT_EQ(image.getSize().getWidth(), w);
    ASSERT_EQ(image.getSize().getHeight(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(pixelOf(image, x, y), colour(x, y)) << "at " << x << ", " << y;
}

// Gives each position its own colour while x stays below 128 and y below 52; beyond that a
// component would spill into the next. A picture of 100 by 50 reaches 198 and 245.
inline uint32_t gradient(int x, int y) { return uint32_t((x * 2) << 16 | (y * 5) << 8 | ((x + y) & 0xFF)); }

// A folder of its own for each test, removed afterwards.
class ImageTestBase : public testing::Test {
protected:
    void SetUp() override
    {
        registerImageClasses();
        registerPictureTypes();
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Keeps the name usable as a single folder name.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        folder = std::filesystem::temp_directory_path() / ("kelvaro-images-" + std::to_string(::getpid()))
            / name;
        // Clears what an earlier run with the same process number may have left.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // Taking an error code keeps a failed clean-up from throwing. The plain remove deletes
        // only an empty folder, so the per-run folder survives while other tests' folders are in
        // it.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }
    KPath path(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString(file(name).c_str()));
        return p;
    }
    void save(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes load(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Bytes written(const std::function<void(KFile&)>& write) const
    {
        {
            // The inner scope closes and destroys the KFile before load opens the same path, so
            // the bytes are on file by then.
            KFile f(path("stream.bin"));
            f.create();
            f.open();
            EXPECT_TRUE(f.isOpen());
            write(f);
            f.close();
        }
        return load("stream.bin");
    }
    // Reads from the bytes; gives the position reading stopped at.
    int32_t read(const Bytes& bytes, const std::function<void(KFile&)>& readFrom) const
    {
        save("stream.bin", bytes);
        KFile f(path("stream.bin"));
        f.open();
        // An expectation, not an assert, because a fatal assert cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.isOpen());
        readFrom(f);
        // Taken before close, while the file still has a position.
        const int32_t at = f.getPosition();
        f.close();
        return at;
    }

    // Set in SetUp; file, and through it path, save and load, depend on it.
    std::filesystem::path folder;
};

}
