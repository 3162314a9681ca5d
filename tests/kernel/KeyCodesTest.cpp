/*
 * Checks the table from virtual keys to key codes, where 0 means that a key has no code, and that
 * the startup values read back as they were set.
 */
#include "kernel/KKeyCodes.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KeyCodesTest, VirtualKeysWithACode)
{
    struct Case {
        uint32_t virtualKey;
        int32_t code;
    };
    // The function keys run in parallel: 0x7E is 14 above 0x70, so its code is 256 + 14 = 270. The
    // other keys listed continue from 271 without a gap.
    const Case cases[] = {
        { 0x70, 256 },
        { 0x71, 257 },
        { 0x7E, 270 }, // F1, F2, F15
        { 0x26, 271 },
        { 0x28, 272 },
        { 0x25, 273 },
        { 0x27, 274 },
        { 0x24, 275 },
        { 0x23, 276 },
        { 0x21, 277 },
        { 0x22, 278 },
        { 0x2F, 279 },
        { 0x2E, 280 },
        { 0x08, 281 },
        { 0x09, 282 },
        { 0x0D, 283 },
        { 0x1B, 284 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertVirtualKeyWin32(c.virtualKey), c.code) << std::hex << c.virtualKey;
}

TEST(KeyCodesTest, VirtualKeysWithoutACode)
{
    using namespace platform;
    // VK_F16 directly follows the last function key with a code, and 0x10000 tries a value beyond
    // one byte.
    const uint32_t keys[] = { VK_F16, VK_F24, VK_INSERT, 'A', 'W', '0', VK_SPACE, VK_NUMPAD0, VK_ADD,
        VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_CAPITAL, VK_NUMLOCK, VK_OEM_1, 0, 0xFF, 0x10000 };
    for (uint32_t key : keys)
        EXPECT_EQ(convertVirtualKeyWin32(key), 0) << std::hex << key;
}

TEST(NativeStartupTest, KeepsWhatTheEntryPointHandsOver)
{
    // Two separate variables give different addresses, so swapped handles would be noticed.
    int instance = 0;
    int previous = 0;
    setNativeStartupWin32(&instance, &previous, "/play story.tpd", 7, 256);
    EXPECT_EQ(getInstanceWin32(), &instance);
    EXPECT_EQ(getPrevInstanceWin32(), &previous);
    EXPECT_STREQ(getCommandLineWin32(), "/play story.tpd");
    EXPECT_EQ(getShowCommandWin32(), 7);
    EXPECT_EQ(getAppIconIDWin32(), 256);
    // Replaces the stored addresses before the local variables they point to go out of scope.
    setNativeStartupWin32(nullptr, nullptr, "", kShowNormal, kApplicationIconID);
}

}
