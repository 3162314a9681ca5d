/*
 * Exercises the registry store through its public calls and, for damage and layout, through the
 * bytes of its file. The fixture points the user and machine stores at a fresh temporary folder;
 * most tests fill the user store with put, then read it back by opening a key and querying,
 * enumerating or visiting its values. Damage tests plant hand-built files, whose checksum comes
 * from a separate CRC written here, and look at what is kept, reported and copied aside. Two tests
 * fork children that write the same store, to check locking and rereading. The last test works
 * without the fixture and derives the store's path from the environment.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream closes on return, so the bytes can be read back at once. It
// does not create folders: the parent must exist already.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own temporary folder holding both stores, so tests do not see each other's
// values or touch the stores of the person running them.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/registry-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        user = root + "/user";
        machine = root + "/machine";
        setRegistryFolders(user, machine);
    }
    void TearDown() override
    {
        setRegistryFolders("", "");
        fs::remove_all(root);
    }

    // Writes one value into a key of the current user's store.
    void put(
        const std::string& path, const std::string& name, uint32_t type, const std::vector<uint8_t>& data)
    {
        RegistryKey key = nullptr;
        // The key may exist already, as tests put several values into one key; create then opens
        // it. A failed ASSERT leaves only this helper: the failure is recorded, but the calling
        // test runs on.
        ASSERT_EQ(createRegistryKey(HKEY_CURRENT_USER, path, key), ERROR_SUCCESS);
        ASSERT_EQ(setRegistryValue(key, name, type, data.data(), data.size()), ERROR_SUCCESS);
        closeRegistryKey(key);
    }

    std::string root, user, machine;
};

TEST_F(RegistryTest, KeysExistOnceMadeAndAboveWhatWasMade)
{
    RegistryKey key = nullptr;
    // SOFTWARE opens although nothing has been stored yet, while a key below it has to be made
    // first.
    EXPECT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE", key), ERROR_SUCCESS);
    closeRegistryKey(key);
    EXPECT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Story", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // Opening keys, found or not, must not create the store file; the create call below does.
    EXPECT_FALSE(fs::exists(getUserRegistryPath()));

    ASSERT_EQ(createRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Story\\MainPreferences", key), ERROR_SUCCESS);
    closeRegistryKey(key);
    EXPECT_EQ(getUserRegistryPath(), user + "/registry");
    // A parent made only on the way to a deeper key, another letter case, and leading, doubled or
    // trailing backslashes must all lead to existing keys.
    for (const char* path :
        { "SOFTWARE\\Story", "software\\STORY\\mainpreferences", "\\SOFTWARE\\\\Story\\" }) {
        EXPECT_EQ(openRegistryKey(HKEY_CURRENT_USER, path, key), ERROR_SUCCESS) << path;
        closeRegistryKey(key);
    }
    // Opening below an open key.
    RegistryKey app = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Story", app), ERROR_SUCCESS);
    EXPECT_EQ(openRegistryKey(app, "MainPreferences", key), ERROR_SUCCESS);
    closeRegistryKey(key);
    EXPECT_EQ(openRegistryKey(app, "PrinterMargins", key), ERROR_FILE_NOT_FOUND);
    closeRegistryKey(app);
}

namespace {

// One value of a key, used both for what is stored and for what a visit hands back.
struct Case {
    std::string name;
    uint32_t type;
    std::vector<uint8_t> data;
};

// Visitor for visitRegistryValues; context must point to a vector of Case. The bytes are copied,
// so the collected values do not depend on the data pointer after the call. A size of 0 gives
// empty data.
void collectValue(void* context, const std::string& name, uint32_t type, const uint8_t* data, std::size_t size)
{
    static_cast<std::vector<Case>*>(context)->push_back(Case { name, type, std::vector<uint8_t>(data, data + size) });
}

}

TEST_F(RegistryTest, ValuesComeBackByteForByte)
{
    std::vector<uint8_t> longText(4000, 'x');
    longText.push_back(0);
    // The order matters: enumeration and visiting must give the values back in the order they were
    // set. Text carries its terminating 0 explicitly, because exactly the given bytes are expected
    // back. The awkward cases are empty data, embedded zeros, a 300-character name, 4001 bytes of
    // text and a name outside ASCII.
    const std::vector<Case> cases = {
        { "Language", REG_SZ, { 'E', 'n', 'g', 'l', 'i', 's', 'h', 0 } },
        { "Speed", REG_DWORD, { 0xFE, 0xFF, 0xFF, 0xFF } },
        { "Zero", REG_BINARY, { 3, 0, 0, 0, 0 } },
        { "Empty", REG_BINARY, {} },
        { "Long", REG_SZ, longText },
        { std::string(300, 'N'), REG_SZ, { 0 } },
        { "Caf\xE9", REG_MULTI_SZ, { 'a', 0, 0 } },
    };
    for (const Case& c : cases)
        put("SOFTWARE\\Story\\Group", c.name, c.type, c.data);

    RegistryKey key = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Story\\Group", key), ERROR_SUCCESS);
    for (uint32_t i = 0; i < cases.size(); ++i) {
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        ASSERT_EQ(enumRegistryValue(key, i, name, type, data), ERROR_SUCCESS) << i;
        EXPECT_EQ(name, cases[i].name);
        EXPECT_EQ(type, cases[i].type);
        EXPECT_EQ(data, cases[i].data) << cases[i].name;
    }
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // The seven values have indexes 0 to 6, so index 7 is the first past the end.
    EXPECT_EQ(
        enumRegistryValue(key, static_cast<uint32_t>(cases.size()), name, type, data), ERROR_NO_MORE_ITEMS);
    // The same values, in the same order, handed over in one pass.
    std::vector<Case> visited;
    ASSERT_EQ(visitRegistryValues(key, collectValue, &visited), ERROR_SUCCESS);
    ASSERT_EQ(visited.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(visited[i].name, cases[i].name);
        EXPECT_EQ(visited[i].type, cases[i].type);
        EXPECT_EQ(visited[i].data, cases[i].data) << cases[i].name;
    }
    // The value was stored as "Speed"; names are matched without regard to case.
    ASSERT_EQ(queryRegistryValue(key, "speed", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(queryRegistryValue(key, "Missing", type, data), ERROR_FILE_NOT_FOUND);
    closeRegistryKey(key);
}

TEST_F(RegistryTest, SettingAgainReplacesInPlaceAndKeepsTheFirstSpelling)
{
    put("SOFTWARE\\A\\G", "First", REG_SZ, { 'a', 0 });
    put("SOFTWARE\\A\\G", "Second", REG_SZ, { 'b', 0 });
    // Matches "First" despite the capitals, so it must change type and data at index 0 instead of
    // adding a third value.
    put("SOFTWARE\\A\\G", "FIRST", REG_DWORD, { 1, 0, 0, 0 });
    RegistryKey key = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\A\\G", key), ERROR_SUCCESS);
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(enumRegistryValue(key, 0, name, type, data), ERROR_SUCCESS);
    EXPECT_EQ(name, "First");
    EXPECT_EQ(type, REG_DWORD);
    ASSERT_EQ(enumRegistryValue(key, 1, name, type, data), ERROR_SUCCESS);
    EXPECT_EQ(name, "Second");
    // Had "FIRST" been appended as a separate value, index 2 would succeed here.
    EXPECT_EQ(enumRegistryValue(key, 2, name, type, data), ERROR_NO_MORE_ITEMS);
    closeRegistryKey(key);
}

// CRC-32 in its plain bit-by-bit form: reflected polynomial, all ones at the start, complemented
// at the end. Being written out here, it checks the store's checksum independently. Empty input
// gives 0.
uint32_t referenceCrc(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        // Each round shifts out the lowest bit and applies the polynomial if that bit was set;
        // eight rounds use up one byte.
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// Writes the low byte first whatever the machine's own byte order: 6 becomes 06 00 00 00.
void appendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A four-byte length, then the bytes without a terminator: "V" becomes 01 00 00 00 'V'. The length
// comes from size(), so zeros inside the text survive.
void appendText(std::vector<uint8_t>& out, const std::string& text)
{
    appendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

TEST_F(RegistryTest, StoreFileLayout)
{
    put("SOFTWARE\\A", "V", REG_BINARY, { 1, 1 });
    std::vector<uint8_t> expected = { 'K', 'R', 'E', 'G', 'S', 'T', 'O', '1' };
    // Two records follow: the key and its one value. SOFTWARE gets no record of its own.
    appendU32(expected, 2);
    expected.push_back(1);
    appendText(expected, "SOFTWARE\\A");
    // Kind 2 is a value: the path of its key, its name, its type and its data. Kind 1 above is a
    // key and holds only a path.
    expected.push_back(2);
    appendText(expected, "SOFTWARE\\A");
    appendText(expected, "V");
    appendU32(expected, REG_BINARY);
    appendText(expected, std::string("\x01\x01", 2));
    // The checksum covers everything before it, the leading mark and the count included. It is
    // computed before appendU32 starts to extend the vector.
    appendU32(expected, referenceCrc(expected));
    EXPECT_EQ(fileBytes(getUserRegistryPath()), expected);
}

namespace {

// A store of three keys with a text value each, as the layout gives it;
// Count replaces the record count, and Ends[i] is where record i + 1 ends.
struct PlantedStore {
    std::vector<uint8_t> bytes;
    std::vector<size_t> ends;
};

// The default of -1 writes the true count, 6. Any count from 0 up is written as given and the
// checksum is made to match, so that the count alone is wrong.
PlantedStore threeValues(int64_t Count = -1)
{
    PlantedStore out;
    out.bytes = { 'K', 'R', 'E', 'G', 'S', 'T', 'O', '1' };
    appendU32(out.bytes, Count < 0 ? 6 : static_cast<uint32_t>(Count));
    for (const char* name : { "One", "Two", "Three" }) {
        const std::string path = std::string("SOFTWARE\\") + name;
        out.bytes.push_back(1);
        appendText(out.bytes, path);
        // Key records end at the even indexes and value records at the odd ones: ends[0] closes
        // the key One, ends[1] its value, ends[3] the value Two and ends[5] the value Three.
        out.ends.push_back(out.bytes.size());
        out.bytes.push_back(2);
        appendText(out.bytes, path);
        appendText(out.bytes, name);
        appendU32(out.bytes, REG_SZ);
        appendText(out.bytes, std::string(name) + '\0');
        out.ends.push_back(out.bytes.size());
    }
    appendU32(out.bytes, referenceCrc(out.bytes));
    return out;
}

// Returns a copy whose last four bytes are the right checksum for the rest, so that a planted
// fault is not found by the checksum alone. It needs at least four bytes, or the size would wrap
// around. A sound store comes back unchanged.
std::vector<uint8_t> resealed(std::vector<uint8_t> Bytes)
{
    Bytes.resize(Bytes.size() - 4);
    appendU32(Bytes, referenceCrc(Bytes));
    return Bytes;
}

// Lists which of the three planted values can be found, in this fixed order. Only their presence
// counts: a value with altered data is still listed.
std::vector<std::string> readableValues()
{
    std::vector<std::string> out;
    for (const char* name : { "One", "Two", "Three" }) {
        RegistryKey key = nullptr;
        if (openRegistryKey(HKEY_CURRENT_USER, std::string("SOFTWARE\\") + name, key) != ERROR_SUCCESS)
            continue;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        if (queryRegistryValue(key, name, type, data) == ERROR_SUCCESS)
            out.push_back(name);
        closeRegistryKey(key);
    }
    return out;
}

}

// A damaged store keeps every value before its damage, is copied beside
// the new one as it was, and is told of once; the next change writes a
// sound store of what was kept, and a later damage never overwrites the
// earlier copy.
TEST_F(RegistryTest, ADamagedStoreKeepsWhatCanBeReadAndACopyOfItself)
{
    const PlantedStore good = threeValues();
    // Seven bytes of the third key's record remain. The last four stand where a checksum is
    // expected, which leaves the kind byte and half of the path length.
    const size_t cutInThird = good.ends[3] + 3 + 4; // the checksum taken from the third key's record
    std::vector<uint8_t> flippedData = good.bytes;
    // The last byte is the terminating 0, so this turns the final 'e' of "Three" into 'd'. The
    // record still parses; only the checksum gives the damage away.
    flippedData[good.ends[5] - 2] ^= 0x01;
    std::vector<uint8_t> hugeSecondPath = good.bytes;
    // ends[1] is the kind byte of the second key's record and the next four bytes are its path
    // length, which becomes 0xFFFFFFFF.
    for (size_t i = 1; i <= 4; ++i)
        hugeSecondPath[good.ends[1] + i] = 0xFF;
    std::vector<uint8_t> badKind = good.bytes;
    // This is the kind byte of the third key. Reading stops there, so the value Three is lost too
    // although its own bytes are intact.
    badKind[good.ends[3]] = 7;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> kept;
    };
    // With the counts 9 and 2 all three values are kept, so recovery must follow the records
    // present and not the stated number.
    const Case cases[] = {
        { "cut inside the third key", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + long(cutInThird)),
            { "One", "Two" } },
        { "a bit flipped in the last value", flippedData, { "One", "Two", "Three" } },
        { "a count too large, resealed", threeValues(9).bytes, { "One", "Two", "Three" } },
        { "a count too small, resealed", threeValues(2).bytes, { "One", "Two", "Three" } },
        { "a length past the end, resealed", resealed(hugeSecondPath), { "One" } },
        { "an unknown record kind, resealed", resealed(badKind), { "One", "Two" } },
        { "not a store at all", std::vector<uint8_t>(5000, 0xAB), {} },
        { "empty", {}, {} },
    };
    const std::string path = getUserRegistryPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy left by the case before, so that each case expects the plain ".damaged"
        // name.
        fs::remove_all(user);
        fs::create_directories(user);
        writeBytes(path, c.bytes);
        setRegistryFolders(user, machine);
        EXPECT_EQ(readableValues(), c.kept);
        RegistryDamage damage;
        ASSERT_TRUE(takeRegistryDamage(damage));
        EXPECT_EQ(damage.keptValues, c.kept.size());
        EXPECT_EQ(damage.damagedCopy, path + ".damaged");
        EXPECT_EQ(fileBytes(path + ".damaged"), c.bytes);
        // Taking the report clears it, so a second call has nothing to tell.
        EXPECT_FALSE(takeRegistryDamage(damage));

        put("SOFTWARE\\New", "N", REG_SZ, { 'y', 0 });
        // The new value is not among the names readableValues looks for, so the expected list
        // stays as it was.
        std::vector<std::string> withNew = c.kept;
        EXPECT_EQ(readableValues(), withNew);
        const std::vector<uint8_t> written = fileBytes(path);
        // Written whole: its checksum holds and nothing is told again.
        ASSERT_GT(written.size(), 4u);
        // Resealing computes the checksum afresh, so the bytes are equal only if the stored one
        // was right.
        EXPECT_EQ(resealed(written), written);
        EXPECT_FALSE(takeRegistryDamage(damage));
        EXPECT_EQ(fileBytes(path + ".damaged"), c.bytes);
    }
    // A second damage finds the first copy in place and keeps its own.
    writeBytes(path, resealed(badKind));
    setRegistryFolders(user, machine);
    EXPECT_EQ(readableValues(), (std::vector<std::string> { "One", "Two" }));
    RegistryDamage damage;
    ASSERT_TRUE(takeRegistryDamage(damage));
    EXPECT_EQ(damage.damagedCopy, path + ".damaged-2");
    // The last case of the loop planted an empty file, so the first copy has no bytes and must
    // stay that way.
    EXPECT_EQ(fileBytes(path + ".damaged"), std::vector<uint8_t> {});
    EXPECT_EQ(fileBytes(path + ".damaged-2"), resealed(badKind));
}

TEST_F(RegistryTest, AStoreWithoutDamageTellsNothing)
{
    // Creates the folder that writeBytes needs, and gives the store other contents first, so the
    // planted file has to be noticed as a change.
    put("SOFTWARE\\A", "V", REG_BINARY, { 1 });
    writeBytes(getUserRegistryPath(), threeValues().bytes);
    EXPECT_EQ(readableValues(), (std::vector<std::string> { "One", "Two", "Three" }));
    RegistryDamage damage;
    EXPECT_FALSE(takeRegistryDamage(damage));
    EXPECT_FALSE(fs::exists(getUserRegistryPath() + ".damaged"));
}

TEST_F(RegistryTest, MachineStoreIsReadOnly)
{
    // Writing through HKEY_LOCAL_MACHINE is refused, so the machine folder serves as the user's
    // for a moment while put fills it. The next call gives both folders their proper places.
    setRegistryFolders(machine, root + "/unused");
    put("SOFTWARE\\A\\G", "Shared", REG_SZ, { 's', 0 });
    setRegistryFolders(user, machine);

    RegistryKey key = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\G", key), ERROR_SUCCESS);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_EQ(queryRegistryValue(key, "Shared", type, data), ERROR_SUCCESS);
    EXPECT_EQ(setRegistryValue(key, "Shared", REG_SZ, "t", 2), ERROR_ACCESS_DENIED);
    closeRegistryKey(key);
    EXPECT_EQ(createRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\Other", key), ERROR_ACCESS_DENIED);
    // An existing machine key opens through create as well.
    EXPECT_EQ(createRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", key), ERROR_SUCCESS);
    closeRegistryKey(key);
    // The two stores stay apart: a key of the machine store does not show under the current user.
    EXPECT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\A", key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, VisitingAKeyWithoutValuesOrWithoutAVisitor)
{
    put("SOFTWARE\\Story\\Group", "Language", REG_SZ, { 'E', 0 });
    RegistryKey app = nullptr;
    // Story exists only as the parent of Group and has no values itself, so visiting succeeds
    // without calling the visitor.
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Story", app), ERROR_SUCCESS);
    std::vector<Case> visited;
    EXPECT_EQ(visitRegistryValues(app, collectValue, &visited), ERROR_SUCCESS);
    EXPECT_TRUE(visited.empty());
    // A missing visitor is refused even here, where there is no value to hand over.
    EXPECT_EQ(visitRegistryValues(app, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    closeRegistryKey(app);
}

TEST_F(RegistryTest, UnknownAndClosedHandlesAreRefused)
{
    RegistryKey key = nullptr;
    ASSERT_EQ(createRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\A", key), ERROR_SUCCESS);
    EXPECT_EQ(closeRegistryKey(key), ERROR_SUCCESS);
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // A handle already closed, a null one and a made-up one must all be refused alike.
    for (RegistryKey bad :
        { key, static_cast<RegistryKey>(nullptr), reinterpret_cast<RegistryKey>(intptr_t(12345)) }) {
        RegistryKey sub = nullptr;
        EXPECT_EQ(openRegistryKey(bad, "X", sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(setRegistryValue(bad, "X", REG_SZ, "", 1), ERROR_INVALID_HANDLE);
        EXPECT_EQ(enumRegistryValue(bad, 0, name, type, data), ERROR_INVALID_HANDLE);
        // collectValue would write through this null context, so the handle has to be refused
        // before any value is visited.
        EXPECT_EQ(visitRegistryValues(bad, collectValue, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(closeRegistryKey(bad), ERROR_INVALID_HANDLE);
    }
}

// Programs setting values at once keep every one: each change is made under
// the store's lock on a fresh read.
TEST_F(RegistryTest, ProgramsChangingTheStoreAtOnceLoseNothing)
{
    constexpr int kPrograms = 4;
    constexpr int kValues = 40;
    // Made before the fork, so the key exists when the children start. It is the extra 1 in the
    // final count.
    put("SOFTWARE\\Shared", "seed", REG_DWORD, { 1, 0, 0, 0 });
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must leave through _exit: returning would run the rest of the test and the
            // fixture's TearDown, which deletes the folder the others still use.
            RegistryKey key = nullptr;
            // Starts the count at 1 if the key cannot be opened; each failed set adds another.
            int failures = createRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Shared", key) != ERROR_SUCCESS;
            for (int v = 0; v < kValues; ++v) {
                // Names run from p0v0 to p3v39, so no two children set the same value, and each
                // value holds its own name as data.
                const std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
                failures += setRegistryValue(key, name, REG_BINARY, name.data(), name.size()) != ERROR_SUCCESS;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // Waiting for every child first means that all writing is over before the values are
        // counted.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryKey key = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\Shared", key), ERROR_SUCCESS);
    int count = 0;
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    while (enumRegistryValue(key, uint32_t(count), name, type, data) == ERROR_SUCCESS)
        ++count;
    // 1 + 4 * 40 = 161; fewer means that one program's write undid another's.
    EXPECT_EQ(count, 1 + kPrograms * kValues);
    for (int p = 0; p < kPrograms; ++p)
        for (int v = 0; v < kValues; ++v) {
            const std::string expected = "p" + std::to_string(p) + "v" + std::to_string(v);
            ASSERT_EQ(queryRegistryValue(key, expected, type, data), ERROR_SUCCESS) << expected;
            EXPECT_EQ(std::string(data.begin(), data.end()), expected);
        }
    closeRegistryKey(key);
}

// What another program wrote is seen at the next call, though the store
// is not read again while its file stays the same.
TEST_F(RegistryTest, AReplacedStoreIsReadAgain)
{
    put("SOFTWARE\\A", "x", REG_DWORD, { 1, 0, 0, 0 });
    // Opened before the child writes and used again afterwards: an open handle must show the new
    // contents too.
    RegistryKey key = nullptr;
    ASSERT_EQ(openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\A", key), ERROR_SUCCESS);
    // The change comes from another process, so nothing in this one's memory is updated by it; the
    // new value can only come from the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegistryKey own = nullptr;
        const uint8_t two[4] = { 2, 0, 0, 0 };
        const bool ok = createRegistryKey(HKEY_CURRENT_USER, "SOFTWARE\\A", own) == ERROR_SUCCESS
            && setRegistryValue(own, "x", REG_DWORD, two, 4) == ERROR_SUCCESS;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(queryRegistryValue(key, "x", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, (std::vector<uint8_t> { 2, 0, 0, 0 }));
    closeRegistryKey(key);
}

TEST(RegistryPlacesTest, UserStoreFollowsTheConfigurationFolder)
{
    setRegistryFolders("", "");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. Below, saved is only
    // compared with null, to tell an unset variable from an empty one.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/some-config", 1);
    EXPECT_EQ(getUserRegistryPath(), "/tmp/some-config/kelvaro/registry");
    // A relative setting is ignored, as the folder rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // The fallback is .config in the home folder, which is expected only when HOME is itself an
    // absolute path.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        EXPECT_EQ(getUserRegistryPath(), std::string(home) + "/.config/kelvaro/registry");
    else
        EXPECT_EQ(getUserRegistryPath().find("relative"), std::string::npos);
    // The environment belongs to the whole process, so it is put back for the tests that run
    // later.
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}
