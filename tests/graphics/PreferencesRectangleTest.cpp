/*
 * Stores a rectangle through the preferences, then checks the raw registry values and the
 * rectangle that is read back. A rectangle becomes a string value that marks its type plus four
 * numbers under suffixed names, and the numbers count only when the mark matches. The fixture
 * gives each test its own temporary registry folders, so values saved by one test cannot be seen
 * by another.
 */
#include "core/KString.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KPreferences.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PreferencesRectangleTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/preferences-rectangle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        platform::setRegistryFolders(root + "/user", root + "/machine");
        KPreferences::setApplicationName(KString("Story Maker"));
    }
    void TearDown() override
    {
        // The application name and the registry folders are process-wide, so both are reset before
        // the folder they refer to is deleted.
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        std::filesystem::remove_all(root);
    }
    std::string root;
};

TEST_F(PreferencesRectangleTest, StoredAsAMarkAndFourShortsAndRebuilt)
{
    KPreferences p;
    p.setRectangle(KString("Margins"), KGraphicRectangle(-5, 10, 600, 32767));
    p.save(KString("PrinterMargins"));

    platform::RegistryKey key = nullptr;
    ASSERT_EQ(
        platform::openRegistryKey(platform::HKEY_CURRENT_USER, "SOFTWARE\\Story Maker\\PrinterMargins", key),
        platform::ERROR_SUCCESS);
    struct Expected {
        std::string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    const std::string mark = "KGraphicRectangle";
    std::vector<uint8_t> markBytes(mark.begin(), mark.end());
    markBytes.push_back(0);
    // The numbers are 32 bits wide and little-endian: -5 is sign-extended to FFFFFFFB, 600 is
    // 0x258 and so 58 02, and 32767 is 0x7FFF. The mark is stored with its terminating zero.
    const Expected expected[] = {
        { "Margins", platform::REG_SZ, markBytes },
        { "Margins_X", platform::REG_DWORD, { 0xFB, 0xFF, 0xFF, 0xFF } },
        { "Margins_Y", platform::REG_DWORD, { 10, 0, 0, 0 } },
        { "Margins_W", platform::REG_DWORD, { 0x58, 0x02, 0, 0 } },
        { "Margins_H", platform::REG_DWORD, { 0xFF, 0x7F, 0, 0 } },
    };
    // Values are fetched by index, so the loop checks their order too, with the mark first.
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        ASSERT_EQ(platform::enumRegistryValue(key, i, name, type, data), platform::ERROR_SUCCESS);
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(type, expected[i].type);
        EXPECT_EQ(data, expected[i].data) << name;
    }
    platform::closeRegistryKey(key);

    // A second object is loaded, so the rectangle can only come from the registry and not from
    // what p still holds.
    KPreferences back;
    back.load(KString("PrinterMargins"));
    EXPECT_EQ(back.getRectangle(KString("Margins")), KGraphicRectangle(-5, 10, 600, 32767));
}

TEST_F(PreferencesRectangleTest, EmptyUnlessMarkedExactly)
{
    KPreferences p;
    // All four numbers are present from the start, so the mark alone decides the results below.
    p.setShort(KString("R_X"), 1);
    p.setShort(KString("R_Y"), 2);
    p.setShort(KString("R_W"), 3);
    p.setShort(KString("R_H"), 4);
    // Each of these differs from the mark a little: empty, in lower case, or with a trailing
    // space. The comparison is exact, so none is accepted.
    for (const char* mark : { "", "kgraphicrectangle", "KGraphicRectangle " }) {
        p.setString(KString("R"), KString(mark));
        EXPECT_EQ(p.getRectangle(KString("R")), KGraphicRectangle(0, 0, 0, 0)) << mark;
    }
    EXPECT_EQ(p.getRectangle(KString("Absent")), KGraphicRectangle(0, 0, 0, 0));
    p.setString(KString("R"), KString("KGraphicRectangle"));
    EXPECT_EQ(p.getRectangle(KString("R")), KGraphicRectangle(1, 2, 3, 4));
}

}
