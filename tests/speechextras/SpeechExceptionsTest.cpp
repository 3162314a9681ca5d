/*
 * Runs the speech exception handler against exceptions files built byte by byte in a temporary
 * folder, and compares the list it loads, the text it substitutes and the character map it fills
 * with expected values. The fixture points XDG_DATA_DIRS at a fresh folder before it makes the
 * file system, so the handler's own path leads to the test's file. A test writes bytes, then
 * either remakes the handler through loaded() or reloads the running one, and reads the list back.
 * The handler is one shared instance, so it is destroyed between tests, before the file system.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KFileSystem.h"
#include "core/KTree.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/ErrorRecorder.h"
#include "support/StoredBytes.h"

using namespace storedbytes;

namespace {

// Runs before each test in the same process, so names already registered are skipped. A parent is
// looked up by name at the moment of the call, so it has to stand above its children in the list.
void registerClasses()
{
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KComparable", &KComparable::registerClass, "KThing");
    reg("KString", &KString::registerClass, "KComparable");
    reg("KTreeNode", &KTreeNode::registerClass, "KThing");
    reg("KTree", &KTree::registerClass, "KThing");
    reg("KSpeechException", &KSpeechException::registerClass, "KString");
    reg("KSpeechExceptionHandler", &KSpeechExceptionHandler::registerClass, "KString");
}

// Asks a new string for its character set, so the built blocks carry the set this process gives
// its own strings. The byte comparison of a written exception depends on that.
int16_t runningSet()
{
    return static_cast<int16_t>(KString("x").getCharacterSet());
}

// An exception block as the layout gives it.
Bytes exceptionBlock(const std::string& written, const std::string& spoken, int32_t tag = 1)
{
    // One section holds the written form first and the spoken form second. The tag can be changed
    // to get a block that is well formed but whose section the reader does not take.
    return block("KSpeechException",
        { section(tag, cat({ stringBlock(written, runningSet()), stringBlock(spoken, runningSet()) })) });
}

// The header is three longs, 12 bytes, with the count last. The count is passed apart from the
// blocks, so a test can claim more or fewer than really follow.
Bytes fileOf(int32_t count, const std::vector<Bytes>& blocks, int32_t id = 0x4B535058)
{
    Bytes out = cat({ longBE(id), longBE(0), longBE(count) });
    for (const Bytes& b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The shared data folder is a fresh one per test, holding the exceptions
// file the test writes.
class ExceptionsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        // A slash, as in the names of parameterized tests, would split the folder name into two
        // levels. The process ID in the path keeps runs at the same time apart.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        root_ = std::filesystem::temp_directory_path() / ("kelvaro-spx-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(root_ / "KSpeechExceptions");
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        const char* old = std::getenv("XDG_DATA_DIRS");
        oldDirs_ = old ? old : "";
        ::setenv("XDG_DATA_DIRS", root_.c_str(), 1);
        // Comes after the variable is set, so that whatever the file system takes from it is this
        // test's folder.
        KFileSystem::createFileSystem();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, the handler going first. Some tests never make a handler or
        // have destroyed it already, so this call also runs with none there.
        KSpeechExceptionHandler::destroySpeechExceptionHandler();
        KFileSystem::destroyFileSystem();
        ::setenv("XDG_DATA_DIRS", oldDirs_.c_str(), 1);
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path filePath() const { return root_ / "KSpeechExceptions" / "KSpeechExceptions.DAT"; }

    void write(const Bytes& bytes)
    {
        // Truncates, so a shorter file leaves no tail of the one before; empty bytes give a file
        // of length 0, not a missing one. The stream closes on return, which puts the bytes on
        // disk before a handler reads them.
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The handler's list in ascending order, as (written, spoken) pairs.
    std::vector<std::pair<std::string, std::string>> loaded()
    {
        // Destroying first forces a new handler, whose making reads the file as it is now. Nothing
        // from an earlier load can then reach the result.
        KSpeechExceptionHandler::destroySpeechExceptionHandler();
        KSpeechExceptionHandler::createSpeechExceptionHandler();
        return list();
    }
    // Reads the running handler without remaking it, which is what a test of reloadExceptions()
    // needs.
    std::vector<std::pair<std::string, std::string>> list()
    {
        std::vector<std::pair<std::string, std::string>> out;
        const KTree& tree = KSpeechExceptionHandler::getSpeechExceptionHandler().getExceptions();
        for (int32_t i = 0; i < tree.getCount(); ++i) {
            // The cast to a reference throws if a node holds another class, so a wrong entry fails
            // the test and is not read as an exception.
            const auto& e = dynamic_cast<const KSpeechException&>(tree.getNodeAt(i)->getData());
            out.push_back({ textOf(e), textOf(e.getSpokenAs()) });
        }
        return out;
    }
    static std::string textOf(const KString& s)
    {
        // Passes the length, so a zero byte inside the text is kept; a string without text becomes
        // an empty one.
        return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
    }

    std::filesystem::path root_;
    std::string oldDirs_;
};

using List = std::vector<std::pair<std::string, std::string>>;

TEST_F(ExceptionsFile, ReadsTheListItsLayoutDescribes)
{
    struct Case {
        const char* name;
        Bytes file;
        List want;
    };
    const Bytes usa = exceptionBlock("USA", "United States Of America");
    const Bytes etc = exceptionBlock("etc", "et cetera");
    // The wanted lists are in tree order, not file order: of two equal written forms the one
    // stored later comes first. Counts of 0 and -3 read nothing although a block follows, while
    // 0x7FFFFFFF gives just the two blocks present. A block with tag 2 still counts as an
    // exception, with empty forms, but a block of another class ends the reading, so the "etc"
    // behind it is lost.
    const std::vector<Case> cases = {
        { "two exceptions, kept in order", fileOf(2, { usa, etc }),
            { { "USA", "United States Of America" }, { "etc", "et cetera" } } },
        { "count 0", fileOf(0, { usa }), {} },
        { "negative count", fileOf(-3, { usa }), {} },
        { "wrong ID", fileOf(1, { usa }, 0x4B535059), {} },
        { "empty file", {}, {} },
        { "huge count stops at the file's end", fileOf(0x7FFFFFFF, { usa, etc }),
            { { "USA", "United States Of America" }, { "etc", "et cetera" } } },
        { "fewer blocks wanted than stored", fileOf(1, { usa, etc }), { { "USA", "United States Of America" } } },
        { "duplicates both kept", fileOf(2, { usa, exceptionBlock("USA", "you ess ay") }),
            { { "USA", "you ess ay" }, { "USA", "United States Of America" } } },
        { "another tag gives empty forms", fileOf(2, { exceptionBlock("abc", "def", 2), etc }),
            { { "", "" }, { "etc", "et cetera" } } },
        { "a block of another class ends the list", fileOf(3, { usa, block("KString", { section(1, {}) }), etc }),
            { { "USA", "United States Of America" } } },
        { "a negative string length ends it",
            fileOf(2, { usa, block("KSpeechException", { section(1, cat({ block("KString", { section(1, cat({ shortBE(runningSet()), longBE(-5) })) }) })) }) }),
            { { "USA", "United States Of America" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        EXPECT_EQ(loaded(), c.want);
    }
}

TEST_F(ExceptionsFile, TruncatedAtEveryByteKeepsTheWholeBlocksBefore)
{
    const Bytes first = exceptionBlock("Dr", "Doctor");
    const Bytes second = exceptionBlock("St", "Street");
    const Bytes whole = fileOf(2, { first, second });
    // Covers each length from 0 to one byte short of the whole; the complete file is checked after
    // the loop.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        write(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        List got = loaded();
        // 12 is the header's size, so from here on the first block is complete. A partly stored
        // second block adds nothing, not even its written form.
        if (cut >= 12 + first.size()) {
            EXPECT_EQ(got, (List { { "Dr", "Doctor" } }));
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
    write(whole);
    EXPECT_EQ(loaded().size(), 2u);
}

TEST_F(ExceptionsFile, MissingLinkedOrPipeFilesGiveAnEmptyList)
{
    EXPECT_TRUE(loaded().empty());

    // A valid file with one exception, so an empty list through the link shows that the link
    // itself is refused and not its content.
    const std::filesystem::path real = root_ / "real.DAT";
    {
        Bytes b = fileOf(1, { exceptionBlock("a", "b") });
        std::ofstream out(real, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::filesystem::create_symlink(real, filePath());
    EXPECT_TRUE(loaded().empty());
    // Removes the link and not its target. The name must be free, or mkfifo would fail.
    std::filesystem::remove(filePath());

    // A pipe would block the start if it were opened.
    ASSERT_EQ(::mkfifo(filePath().c_str(), 0600), 0);
    EXPECT_TRUE(loaded().empty());
    std::filesystem::remove(filePath());
    std::filesystem::create_directory(filePath());
    EXPECT_TRUE(loaded().empty());
}

TEST_F(ExceptionsFile, ReloadReplacesTheList)
{
    write(fileOf(1, { exceptionBlock("a", "b") }));
    EXPECT_EQ(loaded().size(), 1u);
    // The ID of 0 makes this file unreadable as a list. The reload must still drop "a", and the
    // good file after it must give "c" alone, not added to older entries.
    write(fileOf(1, { exceptionBlock("c", "d") }, 0));
    KSpeechExceptionHandler::getSpeechExceptionHandler().reloadExceptions();
    // Uses list(), since loaded() would remake the handler and hide what the reload did.
    EXPECT_TRUE(list().empty());
    write(fileOf(1, { exceptionBlock("c", "d") }));
    KSpeechExceptionHandler::getSpeechExceptionHandler().reloadExceptions();
    EXPECT_EQ(list(), (List { { "c", "d" } }));
}

TEST_F(ExceptionsFile, PathIsInTheSharedDataFolder)
{
    // Ties the path the handler uses to filePath(), where the other tests put their files. No
    // handler is needed for it.
    KFile f(KSpeechExceptionHandler::getExceptionsPath());
    EXPECT_EQ(std::filesystem::path(f.getNativeText()), filePath());
}

TEST_F(ExceptionsFile, TheHandlerBeforeItIsMadeIsError18)
{
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
    EXPECT_FALSE(KSpeechExceptionHandler::hasSpeechExceptionHandler());
    // Made right before the call, so the first report recorded comes from asking for the missing
    // handler.
    ErrorRecorder errors;
    KSpeechExceptionHandler::getSpeechExceptionHandler();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.reports().front(), (ErrorRecorder::Report { 18, "KThing& KThingPtr::getObject() const" }));
}

TEST_F(ExceptionsFile, AnExceptionWritesAndReadsTheLayoutsBytes)
{
    EXPECT_EQ(KSpeechException::getStaticClass()->getID(), static_cast<int32_t>(0x237E0000));
    KSpeechException e;
    e = "Mr";
    e.setSpokenAs(KString("Mister"));
    {
        // Writes a bare exception block without the list's header, so the file can be compared
        // directly with exceptionBlock().
        KFile out(KSpeechExceptionHandler::getExceptionsPath());
        out.create();
        out.open();
        e.writeToFile(out, 1);
        out.close();
    }
    std::ifstream in(filePath(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(hex(got), hex(exceptionBlock("Mr", "Mister")));

    // The long behind the block shows where reading stopped: a byte too many or too few would
    // change its value.
    write(cat({ exceptionBlock("Hr", "Herr"), longBE(0x12345678) }));
    KFile file(KSpeechExceptionHandler::getExceptionsPath());
    file.open();
    KSpeechException r;
    // Set beforehand, so a read that left the spoken form alone would be noticed.
    r.setSpokenAs(KString("old"));
    r.readFromFile(file);
    EXPECT_EQ(textOf(r), "Hr");
    EXPECT_EQ(textOf(r.getSpokenAs()), "Herr");
    int32_t after = 0;
    file.readLong(after);
    EXPECT_EQ(after, 0x12345678); // just behind the block
    file.close();
}

std::vector<int32_t> mapOf(const KBag& map)
{
    std::vector<int32_t> out;
    // The bag holds plain numbers in its pointer slots, so each is cast back and never
    // dereferenced.
    for (int32_t i = 0; i < map.getSize(); ++i)
        out.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(map.getDirectDataAt(i))));
    return out;
}

TEST_F(ExceptionsFile, SubstitutionReplacesWholeWordsAndMapsEverySpokenCharacter)
{
    write(fileOf(6,
        { exceptionBlock("USA", "United States Of America"), exceptionBlock("etc", "et cetera"),
            exceptionBlock("U.S.A.", "the States"), exceptionBlock("Hi!", "Hello there"),
            exceptionBlock("word", "WORD"), exceptionBlock("a\nb", "A B") }));
    ASSERT_EQ(loaded().size(), 6u);
    const KSpeechExceptionHandler& h = KSpeechExceptionHandler::getSpeechExceptionHandler();
    struct Case {
        std::string text;
        std::string spoken;
        std::vector<int32_t> map; // empty: not checked beyond its size
    };
    // Each word is mapped together with its following space. In "USA is", the 25 spoken characters
    // of the form and its space spread over 4 written ones, so character i gets i * 4 / 25: seven
    // zeros, then six each of 1, 2 and 3. The last word has no written space but gains a spoken
    // one, so "is " maps to 4, 4, 5. Matching minds case, and punctuation after a match stays:
    // "Hi!!" leaves one mark.
    const std::vector<Case> cases = {
        { "", "", {} },
        { "Hello world", "Hello world ", { 0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10 } },
        { "USA is", "United States Of America is ",
            { 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5 } },
        { "see etc.", "see et cetera. ", {} },
        { "U.S.A.", "the States ", {} },
        { "Hi!!", "Hello there! ", {} },
        { "word, word", "WORD, WORD ", {} },
        { "usa", "usa ", {} },
        { "a\nb c", "A B c ", {} },
        { "x  y", "x  y ", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KString spoken;
        KBag map;
        // The leftover entry must be gone afterwards, or the map would be one longer than the
        // spoken text.
        map.setIsDirect(true);
        map.appendDirectData(reinterpret_cast<void*>(intptr_t(99))); // a previous text's
        h.substitute(KString(c.text.c_str()), spoken, map);
        EXPECT_EQ(textOf(spoken), c.spoken);
        std::vector<int32_t> got = mapOf(map);
        ASSERT_EQ(got.size(), c.spoken.size());
        if (!c.map.empty()) {
            EXPECT_EQ(got, c.map);
        }
        // Holds for cases without a listed map too: positions never go back and stay inside the
        // written text.
        for (size_t i = 1; i < got.size(); ++i)
            EXPECT_LE(got[i - 1], got[i]);
        for (int32_t v : got) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, static_cast<int32_t>(c.text.size()));
        }
    }
}

TEST_F(ExceptionsFile, ALongSpokenFormStopsApplyingPastTheBoundAndTheRestIsAsWritten)
{
    // 200 forms of 65,536 characters, each with a space, would make 13,107,400. Under the 2 MiB
    // limit checked below, at most 31 can be applied.
    const std::string form(64 * 1024, 'x');
    write(fileOf(1, { exceptionBlock("a", form) }));
    ASSERT_EQ(loaded().size(), 1u);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "a ";
    KString spoken;
    KBag map;
    KSpeechExceptionHandler::getSpeechExceptionHandler().substitute(KString(text.c_str()), spoken, map);
    const std::string got = textOf(spoken);
    // Applied at first, then bounded well below what 200 forms would make.
    EXPECT_EQ(got.compare(0, form.size() + 1, form + " "), 0);
    EXPECT_LT(got.size(), 2u * 1024 * 1024);
    EXPECT_EQ(static_cast<size_t>(map.getSize()), got.size());
    // Once it stops, it stops: what follows the last form is every word as written.
    const size_t lastForm = got.rfind('x');
    ASSERT_NE(lastForm, std::string::npos);
    // Skips the form's last character and the space behind it, so the tail starts at a word.
    const std::string tail = got.substr(lastForm + 2);
    ASSERT_FALSE(tail.empty());
    for (size_t i = 0; i < tail.size(); i += 2)
        EXPECT_EQ(tail.substr(i, 2), "a ") << i;
    const size_t applied = std::count(got.begin(), got.end(), 'x') / form.size();
    // No word is lost or doubled: with 31 forms applied, for example, 169 words of two characters
    // would remain.
    EXPECT_EQ(applied + tail.size() / 2, 200u);
}

TEST_F(ExceptionsFile, AnEmptyWrittenFormStandsBetweenTwoSpaces)
{
    // With two spaces in a row, the word between them is empty and matches this form. Without such
    // an exception the same text keeps both spaces, as the substitution cases above show.
    write(fileOf(1, { exceptionBlock("", "pause") }));
    ASSERT_EQ(loaded().size(), 1u);
    KString spoken;
    KBag map;
    KSpeechExceptionHandler::getSpeechExceptionHandler().substitute(KString("x  y"), spoken, map);
    EXPECT_EQ(textOf(spoken), "x pause y ");
}

}
