/*
 * Checks how a KDocument is saved and loaded by comparing files with bytes put together by hand.
 * Small builders nest sections in blocks, blocks in bags and bags in a document, so a test can
 * state an exact file, change one field of it or cut it short. The fixture gives each test its own
 * folder and scratch file and aims documents at it. KReadTolerance::mode is global and shared by
 * the tests, the list class and load, so the fixture sets it before and after each test. Several
 * tests run twice, with the in-memory setting off and on.
 */
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KDocument.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The ID is the product of the name's characters, taken as signed and wrapped to 32 bits. "AB"
// gives 65 * 66 = 4290, and so does "BA": names made of the same letters share an ID. An empty
// name gives 1.
int32_t idOf(const char* name)
{
    uint32_t product = 1;
    for (const char* p = name; *p; ++p)
        product *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return static_cast<int32_t>(product);
}

// This is the value idOf gives for "KNamedBag", and the next one is what it gives for "KString".
// As literals they stay fixed if idOf is changed.
constexpr int32_t kNamedBagID = 0x0ABD9030;
constexpr int32_t kStringID = 0x66CFCAD0;
constexpr int32_t kTUDF = 0x54554446;

Bytes longBE(int32_t v)
{
    // Shifting the unsigned value writes negative numbers as two's complement: -1 becomes FF FF FF
    // FF and -3 becomes FF FF FF FD.
    const uint32_t u = static_cast<uint32_t>(v);
    return { static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u) };
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The length field counts the 8 bytes of tag and length as well as the payload: a section with one
// 4-byte number says 12.
Bytes section(int32_t tag, const Bytes& payload)
{
    return cat({ longBE(tag), longBE(static_cast<int32_t>(payload.size()) + 8), payload });
}

// A 16-byte header of class ID, the number 1, body size and section count, then the sections.
// Unlike a section's length, the body size leaves its own header out: one section of 12 bytes
// gives a size of 12 in a block of 28 bytes.
Bytes block(int32_t classID, std::initializer_list<Bytes> sections)
{
    Bytes body;
    for (const Bytes& s : sections)
        body.insert(body.end(), s.begin(), s.end());
    return cat({ longBE(classID), longBE(1), longBE(static_cast<int32_t>(body.size())), longBE(static_cast<int32_t>(sections.size())), body });
}

// The length leaves out the closing zero, and an empty string has neither text nor zero after it.
// "640" gives a payload of 2 + 4 + 4 = 10 bytes, an empty string one of 6.
Bytes stringBlock(const std::string& s)
{
    Bytes payload = cat({ { 0x00, 0x01 }, longBE(static_cast<int32_t>(s.size())) });
    if (!s.empty()) {
        payload.insert(payload.end(), s.begin(), s.end());
        payload.push_back(0);
    }
    return block(kStringID, { section(1, payload) });
}

// An element of an object array: its class ID, then its own block.
Bytes element(int32_t classID, const Bytes& ownBlock) { return cat({ longBE(classID), ownBlock }); }
Bytes stringElement(const std::string& s) { return element(kStringID, stringBlock(s)); }

// A bag of exactly its items: the array of the slots, then items, grow
// size 1 and minimum size 0.
Bytes bagBlock(const std::vector<Bytes>& elements)
{
    Bytes slots = cat({ longBE(static_cast<int32_t>(elements.size())), { 0x00 } });
    for (const Bytes& e : elements)
        slots = cat({ slots, e });
    const Bytes array = block(idOf("KArray"), { section(1, slots) });
    // The array block sits whole inside the bag's section. An empty bag takes 16 + 8 for its
    // headers, 29 for the array and 12 for the three numbers: 65 bytes.
    return block(idOf("KBag"), { section(1, cat({ array, longBE(static_cast<int32_t>(elements.size())), longBE(1), longBE(0) })) });
}

struct Entry {
    std::string name;
    Bytes object; // class ID and block
};

// Names and objects go into two bags of equal length, and an entry's name and object share the
// same position. Type and version fill the first 8 bytes, so the named bag's class ID starts at
// offset 8.
Bytes documentBytes(int32_t type, int32_t version, const std::vector<Entry>& entries)
{
    std::vector<Bytes> names, objects;
    for (const Entry& e : entries) {
        names.push_back(stringElement(e.name));
        objects.push_back(e.object);
    }
    return cat({ longBE(type), longBE(version), block(kNamedBagID, { section(1, cat({ bagBlock(names), bagBlock(objects) })) }) });
}

// An object whose reader reads its list leaving out elements of unknown
// classes, as the story tape's element list does.
class DocTestList : public KThing {
    K_DECLARE_CLASS(DocTestList)
public:
    void writeToFile(KFile& F, int32_t) override
    {
        KClassWriter w;
        w.begin(F, getStaticClass());
        w.newSection(1);
        items.writeToFile(F, 1);
        w.end();
    }
    void readFromFile(KFile& F) override
    {
        KClassReader r;
        int32_t version = 0, sections = 0, tag = -1;
        r.begin(F, getStaticClass(), version, sections);
        r.nextSection(tag);
        if (tag == 1) {
            // The mode changes just around this read and is then put back, so the caller's mode
            // applies again to what follows in the file.
            const int32_t saved = KReadTolerance::mode;
            KReadTolerance::mode = KReadTolerance::LeaveOut;
            items.readFromFile(F);
            KReadTolerance::mode = saved;
        }
        r.end();
    }
    KBag items;
};
K_DEFINE_CLASS(DocTestList)

template <class T>
void registerOnce(const char* name, KClass* parent)
{
    // The class registry outlives a single test while SetUp runs before each one, so a second
    // registration is skipped.
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

std::string str(const KString& s) { return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength())); }

class Document : public testing::Test {
protected:
    void SetUp() override
    {
        // Parents come first, since a class is handed its parent's class object on registration.
        registerOnce<KThing>("KThing", nullptr);
        registerOnce<KComparable>("KComparable", KThing::getStaticClass());
        registerOnce<KString>("KString", KComparable::getStaticClass());
        registerOnce<KArray>("KArray", KThing::getStaticClass());
        registerOnce<KBag>("KBag", KArray::getStaticClass());
        registerOnce<KNamedBag>("KNamedBag", KThing::getStaticClass());
        registerOnce<DocTestList>("DocTestList", KThing::getStaticClass());

        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        // The process ID keeps runs that go on at the same time apart, and leftovers under the
        // same name are removed before the test starts.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-document-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "story.TPD";
        KReadTolerance::mode = KReadTolerance::LeaveOut;
        KReadTolerance::resetCounters();
    }
    void TearDown() override
    {
        // The overloads with an error code report failure instead of throwing. Removing the parent
        // folder fails as long as another test's folder is in it, and that is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
        KReadTolerance::mode = KReadTolerance::LeaveOut;
    }

    // A document of the given type and version on the scratch file.
    void aim(KDocument& doc, int32_t type = kTUDF, int32_t version = 3) const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        // The reference must be on the heap: setFileReference refuses one on the stack with error
        // 3. The document goes on holding it after ref is gone.
        KFileReferencePtr ref(new KFileReference(p));
        doc.setFileReference(*ref);
        doc.setTypeCode(type);
        // A load that succeeds replaces this version with the file's, so a test can pass an odd
        // one such as 7 and see where the final value came from.
        doc.setVersion(version);
    }
    void put(const Bytes& bytes) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes get() const
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t filesInFolder() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }
    static void putString(KDocument& doc, const char* name, const char* value)
    {
        KStringPtr v(new KString(value));
        doc.putNamedObject(KString(name), *v, false);
    }
    static std::string stringEntry(const KDocument& doc, const char* name)
    {
        if (!doc.hasName(KString(name)))
            return "<none>";
        // The cast is unchecked, so this may be asked only for entries that hold a KString.
        return str(static_cast<const KString&>(doc.getNamedObject(KString(name))));
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(Document, AnEmptyDocumentTakes162Bytes)
{
    for (bool inMemory : { false, true }) {
        KDocument doc;
        aim(doc);
        doc.setInMemory(inMemory);
        ASSERT_TRUE(doc.save());
        const Bytes bytes = get();
        // 162 is 8 for type and version, 16 + 8 for the named bag's block and section headers, and
        // 65 for each of the two empty bags.
        EXPECT_EQ(bytes.size(), 162u);
        EXPECT_EQ(bytes, documentBytes(kTUDF, 3, {}));

        KDocument back;
        aim(back, kTUDF, 0);
        back.setInMemory(inMemory);
        ASSERT_TRUE(back.load());
        EXPECT_EQ(back.getSize(), 0);
        EXPECT_EQ(back.getVersion(), 3);
        EXPECT_FALSE(back.isPartiallyRead());
    }
}

TEST_F(Document, SavesEntriesInOrderAndReadsThemBack)
{
    const Bytes expected = documentBytes(kTUDF, 3,
        {
            { "Tape", element(idOf("DocTestList"), block(idOf("DocTestList"), { section(1, bagBlock({ stringElement("first"), stringElement("second") })) })) },
            { "DocumentW", stringElement("640") },
            { "DocumentH", stringElement("480") },
        });
    // One expected file serves both settings: inMemory may not change a byte of it.
    for (bool inMemory : { false, true }) {
        KDocument doc;
        aim(doc);
        doc.setInMemory(inMemory);
        auto* tape = new DocTestList();
        for (const char* s : { "first", "second" }) {
            KStringPtr item(new KString(s));
            tape->items.append(*item);
        }
        KThingPtr holdTape(tape);
        doc.putNamedObject(KString("Tape"), *tape, false);
        putString(doc, "DocumentW", "640");
        putString(doc, "DocumentH", "480");
        ASSERT_TRUE(doc.save());
        EXPECT_EQ(get(), expected) << "in memory " << inMemory;

        KDocument back;
        aim(back);
        back.setInMemory(inMemory);
        ASSERT_TRUE(back.load());
        EXPECT_FALSE(back.isPartiallyRead());
        ASSERT_EQ(back.getSize(), 3);
        EXPECT_EQ(str(static_cast<const KString&>(back.getNames()[0])), "Tape");
        EXPECT_EQ(stringEntry(back, "DocumentH"), "480");
        auto& list = static_cast<DocTestList&>(back.getNamedObject(KString("Tape")));
        ASSERT_EQ(list.items.getSize(), 2);
        EXPECT_EQ(str(static_cast<const KString&>(list.items[1])), "second");
    }
}

// What load makes of files written by hand: a newer version, entries and
// elements of classes this program does not have, more sections than it
// reads, and a block of a foreign class where the named bag should be.
TEST_F(Document, LoadTellsWhatItLeftOut)
{
    const Bytes unknownObject = element(idOf("TapeOfANewerKind"), block(idOf("TapeOfANewerKind"), { section(1, longBE(5)) }));
    const Bytes listWithUnknown = element(idOf("DocTestList"),
        block(idOf("DocTestList"), { section(1, bagBlock({ stringElement("a"), unknownObject, stringElement("b") })) }));
    const Bytes stringWithTwoSections = element(kStringID,
        block(kStringID, { section(1, cat({ { 0x00, 0x01 }, longBE(3), { 'n', 'e', 'w', 0 } })), section(2, longBE(9)) }));
    Bytes foreignBag = documentBytes(kTUDF, 3, { { "DocumentW", stringElement("640") } });
    // Turns 0x0A, the first byte of the class ID, into 0x4A. The block's recorded size still
    // matches its contents.
    foreignBag[8] ^= 0x40; // the named bag's class ID

    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
        bool partial;
        int32_t version;
        const char* documentW;
        int32_t tapeItems; // -1: no "Tape" entry
    };
    // Version 4 loads in full, while another type code fails and leaves version 7. An unknown
    // entry goes together with its name, so "Tape" isn't there at all; an unknown element goes
    // alone, so 2 of the 3 remain. A skipped second section counts as a partial read although the
    // string "new" arrives. With a foreign named bag the load succeeds without entries.
    const Case cases[] = {
        { "plain", documentBytes(kTUDF, 3, { { "DocumentW", stringElement("640") } }), true, false, 3, "640", -1 },
        { "version 4", documentBytes(kTUDF, 4, { { "DocumentW", stringElement("640") } }), true, false, 4, "640", -1 },
        { "another type code", documentBytes(0x54554350, 2, { { "DocumentW", stringElement("640") } }), false, false, 7, "old", -1 },
        { "Tape of an unregistered class",
            documentBytes(kTUDF, 3, { { "Tape", unknownObject }, { "DocumentW", stringElement("640") } }), true, true, 3, "640", -1 },
        { "element of an unregistered class in the list",
            documentBytes(kTUDF, 3, { { "Tape", listWithUnknown }, { "DocumentW", stringElement("640") } }), true, true, 3, "640", 2 },
        { "more sections than read", documentBytes(kTUDF, 3, { { "DocumentW", stringWithTwoSections } }), true, true, 3, "new", -1 },
        { "foreign class where the named bag stands", foreignBag, true, true, 3, "<none>", -1 },
    };
    for (const Case& c : cases) {
        put(c.bytes);
        // Starts from Strict, yet the cases with unknown classes must load and the mode must be
        // LeaveOut afterwards, even when load fails: the caller's mode doesn't decide.
        KReadTolerance::mode = KReadTolerance::Strict;
        KDocument doc;
        aim(doc, kTUDF, 7);
        EXPECT_EQ(doc.load(), c.loads) << c.name;
        EXPECT_EQ(doc.isPartiallyRead(), c.partial) << c.name;
        EXPECT_EQ(doc.getVersion(), c.version) << c.name;
        EXPECT_EQ(KReadTolerance::mode, KReadTolerance::LeaveOut) << c.name;
        if (c.loads) {
            EXPECT_EQ(stringEntry(doc, "DocumentW"), c.documentW) << c.name;
            EXPECT_EQ(doc.hasName(KString("Tape")), c.tapeItems >= 0) << c.name;
            if (c.tapeItems >= 0) {
                EXPECT_EQ(static_cast<DocTestList&>(doc.getNamedObject(KString("Tape"))).items.getSize(), c.tapeItems) << c.name;
            }
        }
    }
}

// Damaged files fail to load and leave the document as it was.
TEST_F(Document, ADamagedFileFailsCleanly)
{
    const Bytes good = documentBytes(kTUDF, 3,
        {
            { "Tape", element(idOf("DocTestList"), block(idOf("DocTestList"), { section(1, bagBlock({ stringElement("first") })) })) },
            { "DocumentW", stringElement("640") },
        });
    auto patched = [&good](size_t at, int32_t value) {
        Bytes b = good;
        const Bytes v = longBE(value);
        std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets: 8 the named bag's header, 24 section 1, 32 the names bag,
    // 56 its array block, 80 the array's slot count.
    struct Case {
        std::string name;
        Bytes bytes;
    };
    // Offsets 16 and 20 are the named bag's body size and section count, 28 is its section's
    // length. A foreign class at 32 makes the load fail, though one at 8 merely counts as left
    // out.
    std::vector<Case> cases = {
        { "named bag longer than the file", patched(16, 0x7FFFFF00) },
        { "section longer than its block", patched(28, 0x00100000) },
        { "negative slot count", patched(80, -1) },
        { "slot count past the end", patched(80, 0x20000000) },
        { "negative section count", patched(20, -3) },
        { "names bag of a foreign class", patched(32, idOf("KSet")) },
        { "nothing", {} },
    };
    // Each proper prefix of the file from 1 byte up has to fail; the case "nothing" covers 0
    // bytes.
    for (size_t cut = 1; cut < good.size(); ++cut)
        cases.push_back({ "cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)) });

    for (const Case& c : cases) {
        for (bool inMemory : { false, true }) {
            put(c.bytes);
            KDocument doc;
            aim(doc, kTUDF, 7);
            doc.setInMemory(inMemory);
            // "old" and version 7 differ from the file's "640" and 3, so a failing load that had
            // already stored something would show.
            putString(doc, "DocumentW", "old");
            EXPECT_FALSE(doc.load()) << c.name << (inMemory ? " in memory" : "");
            EXPECT_EQ(doc.getSize(), 1) << c.name;
            EXPECT_EQ(stringEntry(doc, "DocumentW"), "old") << c.name;
            EXPECT_EQ(doc.getVersion(), 7) << c.name;
            EXPECT_EQ(KReadTolerance::mode, KReadTolerance::LeaveOut) << c.name;
        }
    }

    KDocument missing;
    aim(missing);
    std::filesystem::remove(file);
    EXPECT_FALSE(missing.load());
}

TEST_F(Document, AFailedSaveKeepsThePreviousFile)
{
    const Bytes previous = documentBytes(kTUDF, 3, { { "DocumentW", stringElement("640") } });
    put(previous);

    KDocument doc;
    aim(doc);
    putString(doc, "DocumentW", std::string(4000, 'x').c_str());
    for (bool inMemory : { false, true }) {
        // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignoring it
        // makes the write return an error that save can see.
        doc.setInMemory(inMemory);
        // Writes past 1 KiB fail, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit goes down; with the hard limit untouched it can be raised again
        // below.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved1 = doc.save();
        // Limit and signal apply to the whole process, so both are put back before the checks run.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);

        EXPECT_FALSE(saved1) << "in memory " << inMemory;
        EXPECT_EQ(get(), previous) << "in memory " << inMemory;
        EXPECT_EQ(filesInFolder(), 1u) << "no temporary file left behind";
    }

    // save doesn't create a missing folder: it fails and leaves no trace of one.
    KDocument nowhere;
    KPath p;
    p.setFromNativeString(KString((folder / "absent" / "story.TPD").string().c_str()));
    KFileReferencePtr ref(new KFileReference(p));
    nowhere.setFileReference(*ref);
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));

    // And a save that works replaces it whole.
    doc.setInMemory(false);
    ASSERT_TRUE(doc.save());
    KDocument back;
    aim(back);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(stringEntry(back, "DocumentW").size(), 4000u);
}

TEST_F(Document, WithoutAFileReference)
{
    ErrorRecorder errors;
    KDocument doc;
    EXPECT_FALSE(doc.hasFileReference());
    EXPECT_FALSE(doc.save());
    EXPECT_FALSE(doc.load());
    doc.getFileReference();
    // save, load and getFileReference each report error 18 once, with the same text, so three
    // equal reports are expected.
    const ErrorRecorder::Report noReference { 18, "KThing& KThingPtr::getObject() const" };
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { noReference, noReference, noReference }));

    errors.clear();
    EXPECT_EQ(doc.getClass(), nullptr) << "documents are not registered";
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 18, "getClass()" } }));

    errors.clear();
    KFileReference onStack;
    doc.setFileReference(onStack);
    EXPECT_TRUE(errors.hasCode(3));
    EXPECT_FALSE(doc.hasFileReference());
}

TEST_F(Document, AssignmentSharesEntriesAndTakesTheFile)
{
    KDocument a;
    aim(a, kTUDF, 3);
    putString(a, "DocumentW", "640");
    a.setInMemory(true);

    KDocument b;
    // Entries and file reference are shared, so both documents hold the same objects; type and
    // version are copied. The in-memory setting is not taken over, which is why a has it on and b
    // must still have it off.
    b = a;
    EXPECT_EQ(b.getTypeCode(), kTUDF);
    EXPECT_EQ(b.getVersion(), 3);
    EXPECT_FALSE(b.isInMemory());
    EXPECT_EQ(&b.getFileReference(), &a.getFileReference());
    EXPECT_EQ(&b.getNamedObject(KString("DocumentW")), &a.getNamedObject(KString("DocumentW")));

    KFileReferencePtr out;
    EXPECT_TRUE(b.getFileReference(out));
    EXPECT_EQ(out.getObjectPointer(), &a.getFileReference());

    // A document without a file passes that on rather than stopping.
    ErrorRecorder errors;
    KDocument none;
    // Copying must not go through the getFileReference() that reports error 18 when there is no
    // file.
    KDocument copy(none);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(copy.hasFileReference());
    // out still points to a's file here, so the false answer must come with clearing it.
    EXPECT_FALSE(copy.getFileReference(out));
    EXPECT_EQ(out.getObjectPointer(), nullptr);
}

} // namespace
