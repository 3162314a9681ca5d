/*
 * Checks how KPreferences stores typed values in the registry and reads them back. Each test works
 * on registry folders inside a fresh temporary directory, saves named groups there, and then
 * either reads the raw values through the platform's registry calls or loads the group into
 * another object. The registry folders and the application name are shared by the whole process,
 * so they are set before each test and cleared after it. The last test compares the whole store
 * file with a recorded one.
 */
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KPreferences.h"
#include "platform/Registry.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;
using Bytes = std::vector<uint8_t>;

namespace {

// A null text is replaced because std::string cannot be built from a null pointer. The length is
// passed along, so a zero byte inside the text would not cut it short.
std::string textOf(const KString& s) { return std::string(s.getText() ? s.getText() : "", s.getLength()); }

// Keeps the user's and the machine's registry folders under one temporary root, so that a test
// starts with both empty and leaves nothing behind.
class PreferencesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/preferences-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // This must come before any use of the registry, since the folders decide where the user's
        // and the machine's keys are kept.
        setRegistryFolders(root + "/user", root + "/machine");
        KPreferences::setApplicationName(KString("Story Maker"));
    }
    void TearDown() override
    {
        // Name and folders are cleared before the directory is removed, so that the next user of
        // the registry does not inherit paths into a deleted tree.
        KPreferences::setApplicationName(KString());
        setRegistryFolders("", "");
        fs::remove_all(root);
    }

    // Values as the registry holds them, read without the code under test.
    struct Stored {
        std::string name;
        uint32_t type;
        Bytes data;
    };
    // Returns the values in the order the registry enumerates them, which the tests compare as
    // well. A key that cannot be opened gives an empty list, the same as a key without values.
    std::vector<Stored> storedValues(RegistryKey rootKey, const std::string& path)
    {
        std::vector<Stored> result;
        RegistryKey key = nullptr;
        if (openRegistryKey(rootKey, path, key) != ERROR_SUCCESS)
            return result;
        Stored s;
        for (uint32_t i = 0; enumRegistryValue(key, i, s.name, s.type, s.data) == ERROR_SUCCESS; ++i)
            result.push_back(s);
        closeRegistryKey(key);
        return result;
    }
    // Stores the bytes exactly as given, so a test can plant types and lengths that do not fit
    // together. A failed ASSERT in here leaves only this helper; the calling test goes on.
    void storeRaw(const std::string& path, const std::string& name, uint32_t type, const Bytes& data)
    {
        RegistryKey key = nullptr;
        ASSERT_EQ(createRegistryKey(HKEY_CURRENT_USER, path, key), ERROR_SUCCESS);
        ASSERT_EQ(setRegistryValue(key, name, type, data.data(), data.size()), ERROR_SUCCESS);
        closeRegistryKey(key);
    }
    // Finds the name's position and looks up the value at the same position, as names and objects
    // run in parallel. Gives -1 for a name that is not held, which is no type number used here.
    int32_t typeOf(const KPreferences& p, const char* name)
    {
        int32_t position = 0;
        if (!p.getValues().hasName(KString(name), &position))
            return -1;
        return static_cast<const KVariable&>(p.getValues().getObjects()[position]).getType();
    }

    std::string root;
};

// Loading a group that does not exist must leave the held values alone, and getters for unknown
// names must answer zero, false or an empty string instead of failing.
TEST_F(PreferencesTest, GroupNeverSaved)
{
    KPreferences p;
    p.setLong(KString("Kept"), 5);
    EXPECT_FALSE(p.exists(KString("MainPreferences")));
    p.load(KString("MainPreferences"));
    EXPECT_EQ(p.getValues().getSize(), 1);
    EXPECT_EQ(p.getLong(KString("Kept")), 5);
    EXPECT_TRUE(p.getString(KString("Language")).isEmpty());
    EXPECT_EQ(p.getChar(KString("x")), 0);
    EXPECT_FALSE(p.getBool(KString("x")));
    EXPECT_EQ(p.getShort(KString("x")), 0);
    EXPECT_EQ(p.getLong(KString("x")), 0);
    EXPECT_EQ(p.getFloat(KString("x")), 0.0f);
    EXPECT_EQ(p.getDouble(KString("x")), 0.0);
}

// Every type's registry form, byte for byte, then back into an empty group.
TEST_F(PreferencesTest, SavedFormsAndRoundTrip)
{
    KPreferences p;
    // The literal is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows, and the next letter, a, is one.
    p.setString(KString("Language"),
        KString("Fran\xE7"
                "ais"));
    p.setShort(KString("Speed"), -2);
    p.setChar(KString("Initial"), 'Q');
    p.setBool(KString("ChildMode"), true);
    p.setBool(KString("Off"), false);
    p.setLong(KString("Voice"), -123456789);
    p.setFloat(KString("Volume"), 0.75f);
    p.setDouble(KString("Ratio"), -1.0 / 3.0);
    p.setString(KString("Empty"), KString());
    p.save(KString("MainPreferences"));

    // A string keeps its closing zero, and a short is widened with its sign to four bytes, so -2
    // becomes FE FF FF FF. The others are binary: a type number in front, then the value with its
    // lowest byte first. The float 0.75 is 0x3F400000 and so gives 4, 00 00 40 3F.
    const std::vector<Stored> expected = {
        { "Language", REG_SZ, { 'F', 'r', 'a', 'n', 0xE7, 'a', 'i', 's', 0 } },
        { "Speed", REG_DWORD, { 0xFE, 0xFF, 0xFF, 0xFF } },
        { "Initial", REG_BINARY, { 0, 'Q' } },
        { "ChildMode", REG_BINARY, { 1, 1 } },
        { "Off", REG_BINARY, { 1, 0 } },
        { "Voice", REG_BINARY, { 3, 0xEB, 0x32, 0xA4, 0xF8 } },
        { "Volume", REG_BINARY, { 4, 0x00, 0x00, 0x40, 0x3F } },
        { "Ratio", REG_BINARY, { 5, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5, 0xBF } },
        { "Empty", REG_SZ, { 0 } },
    };
    const std::vector<Stored> stored
        = storedValues(HKEY_CURRENT_USER, "SOFTWARE\\Story Maker\\MainPreferences");
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected size.
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stored[i].name, expected[i].name);
        EXPECT_EQ(stored[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(stored[i].data, expected[i].data) << expected[i].name;
    }

    // A new object holds nothing yet, so whatever it answers after the load must have come from
    // the registry.
    KPreferences back;
    EXPECT_TRUE(back.exists(KString("MainPreferences")));
    back.load(KString("MainPreferences"));
    EXPECT_EQ(textOf(back.getString(KString("Language"))),
        "Fran\xE7"
        "ais");
    EXPECT_EQ(back.getShort(KString("Speed")), -2);
    EXPECT_EQ(back.getChar(KString("Initial")), 'Q');
    EXPECT_TRUE(back.getBool(KString("ChildMode")));
    EXPECT_FALSE(back.getBool(KString("Off")));
    EXPECT_EQ(back.getLong(KString("Voice")), -123456789);
    EXPECT_EQ(back.getFloat(KString("Volume")), 0.75f);
    // An exact comparison is right even for a third, as all eight bytes of the double are stored.
    EXPECT_EQ(back.getDouble(KString("Ratio")), -1.0 / 3.0);
    EXPECT_TRUE(back.getString(KString("Empty")).isEmpty());
    struct TypeCase {
        const char* name;
        int32_t type;
    };
    // These are the same numbers as the leading bytes of the binary forms. Short (2) and string
    // (6) have no such byte; their type follows from the registry type.
    const TypeCase types[] = { { "Language", 6 }, { "Speed", 2 }, { "Initial", 0 }, { "ChildMode", 1 },
        { "Voice", 3 }, { "Volume", 4 }, { "Ratio", 5 }, { "Empty", 6 } };
    for (const TypeCase& t : types)
        EXPECT_EQ(typeOf(back, t.name), t.type) << t.name;
}

// Longer than the buffers a reader of old used: such values must still
// come back instead of vanishing on the next load.
TEST_F(PreferencesTest, LongNamesAndTextsComeBack)
{
    const std::string longText(300, 't');
    // Name and text use different letters, so one returned in place of the other would not pass.
    const std::string longName(300, 'n');
    KPreferences p;
    p.setString(KString(longName.c_str()), KString(longText.c_str()));
    p.save(KString("G"));
    KPreferences back;
    back.load(KString("G"));
    EXPECT_EQ(textOf(back.getString(KString(longName.c_str()))), longText);
}

TEST_F(PreferencesTest, ForeignValuesShowTheirBoxAndAreSkipped)
{
    const std::string path = "SOFTWARE\\Story Maker\\G";
    // Only Good and Wide can be loaded. TagTwo is refused although 2 is the number of the short
    // type, because shorts are stored as REG_DWORD. ShortLong has two bytes where a long needs
    // four, NoTag lacks even the type number, and HalfDword is two bytes too short.
    storeRaw(path, "Good", REG_SZ, { 'o', 'k', 0 });
    storeRaw(path, "TagTwo", REG_BINARY, { 2, 1, 0 });
    storeRaw(path, "ShortLong", REG_BINARY, { 3, 1, 2 });
    storeRaw(path, "NoTag", REG_BINARY, {});
    storeRaw(path, "HalfDword", REG_DWORD, { 1, 2 });
    storeRaw(path, "Multi", REG_MULTI_SZ, { 'a', 0, 0 });
    storeRaw(path, "Quad", REG_QWORD, { 1, 0, 0, 0, 0, 0, 0, 0 });
    storeRaw(path, "Wide", REG_DWORD, { 0x34, 0x12, 0x78, 0x56 });

    ::MessageBoxAnswerer answerer;
    KPreferences p;
    // Loading shows one box for each refused value and then continues, so the answerer has to
    // exist before this call.
    p.load(KString("G"));
    std::vector<std::string> texts;
    for (const auto& box : answerer.boxes()) {
        EXPECT_EQ(box.caption, "Not Yet Implemented!");
        texts.push_back(box.text);
    }
    // The boxes come in the order the values were stored: four with a known registry type but
    // unusable data, then Multi and Quad, whose registry type itself is not handled.
    const std::vector<std::string> expected = {
        "KPreferences::load unimplemented data format",
        "KPreferences::load unimplemented data format",
        "KPreferences::load unimplemented data format",
        "KPreferences::load unimplemented data format",
        "KPreferences::load unimplemented register format",
        "KPreferences::load unimplemented register format",
    };
    EXPECT_EQ(texts, expected);
    // A refused value leaves no entry behind, not even an empty one under its name.
    EXPECT_EQ(p.getValues().getSize(), 2);
    EXPECT_EQ(textOf(p.getString(KString("Good"))), "ok");
    // A 32-bit value from elsewhere keeps only its low 16 bits.
    EXPECT_EQ(p.getShort(KString("Wide")), 0x1234);
}

TEST_F(PreferencesTest, LoadMergesAndSaveOnlyWrites)
{
    KPreferences first;
    first.setLong(KString("A"), 1);
    first.setLong(KString("B"), 2);
    first.save(KString("G"));

    // This object has never heard of A. Its save must overwrite B, add C and leave the stored A in
    // place, so saving never serves to delete a value.
    KPreferences second;
    second.setLong(KString("B"), 20);
    second.setLong(KString("C"), 30);
    second.save(KString("G"));

    KPreferences held;
    held.setLong(KString("A"), 100);
    held.setLong(KString("D"), 400);
    held.load(KString("G"));
    // The store wins over a held value of the same name: A goes from 100 to 1, while D, which is
    // not stored, stays at 400.
    EXPECT_EQ(held.getLong(KString("A")), 1);
    EXPECT_EQ(held.getLong(KString("B")), 20);
    EXPECT_EQ(held.getLong(KString("C")), 30);
    EXPECT_EQ(held.getLong(KString("D")), 400);
    // Held values the store does not name keep their places in front; the
    // store's follow in its order, as setting each in turn leaves them.
    auto namesOf = [](const KPreferences& p) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < p.getValues().getSize(); ++i)
            names.emplace_back(static_cast<const KString&>(p.getValues().getNames()[i]).getText());
        return names;
    };
    // The held order was A, D. Setting the stored A again moves it behind D, and B and C are then
    // added after it.
    EXPECT_EQ(namesOf(held), (std::vector<std::string> { "D", "A", "B", "C" }));
    // A second load moves A, B and C to the end one after another, which gives the same order
    // again.
    held.load(KString("G"));
    EXPECT_EQ(namesOf(held), (std::vector<std::string> { "D", "A", "B", "C" }));

    // This empties only the object. The stored group is untouched, and the next load brings back
    // its three values without D.
    held.removeAll();
    EXPECT_FALSE(held.hasValue(KString("D")));
    held.load(KString("G"));
    EXPECT_EQ(held.getValues().getSize(), 3);
    EXPECT_EQ(namesOf(held), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(held.getLong(KString("B")), 20);
}

// The choice between user and machine is made by the application's key and not group by group.
// Once the user has any group of this application, a group that only the machine has counts as
// missing.
TEST_F(PreferencesTest, MachineGroupServesOnlyWhenTheUserHasNoApplicationKey)
{
    // Saving writes to the user's folder, so the machine's folder takes that role for a moment to
    // be filled. The next call to setRegistryFolders puts both in their proper places.
    setRegistryFolders(root + "/machine", root + "/unused");
    KPreferences machineWide;
    machineWide.setString(KString("Language"), KString("Deutsch"));
    machineWide.save(KString("MainPreferences"));
    setRegistryFolders(root + "/user", root + "/machine");

    KPreferences p;
    EXPECT_TRUE(p.exists(KString("MainPreferences")));
    p.load(KString("MainPreferences"));
    EXPECT_EQ(textOf(p.getString(KString("Language"))), "Deutsch");

    // Saving makes the user's key; from then on the machine is not asked.
    KPreferences other;
    other.setLong(KString("X"), 1);
    other.save(KString("PrinterMargins"));
    EXPECT_EQ(storedValues(HKEY_CURRENT_USER, "SOFTWARE\\Story Maker\\PrinterMargins").size(), 1u);
    // The same object answered true before the other group was saved, so exists looks at the
    // registry on each call and keeps no earlier answer.
    EXPECT_FALSE(p.exists(KString("MainPreferences")));
    KPreferences fresh;
    fresh.load(KString("MainPreferences"));
    EXPECT_EQ(fresh.getValues().getSize(), 0);
}

TEST_F(PreferencesTest, NothingWithoutAnApplicationName)
{
    // Replaces the name given by SetUp. With an empty one, save must not even create the store
    // file, which cannot be there yet because the directory is new.
    KPreferences::setApplicationName(KString());
    KPreferences p;
    p.setLong(KString("A"), 1);
    p.save(KString("G"));
    EXPECT_FALSE(p.exists(KString("G")));
    EXPECT_FALSE(fs::exists(getUserRegistryPath()));
}

TEST_F(PreferencesTest, SettingAgainReplacesAndCopiesAreIndependent)
{
    KPreferences p;
    p.setLong(KString("A"), 1);
    // A name is held once whatever its type, so the string takes the place of the long and the
    // type changes from 3 to 6.
    p.setString(KString("A"), KString("text"));
    EXPECT_EQ(p.getValues().getSize(), 1);
    EXPECT_EQ(typeOf(p, "A"), 6);
    // A getter of another type reads the held value's bytes.
    p.setLong(KString("N"), 0x00010002);
    // The low two bytes of 0x00010002 are 02 00, which read as a short give 2. A string getter
    // does not convert numbers and answers empty.
    EXPECT_EQ(p.getShort(KString("N")), 2);
    EXPECT_TRUE(p.getString(KString("N")).isEmpty());

    // Changing the copy to 7 must leave the original at 0x00010002, and the assigned object must
    // take the copy's 7 and its other values too.
    KPreferences copy(p);
    copy.setLong(KString("N"), 7);
    EXPECT_EQ(p.getLong(KString("N")), 0x00010002);
    KPreferences assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getLong(KString("N")), 7);
    EXPECT_EQ(textOf(assigned.getString(KString("A"))), "text");
}

// A group built by every kind of change, saved: the store's bytes are those
// this code wrote before its named bag had an index (tests/data).
TEST_F(PreferencesTest, AStoredGroupKeepsItsBytesAndOrder)
{
    KPreferences p;
    // The largest product, 39 * 1000003 = 39000117, fits well within 32 bits.
    for (int i = 0; i < 40; ++i)
        p.setLong(KString(("Value" + std::to_string(i)).c_str()), i * 1000003);
    p.setString(KString("Language"),
        KString("Fran\xE7"
                "ais"));
    p.setShort(KString("Speed"), -2);
    p.setChar(KString("Initial"), 'Q');
    p.setBool(KString("ChildMode"), true);
    p.setFloat(KString("Volume"), 0.75f);
    p.setDouble(KString("Ratio"), -1.0 / 3.0);
    p.setShort(KString("Window_X"), 10);
    p.setShort(KString("Window_Y"), 20);
    // Set again: each moves to the end, in the order set.
    p.setLong(KString("Value7"), -7);
    p.setString(KString("Value0"), KString("now a string"));
    p.setBool(KString("ChildMode"), false);
    p.setShort(KString("Window_X"), 1);
    p.save(KString("MainPreferences"));

    // Merged over held values, some of the stored names among them.
    KPreferences merged;
    // The load replaces Value3 and Speed with the stored values and moves them behind Held, which
    // is not stored and stays in front. Setting Value20 afterwards turns it from a long into a
    // double and puts it last.
    merged.setLong(KString("Held"), 1);
    merged.setLong(KString("Value3"), 333);
    merged.setShort(KString("Speed"), 9);
    merged.load(KString("MainPreferences"));
    merged.setDouble(KString("Value20"), 2.5);
    merged.save(KString("Merged"));

    // Clearing the copy does not affect merged. The group Cleared receives just the one value, and
    // the store now has three groups.
    KPreferences copy(merged);
    copy.removeAll();
    copy.setLong(KString("Only"), 1);
    copy.save(KString("Cleared"));

    // Binary mode keeps the bytes unconverted. A file that cannot be opened gives an empty result
    // and no error.
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const Bytes expected = bytesOf(std::string(KELVARO_TEST_DATA) + "/preferences/StoredGroups.registry");
    // Without this check, a missing recorded file and a missing store would both read as empty and
    // compare equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(bytesOf(getUserRegistryPath()) == expected);
}

}
