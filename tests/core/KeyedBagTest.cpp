/*
 * Exercises three keyed containers: a bag of objects under names, one under integer keys, and a
 * bag of strings that can be searched by text. The first group of tests works in memory and counts
 * living items to catch leaks and double releases. The second builds stored blocks byte by byte,
 * compares them with what the bags write, and reads back good, foreign and damaged ones under
 * several tolerance modes. The last group changes a bag of 100 names and a plain list of pairs
 * alike, then compares every kind of name search with a simple walk. Class records and the
 * tolerance mode are global, so the fixtures register classes once and put the mode back.
 */
#include "StoredBlockBytes.h"
#include "core/KClassReader.h"
#include "core/KError.h"
#include "core/KIndexedBag.h"
#include "core/KNamedBag.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Counts its living instances, so that a test sees what a bag releases.
class KeyedBagTestItem : public KThing {
    K_DECLARE_CLASS(KeyedBagTestItem)
public:
    explicit KeyedBagTestItem(int32_t v = 0)
        : value(v)
    {
        // Counting happens here and in the destructor, so the total is right only for items made
        // through this constructor.
        ++alive;
    }
    ~KeyedBagTestItem() override { --alive; }
    int32_t value;
    static int alive;
};
int KeyedBagTestItem::alive = 0;
K_DEFINE_CLASS(KeyedBagTestItem)

// A subclass of KString with its own class record: the string bag's search
// passes it over.
class KeyedBagTestText : public KString {
    K_DECLARE_CLASS(KeyedBagTestText)
public:
    using KString::KString;
};
K_DEFINE_CLASS(KeyedBagTestText)

namespace {

// Class records outlast a single test, and several fixtures ask for the same classes, so a name
// that is already registered is left alone. The parent's record has to exist before it is passed
// in.
template <class T> void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

std::string textOf(const KThing& t)
{
    // The cast is unchecked, so the caller must know that the object is a KString or a subclass of
    // it. Null text becomes an empty string, since std::string cannot be built from a null
    // pointer.
    const auto& s = static_cast<const KString&>(t);
    return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength()));
}

int32_t valueOf(const KThing& t) { return static_cast<const KeyedBagTestItem&>(t).value; }

std::vector<std::string> namesOf(const KNamedBag& b)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < b.getSize(); ++i)
        out.push_back(textOf(b.getNames()[i]));
    return out;
}

std::vector<int32_t> valuesOf(const KBag& objects)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < objects.getSize(); ++i)
        out.push_back(valueOf(objects[i]));
    return out;
}

class KeyedBagTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parents come before their subclasses, because each call hands over the parent's class
        // record: KString needs KComparable, which needs KThing.
        registerOnce<KThing>("KThing", nullptr);
        registerOnce<KComparable>("KComparable", KThing::getStaticClass());
        registerOnce<KString>("KString", KComparable::getStaticClass());
        registerOnce<KArray>("KArray", KThing::getStaticClass());
        registerOnce<KBag>("KBag", KArray::getStaticClass());
        registerOnce<KNamedBag>("KNamedBag", KThing::getStaticClass());
        registerOnce<KIndexedBag>("KIndexedBag", KThing::getStaticClass());
        registerOnce<KStringBag>("KStringBag", KBag::getStaticClass());
        registerOnce<KeyedBagTestItem>("KeyedBagTestItem", KThing::getStaticClass());
        registerOnce<KeyedBagTestText>("KeyedBagTestText", KString::getStaticClass());
        errors.clear();
        // The count is compared with this starting value and not with zero, so the check in
        // TearDown concerns only the items of the current test.
        aliveBefore = KeyedBagTestItem::alive;
    }
    void TearDown() override
    {
        // Bags and pointers local to the test body are destroyed before TearDown runs, so by now
        // every item made in the test should be gone. A higher count means a leak, a lower one a
        // double release.
        EXPECT_EQ(KeyedBagTestItem::alive, aliveBefore) << "leaked or released twice";
    }

    ErrorRecorder errors;
    int aliveBefore = 0;
};

using NamedBagTest = KeyedBagTest;
using IndexedBagTest = KeyedBagTest;
using StringBagTest = KeyedBagTest;

TEST_F(NamedBagTest, AnExistingNameKeepsItsEntryUnlessReplacedWhichMovesItToTheEnd)
{
    KNamedBag b;
    b.putNamedObject(KString("a"), *new KeyedBagTestItem(1), false);
    b.putNamedObject(KString("b"), *new KeyedBagTestItem(2), false);
    {
        // The bag will not take this item, so something else has to own it. The pointer accounts
        // for the count of 2 checked below, and releases the item at the end of the block.
        KThingPtr refused(new KeyedBagTestItem(3));
        b.putNamedObject(KString("a"), *refused, false);
        EXPECT_EQ(refused->getReferenceCount(), 2) << "the bag does not take it";
    }
    EXPECT_EQ(valueOf(b.getNamedObject(KString("a"))), 1);

    // Replacing removes the old entry and appends the new one: a=1, b=2 becomes b=2, a=4. Items 1
    // and 3 are gone by then, which leaves two alive above the starting count.
    b.putNamedObject(KString("a"), *new KeyedBagTestItem(4), true);
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "b", "a" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t> { 2, 4 }));
    EXPECT_EQ(KeyedBagTestItem::alive, aliveBefore + 2) << "the replaced object is released";
    EXPECT_TRUE(errors.empty());
}

TEST_F(NamedBagTest, ReplacingAnEntryByItsOwnNameKeepsTheName)
{
    KNamedBag b;
    b.putNamedObject(*new KString("self"), *new KeyedBagTestItem(1), false);
    // This reference points at the string held by the entry about to be replaced. If the bag let
    // go of that string with the old entry before storing the new one, the name argument would
    // dangle halfway through the call.
    KString& ownName = static_cast<KString&>(b.getNames()[0]);
    b.putNamedObject(ownName, *new KeyedBagTestItem(2), true);
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "self" }));
    EXPECT_EQ(valueOf(b.getNamedObject(KString("self"))), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NamedBagTest, AHeapNameIsSharedAndAnyOtherIsCopied)
{
    KNamedBag b;
    KStringPtr heap(new KString("old"));
    KString local("local");
    // The heap string itself goes into the bag, so renaming it later through the pointer renames
    // the entry. The stack string cannot be shared beyond its scope, so the bag keeps a copy that
    // does not see the later change.
    b.putNamedObject(*heap, *new KeyedBagTestItem(1), false);
    b.putNamedObject(local, *new KeyedBagTestItem(2), false);
    *heap = "renamed";
    local = "changed";
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "renamed", "local" }));
}

TEST_F(NamedBagTest, CaseSensitivityDecidesWhetherNamesDifferingInCaseAreOneEntry)
{
    struct Case {
        const char* stored;
        const char* sought;
        bool sensitive;
        bool found;
    };
    // Folding reaches beyond ASCII here: the bytes E9 and C9 count as one letter in two cases. The
    // last row guards against a match on a mere prefix.
    const Case cases[] = {
        { "Name", "NAME", false, true },
        { "Name", "NAME", true, false },
        { "Name", "Name", true, true },
        { "\xE9t\xE9", "\xC9T\xC9", false, true },
        { "\xE9t\xE9", "\xC9T\xC9", true, false },
        { "Name", "Names", false, false },
    };
    for (const Case& c : cases) {
        KNamedBag b;
        b.setCaseSensitive(c.sensitive);
        b.putNamedObject(KString(c.stored), *new KeyedBagTestItem(1), false);
        int32_t pos = -1;
        EXPECT_EQ(b.hasName(KString(c.sought), &pos), c.found) << c.stored << " / " << c.sought;
        if (c.found) {
            EXPECT_EQ(pos, 0);
        }
        // Adding under the sought name shows that insertion and search agree on what the same name
        // is: a found name refuses the object and the size stays 1, otherwise it grows to 2. The
        // pointer owns the object in both outcomes.
        KThingPtr second(new KeyedBagTestItem(2));
        b.putNamedObject(KString(c.sought), *second, false);
        EXPECT_EQ(b.getSize(), c.found ? 1 : 2) << c.stored << " / " << c.sought;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(NamedBagTest, AnAbsentNameReportsOnlyWhenItsObjectIsAskedFor)
{
    KNamedBag b;
    EXPECT_FALSE(b.hasName(KString("none")));
    // Removing or testing an absent name is silent. Only the call that must return a reference
    // reports, with code 18.
    b.removeNamedObject(KString("none"));
    EXPECT_TRUE(errors.empty());
    (void)b.getNamedObject(KString("none"));
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> {
            { 18, "const KThing& KNamedBag::getNamedObject(const KString& S) const" } }));
}

TEST_F(NamedBagTest, RemovalsSearchesAndSwapKeepNamesAndObjectsInStep)
{
    KNamedBag b;
    // The plain pointer is kept for the search and removal by identity below. The bag owns the
    // item, so the pointer must not be used once the entry is removed.
    auto* two = new KeyedBagTestItem(2);
    b.putNamedObject(KString("x"), *new KeyedBagTestItem(1), false);
    b.putNamedObject(KString("y"), *two, false);
    b.putNamedObject(KString("z"), *new KeyedBagTestItem(3), false);

    EXPECT_EQ(b.countName(KString("y")), 1);
    int32_t pos = -1;
    // The search starts at position 1, but the position it gives counts from the front of the bag:
    // "z" is found at 2. "x" lies at 0, before the start, and is therefore missed.
    EXPECT_TRUE(b.findName(KString("z"), 1, &pos));
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(b.findName(KString("x"), 1));
    EXPECT_TRUE(b.hasObject(*two, &pos));
    EXPECT_EQ(pos, 1);

    b.swap(0, 2);
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "z", "y", "x" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t> { 3, 2, 1 }));

    // The order is now z, y, x with 3, 2, 1. Taking out the object of "y" must take its name too,
    // and removing position 0 then drops "z" and 3, leaving "x" with 1.
    b.removeObject(*two);
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "z", "x" }));
    b.removeAt(0);
    EXPECT_EQ(namesOf(b), (std::vector<std::string> { "x" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t> { 1 }));
    EXPECT_TRUE(errors.empty());

    // The spare capacity behind the entries is not a position.
    b.swap(0, 1);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 7 }));
    errors.clear();
    b.removeAll();
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(b.getObjects().getSize(), 0);
}

TEST_F(NamedBagTest, AnObjectNotOnTheHeapAddsNoNameEither)
{
    KNamedBag b;
    // This item lives on the stack, so a bag that shares objects by reference count cannot own it.
    // The refusal reports code 3 and must leave both inner bags at the same size, here empty.
    KeyedBagTestItem member(1);
    b.putNamedObject(KString("m"), member, false);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 3 }));
    errors.clear();
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(b.getObjects().getSize(), 0);
}

TEST_F(NamedBagTest, CopiesShareNamesAndObjectsAndTheCaseFlag)
{
    KNamedBag b;
    b.setCaseSensitive(false);
    auto* item = new KeyedBagTestItem(1);
    b.putNamedObject(KString("k"), *item, false);
    KNamedBag copy(b);
    KNamedBag assigned;
    assigned = b;
    EXPECT_FALSE(copy.isCaseSensitive());
    EXPECT_FALSE(assigned.isCaseSensitive());
    EXPECT_EQ(&copy.getNamedObject(KString("K")), item);
    // Three bags hold the item and its count is 4, one more than its holders, just as a lone
    // pointer gives 2 in the earlier test. Copying and assigning therefore share the object and do
    // not clone it.
    EXPECT_EQ(item->getReferenceCount(), 4);
    EXPECT_EQ(b.deepCopy(), nullptr);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 11 }));
    errors.clear();
}

TEST_F(IndexedBagTest, KeysAreUniqueAndAbsentKeysGiveNull)
{
    KIndexedBag b;
    b.putIndexedObject(10, *new KeyedBagTestItem(1));
    b.putIndexedObject(-5, *new KeyedBagTestItem(2));
    KThingPtr refused(new KeyedBagTestItem(3));
    // The key 10 is taken, so its first object stays and the pointer keeps owning the refused one.
    // Unlike the named bag, this call has no flag for replacing.
    b.putIndexedObject(10, *refused);
    EXPECT_EQ(b.getSize(), 2);
    EXPECT_EQ(valueOf(*b.getIndexedObject(10)), 1);
    EXPECT_EQ(valueOf(*b.getIndexedObject(-5)), 2);
    EXPECT_EQ(b.getIndexedObject(11), nullptr);
    int32_t pos = -1;
    EXPECT_TRUE(b.hasIndex(-5, &pos));
    EXPECT_EQ(pos, 1);

    b.removeIndexedObject(10);
    // Removing an absent key does nothing and reports nothing. The exact list of codes checked
    // further down would show a report from here or from the lookup of key 11.
    b.removeIndexedObject(99);
    EXPECT_EQ(b.getSize(), 1);
    EXPECT_EQ(b.getKeyAt(0), -5);
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t> { 2 }));

    KeyedBagTestItem member(9);
    b.putIndexedObject(7, member);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 3 }));
    errors.clear();
    EXPECT_FALSE(b.hasIndex(7)) << "a refused object leaves no key behind";

    KIndexedBag copy(b);
    EXPECT_EQ(copy.getIndexedObject(-5), b.getIndexedObject(-5));
    // The copy has its own lists of keys and objects and shares only the objects in them, so
    // emptying the original leaves the copy with its one entry.
    b.removeAll();
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(copy.getSize(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StringBagTest, TheCaseFlagDecidesTheSearch)
{
    KStringBag b;
    b.append("HELLO");
    b.append(KString("World"));
    b.setCaseSensitive(false);
    EXPECT_TRUE(b.has("hello"));
    int32_t pos = -1;
    EXPECT_TRUE(b.find("WORLD", &pos));
    EXPECT_EQ(pos, 1);
    b.setCaseSensitive(true);
    EXPECT_FALSE(b.has("hello"));
    EXPECT_TRUE(b.has("HELLO"));

    // The search is case-sensitive at this point, so the exact spelling is needed to remove the
    // entry. The absent text is passed over without a report.
    b.remove("HELLO");
    b.remove("absent");
    EXPECT_EQ(b.getSize(), 1);
    EXPECT_EQ(textOf(b[0]), "World");
    EXPECT_TRUE(errors.empty());
}

TEST_F(StringBagTest, StringsAreCopiedAndOnlyPlainStringsAreFound)
{
    KStringBag b;
    KStringPtr mine(new KString("mine"));
    b.append(*mine);
    *mine = "changed";
    EXPECT_EQ(textOf(b[0]), "mine");
    // The count of 2 is what the pointer alone accounts for. Even a heap string is copied here, in
    // contrast to the named bag, which shares it.
    EXPECT_EQ(mine->getReferenceCount(), 2);

    b.insertAt("first", 0);
    // Calling the base class method goes round the copying done for strings and puts the subclass
    // object itself into the bag. That is how a bag comes to hold a string that its own search
    // ignores.
    b.KBag::append(*new KeyedBagTestText("sub"));
    EXPECT_FALSE(b.has("sub")) << "a subclass of KString does not count";
    EXPECT_TRUE(b.has("first"));

    // The bag holds three entries, so position 9 is out of range: code 7 is reported and the size
    // stays 3.
    b.insertAt("late", 9);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 7 }));
    errors.clear();
    EXPECT_EQ(b.getSize(), 3);
}

TEST_F(StringBagTest, ADeepCopyIsAPlainBagOfCopies)
{
    KStringBag b;
    b.setCaseSensitive(false);
    b.append("one");
    KBagPtr copy(static_cast<KBag*>(b.deepCopy()));
    ASSERT_EQ(copy->getSize(), 1);
    // The deep copy is a KBag and not a KStringBag, so it must not be cast to the latter, and the
    // case flag and the search by text are not available on it.
    EXPECT_EQ(copy->getClass(), KBag::getStaticClass());
    EXPECT_NE(&(*copy)[0], &b[0]);
    EXPECT_EQ(textOf((*copy)[0]), "one");

    KStringBag assigned;
    assigned = b;
    EXPECT_FALSE(assigned.isCaseSensitive());
    EXPECT_EQ(&assigned[0], &b[0]) << "assignment shares the strings";
}

using namespace stored;

// Its class identifier belongs to no class that the fixture registers, so a reader has to step
// over the block by its size or refuse it.
const Bytes kForeignBlock = block(0x12345678, 1, { section(1, { 9, 9, 9, 9 }) });

Bytes stringElement(const std::string& text) { return element(kStringID, stringBlock(text)); }

Bytes namedBagBlock(const Bytes& namesBag, const Bytes& objectsBag)
{
    // Both bags sit in the same section, names first. A reader must therefore get past the whole
    // name bag, even a damaged one, before it can reach the objects.
    return block(kNamedBagID, 1, { section(1, cat({ namesBag, objectsBag })) });
}

Bytes stringBag(const std::vector<std::string>& texts)
{
    Bytes payload;
    // The number of texts is stored twice: here as the array's slot count, and in the enclosing
    // bag as its item count. Some of the damaged cases below make the two disagree.
    be32(payload, static_cast<uint32_t>(texts.size()));
    payload.push_back(0);
    for (const std::string& t : texts) {
        const Bytes e = stringElement(t);
        payload.insert(payload.end(), e.begin(), e.end());
    }
    return bagBlock(block(kArrayID, 1, { section(1, payload) }), static_cast<int32_t>(texts.size()));
}

std::vector<std::string> textsOf(const KBag& bag)
{
    std::vector<std::string> out;
    // Empty slots are shown as "<empty>" so that a hole in a bag appears in the comparison, and so
    // that no slot is dereferenced without an object.
    for (int32_t i = 0; i < bag.getSize(); ++i)
        out.push_back(bag.hasObjectAt(i) ? textOf(bag[i]) : "<empty>");
    return out;
}

class KeyedBagFileTest : public StoredFileTest {
protected:
    void SetUp() override
    {
        StoredFileTest::SetUp();
        registerOnce<KThing>("KThing", nullptr);
        registerOnce<KComparable>("KComparable", KThing::getStaticClass());
        registerOnce<KString>("KString", KComparable::getStaticClass());
        registerOnce<KArray>("KArray", KThing::getStaticClass());
        registerOnce<KBag>("KBag", KArray::getStaticClass());
        registerOnce<KNamedBag>("KNamedBag", KThing::getStaticClass());
        registerOnce<KIndexedBag>("KIndexedBag", KThing::getStaticClass());
        registerOnce<KStringBag>("KStringBag", KBag::getStaticClass());
        // The mode is global. It is saved before a test changes it and put back in TearDown, so a
        // strict run does not carry over into later tests.
        savedMode = KReadTolerance::mode;
        KReadTolerance::resetCounters();
        errors.clear();
    }
    void TearDown() override
    {
        KReadTolerance::mode = savedMode;
        StoredFileTest::TearDown();
    }

    ErrorRecorder errors;
    int32_t savedMode = 1;
};

TEST_F(KeyedBagFileTest, ANamedBagIsItsNameBagThenItsObjectBag)
{
    KNamedBag out;
    out.putNamedObject(KString("a"), *new KString("x"), false);
    out.putNamedObject(KString("b"), *new KString("y"), false);
    const Bytes expected = namedBagBlock(stringBag({ "a", "b" }), stringBag({ "x", "y" }));
    EXPECT_EQ(written(out), expected);

    KNamedBag in;
    // The flag is set before reading and is still off afterwards: the stored form has no place for
    // it, and reading leaves the bag's own setting alone. The old entry, by contrast, is replaced.
    in.setCaseSensitive(false);
    in.putNamedObject(KString("old"), *new KString("gone"), false);
    EXPECT_EQ(readInto(in, expected), 0);
    EXPECT_EQ(textsOf(in.getNames()), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(textsOf(in.getObjects()), (std::vector<std::string> { "x", "y" }));
    EXPECT_FALSE(in.isCaseSensitive()) << "the case flag is not stored";
    EXPECT_EQ(textOf(in.getNamedObject(KString("B"))), "y");
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeyedBagFileTest, AnEntryWhoseObjectHasAnUnknownClassIsDroppedWhole)
{
    const Bytes bytes = namedBagBlock(stringBag({ "a", "b", "c" }),
        bagBlock(
            objectArrayBlock({ stringElement("x"), element(0x12345678, kForeignBlock), stringElement("z") }),
            3));
    // Both tolerant modes give the same result: the middle object cannot be made, so "b" goes with
    // it and "c" still belongs to "z". If only the object were dropped, "c" would slide out of
    // step with its value.
    for (int32_t mode : { 0, 1 }) {
        KReadTolerance::mode = mode;
        KNamedBag in;
        int32_t position = 0;
        EXPECT_EQ(readInto(in, bytes, &position), 0) << "mode " << mode;
        EXPECT_EQ(position, static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(textsOf(in.getNames()), (std::vector<std::string> { "a", "c" })) << "mode " << mode;
        EXPECT_EQ(textsOf(in.getObjects()), (std::vector<std::string> { "x", "z" })) << "mode " << mode;
        // Reading must hand back the global mode it found, even if it works under another one in
        // the meantime.
        EXPECT_EQ(KReadTolerance::mode, mode) << "the mode comes back";
    }
    EXPECT_TRUE(errors.empty());

    KReadTolerance::mode = 2;
    KNamedBag strict;
    readInto(strict, bytes);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 28 }));
    errors.clear();
    // Under mode 2 only the report and equal sizes are required. The result of the read is left
    // unchecked on purpose of neither outcome being promised here.
    EXPECT_EQ(strict.getNames().getSize(), strict.getObjects().getSize());
}

TEST_F(KeyedBagFileTest, ABlockOfAnotherClassIsPassedOverOrStrictlyRefused)
{
    const Bytes indexed = block(
        kIndexedBagID, 1, { section(1, cat({ bagBlock(directArrayBlock({ 1 }), 1), stringBag({ "x" }) })) });
    for (int32_t mode : { 0, 1 }) {
        KReadTolerance::mode = mode;
        // The counters are reset for each mode, so the expected 1 stands for this read alone.
        KReadTolerance::resetCounters();
        KNamedBag in;
        in.putNamedObject(KString("kept"), *new KString("k"), false);
        int32_t position = 0;
        EXPECT_EQ(readInto(in, indexed, &position), 0) << "mode " << mode;
        // Passing over the block still consumes all of it, so whatever follows in a file can be
        // read from the right place. The bag's old contents stay, unlike after a failed read.
        EXPECT_EQ(position, static_cast<int32_t>(indexed.size()));
        EXPECT_EQ(KReadTolerance::mismatchedBlocks, 1);
        EXPECT_EQ(textsOf(in.getNames()), (std::vector<std::string> { "kept" })) << "mode " << mode;
    }
    EXPECT_TRUE(errors.empty());

    // Strict reading reports the mismatch and reads on; keys where names
    // belong make the file unreadable instead of a bag of the wrong kind.
    KReadTolerance::mode = 2;
    KNamedBag strict;
    EXPECT_NE(readInto(strict, indexed), 0);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 31 }));
    errors.clear();
    EXPECT_EQ(strict.getSize(), 0);
    EXPECT_FALSE(strict.getNames().getIsDirect());
}

// Regression: counts and lengths from a damaged file were trusted, and the
// two bags could come out of step.
TEST_F(KeyedBagFileTest, DamagedNamedBagsFailCleanlyAndStayInStep)
{
    const Bytes good = namedBagBlock(stringBag({ "a", "b" }), stringBag({ "x", "y" }));
    // The loop stops one byte short of the full block, so every input is a true prefix and must
    // fail. Whatever was read before the cut, the two bags have to end up the same size.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        KNamedBag in;
        EXPECT_NE(readInto(in, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))), 0)
            << "cut at " << cut;
        EXPECT_EQ(in.getNames().getSize(), in.getObjects().getSize()) << "cut at " << cut;
    }

    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes negativeCount = stringBag({ "a" });
    // The array's slot count: bag header, section header, array header, section header.
    std::fill(negativeCount.begin() + 48, negativeCount.begin() + 52, 0xFF);
    Bytes hugeCount = stringBag({ "a" });
    // The count of 1 is stored as 00 00 00 01. Setting its first byte to 7F makes it 0x7F000001,
    // over two billion slots, far more than the few bytes that follow could hold. Reserving room
    // before checking would ask for a huge allocation.
    hugeCount[48] = 0x7F;
    Bytes itemsPastSlots = stringBag({ "a" });
    // The item count begins twelve bytes from the end of the block and offset 3 is its lowest
    // byte, so 1 becomes 9 while the array still has one slot.
    itemsPastSlots[itemsPastSlots.size() - 12 + 3] = 9;
    // Each row breaks one rule of the pair: equal sizes, a string for every name, an object under
    // every name, and objects rather than plain values in both bags. INT32_MIN is the extreme
    // count because negating it overflows 32 bits.
    const Case cases[] = {
        { "names and objects out of step",
            namedBagBlock(stringBag({ "a", "b", "c" }), stringBag({ "x", "y" })) },
        { "negative slot count", namedBagBlock(negativeCount, stringBag({ "x" })) },
        { "slot count past the end", namedBagBlock(hugeCount, stringBag({ "x" })) },
        { "more items than slots", namedBagBlock(itemsPastSlots, stringBag({ "x" })) },
        { "names stored as plain values",
            namedBagBlock(bagBlock(directArrayBlock({ 1 }), 1), stringBag({ "x" })) },
        { "an empty slot under a name",
            namedBagBlock(stringBag({ "a", "b" }), bagBlock(objectArrayBlock({ stringElement("x"), long32(0) }), 2)) },
        { "an empty slot for a name",
            namedBagBlock(bagBlock(objectArrayBlock({ long32(0), stringElement("b") }), 2), stringBag({ "x", "y" })) },
        { "a name that is no string",
            namedBagBlock(bagBlock(objectArrayBlock({ element(kBagID, bagBlock(objectArrayBlock({}), 0)) }), 1),
                stringBag({ "x" })) },
        { "objects stored as plain values", namedBagBlock(stringBag({ "a" }), bagBlock(directArrayBlock({ 1 }), 1)) },
        { "an item count of the least long", namedBagBlock(stringBag({ "a" }), bagBlock(objectArrayBlock({ stringElement("x") }), INT32_MIN)) },
    };
    for (const Case& c : cases) {
        KNamedBag in;
        // The earlier entry shows that a failed read empties the bag and does not bring back the
        // old contents. Adding an entry afterwards shows that both inner bags still take objects
        // and agree on positions.
        in.putNamedObject(KString("old"), *new KString("gone"), false);
        EXPECT_NE(readInto(in, c.bytes), 0) << c.name;
        EXPECT_EQ(in.getSize(), 0) << c.name;
        EXPECT_EQ(in.getObjects().getSize(), 0) << c.name;
        in.putNamedObject(KString("new"), *new KString("works"), false);
        EXPECT_EQ(textOf(in.getNamedObject(KString("new"))), "works") << c.name << ": usable afterwards";
    }
    // Damage is told through the result of the read alone; none of these cases goes through error
    // reporting.
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeyedBagFileTest, AnIndexedBagIsItsKeyValuesThenItsObjectBag)
{
    KIndexedBag out;
    out.putIndexedObject(10, *new KString("x"));
    out.putIndexedObject(-5, *new KString("y"));
    // Keys are stored as plain values in a direct array, in order of insertion and not sorted: 10
    // before -5.
    const Bytes expected = block(kIndexedBagID, 1,
        { section(1, cat({ bagBlock(directArrayBlock({ 10, -5 }), 2), stringBag({ "x", "y" }) })) });
    EXPECT_EQ(written(out), expected);

    KIndexedBag in;
    EXPECT_EQ(readInto(in, expected), 0);
    ASSERT_EQ(in.getSize(), 2);
    EXPECT_EQ(textOf(*in.getIndexedObject(-5)), "y");
    EXPECT_EQ(in.getKeyAt(0), 10);

    // Keys stored as objects cannot be keys.
    const Bytes objectKeys
        = block(kIndexedBagID, 1, { section(1, cat({ stringBag({ "k" }), stringBag({ "x" }) })) });
    EXPECT_NE(readInto(in, objectKeys), 0);
    EXPECT_EQ(in.getSize(), 0);
    // The key bag must still be one for plain values after the refused read. Had it taken over the
    // object form from the file, the key 3 added next could not be stored as a number.
    EXPECT_TRUE(in.getKeys().getIsDirect());
    in.putIndexedObject(3, *new KString("z"));
    EXPECT_EQ(in.getKeyAt(0), 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeyedBagFileTest, AStringBagIsStoredAsAPlainBag)
{
    KStringBag out;
    out.setCaseSensitive(false);
    out.append("one");
    // The bytes match those of a plain bag, so neither the string bag's own class nor its case
    // flag can be recovered from them. The bag read below is case-sensitive because a new one
    // starts that way.
    EXPECT_EQ(written(out), stringBag({ "one" }));
    KStringBag in;
    EXPECT_EQ(readInto(in, stringBag({ "one", "two" })), 0);
    EXPECT_EQ(textsOf(in), (std::vector<std::string> { "one", "two" }));
    EXPECT_TRUE(in.isCaseSensitive());
}

// A walk over the names in order: the search the bag's index stands in for.
int32_t walkedFind(const KNamedBag& b, const KString& name, int32_t start)
{
    // A negative start counts as 0, and a start at or past the end finds nothing. The result is
    // the first matching position, or -1.
    for (int32_t i = std::max(start, 0); i < b.getSize(); ++i) {
        if (!b.getNames().hasObjectAt(i))
            continue;
        const auto* s = dynamic_cast<const KString*>(&b.getNames()[i]);
        // Without case sensitivity both sides are upper-cased before comparing. The name is read
        // afresh from the bag each time, so a string renamed from outside is seen at once.
        if (s && (b.isCaseSensitive() ? *s == name : s->getUpperCase() == name.getUpperCase()))
            return i;
    }
    return -1;
}

// The entries a bag should hold, as (name, object text) in order.
using Entries = std::vector<std::pair<std::string, std::string>>;

class NamedBagIndexTest : public KeyedBagFileTest {
protected:
    static KString text(const std::string& t) { return KString(t.c_str()); }
    // The new string has no owner yet. A caller passes it to a bag that takes it, or wraps it in a
    // KThingPtr first when the bag is expected to refuse it.
    static KThing& value(const std::string& t) { return *new KString(t.c_str()); }

    // n0 ... n99, each with v0 ... v99: enough entries for the index.
    static void fill(KNamedBag& b, Entries& model)
    {
        for (int i = 0; i < 100; ++i) {
            const std::string n = "n" + std::to_string(i);
            const std::string v = "v" + std::to_string(i);
            b.putNamedObject(text(n), value(v), false);
            model.emplace_back(n, v);
        }
    }

    static void erase(Entries& model, const std::string& name)
    {
        // Only the first entry with the name goes, as when the bag removes by name. The name must
        // be in the model, because erasing the end iterator is undefined.
        model.erase(std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == name; }));
    }

public:
    // These two are public because the change functions reach the fixture through a base class
    // reference, and protected non-static members cannot be used that way from the derived test
    // class.
    ErrorRecorder& recorded() { return errors; }
    int32_t read(KNamedBag& b, const Bytes& bytes) { return readInto(b, bytes); }

    // The bag holds the model's entries, its stored block is theirs, and
    // every search answers as the walk does.
    void expectInStep(
        const KNamedBag& b, const Entries& model, std::vector<std::string> probes, const std::string& label)
    {
        // The model's names are added to the probes, which come in by value for that reason.
        // Together with the caller's extra names, the search is tried on what should be found as
        // well as on what should not.
        std::vector<std::string> names;
        std::vector<std::string> objects;
        for (const auto& [n, v] : model) {
            names.push_back(n);
            objects.push_back(v);
            probes.push_back(n);
        }
        EXPECT_EQ(textsOf(b.getNames()), names) << label;
        EXPECT_EQ(textsOf(b.getObjects()), objects) << label;
        EXPECT_EQ(written(const_cast<KNamedBag&>(b)), namedBagBlock(stringBag(names), stringBag(objects)))
            << label;
        probes.push_back("absent");
        // The size is fixed before the loop, since the loop itself appends. With 100 entries and
        // no extra probes there are 101 plain names and 303 after adding both cases, each searched
        // from six starts: 1818 searches.
        const size_t plain = probes.size();
        for (size_t i = 0; i < plain; ++i) {
            probes.push_back(text(probes[i]).getUpperCase().getBytes());
            probes.push_back(text(probes[i]).getLowerCase().getBytes());
        }
        const int32_t size = b.getSize();
        for (const std::string& p : probes) {
            const KString name = text(p);
            for (int32_t start : { -1, 0, 1, size / 2, size - 1, size }) {
                // No position is -7, so a search that claims success without setting the position
                // fails the comparison.
                int32_t pos = -7;
                const int32_t walked = walkedFind(b, name, start);
                // A failed ASSERT leaves only this helper, so the remaining checks here are
                // skipped while the calling test goes on.
                ASSERT_EQ(b.findName(name, start, &pos), walked >= 0)
                    << label << ": " << p << " from " << start;
                if (walked >= 0) {
                    ASSERT_EQ(pos, walked) << label << ": " << p << " from " << start;
                }
            }
            int32_t count = 0;
            // The walk resumes just past each match. With "n3" at positions 3 and 100 it stops at
            // 3, then 100, then finds nothing from 101, giving a count of 2.
            for (int32_t at = walkedFind(b, name, 0); at >= 0; at = walkedFind(b, name, at + 1))
                ++count;
            EXPECT_EQ(b.countName(name), count) << label << ": " << p;
            const int32_t first = walkedFind(b, name, 0);
            EXPECT_EQ(b.hasName(name), first >= 0) << label << ": " << p;
            // An absent name would make getNamedObject report an error, so it is asked only for
            // names the walk found. Addresses are compared, because two entries may hold equal
            // texts.
            if (first >= 0) {
                EXPECT_EQ(&b.getNamedObject(name), &b.getObjects()[first]) << label << ": " << p;
            }
        }
        EXPECT_TRUE(errors.empty()) << label;
    }
};

TEST_F(NamedBagIndexTest, EveryChangeKeepsTheSearchesInStep)
{
    struct Case {
        const char* name;
        // Changes the bag and the model alike; more names to look for.
        std::function<void(KNamedBag&, Entries&, NamedBagIndexTest&)> change;
        // These are mostly names that the change removed, renamed or refused. An index left out of
        // date could still answer for them although the model no longer lists them.
        std::vector<std::string> probes;
    };
    const Case cases[] = {
        { "a new name goes to the end",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                b.putNamedObject(text("new"), value("w"), false);
                m.emplace_back("new", "w");
            },
            {} },
        { "an existing name stays unless replaced",
            [](KNamedBag& b, Entries&, NamedBagIndexTest&) {
                // The refused object stays with this pointer, and the model is left untouched
                // because neither the entry nor its position may change.
                KThingPtr refused(&value("w"));
                b.putNamedObject(text("n5"), *refused, false);
            },
            {} },
        { "a replaced entry moves to the end",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                b.putNamedObject(text("n5"), value("w"), true);
                erase(m, "n5");
                m.emplace_back("n5", "w");
            },
            {} },
        { "every entry replaced in turn",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                m.clear();
                for (int i = 0; i < 100; ++i) {
                    // 37 and 100 share no factor, so the steps 0, 37, 74, 11 and so on visit each
                    // name once. Every replaced entry moves to the end, so the final order is the
                    // visiting order and the model can be rebuilt from nothing.
                    const std::string n = "n" + std::to_string((i * 37) % 100);
                    b.putNamedObject(text(n), value("r" + n), true);
                    m.emplace_back(n, "r" + n);
                }
            },
            {} },
        { "an entry replaced by its own name string",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                const auto& own = static_cast<const KString&>(b.getNames()[10]);
                b.putNamedObject(own, value("w"), true);
                erase(m, "n10");
                m.emplace_back("n10", "w");
            },
            {} },
        { "a refused object adds no name",
            [](KNamedBag& b, Entries&, NamedBagIndexTest& t) {
                KString member("member");
                b.putNamedObject(text("m"), member, false);
                EXPECT_EQ(t.recorded().codes(), (std::vector<int32_t> { 3 }));
                // The expected report has to be cleared, or the check that follows every case
                // would find the recorder not empty.
                t.recorded().clear();
            },
            { "m" } },
        { "removals by name: first, middle, last and absent",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                for (const char* n : { "n0", "n50", "n99", "absent" }) {
                    b.removeNamedObject(text(n));
                    // The model's erase needs an existing name, so "absent" is given to the bag
                    // only.
                    if (std::string(n) != "absent")
                        erase(m, n);
                }
            },
            {} },
        { "removals by position and by object",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                b.removeAt(3);
                m.erase(m.begin() + 3);
                // Position 7 is taken after the removal at 3, so the object that goes is the one
                // of "n8". The model erases in the same order and so hits the same entry.
                b.removeObject(b.getObjects()[7]);
                m.erase(m.begin() + 7);
            },
            {} },
        { "most entries removed, then nearly all",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                // 97 shares no factor with 100, so the 70 names 0, 97, 94 and so on are all
                // different and 30 entries are left, removed from places spread over the bag.
                for (int i = 0; i < 70; ++i)
                    b.removeNamedObject(text("n" + std::to_string(i * 97 % 100)));
                m.erase(std::remove_if(m.begin(), m.end(),
                            [](const auto& e) {
                                for (int i = 0; i < 70; ++i)
                                    if (e.first == "n" + std::to_string(i * 97 % 100))
                                        return true;
                                return false;
                            }),
                    m.end());
                t.expectInStep(b, m, {}, "30 left");
                // Taking the middle entry each time shifts the positions of all entries behind it,
                // for 25 removals, and takes the bag down to a handful.
                while (b.getSize() > 5) {
                    b.removeAt(b.getSize() / 2);
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(m.size() / 2));
                }
            },
            {} },
        { "swaps",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                // The pairs cover the two ends, a position swapped with itself, and two inner
                // positions.
                for (auto [from, to] : { std::pair { 0, 99 }, { 4, 4 }, { 10, 20 } }) {
                    b.swap(from, to);
                    std::swap(m[static_cast<size_t>(from)], m[static_cast<size_t>(to)]);
                }
            },
            {} },
        { "a held name renamed, after it was looked for",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                KStringPtr held(new KString("held"));
                b.putNamedObject(*held, value("w"), false);
                // This search comes before the rename, so anything the bag remembers about the
                // name "held" is already in place. The string is shared and then changed without a
                // call to the bag, and later searches must still follow the new text.
                EXPECT_TRUE(b.hasName(text("held")));
                *held = "renamed";
                m.emplace_back("renamed", "w");
            },
            { "held" } },
        { "a held name renamed to another entry's name",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                KStringPtr held(new KString("dup"));
                b.putNamedObject(*held, value("w"), false);
                EXPECT_TRUE(b.hasName(text("dup")));
                *held = "n3";
                m.emplace_back("n3", "w");
                // Renaming gets round the rule that a name occurs once: "n3" now stands at
                // positions 3 and 100, and searches have to give the first.
                t.expectInStep(b, m, { "dup" }, "two entries named n3");
                b.removeNamedObject(text("n3"));
                erase(m, "n3");
                // After the removal the held string is the only "n3", at position 99. Editing one
                // character in place, not assigning, makes it a second "n4" beside the original at
                // position 3.
                held->setCharAt(1, '4');
                m.back().first = "n4";
            },
            { "dup", "n3" } },
        { "emptied, then filled again",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                // Emptying must also forget the old names: "n1" is probed afterwards and may not
                // lead to one of the new entries.
                b.removeAll();
                m.clear();
                for (int i = 0; i < 30; ++i) {
                    b.putNamedObject(text("e" + std::to_string(i)), value("x"), false);
                    m.emplace_back("e" + std::to_string(i), "x");
                }
            },
            { "n1" } },
        { "case folding turned on and off",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                b.putNamedObject(text("N1"), value("w"), false);
                m.emplace_back("N1", "w");
                // While case matters, "N1" is a separate name, so only one entry counts as "n1".
                // The next line changes the answer to two without touching any entry.
                EXPECT_EQ(b.countName(text("n1")), 1);
                b.setCaseSensitive(false);
                t.expectInStep(b, m, {}, "n1 and N1 are one name");
                // Replacing takes out the first; the second still bears the name.
                KThingPtr refused(&value("x"));
                // Once "n1" is out, "N1" still matches it, so the new object is refused and the
                // bag ends up one entry smaller. The pointer keeps that object for the next
                // attempt.
                b.putNamedObject(text("n1"), *refused, true);
                erase(m, "n1");
                b.putNamedObject(text("Q"), value("q"), false);
                // "Q" already answers to "q" while case is ignored, so this adds nothing. With
                // case sensitivity back on, the probe "q" must find no entry.
                b.putNamedObject(text("q"), *refused, false);
                m.emplace_back("Q", "q");
                b.setCaseSensitive(true);
            },
            { "q" } },
        { "a copy changed apart from its original",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                // The copy is changed by an addition, a removal and a replacement. The outer check
                // then compares the original with its unchanged model, so a search structure
                // shared by both bags would show up.
                KNamedBag copy(b);
                Entries copied = m;
                copy.putNamedObject(text("c"), value("w"), true);
                copy.removeNamedObject(text("n2"));
                copy.putNamedObject(text("n7"), value("w"), true);
                copied.emplace_back("c", "w");
                erase(copied, "n2");
                erase(copied, "n7");
                copied.emplace_back("n7", "w");
                t.expectInStep(copy, copied, {}, "the copy");
                KNamedBag assigned;
                assigned = copy;
                t.expectInStep(assigned, copied, {}, "assigned from the copy");
            },
            { "c" } },
        { "assigned from another bag",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest&) {
                // This bag is destroyed when the function returns, while the target is checked
                // only afterwards. The target must by then rely on nothing that belonged to it
                // except the shared strings.
                KNamedBag other;
                m.clear();
                for (int i = 0; i < 20; ++i) {
                    other.putNamedObject(text("o" + std::to_string(i)), value("x"), false);
                    m.emplace_back("o" + std::to_string(i), "x");
                }
                b = other;
            },
            { "n1" } },
        { "read from a file that repeats a name",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                std::vector<std::string> names;
                std::vector<std::string> objects;
                m.clear();
                for (int i = 0; i < 40; ++i) {
                    // The name "twice" falls on positions 3, 13, 23 and 33. Reading keeps all four
                    // entries, whereas adding by name would refuse the later ones.
                    names.push_back(i % 10 == 3 ? "twice" : "f" + std::to_string(i));
                    objects.push_back("x" + std::to_string(i));
                    m.emplace_back(names.back(), objects.back());
                }
                EXPECT_EQ(t.read(b, namedBagBlock(stringBag(names), stringBag(objects))), 0);
            },
            { "n1", "twice" } },
        { "read from a file, an entry of an unknown class dropped",
            [](KNamedBag& b, Entries& m, NamedBagIndexTest& t) {
                std::vector<Bytes> elements;
                std::vector<std::string> names;
                m.clear();
                for (int i = 0; i < 20; ++i)
                    names.push_back("g" + std::to_string(i));
                Bytes payload = long32(20);
                payload.push_back(0);
                for (int i = 0; i < 20; ++i) {
                    // The fifth object is of the unknown class, so "g4" must vanish with it. The
                    // 19 entries left then have new positions from 4 on, and "g5" has to be found
                    // at 4.
                    const Bytes e = i == 4 ? element(0x12345678, kForeignBlock) : stringElement("y");
                    payload.insert(payload.end(), e.begin(), e.end());
                    if (i != 4)
                        m.emplace_back(names[static_cast<size_t>(i)], "y");
                }
                // The stored count is 20 and includes the foreign object, so the block is well
                // formed and the entry is lost only while reading.
                const Bytes objects = bagBlock(block(kArrayID, 1, { section(1, payload) }), 20);
                EXPECT_EQ(t.read(b, namedBagBlock(stringBag(names), objects)), 0);
            },
            { "g4" } },
    };
    for (const Case& c : cases) {
        // Each case gets a new bag with 100 entries, so a failure in one does not upset the next.
        KNamedBag b;
        Entries model;
        fill(b, model);
        // Looked for once, so that what follows changes a bag in use.
        EXPECT_TRUE(b.hasName(KString("n1")));
        c.change(b, model, *this);
        expectInStep(b, model, c.probes, c.name);
    }
}

} // namespace
