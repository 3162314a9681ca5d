/*
 * Checks that picture resources are found by number and decode to bitmaps. Tests walk the built-in
 * table or register pictures of their own, load them by number and compare size and pixels.
 * Registered pictures outlive the call that adds them, so the fixture removes them after every
 * test.
 */
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Runs even when a test stops at a failed ASSERT, so no test picture leaks into the next test.
    ~ResourcesTest() override { platform::removeTestPictureResources(); }

    // The bitmap's pixel as 0x00RRGGBB, read through a memory device.
    static uint32_t rgbAt(platform::Bitmap& bitmap, int32_t x, int32_t y)
    {
        auto dc = platform::DeviceContext::createMemory();
        dc->selectBitmap(&bitmap);
        const platform::ColorRef c = dc->getPixel(x, y);
        // Takes the bitmap out of the device before the device goes, leaving it free for the next
        // call.
        dc->selectBitmap(nullptr);
        // ColorRef keeps red in its low byte, so red and blue change places: 0x563412 becomes
        // 0x123456.
        return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
};

}

TEST_F(ResourcesTest, EveryBuiltInPictureDecodesUnderItsOwnNumberOnce)
{
    std::vector<int32_t> seen;
    for (const platform::PictureResource& entry : platform::builtInPictures()) {
        SCOPED_TRACE(entry.number);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), entry.number), 0);
        seen.push_back(entry.number);
        auto bitmap = platform::loadPictureResource(entry.number);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_GT(bitmap->width(), 0);
        EXPECT_GT(bitmap->height(), 0);
    }
}

TEST_F(ResourcesTest, ATestPictureIsFoundByItsNumberWithItsPixels)
{
    // Rows run from the top: index 3, 0x123456, is x = 0, y = 1. Its three unequal channels would
    // expose a swap.
    const uint32_t pixels[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000 };
    platform::addTestPictureResource(-3, 3, 2, pixels);
    ASSERT_TRUE(platform::hasPictureResource(-3));
    auto bitmap = platform::loadPictureResource(-3);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width(), 3);
    ASSERT_EQ(bitmap->height(), 2);
    EXPECT_FALSE(bitmap->isMonochrome());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgbAt(*bitmap, x, y), pixels[y * 3 + x]) << x << "," << y;

    // A second picture of the number replaces the first; removal forgets both.
    const uint32_t grey = 0x808080;
    platform::addTestPictureResource(-3, 1, 1, &grey);
    bitmap = platform::loadPictureResource(-3);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 1);
    EXPECT_EQ(rgbAt(*bitmap, 0, 0), grey);
    platform::removeTestPictureResources();
    EXPECT_FALSE(platform::hasPictureResource(-3));
}

TEST_F(ResourcesTest, UnknownNumbersAndBadBytesGiveNoPicture)
{
    EXPECT_EQ(platform::loadPictureResource(32000), nullptr);
    // The PNG signature and the length of a first chunk, with nothing after it.
    const unsigned char truncated[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13 };
    const unsigned char bmp[] = { 'B', 'M', 0, 0, 0, 0 };
    platform::addTestPictureResourceBytes(1, truncated, sizeof truncated);
    platform::addTestPictureResourceBytes(2, bmp, sizeof bmp);
    platform::addTestPictureResourceBytes(3, nullptr, 0);
    for (int32_t n : { 1, 2, 3 })
        EXPECT_EQ(platform::loadPictureResource(n), nullptr) << n;
    // Nothing is made of nonsense sizes.
    platform::addTestPictureResource(4, 0, 5, nullptr);
    // With a width of 0 the number is not registered at all.
    EXPECT_FALSE(platform::hasPictureResource(4));
}
