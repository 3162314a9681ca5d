/*
 * Pins down the slots, reference counts, sorting and error reports of KArray, and of KBag, which
 * adds an item count and spare slots. One fixture registers the classes, records errors and
 * compares the number of living ArrayTestValue objects before and after, so a lost or doubled
 * release fails a test about something else too. Elements are either counted objects or direct
 * values packed into pointers by val() and read back by num(). A count reads one more than the
 * number of holders, so 2 means a single holder. A misused call reports and returns, which lets
 * the tests inspect the state it leaves.
 */
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KComparable.h"
#include "core/KError.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// A comparable value that counts its living instances, so that a test sees
// exactly when a container releases an element.
class ArrayTestValue : public KComparable {
    K_DECLARE_CLASS(ArrayTestValue)
public:
    explicit ArrayTestValue(int32_t v = 0) : value(v) { ++alive; }
    // deepCopy() makes its copy here. An implicit copy constructor would not raise alive, yet the
    // destructor would still lower it, and the leak check would go wrong.
    ArrayTestValue(const ArrayTestValue& other) : KComparable(other), value(other.value) { ++alive; }
    ~ArrayTestValue() override { --alive; }

    KThing* deepCopy() const override { return new ArrayTestValue(*this); }
    bool operator==(const KComparable& o) const override { return value == as(o); }
    bool operator!=(const KComparable& o) const override { return value != as(o); }
    bool operator>(const KComparable& o) const override { return value > as(o); }
    bool operator<(const KComparable& o) const override { return value < as(o); }
    bool operator>=(const KComparable& o) const override { return value >= as(o); }
    bool operator<=(const KComparable& o) const override { return value <= as(o); }

    int32_t value;
    static int alive;

private:
    // The cast is unchecked, so whatever is compared with an ArrayTestValue must be one too.
    static int32_t as(const KComparable& o) { return static_cast<const ArrayTestValue&>(o).value; }
};

int ArrayTestValue::alive = 0;
K_DEFINE_CLASS(ArrayTestValue)

// Not a KComparable: sorting without a procedure must refuse it.
class ArrayTestPlain : public KThing {
    K_DECLARE_CLASS(ArrayTestPlain)
};
K_DEFINE_CLASS(ArrayTestPlain)

namespace {

// Registration lasts beyond a single test while SetUp() runs before each one, so a name that is
// already registered is left alone.
template <class T>
void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

void registerClasses()
{
    // Parents come before their children, because each call passes on the parent's static class.
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", KThing::getStaticClass());
    registerOnce<KArray>("KArray", KThing::getStaticClass());
    registerOnce<KBag>("KBag", KArray::getStaticClass());
    registerOnce<ArrayTestValue>("ArrayTestValue", KComparable::getStaticClass());
    registerOnce<ArrayTestPlain>("ArrayTestPlain", KThing::getStaticClass());
}

// Packs a number into the pointer that a direct slot stores. Widening through intptr_t keeps the
// sign, so -4 comes back from num() as -4, and 0 becomes the null pointer of an empty slot.
void* val(int32_t v)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(v));
}

int32_t num(void* p)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(p));
}

// Use it only on a filled slot of an object array whose element is an ArrayTestValue: an empty
// slot is reported as an error, and the cast is unchecked.
int32_t valueAt(const KArray& a, int32_t i)
{
    return static_cast<ArrayTestValue&>(a[i]).value;
}

// Reads every position up to getSize(). For a bag that is its item count, so spare slots are left
// out. An object array with an empty slot among them would cause an error report, so such arrays
// are checked slot by slot instead.
std::vector<int32_t> values(const KArray& a)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < a.getSize(); ++i)
        out.push_back(a.getIsDirect() ? num(a.getDirectDataAt(i)) : valueAt(a, i));
    return out;
}

// The bag's slot count, not its item count.
int32_t capacity(const KBag& b)
{
    // The qualified call is needed: getSize() on the bag itself would give the items.
    return b.KArray::getSize();
}

class ContainerTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        errors.clear();
        // Taken afresh for each test instead of assuming zero, so that a leak in one test does not
        // fail the ones after it.
        aliveBefore = ArrayTestValue::alive;
    }
    void TearDown() override
    {
        // Runs after the test body has returned, when its local arrays and pointers have already
        // let go of their elements.
        EXPECT_EQ(ArrayTestValue::alive, aliveBefore) << "elements leaked or released twice";
    }

    std::vector<int32_t> codes() const { return errors.codes(); }

    ErrorRecorder errors;
    int aliveBefore = 0;
};

using ArrayTest = ContainerTest;
using BagTest = ContainerTest;

// The count of first runs 2 with slot 0 holding it, still 2 when the same slot stores it again, 3
// with slot 2 added, and 2 once slot 0 takes another object. Clearing slot 2 then drops the last
// holder, which destroys it.
TEST_F(ArrayTest, PutAtCountsEachSlotOnceAndReleasesWhatItReplaces)
{
    KArray a;
    a.setSize(3);
    auto* first = new ArrayTestValue(1);
    {
        a.putAt(*first, 0);
        EXPECT_EQ(first->getReferenceCount(), 2);
        a.putAt(*first, 0);
        EXPECT_EQ(first->getReferenceCount(), 2) << "storing the held object again must not count it";
        a.putAt(*first, 2);
        EXPECT_EQ(first->getReferenceCount(), 3) << "each slot counts once";

        a.putAt(*new ArrayTestValue(2), 0);
        EXPECT_EQ(first->getReferenceCount(), 2);
        EXPECT_EQ(valueAt(a, 0), 2);
        a.resetAt(2);
    }
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 1) << "the replaced object dies with its last slot";
    EXPECT_FALSE(a.hasObjectAt(2));
    a.resetAt(2); // an empty slot stays empty
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, SetSizeReleasesExactlyTheCutSlots)
{
    KArray a;
    a.setSize(5);
    for (int32_t i = 0; i < 5; ++i)
        a.putAt(*new ArrayTestValue(i), i);
    // Slots 2 to 4 go and their three objects with them.
    a.setSize(2);
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 2);
    EXPECT_EQ(values(a), (std::vector<int32_t>{ 0, 1 }));

    // Growing again must not bring the old elements back. Positions outside the array, 4 and -1
    // below, answer false without an error.
    a.setSize(4);
    EXPECT_TRUE(a.hasObjectAt(1));
    EXPECT_FALSE(a.hasObjectAt(2));
    EXPECT_FALSE(a.hasObjectAt(3));
    EXPECT_FALSE(a.hasObjectAt(4));
    EXPECT_FALSE(a.hasObjectAt(-1));

    a.setSize(0);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore);
    EXPECT_TRUE(codes().empty());
}

// Sizes that cross between the few slots an array holds in itself and a
// block of its own, both ways: what stays keeps its element, what is new is
// empty, whatever the slots held before.
TEST_F(ArrayTest, ResizingAcrossTheSlotsHeldInsideKeepsAndEmptiesTheRightSlots)
{
    // Each size is checked before the slots are refilled. The first sizes run so: at the fourth,
    // slot 0 still holds 4 and is refilled with 7, and growing to 2 must then show 7 and an empty
    // slot, although slot 1 held 5 at the size before.
    const std::vector<int32_t> sizes = { 1, 2, 3, 1, 2, 9, 40, 2, 0, 2, 1, 5, 1, 2, 0 };
    for (const bool direct : { false, true }) {
        SCOPED_TRACE(direct ? "direct" : "objects");
        KArray a;
        a.setIsDirect(direct);
        // Mirrors the array, with 0 for an empty slot. Since next starts at 1, no stored value can
        // be mistaken for an empty one.
        std::vector<int32_t> model;
        int32_t next = 1;
        for (const int32_t size : sizes) {
            a.setSize(size);
            model.resize(static_cast<size_t>(size), 0);
            ASSERT_EQ(a.getSize(), size);
            for (int32_t i = 0; i < size; ++i) {
                const bool held = direct ? a.getDirectDataAt(i) != nullptr : a.hasObjectAt(i);
                ASSERT_EQ(held, model[size_t(i)] != 0) << "size " << size << " slot " << i;
                if (held) {
                    ASSERT_EQ(direct ? num(a.getDirectDataAt(i)) : valueAt(a, i), model[size_t(i)]) << "size " << size << " slot " << i;
                }
            }
            // Every slot filled anew, so that the next size finds them full.
            for (int32_t i = 0; i < size; ++i, ++next) {
                if (direct)
                    a.putDirectDataAt(val(next), i);
                else
                    a.putAt(*new ArrayTestValue(next), i);
                model[size_t(i)] = next;
            }
            // Refilling replaced the elements that stayed, so one living object for each slot is
            // all that may remain.
            if (!direct) {
                EXPECT_EQ(ArrayTestValue::alive, aliveBefore + size);
            }
        }
    }
    EXPECT_TRUE(codes().empty()) << testing::PrintToString(codes());
}

TEST_F(ArrayTest, DestroyingReleasesEveryElementOnce)
{
    auto* shared = new ArrayTestValue(7);
    {
        KArray a;
        a.setSize(3);
        a.putAt(*shared, 0);
        a.putAt(*shared, 1);
        a.putAt(*new ArrayTestValue(8), 2);
        KThingPtr keep(shared);
        // Two slots and keep make three holders, so the count reads 4. The slot in b makes it 5
        // for a while and must give that one back when b is destroyed.
        EXPECT_EQ(shared->getReferenceCount(), 4);
        {
            KArray b;
            b.setSize(1);
            b.putAt(keep, 0);
        }
        EXPECT_EQ(shared->getReferenceCount(), 4);
    }
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore);
}

// One wrong call and the single report it must cause. act gets a fresh pair of arrays, objects
// with 10, 11 and an empty slot and direct with 100, 101 and 102, so positions 0 to 2 are valid in
// both.
struct MisuseCase {
    const char* name;
    std::function<void(KArray& objects, KArray& direct)> act;
    int32_t code;
    const char* signature;
};

TEST_F(ArrayTest, MisuseIsReportedWithItsCodeAndSignature)
{
    // Dropping the last holder destroys an object, which must not happen to a local variable.
    // putAt() therefore has to refuse this one.
    ArrayTestValue onStack(1);
    // Where a case stores a new object, a KThingPtr holds it first. The store is refused, so
    // without that holder nothing would destroy the object and the leak check would fail. Some
    // reports carry the signature of the method that finds the error, not of the one called:
    // getAt() reports as operator[], and an empty pointer is reported by KThingPtr.
    const MisuseCase cases[] = {
        { "index past the end", [&](KArray& o, KArray&) { (void)o[3]; }, 7, "KArray::operator[]" },
        { "negative index", [&](KArray& o, KArray&) { (void)o.getAt(-1); }, 7, "KArray::operator[]" },
        { "object access to direct", [&](KArray&, KArray& d) { (void)d[0]; }, 23, "KArray::operator[]" },
        { "empty slot", [&](KArray& o, KArray&) { (void)o[2]; }, 2, "KArray::operator[]" },
        { "value out of range", [&](KArray&, KArray& d) { (void)d.getDirectDataAt(3); }, 7,
            "KArray::getDirectDataAt(long Pos)" },
        { "value from objects", [&](KArray& o, KArray&) { (void)o.getDirectDataAt(0); }, 24,
            "KArray::getDirectDataAt(long Pos)" },
        { "store value out of range", [&](KArray&, KArray& d) { d.putDirectDataAt(val(1), 3); }, 7,
            "KArray::putDirectDataAt(void* Val,long Pos)" },
        { "store value into objects", [&](KArray& o, KArray&) { o.putDirectDataAt(val(1), 2); }, 24,
            "KArray::putDirectDataAt(void* Val,long Pos)" },
        { "store out of range", [&](KArray& o, KArray&) { KThingPtr p(new ArrayTestValue()); o.putAt(p.getObject(), 3); }, 7,
            "KArray::putAt(const KThing& Obj,long Pos)" },
        { "store into direct", [&](KArray&, KArray& d) { KThingPtr p(new ArrayTestValue()); d.putAt(p.getObject(), 0); }, 23,
            "KArray::putAt(const KThing& Obj,long Pos)" },
        { "store object not on heap", [&](KArray& o, KArray&) { o.putAt(onStack, 2); }, 3,
            "KArray::putAt(const KThing& Obj,long Pos)" },
        { "store empty pointer", [&](KArray& o, KArray&) { o.putAt(KThingPtr(), 2); }, 18,
            "KThing& KThingPtr::getObject() const" },
        { "reset out of range", [&](KArray& o, KArray&) { o.resetAt(3); }, 7, "KArray::resetAt(long Pos)" },
        { "move of nothing", [&](KArray& o, KArray&) { o.move(0, 1, 0); }, 7,
            "KArray::move(long From, long To, long MoveSize)" },
        { "move past the end", [&](KArray& o, KArray&) { o.move(0, 1, 3); }, 7,
            "KArray::move(long From, long To, long MoveSize)" },
        { "move from outside", [&](KArray& o, KArray&) { o.move(-1, 0, 1); }, 7,
            "KArray::move(long From, long To, long MoveSize)" },
        { "swap outside", [&](KArray& o, KArray&) { o.swap(0, 3); }, 7, "KArray::swap(long From, long To)" },
        { "search direct", [&](KArray&, KArray& d) { EXPECT_FALSE(d.has(nullptr)); }, 23,
            "KArray::has(const KThing& Obj)" },
        { "index in direct", [&](KArray&, KArray& d) { EXPECT_EQ(d.findIndexOf(onStack), -1); }, 23,
            "KArray::findIndexOf(const KThing& Obj)" },
        { "direct flag with slots", [&](KArray& o, KArray&) { o.setIsDirect(true); }, 21, "KArray::setIsDirect" },
        { "negative size", [&](KArray& o, KArray&) { o.setSize(-1); }, 6, "KArray::setSize(long N)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        KArray objects;
        objects.setSize(3);
        objects.putAt(*new ArrayTestValue(10), 0);
        objects.putAt(*new ArrayTestValue(11), 1);
        KArray direct;
        direct.setIsDirect(true);
        direct.setSize(3);
        for (int32_t i = 0; i < 3; ++i)
            direct.putDirectDataAt(val(100 + i), i);

        c.act(objects, direct);

        // This has to end the test on failure, since the next lines read the first report. It also
        // has to come before the state checks, whose own reads could add reports.
        ASSERT_EQ(errors.reports().size(), 1u);
        EXPECT_EQ(errors.reports()[0].code, c.code);
        EXPECT_EQ(errors.reports()[0].signature, c.signature);
        // A refused call must leave both arrays as they were built, whichever of the two it was
        // aimed at.
        EXPECT_EQ(objects.getSize(), 3);
        EXPECT_FALSE(objects.getIsDirect());
        EXPECT_EQ(valueAt(objects, 0), 10);
        EXPECT_EQ(valueAt(objects, 1), 11);
        EXPECT_FALSE(objects.hasObjectAt(2));
        EXPECT_EQ(values(direct), (std::vector<int32_t>{ 100, 101, 102 }));
    }
    errors.clear();
    KArray emptyOnly;
    emptyOnly.setSize(2);
    emptyOnly.setIsDirect(true);
    EXPECT_EQ(codes(), std::vector<int32_t>{ 21 }) << "even an array of empty slots is in use";
    // Only the size decides, so cutting it to 0 opens the way to switch.
    emptyOnly.setSize(0);
    emptyOnly.setIsDirect(true);
    EXPECT_TRUE(emptyOnly.getIsDirect());
}

TEST_F(ArrayTest, MoveCopiesOverlappingRunsAndSwapExchanges)
{
    struct Case {
        int32_t from, to, count;
        std::vector<int32_t> expected;
    };
    // The first two cases overlap in opposite directions. Moving 0 to 3 onto 2 to 5 from the front
    // would read slots already overwritten and give 0, 1, 0, 1, 0, 1. Moving 2 to 5 onto 0 to 3
    // from the back would go wrong in the same way, giving 4, 5, 4, 5, 4, 5. So neither fixed
    // direction passes both.
    const Case cases[] = {
        { 0, 2, 4, { 0, 1, 0, 1, 2, 3 } },
        { 2, 0, 4, { 2, 3, 4, 5, 4, 5 } },
        { 5, 0, 1, { 5, 1, 2, 3, 4, 5 } },
        { 1, 1, 5, { 0, 1, 2, 3, 4, 5 } },
    };
    for (const auto& c : cases) {
        KArray d;
        d.setIsDirect(true);
        d.setSize(6);
        for (int32_t i = 0; i < 6; ++i)
            d.putDirectDataAt(val(i), i);
        d.move(c.from, c.to, c.count);
        EXPECT_EQ(values(d), c.expected) << c.from << " -> " << c.to << " x" << c.count;
    }

    KArray o;
    o.setSize(2);
    auto* a = new ArrayTestValue(1);
    o.putAt(*a, 0);
    // One of the two slots is empty, and that emptiness has to change places as well.
    o.swap(0, 1);
    EXPECT_FALSE(o.hasObjectAt(0));
    EXPECT_EQ(valueAt(o, 1), 1);
    EXPECT_EQ(a->getReferenceCount(), 2) << "swap changes no count";
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, SearchIsByIdentity)
{
    KArray a;
    a.setSize(4);
    // Both hold the value 5, which tells a search by identity from a search by value.
    auto* x = new ArrayTestValue(5);
    auto* twin = new ArrayTestValue(5);
    a.putAt(*x, 1);
    a.putAt(*x, 3);
    // twin never enters an array, so this pointer is its one holder and destroys it at the end.
    KThingPtr keepTwin(twin);

    // Starts at a number that is no position, so a search that fails to write its result would
    // show.
    int32_t pos = -7;
    EXPECT_TRUE(a.has(*x, &pos));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(a.has(*twin)) << "an equal value is not the object";
    EXPECT_EQ(a.findIndexOf(*twin), -1);
    EXPECT_EQ(a.findIndexOf(KThingPtr(x)), 1);
    EXPECT_TRUE(a.has(nullptr, &pos));
    EXPECT_EQ(pos, 0) << "no object finds the first empty slot";
    EXPECT_TRUE(a.has(KThingPtr(), &pos));
    EXPECT_EQ(pos, 0);

    // With no empty slot to find, the search for no object is false, again without an error.
    KArray full;
    full.setSize(1);
    full.putAt(*x, 0);
    EXPECT_FALSE(full.has(nullptr));
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, CopySharesElementsAndKeepsEmptySlots)
{
    KArray src;
    src.setSize(3);
    auto* x = new ArrayTestValue(1);
    src.putAt(*x, 0);
    src.putAt(*new ArrayTestValue(3), 2);
    src.setSortOrder(KArray::Descending);

    KArray copy(src);
    EXPECT_EQ(copy.getSize(), 3);
    EXPECT_EQ(&copy[0], x);
    EXPECT_FALSE(copy.hasObjectAt(1));
    // Held by one slot in src and one in copy, so the count reads 3.
    EXPECT_EQ(x->getReferenceCount(), 3);
    EXPECT_EQ(copy.getSortOrder(), KArray::Descending);

    // A slot that Src leaves empty must not keep what stood there before.
    KArray target;
    target.setSize(3);
    target.putAt(*new ArrayTestValue(99), 1);
    target = src;
    EXPECT_FALSE(target.hasObjectAt(1));
    // The two left are the elements 1 and 3, now shared by src, copy and target.
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 2) << "the overwritten element was released";

    // Switching between object and direct contents through assignment.
    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(2);
    direct.putDirectDataAt(val(-4), 0);
    // setIsDirect() refuses an array that has slots, but assignment replaces contents and kind
    // together, so it can switch a filled array in either direction.
    target = direct;
    EXPECT_TRUE(target.getIsDirect());
    EXPECT_EQ(values(target), (std::vector<int32_t>{ -4, 0 }));
    target = src;
    EXPECT_FALSE(target.getIsDirect());
    EXPECT_EQ(&target[0], x);

    // Source and target are one array here, so emptying the target before reading the source would
    // leave nothing to copy.
    target = target;
    EXPECT_EQ(&target[0], x);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, AssignmentSurvivesASourceThatOnlyTheTargetHolds)
{
    KArray outer;
    outer.setSize(1);
    auto* inner = new KArray();
    inner->setSize(1);
    inner->putAt(*new ArrayTestValue(5), 0);
    outer.putAt(*inner, 0);
    outer = *inner; // releasing outer's old slot would free inner mid-copy
    EXPECT_EQ(valueAt(outer, 0), 5);

    // With no holder at all the count stands at 1. An assignment that guards its source by holding
    // it and then letting go would destroy it here, because letting go of a last holder does that.
    // The test therefore deletes the array itself.
    auto* unheld = new KArray();
    unheld->setSize(1);
    unheld->putAt(*new ArrayTestValue(6), 0);
    outer = *unheld;
    EXPECT_EQ(unheld->getSize(), 1) << "an unheld source must stay alive";
    EXPECT_EQ(valueAt(*unheld, 0), 6);
    delete unheld;
    // The element outlives the deleted array because a slot in outer holds it too.
    EXPECT_EQ(valueAt(outer, 0), 6);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, DeepCopyCopiesTheElements)
{
    KArray src;
    src.setSize(3);
    auto* x = new ArrayTestValue(1);
    src.putAt(*x, 0);
    src.putAt(*new ArrayTestValue(2), 2);

    // deepCopy() returns an object without a holder. The pointer becomes its holder and destroys
    // the copy at the end, elements included.
    KArrayPtr copy(static_cast<KArray*>(src.deepCopy()));
    EXPECT_EQ(copy->getSize(), 3);
    EXPECT_NE(&(*copy)[0], x);
    EXPECT_EQ(valueAt(*copy, 0), 1);
    EXPECT_EQ(valueAt(*copy, 2), 2);
    EXPECT_FALSE(copy->hasObjectAt(1));
    EXPECT_EQ((*copy)[0].getReferenceCount(), 2) << "held by the copy alone";
    EXPECT_EQ(x->getReferenceCount(), 2);
    // Two elements in each array: the empty slot is copied as empty and makes no object.
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 4);

    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(2);
    direct.putDirectDataAt(val(9), 1);
    KArrayPtr directCopy(static_cast<KArray*>(direct.deepCopy()));
    EXPECT_TRUE(directCopy->getIsDirect());
    EXPECT_EQ(values(*directCopy), (std::vector<int32_t>{ 0, 9 }));
    EXPECT_TRUE(codes().empty());
}

// A compare procedure gets the array and two positions, not the elements. A negative result puts
// the first position ahead: for the values 3 and 1 it returns -1, so 3 comes first.
int16_t byValueDescending(KArray& a, int32_t x, int32_t y)
{
    int32_t l = valueAt(a, x), r = valueAt(a, y);
    return l == r ? 0 : (l > r ? -1 : 1);
}

// Last digits differ by 18 at most, even with mixed signs, so the narrowing cast loses nothing.
int16_t byLastDigit(KArray& a, int32_t x, int32_t y)
{
    int32_t l = num(a.getDirectDataAt(x)) % 10, r = num(a.getDirectDataAt(y)) % 10;
    return static_cast<int16_t>(l - r);
}

TEST_F(ArrayTest, SortOrdersObjectsAndValuesOfEverySize)
{
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (int32_t n : { 0, 1, 2, 3, 24, 25, 26, 100, 1000 }) {
        for (int32_t order : { KArray::Ascending, KArray::Descending }) {
            SCOPED_TRACE("n=" + std::to_string(n) + " order=" + std::to_string(order));
            std::vector<int32_t> input(n);
            // Values run from -25 to 24. That is 50 different ones, so the inputs of 100 and 1000
            // are certain to repeat some.
            for (auto& v : input)
                v = static_cast<int32_t>(rng() % 50) - 25; // duplicates and negatives
            std::vector<int32_t> expected = input;
            std::sort(expected.begin(), expected.end());
            if (order == KArray::Descending)
                std::reverse(expected.begin(), expected.end());

            KArray objects;
            objects.setSize(n);
            objects.setSortOrder(order);
            KArray direct;
            direct.setIsDirect(true);
            direct.setSize(n);
            direct.setSortOrder(order);
            for (int32_t i = 0; i < n; ++i) {
                objects.putAt(*new ArrayTestValue(input[i]), i);
                direct.putDirectDataAt(val(input[i]), i);
            }
            objects.sort();
            // Direct values have to be compared as signed numbers. Compared as unsigned addresses,
            // -1 would sort after 24.
            direct.sort();
            EXPECT_EQ(values(objects), expected);
            EXPECT_EQ(values(direct), expected);
        }
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, SortUsesTheCompareProcedureBeforeAnythingElse)
{
    KArray objects;
    objects.setSize(4);
    for (int32_t i = 0; i < 4; ++i)
        objects.putAt(*new ArrayTestValue(i), i);
    objects.setCompareProcedure(&byValueDescending);
    objects.setSortOrder(KArray::Descending); // ignored with a procedure
    objects.sort();
    // Applying the descending order on top of the procedure would turn this round to 0, 1, 2, 3.
    EXPECT_EQ(values(objects), (std::vector<int32_t>{ 3, 2, 1, 0 }));

    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(4);
    const int32_t input[] = { 13, 21, 32, 4 };
    for (int32_t i = 0; i < 4; ++i)
        direct.putDirectDataAt(val(input[i]), i);
    direct.setCompareProcedure(&byLastDigit);
    direct.sort();
    // Ordered by the last digits 1, 2, 3 and 4, where plain values would begin with 4.
    EXPECT_EQ(values(direct), (std::vector<int32_t>{ 21, 32, 13, 4 }));
    EXPECT_TRUE(codes().empty());
}

TEST_F(ArrayTest, SortedAndReversedInputSortQuickly)
{
    const int32_t n = 200000;
    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(n);
    for (int32_t i = 0; i < n; ++i)
        direct.putDirectDataAt(val(n - i), i);
    // The first call gets the values n down to 1, and the second finds them already in order.
    // Nothing is timed, but a sort that falls back to comparing every pair would need about 20
    // billion comparisons, so it would show as a test that hardly ends.
    direct.sort();
    direct.sort();
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(num(direct.getDirectDataAt(i)), i + 1);
}

TEST_F(ArrayTest, SortWithoutProcedureRefusesWhatCannotBeCompared)
{
    KArray a;
    a.setSize(4);
    a.putAt(*new ArrayTestValue(3), 0);
    a.putAt(*new ArrayTestPlain(), 1);
    a.putAt(*new ArrayTestValue(1), 3); // slot 2 stays empty
    // Remembered by address, because valueAt() must not be used on an object that is no
    // ArrayTestValue.
    KThing* plain = &a[1];
    a.sort();
    // Slots 1 and 2 cannot be compared, one for its class and one for being empty, which matches
    // the two reports.
    EXPECT_EQ(codes(), (std::vector<int32_t>{ 25, 25 }));
    EXPECT_EQ(errors.reports()[0].signature, "KArray::sort()");
    EXPECT_EQ(valueAt(a, 0), 3) << "nothing is reordered";
    EXPECT_EQ(&a[1], plain);
}

TEST_F(BagTest, CapacityFollowsGrowAndMinimumSizes)
{
    // capacityAfterEachRemoval lists the slot count after each removal of the last item, until the
    // bag is empty.
    struct Case {
        int32_t grow, min, appends;
        int32_t capacityAfterAppends;
        std::vector<int32_t> capacityAfterEachRemoval;
    };
    // Slots are added a grow size at a time, and a block goes back once that many are spare. With
    // grow size 4 and minimum 4, ten appends take the capacity from 4 to 8 to 12. At nine items
    // three slots are spare and it stays 12, at eight it drops to 8, at four to 4, and the minimum
    // stops it there. The last case never leaves its minimum of 2.
    const Case cases[] = {
        { 1, 0, 3, 3, { 2, 1, 0 } },
        { 4, 4, 10, 12, { 12, 8, 8, 8, 8, 4, 4, 4, 4, 4 } },
        { 3, 0, 5, 6, { 6, 3, 3, 3, 0 } },
        { 1, 2, 1, 2, { 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("grow " + std::to_string(c.grow) + " min " + std::to_string(c.min));
        KBag bag;
        bag.setGrowSize(c.grow);
        bag.setMinSize(c.min);
        // The minimum takes effect at once: an empty bag already has that many slots.
        EXPECT_EQ(capacity(bag), c.min);
        for (int32_t i = 0; i < c.appends; ++i)
            bag.append(*new ArrayTestValue(i));
        EXPECT_EQ(bag.getSize(), c.appends);
        EXPECT_EQ(capacity(bag), c.capacityAfterAppends);
        std::vector<int32_t> seen;
        while (!bag.isEmpty()) {
            bag.removeAt(bag.getSize() - 1);
            seen.push_back(capacity(bag));
        }
        EXPECT_EQ(seen, c.capacityAfterEachRemoval);
        // An element left behind in a spare slot would stay held although the bag no longer counts
        // it.
        for (int32_t i = bag.getSize(); i < capacity(bag); ++i)
            EXPECT_FALSE(bag.hasObjectAt(i)) << "spare slot " << i << " must be empty";
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, InsertAndRemoveShiftTheOtherElements)
{
    KBag bag;
    bag.append(*new ArrayTestValue(1));
    bag.append(KThingPtr(new ArrayTestValue(3)));
    // Putting 0 ahead of 1 and 3 moves both up, so the 2 that follows belongs at position 2,
    // between 1 and 3.
    bag.insertAt(*new ArrayTestValue(0), 0);
    bag.insertAt(*new ArrayTestValue(2), 2);
    bag.insertAt(KThingPtr(new ArrayTestValue(4)), bag.getSize()); // at the end: an append
    EXPECT_EQ(values(bag), (std::vector<int32_t>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 5);

    // Each position refers to the bag as already shortened: 0, 1, 3, 4 remain first, then 1, 3, 4,
    // then 1, 3.
    bag.removeAt(2);
    bag.removeAt(0);
    bag.removeAt(bag.getSize() - 1);
    EXPECT_EQ(values(bag), (std::vector<int32_t>{ 1, 3 }));
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 2) << "removed elements are released";
    EXPECT_EQ(bag[0].getReferenceCount(), 2) << "shifting changes no count";

    KBag direct;
    direct.setIsDirect(true);
    direct.appendDirectData(val(5));
    direct.insertDirectDataAt(val(-1), 0);
    direct.insertDirectDataAt(val(7), 1);
    EXPECT_EQ(values(direct), (std::vector<int32_t>{ -1, 7, 5 }));
    direct.removeAt(1);
    EXPECT_EQ(values(direct), (std::vector<int32_t>{ -1, 5 }));
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, TypedPointerArgumentsStoreTheirObject)
{
    // A typed pointer is itself a KThing: the pointer forms must win.
    KArrayPtr held(new KArray());
    KBag bag;
    bag.append(held);
    bag.insertAt(held, 0);
    KArray a;
    a.setSize(1);
    a.putAt(held, 0);
    EXPECT_EQ(&bag[0], &held.getObject());
    EXPECT_EQ(&bag[1], &held.getObject());
    EXPECT_EQ(&a[0], &held.getObject());
    EXPECT_TRUE(bag.has(held));
    EXPECT_EQ(a.findIndexOf(held), 0);
    // The holders are the pointer held, two slots in bag and one in a, four in all, so the count
    // reads 5.
    EXPECT_EQ(held->getReferenceCount(), 5);
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, RemoveTakesTheFirstHolderOfTheObject)
{
    KBag bag;
    auto* x = new ArrayTestValue(1);
    auto* y = new ArrayTestValue(2);
    bag.append(*x);
    bag.append(*y);
    bag.append(*x);
    // Keeps y alive after the bag has let go of it, so that its count can still be read below.
    KThingPtr keepY(y);
    ArrayTestValue stranger(9);

    // x stands at 0 and 2. Only the one at 0 goes, and the others move down to give y, x.
    bag.remove(*x);
    EXPECT_EQ(bag.getSize(), 2);
    EXPECT_EQ(&bag[0], y);
    EXPECT_EQ(&bag[1], x);
    // Removing an object that the bag does not hold changes nothing and reports nothing: the only
    // code at the end is the 26 from setMinSize().
    bag.remove(stranger);
    EXPECT_EQ(bag.getSize(), 2);

    bag.setMinSize(0); // refused: the bag has items
    bag.removeAll();
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(capacity(bag), 0);
    EXPECT_EQ(y->getReferenceCount(), 2);
    EXPECT_EQ(codes(), std::vector<int32_t>{ 26 });
}

TEST_F(BagTest, RemoveAllKeepsTheMinimumCapacityEmpty)
{
    KBag bag;
    bag.setGrowSize(2);
    bag.setMinSize(3);
    // Six appends take the capacity from 3 to 5 to 7, so removeAll() has slots to give back.
    for (int32_t i = 0; i < 6; ++i)
        bag.append(*new ArrayTestValue(i));
    bag.removeAll();
    EXPECT_EQ(bag.getSize(), 0);
    EXPECT_EQ(capacity(bag), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(bag.hasObjectAt(i));
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore);
    bag.setGrowSize(5); // allowed again on an empty bag
    EXPECT_EQ(bag.getGrowSize(), 5);
    EXPECT_TRUE(codes().empty());
}

// One wrong call on a bag that holds 1 and 2, and the single report it must cause.
struct BagMisuse {
    const char* name;
    std::function<void(KBag& bag)> act;
    int32_t code;
    const char* signature;
};

TEST_F(BagTest, MisuseIsReportedAndLeavesTheBagAsItWas)
{
    ArrayTestValue onStack(0);
    // With two items, position 2 is the end and still valid for an insert, so the range cases use
    // 3 and 4, while removeAt() must already refuse 2. The value inserted at 4 is wrong in kind as
    // well as in place, and the place is what gets reported, with 7 and not 24.
    const BagMisuse cases[] = {
        { "insert past the end", [&](KBag& b) { KThingPtr p(new ArrayTestValue()); b.insertAt(p.getObject(), 3); }, 7,
            "KBag::insertAt(const KThing& Obj,long Pos)" },
        { "insert before the start", [&](KBag& b) { KThingPtr p(new ArrayTestValue()); b.insertAt(p.getObject(), -1); }, 7,
            "KBag::insertAt(const KThing& Obj,long Pos)" },
        { "insert value", [&](KBag& b) { b.insertDirectDataAt(val(1), 4); }, 7,
            "KBag::insertDirectDataAt(void* D,long Pos)" },
        { "remove past the end", [&](KBag& b) { b.removeAt(2); }, 7, "KBag::removeAt(long Pos)" },
        { "remove before the start", [&](KBag& b) { b.removeAt(-1); }, 7, "KBag::removeAt(long Pos)" },
        { "grow size with items", [&](KBag& b) { b.setGrowSize(4); }, 26, "KBag::setGrowSize" },
        { "minimum size with items", [&](KBag& b) { b.setMinSize(4); }, 26, "KBag::setMinSize" },
        { "append object not on heap", [&](KBag& b) { b.append(onStack); }, 3,
            "KArray::putAt(const KThing& Obj,long Pos)" },
        { "insert object not on heap", [&](KBag& b) { b.insertAt(onStack, 0); }, 3,
            "KArray::putAt(const KThing& Obj,long Pos)" },
        { "append empty pointer", [&](KBag& b) { b.append(KThingPtr()); }, 18,
            "KThing& KThingPtr::getObject() const" },
        { "append value to objects", [&](KBag& b) { b.appendDirectData(val(3)); }, 24,
            "KArray::putDirectDataAt(void* Val,long Pos)" },
        { "negative size", [&](KBag& b) { b.setSize(-2); }, 6, "KArray::setSize(long N)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        KBag bag;
        bag.append(*new ArrayTestValue(1));
        bag.append(*new ArrayTestValue(2));
        c.act(bag);
        ASSERT_EQ(errors.reports().size(), 1u);
        EXPECT_EQ(errors.reports()[0].code, c.code);
        EXPECT_EQ(errors.reports()[0].signature, c.signature);
        EXPECT_EQ(values(bag), (std::vector<int32_t>{ 1, 2 }));
        // The bag is full at two items, so an append needs a third slot before the store into it
        // can be refused. That slot has to be given back, or the capacity would read 3.
        EXPECT_EQ(capacity(bag), 2);
        EXPECT_EQ(bag.getGrowSize(), 1);
        EXPECT_EQ(bag.getMinSize(), 0);
    }

    errors.clear();
    // On an empty bag both setters are allowed, so here the numbers themselves are refused: a grow
    // size of 0 and a negative minimum. The defaults 1 and 0 stay.
    KBag empty;
    empty.setGrowSize(0);
    empty.setMinSize(-1);
    EXPECT_EQ(codes(), (std::vector<int32_t>{ 6, 6 }));
    EXPECT_EQ(empty.getGrowSize(), 1);
    EXPECT_EQ(empty.getMinSize(), 0);
    errors.clear();
    KBag direct;
    direct.setIsDirect(true);
    // The direct bag will not take this object, so the pointer is what releases it.
    KThingPtr refused(new ArrayTestValue(1));
    direct.append(refused);
    EXPECT_EQ(codes(), std::vector<int32_t>{ 23 });
    EXPECT_TRUE(direct.isEmpty());
    EXPECT_EQ(capacity(direct), 0);
}

TEST_F(BagTest, AppendAllSharesOnlyBetweenArraysOfTheSameKind)
{
    KArray src;
    src.setSize(3);
    auto* x = new ArrayTestValue(1);
    src.putAt(*x, 0);
    src.putAt(*new ArrayTestValue(2), 2);

    KBag bag;
    bag.append(*new ArrayTestValue(0));
    bag.appendAll(src);
    EXPECT_EQ(values(bag), (std::vector<int32_t>{ 0, 1, 2 })) << "the empty slot adds nothing";
    // x now has a holder in src and one in bag, so its element was shared and not copied.
    EXPECT_EQ(x->getReferenceCount(), 3);

    // If the loop bound followed the growing bag, this call would never finish.
    bag.appendAll(bag); // into itself: doubles, and ends
    EXPECT_EQ(values(bag), (std::vector<int32_t>{ 0, 1, 2, 0, 1, 2 }));

    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(2);
    direct.putDirectDataAt(val(5), 0);
    direct.putDirectDataAt(val(-6), 1);
    // A difference in kind is passed over without an error, unlike append() and
    // appendDirectData(), which report 23 and 24. The empty list of codes at the end depends on
    // this.
    bag.appendAll(direct);
    EXPECT_EQ(bag.getSize(), 6) << "values never go into an object bag";

    KBag values2;
    values2.setIsDirect(true);
    values2.appendAll(direct);
    values2.appendAll(src);
    EXPECT_EQ(values(values2), (std::vector<int32_t>{ 5, -6 }));
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, CopySharesUsedElementsWithCapacityOfItsItems)
{
    KBag src;
    src.setGrowSize(4);
    src.setMinSize(5);
    auto* x = new ArrayTestValue(1);
    src.append(*x);
    src.append(*new ArrayTestValue(2));
    src.append(*new ArrayTestValue(3));
    ASSERT_EQ(capacity(src), 5);

    KBag copy(src);
    EXPECT_EQ(values(copy), (std::vector<int32_t>{ 1, 2, 3 }));
    EXPECT_EQ(capacity(copy), 3) << "even below the minimum size";
    EXPECT_EQ(copy.getGrowSize(), 4);
    EXPECT_EQ(copy.getMinSize(), 5);
    EXPECT_EQ(&copy[0], x);
    EXPECT_EQ(x->getReferenceCount(), 3);

    KBag target;
    for (int32_t i = 0; i < 4; ++i)
        target.append(*new ArrayTestValue(10 + i));
    // The four elements that target held are released, which leaves only the three it now shares
    // with src.
    target = src;
    EXPECT_EQ(values(target), (std::vector<int32_t>{ 1, 2, 3 }));
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 3);
    // The copied three items fill all three slots, so a fourth adds one grow step: 3 + 4 = 7.
    target.append(*new ArrayTestValue(4));
    EXPECT_EQ(capacity(target), 7) << "grows by the copied grow size";
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, DeepCopyHoldsTheOnlyReferencesToNewElements)
{
    KBag src;
    src.setMinSize(5);
    // On a bag this sets the slots and not the items, so the appends below still begin at position
    // 0 and fill three of the eight slots.
    src.setSize(8);
    for (int32_t i = 0; i < 3; ++i)
        src.append(*new ArrayTestValue(i));
    ASSERT_EQ(capacity(src), 8);

    KBagPtr copy(static_cast<KBag*>(src.deepCopy()));
    // The KBagPtr is the only holder, so the copying itself must not have left a hold behind. The
    // same goes for each copied element below.
    EXPECT_EQ(copy->getReferenceCount(), 2);
    EXPECT_EQ(capacity(*copy), 3);
    EXPECT_EQ(copy->getGrowSize(), 1);
    EXPECT_EQ(copy->getMinSize(), 5);
    EXPECT_EQ(values(*copy), (std::vector<int32_t>{ 0, 1, 2 }));
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 6);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NE(&(*copy)[i], &src[i]);
        EXPECT_EQ((*copy)[i].getReferenceCount(), 2);
    }
    // Letting go of the one holder destroys the copy together with its three elements, while the
    // three in src live on.
    copy.releaseObject();
    EXPECT_EQ(ArrayTestValue::alive, aliveBefore + 3);
    EXPECT_TRUE(codes().empty());
}

TEST_F(BagTest, SortSeesOnlyTheUsedElements)
{
    KBag bag;
    bag.setIsDirect(true);
    // The first append takes the capacity from 0 to 10, so after four values six spare slots hold
    // 0.
    bag.setGrowSize(10);
    for (int32_t v : { 3, -2, 8, 0 })
        bag.appendDirectData(val(v));
    bag.setSortOrder(KArray::Descending);
    // If the spare slots were sorted along, their zeros would come ahead of -2 and push it out of
    // the first four places.
    bag.sort();
    EXPECT_EQ(values(bag), (std::vector<int32_t>{ 8, 3, 0, -2 }));
    EXPECT_EQ(num(bag.KArray::getDirectDataAt(4)), 0) << "spare slots take no part";
    EXPECT_TRUE(codes().empty());
}

TEST_F(ContainerTest, RegisteredClassesCarryTheirIdentifiers)
{
    KArray a;
    KBag b;
    EXPECT_EQ(a.getClass()->getID(), static_cast<int32_t>(0x2239018C));
    EXPECT_EQ(b.getClass()->getID(), static_cast<int32_t>(0x02F2A15A));
    // Follows from registerClasses(), which gives KArray as the parent of KBag.
    EXPECT_TRUE(b.getClass()->isSubClass(a.getClass()));
    // Makes a bag from its class name alone, which needs the registration done in SetUp(). The
    // pointer holds the new object, so the reference taken from it stays valid to the end of the
    // test.
    KThingPtr made(KClass::findClass("KBag")->createObject());
    auto& bag = static_cast<KBag&>(made.getObject());
    // A bag made this way must start with the same defaults as one built directly.
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(bag.getGrowSize(), 1);
    EXPECT_EQ(bag.getMinSize(), 0);
}

} // namespace
