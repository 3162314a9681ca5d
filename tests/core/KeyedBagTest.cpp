#include "core/KError.h"
#include "core/KIndexedBag.h"
#include "core/KNamedBag.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Counts its living instances, so that a test sees what a bag releases.
class KeyedBagTestItem : public KThing {
    K_DECLARE_CLASS(KeyedBagTestItem)
public:
    explicit KeyedBagTestItem(int32_t v = 0) : value(v) { ++alive; }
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

template <class T>
void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

std::string textOf(const KThing& t)
{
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
        aliveBefore = KeyedBagTestItem::alive;
    }
    void TearDown() override { EXPECT_EQ(KeyedBagTestItem::alive, aliveBefore) << "leaked or released twice"; }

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
        KThingPtr refused(new KeyedBagTestItem(3));
        b.putNamedObject(KString("a"), *refused, false);
        EXPECT_EQ(refused->getReferenceCount(), 2) << "the bag does not take it";
    }
    EXPECT_EQ(valueOf(b.getNamedObject(KString("a"))), 1);

    b.putNamedObject(KString("a"), *new KeyedBagTestItem(4), true);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "b", "a" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t>{ 2, 4 }));
    EXPECT_EQ(KeyedBagTestItem::alive, aliveBefore + 2) << "the replaced object is released";
    EXPECT_TRUE(errors.empty());
}

TEST_F(NamedBagTest, ReplacingAnEntryByItsOwnNameKeepsTheName)
{
    KNamedBag b;
    b.putNamedObject(*new KString("self"), *new KeyedBagTestItem(1), false);
    KString& ownName = static_cast<KString&>(b.getNames()[0]);
    b.putNamedObject(ownName, *new KeyedBagTestItem(2), true);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "self" }));
    EXPECT_EQ(valueOf(b.getNamedObject(KString("self"))), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NamedBagTest, AHeapNameIsSharedAndAnyOtherIsCopied)
{
    KNamedBag b;
    KStringPtr heap(new KString("old"));
    KString local("local");
    b.putNamedObject(*heap, *new KeyedBagTestItem(1), false);
    b.putNamedObject(local, *new KeyedBagTestItem(2), false);
    *heap = "renamed";
    local = "changed";
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "renamed", "local" }));
}

TEST_F(NamedBagTest, CaseSensitivityDecidesWhetherNamesDifferingInCaseAreOneEntry)
{
    struct Case {
        const char* stored;
        const char* sought;
        bool sensitive;
        bool found;
    };
    const Case cases[] = {
        { "Name", "NAME", false, true },  { "Name", "NAME", true, false },  { "Name", "Name", true, true },
        { "\xE9t\xE9", "\xC9T\xC9", false, true }, { "\xE9t\xE9", "\xC9T\xC9", true, false },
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
    b.removeNamedObject(KString("none"));
    EXPECT_TRUE(errors.empty());
    (void)b.getNamedObject(KString("none"));
    EXPECT_EQ(errors.reports(),
              (std::vector<ErrorRecorder::Report>{
                  { 18, "const KThing& KNamedBag::getNamedObject(const KString& S) const" } }));
}

TEST_F(NamedBagTest, RemovalsSearchesAndSwapKeepNamesAndObjectsInStep)
{
    KNamedBag b;
    auto* two = new KeyedBagTestItem(2);
    b.putNamedObject(KString("x"), *new KeyedBagTestItem(1), false);
    b.putNamedObject(KString("y"), *two, false);
    b.putNamedObject(KString("z"), *new KeyedBagTestItem(3), false);

    EXPECT_EQ(b.countName(KString("y")), 1);
    int32_t pos = -1;
    EXPECT_TRUE(b.findName(KString("z"), 1, &pos));
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(b.findName(KString("x"), 1));
    EXPECT_TRUE(b.hasObject(*two, &pos));
    EXPECT_EQ(pos, 1);

    b.swap(0, 2);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "z", "y", "x" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t>{ 3, 2, 1 }));

    b.removeObject(*two);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "z", "x" }));
    b.removeAt(0);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{ "x" }));
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t>{ 1 }));
    EXPECT_TRUE(errors.empty());

    // The spare capacity behind the entries is not a position.
    b.swap(0, 1);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t>{ 7 }));
    errors.clear();
    b.removeAll();
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(b.getObjects().getSize(), 0);
}

TEST_F(NamedBagTest, AnObjectNotOnTheHeapAddsNoNameEither)
{
    KNamedBag b;
    KeyedBagTestItem member(1);
    b.putNamedObject(KString("m"), member, false);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t>{ 3 }));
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
    EXPECT_EQ(item->getReferenceCount(), 4);
    EXPECT_EQ(b.deepCopy(), nullptr);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t>{ 11 }));
    errors.clear();
}

TEST_F(IndexedBagTest, KeysAreUniqueAndAbsentKeysGiveNull)
{
    KIndexedBag b;
    b.putIndexedObject(10, *new KeyedBagTestItem(1));
    b.putIndexedObject(-5, *new KeyedBagTestItem(2));
    KThingPtr refused(new KeyedBagTestItem(3));
    b.putIndexedObject(10, *refused);
    EXPECT_EQ(b.getSize(), 2);
    EXPECT_EQ(valueOf(*b.getIndexedObject(10)), 1);
    EXPECT_EQ(valueOf(*b.getIndexedObject(-5)), 2);
    EXPECT_EQ(b.getIndexedObject(11), nullptr);
    int32_t pos = -1;
    EXPECT_TRUE(b.hasIndex(-5, &pos));
    EXPECT_EQ(pos, 1);

    b.removeIndexedObject(10);
    b.removeIndexedObject(99);
    EXPECT_EQ(b.getSize(), 1);
    EXPECT_EQ(b.getKeyAt(0), -5);
    EXPECT_EQ(valuesOf(b.getObjects()), (std::vector<int32_t>{ 2 }));

    KeyedBagTestItem member(9);
    b.putIndexedObject(7, member);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t>{ 3 }));
    errors.clear();
    EXPECT_FALSE(b.hasIndex(7)) << "a refused object leaves no key behind";

    KIndexedBag copy(b);
    EXPECT_EQ(copy.getIndexedObject(-5), b.getIndexedObject(-5));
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
    EXPECT_EQ(mine->getReferenceCount(), 2);

    b.insertAt("first", 0);
    b.KBag::append(*new KeyedBagTestText("sub"));
    EXPECT_FALSE(b.has("sub")) << "a subclass of KString does not count";
    EXPECT_TRUE(b.has("first"));

    b.insertAt("late", 9);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t>{ 7 }));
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
    EXPECT_EQ(copy->getClass(), KBag::getStaticClass());
    EXPECT_NE(&(*copy)[0], &b[0]);
    EXPECT_EQ(textOf((*copy)[0]), "one");

    KStringBag assigned;
    assigned = b;
    EXPECT_FALSE(assigned.isCaseSensitive());
    EXPECT_EQ(&assigned[0], &b[0]) << "assignment shares the strings";
}

} // namespace
