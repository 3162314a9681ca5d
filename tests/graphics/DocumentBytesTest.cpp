// One document holding an object of every registered class that has a
// stored form, saved through each way a file can be written and read back
// through each way one can be read: the bytes are the same every time, and
// the same as the file kept beside the tests. Whatever changes in how files
// are buffered or blocks are written, the stored form may not.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KClassReader.h"
#include "core/KDate.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KFlagSet.h"
#include "core/KIndexedBag.h"
#include "core/KMemoryBlock.h"
#include "core/KNamedBag.h"
#include "core/KNumber.h"
#include "core/KPath.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "core/KTime.h"
#include "core/KVariable.h"
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicRegion.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KGraphicsClassBinding.h"
#include "kernel/KDocument.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kTypeCode = 0x54554446; // "TUDF"
// The folder and the name are joined as adjacent literals, so KELVARO_TEST_DATA has to be defined
// as a quoted string.
const char* const kFixture = KELVARO_TEST_DATA "/AllStoredClasses.TPD";

// The classes with a stored form, in registration order. A class that gains
// one joins the list, and the kept file is written anew
// (KELVARO_WRITE_FIXTURES=1) by the build before the change.
const char* const kStoredClasses[] = { "KArray", "KBag", "KFlagSet", "KIndexedBag", "KSet", "KMemoryBlock",
    "KString", "KLocalizerString", "KNamedBag", "KNumber", "KVariable", "KStringBag", "KGraphicObject",
    "KWideRectangle", "KWidePoint", "KWideSize", "KDate", "KTime", "KTimer", "KDiskObjectReference", "KDirectory",
    "KFileReference", "KFile", "KFileType", "KPath", "KVolume", "KFont", "KTextStyle", "KTextStyleRun",
    "KTextLine", "KTextLineObject", "KTextBlock", "KTextBlockObject", "KColor", "KGraphicPoint",
    "KGraphicRectangle", "KGraphicRegion", "KGraphicSize", "KImage", "KAlphaImage" };

// Objects with something in them, for the classes whose empty object would
// leave most of the stored form untried.
const std::map<std::string, std::function<KThing*()>>& valueMakers()
{
    // Built on the first call and kept for the whole run, so the returned reference and iterators
    // into it stay valid. Each maker gives a new object on every call, and the caller has to take
    // it over.
    static const std::map<std::string, std::function<KThing*()>> makers = {
        { "KString", [] { return new KString("stored text"); } },
        { "KNumber", [] { return new KNumber(-2.75); } },
        { "KFlagSet", [] { return new KFlagSet(0x80000101u); } },
        { "KWidePoint", [] { return new KWidePoint(-70000, 12); } },
        { "KWideSize", [] { return new KWideSize(640, 480); } },
        { "KWideRectangle", [] { return new KWideRectangle(1, -2, 300, 400); } },
        { "KGraphicPoint", [] { return new KGraphicPoint(-5, 9); } },
        { "KGraphicSize", [] { return new KGraphicSize(32, 24); } },
        { "KGraphicRectangle", [] { return new KGraphicRectangle(3, 4, 50, 60); } },
        { "KColor", [] { return new KColor(0x1234, 0xABCD, 0xFFFF, 0.25); } },
        { "KFont", [] { return new KFont(KString("Arial"), 13.5, kPlatformWindows); } },
        { "KVariable",
            [] {
                auto* v = new KVariable();
                v->setLong(-123456);
                return v;
            } },
        { "KMemoryBlock",
            [] {
                auto* b = new KMemoryBlock();
                // The zero in the middle shows that the length counts and not a terminator. sizeof
                // takes in the closing zero too: 4 + 6 + 1 = 11 bytes. A word beginning with a to
                // f could not follow \xFF directly, as its letters would be read as part of the
                // escape.
                const char bytes[] = "\x01\x02\x00\xFFmemory";
                b->setSize(sizeof bytes);
                b->putData(0, bytes, sizeof bytes);
                return b;
            } },
        { "KPath",
            [] {
                auto* p = new KPath();
                p->setFromNativeString(KString("/home/user/Projects/first.TPD"));
                return p;
            } },
        { "KFileType",
            [] {
                auto* t = new KFileType();
                t->setExtension(KString("TPD"));
                t->setMacCreator(KString("KELV"));
                t->setMacType(KString("TUDF"));
                return t;
            } },
        { "KArray",
            [] {
                auto* a = new KArray();
                // Three slots with slot 1 left unfilled, so that an empty slot is stored between
                // two filled ones.
                a->setSize(3);
                a->putAt(*new KString("a"), 0);
                a->putAt(*new KNumber(2.5), 2);
                return a;
            } },
        { "KBag",
            [] {
                auto* b = new KBag();
                // Four appends against a grow size of 3, then one removal, so the stored bag has a
                // history of growing and shrinking and not just of being filled.
                b->setGrowSize(3);
                for (const char* s : { "x", "y", "z", "w" })
                    b->append(*new KString(s));
                b->removeAt(1);
                return b;
            } },
        { "KStringBag",
            [] {
                auto* b = new KStringBag();
                b->append("one");
                b->append("two");
                return b;
            } },
        { "KIndexedBag",
            [] {
                auto* b = new KIndexedBag();
                // A positive index goes in before a negative one, so both the sign and the order
                // of the indices matter to the bytes.
                b->putIndexedObject(7, *new KString("seven"));
                b->putIndexedObject(-1, *new KNumber(1.0));
                return b;
            } },
        { "KNamedBag",
            [] {
                auto* b = new KNamedBag();
                b->putNamedObject(KString("inner"), *new KWidePoint(1, 2), false);
                return b;
            } },
    };
    return makers;
}

std::string scratchFolder()
{
    // The folder is made once, on the first call, and later calls return the same path. The
    // process ID in its name keeps test runs going on at the same time out of each other's files.
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("kelvaro-document-bytes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

// Callers dereference the result within a call, so the returned handle itself lives only to the
// end of that statement.
KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

// A file that can't be opened gives an empty result and no error. Tests comparing two results
// therefore check a size or emptiness as well, or two missing files would pass as equal. The
// stream buffer iterators take the bytes raw, without skipping white space.
Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DocumentBytes : public testing::Test {
protected:
    // Timers and regions show a notice when they are written or read.
    MessageBoxAnswerer boxes;

    // The class registry is shared by the whole process. It is filled once for the suite, before
    // any object is made by name, and emptied again in TearDownTestSuite so that later suites
    // don't find these classes.
    static void SetUpTestSuite()
    {
        bindGraphicsClasses();
        registerFrameworkClasses();
    }
    static void TearDownTestSuite()
    {
        KClass::unregisterAll();
        // With an error code, remove_all reports a failure there and doesn't throw out of the
        // teardown; a folder left behind doesn't fail the suite.
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    }

    // A maker goes before the registered class, whose createObject gives the plain object. The
    // result is new each time and is null for a name known to neither, while fill and the tests
    // dereference it at once: the names they pass have to be registered.
    static KThing* make(const char* name)
    {
        const auto maker = valueMakers().find(name);
        if (maker != valueMakers().end())
            return maker->second();
        KClass* c = KClass::findClass(name);
        return c ? c->createObject() : nullptr;
    }

    // Each object is stored under its own class name, in list order. The local handle goes at the
    // end of each pass, and what remains is what the document holds.
    static void fill(KDocument& doc)
    {
        for (const char* name : kStoredClasses) {
            KThingPtr object(make(name));
            doc.putNamedObject(KString(name), *object, false);
        }
    }

    // Whether the object's own class writes a block: a class without a
    // stored form reports it.
    static bool storable(KThing& object)
    {
        // The recorder has to exist before the write to catch what the object reports.
        ErrorRecorder errors;
        KFile probe(*referenceTo(scratchFolder() + "/probe"));
        probe.setMode(kFileModeWriteToMemory);
        probe.open();
        object.writeToFile(probe, 1);
        // A block's header takes 16 bytes: class ID, version, length and section, four bytes each.
        // KTimer and KGraphicRegion are in the list and write just that header, so a position of
        // exactly 16 has to count. The position is read while the file is still open.
        const bool wrote = errors.empty() && probe.getPosition() >= 16;
        probe.close();
        return wrote;
    }

    // Has to come before save or load, as it sets the file they work on and how they reach it. The
    // version given here is also the one writtenInMode puts into the header through getVersion.
    static void aim(KDocument& doc, const std::string& path, bool inMemory)
    {
        doc.setFileReference(*referenceTo(path));
        doc.setTypeCode(kTypeCode);
        doc.setVersion(4);
        doc.setInMemory(inMemory);
    }

    // Starts from a new document each time, so nothing left from an earlier save can influence the
    // bytes. The result is read back from the disk, not taken from the document.
    static Bytes saved(bool inMemory, const char* name)
    {
        const std::string path = scratchFolder() + "/" + name;
        KDocument doc;
        aim(doc, path, inMemory);
        fill(doc);
        EXPECT_TRUE(doc.save()) << name;
        return fileBytes(path);
    }

    // The document's form written through a file in Mode, as the document
    // itself writes it.
    static Bytes writtenInMode(KDocument& doc, KFileMode Mode)
    {
        // The mode's number is part of the name, so the modes don't write over each other's files.
        const std::string path = scratchFolder() + "/mode" + std::to_string(Mode) + ".TPD";
        ErrorRecorder errors;
        KFile file(*referenceTo(path));
        file.setMode(Mode);
        file.openReplacing();
        // The type code and the version stand before the document's own block, eight bytes in this
        // order. writeToFile doesn't write them, so they have to be put in front by hand to match
        // a saved file.
        file.writeLong(kTypeCode);
        file.writeLong(doc.getVersion());
        doc.writeToFile(file, 1);
        // Bytes may wait in memory until the file is closed, so the error and the contents are
        // looked at only afterwards.
        file.close();
        EXPECT_EQ(file.getError(), 0) << "mode " << Mode;
        EXPECT_TRUE(errors.empty()) << "mode " << Mode;
        return fileBytes(path);
    }
};

TEST_F(DocumentBytes, EveryListedClassIsRegisteredAndWritesABlock)
{
    for (const char* name : kStoredClasses) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(KClass::isRegistered(name));
        KThingPtr object(make(name));
        EXPECT_TRUE(storable(*object));
    }
    // fill looks up makers by the names in the list. A maker under a misspelt name would never be
    // called, and the plain object would be stored unnoticed in place of the filled one.
    for (const auto& [name, make] : valueMakers())
        EXPECT_NE(std::find(std::begin(kStoredClasses), std::end(kStoredClasses), name), std::end(kStoredClasses))
            << name;
}

TEST_F(DocumentBytes, EveryWayOfSavingWritesTheKeptBytes)
{
    const Bytes inMemory = saved(true, "memory.TPD");
    const Bytes direct = saved(false, "direct.TPD");
    // Rules out that the comparisons below succeed on files that are empty or hold little more
    // than a header.
    ASSERT_GT(inMemory.size(), 1000u);
    EXPECT_EQ(direct, inMemory);
    // This document is never saved; it is filled once and written through each mode in turn, which
    // also shows that writing doesn't change it.
    KDocument doc;
    aim(doc, scratchFolder() + "/unused.TPD", true);
    fill(doc);
    for (KFileMode mode : { kFileModeDirect, kFileModeBufferedWrite, kFileModeWriteToMemory })
        EXPECT_EQ(writtenInMode(doc, mode), inMemory) << "mode " << mode;

    // KELVARO_WRITE_FIXTURES=1 writes the kept file anew from this build.
    if (const char* write = std::getenv("KELVARO_WRITE_FIXTURES"); write && std::string(write) == "1") {
        // The stream closes at the end of this block, before the comparison below reads the file.
        // In such a run that comparison sees the bytes just written, so it says nothing about the
        // earlier file.
        std::ofstream out(kFixture, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(inMemory.data()), static_cast<std::streamsize>(inMemory.size()));
    }
    EXPECT_EQ(inMemory, fileBytes(kFixture)) << "differs from " << kFixture;
}

// Larger than what any mode keeps in memory before writing, so that block
// lengths are patched into bytes already on the file.
TEST_F(DocumentBytes, LargeDocumentsAreTheSameInEveryMode)
{
    KDocument doc;
    aim(doc, scratchFolder() + "/large.TPD", true);
    KBagPtr texts(new KBag());
    // 40000 strings have to come to more than 1200000 bytes, so the check below expects over 30
    // bytes for each, block header included.
    for (int32_t i = 0; i < 40000; ++i)
        texts->append(*new KString(("text " + std::to_string(i)).c_str()));
    doc.putNamedObject(KString("Texts"), *texts, false);
    fill(doc);
    ASSERT_TRUE(doc.save());
    const Bytes inMemory = fileBytes(scratchFolder() + "/large.TPD");
    ASSERT_GT(inMemory.size(), 1200000u);
    // The reference was saved with the document set to work in memory, which leaves the two modes
    // that write to the file as they go.
    for (KFileMode mode : { kFileModeDirect, kFileModeBufferedWrite })
        EXPECT_EQ(writtenInMode(doc, mode), inMemory) << "mode " << mode;
    for (bool whole : { true, false }) {
        KDocument back;
        aim(back, scratchFolder() + "/large.TPD", whole);
        ASSERT_TRUE(back.load());
        EXPECT_EQ(back.getSize(), doc.getSize());
        // Both passes write in the same mode, so a difference can come only from how the document
        // was read.
        EXPECT_EQ(writtenInMode(back, kFileModeDirect), inMemory);
    }
}

TEST_F(DocumentBytes, TheKeptFileReadsBackToTheSameBytesInEveryReadingMode)
{
    const Bytes kept = fileBytes(kFixture);
    // Tells a missing kept file apart from one that reads back differently.
    ASSERT_FALSE(kept.empty()) << kFixture;
    for (bool inMemory : { true, false }) {
        SCOPED_TRACE(inMemory ? "read whole" : "direct");
        KDocument doc;
        aim(doc, kFixture, inMemory);
        ASSERT_TRUE(doc.load());
        EXPECT_FALSE(doc.isPartiallyRead());
        EXPECT_EQ(doc.getVersion(), 4);
        const std::string again = scratchFolder() + "/again.TPD";
        // The reference has to move to the scratch folder before saving; otherwise save would
        // write over the kept file that the next pass still has to read.
        doc.setFileReference(*referenceTo(again));
        ASSERT_TRUE(doc.save());
        EXPECT_EQ(fileBytes(again), kept);
    }
}

// Timers and regions have no stored form; a container holding one still
// writes its class ID, so the object writes an empty block of its class
// (ID, version 1, length 0, no section) and reading passes over it whole,
// with the notice each way. What follows reads in step.
TEST_F(DocumentBytes, UnstoredClassesWriteAnEmptyBlockOfTheirOwn)
{
    // The class IDs are written out and not asked of the classes, so a changed ID shows up as a
    // difference in the stored bytes.
    const struct {
        const char* name;
        uint32_t classID;
    } cases[] = { { "KTimer", 0x4BC21638u }, { "KGraphicRegion", 0x5ADABC00u } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's answerer serves both cases, and the counts below start from zero for each.
        boxes.clear();
        KBagPtr bag(new KBag());
        bag->append(*make(c.name));
        bag->append(*new KString("after"));
        const std::string path = scratchFolder() + "/unstored.bin";
        {
            // The scope ends the writing file's life before the same path is opened for reading.
            KFile file(*referenceTo(path));
            file.setMode(kFileModeWriteToMemory);
            file.openReplacing();
            bag->writeToFile(file, 1);
            file.close();
            ASSERT_EQ(file.getError(), 0);
        }
        const Bytes bytes = fileBytes(path);
        // The bag's block (16) and section header (8), the array's block
        // (16) and section header (8), its slot count (4) and direct flag (1).
        constexpr size_t elementAt = 16 + 8 + 16 + 8 + 4 + 1;
        // The element starts at byte 53 and takes 20 bytes. More has to follow, since the string
        // comes after it.
        ASSERT_GT(bytes.size(), elementAt + 20);
        const Bytes element(bytes.begin() + elementAt, bytes.begin() + elementAt + 20);
        // Numbers are stored with the highest byte first: 0x4BC21638 becomes 4B C2 16 38.
        const auto be = [](uint32_t v) {
            return Bytes { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
        };
        Bytes expected;
        // The first ID is the container's note of the element's class; the second opens the
        // element's own block, followed by version 1, length 0 and section 0.
        for (uint32_t v : { c.classID, c.classID, 1u, 0u, 0u }) {
            const Bytes b = be(v);
            expected.insert(expected.end(), b.begin(), b.end());
        }
        EXPECT_EQ(element, expected);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, std::string(c.name) + "::writeToFile");

        // The counters are static and would otherwise still hold what earlier reads had counted.
        KReadTolerance::resetCounters();
        KFile file(*referenceTo(path));
        file.setMode(kFileModeReadAll);
        file.open();
        KBagPtr back(new KBag());
        back->readFromFile(file);
        EXPECT_EQ(file.getError(), 0);
        file.close();
        ASSERT_EQ(back->getSize(), 2);
        EXPECT_TRUE(back->getAt(0).isEqualOrSubClass(c.name));
        // The string is the proof that reading stayed in step: had the empty block taken a byte
        // too many or too few, the element after it would not come out whole.
        EXPECT_TRUE(static_cast<KString&>(back->getAt(1)) == "after");
        EXPECT_EQ(KReadTolerance::unfinishedBlocks, 0);
        EXPECT_EQ(KReadTolerance::mismatchedBlocks, 0);
        // The notices add up over the case: the first came from writing, the second from reading.
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[1].text, std::string(c.name) + "::readFromFile");
    }
}

} // namespace
