/*
 * Pins down the ownership rules of KThing and its smart pointers. An object starts with a count of
 * 1 and a pointer that takes it adds one, so a single holder shows a count of 2, and the release
 * by the last holder destroys the object. Tracked makes that moment visible by raising an outside
 * counter from its destructor, and Shape supplies an abstract class for the empty-pointer case.
 * Misuse is reported as numeric codes, which an ErrorRecorder collects if it is created before the
 * call.
 */
#include "core/KThing.h"
#include "core/KThingPtr.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts its destructions so a test can see exactly when an object dies.
class Tracked : public KThing {
public:
    // The default argument gives the class a default constructor, which the placeholder test
    // relies on when an empty TrackedPtr has to produce an object.
    explicit Tracked(int* deaths = nullptr) : deaths(deaths) { }
    ~Tracked() override
    {
        if (deaths)
            ++*deaths;
    }
    // Lets one object hold another, so that the death of the owner releases what it holds.
    KThingPtr member;
    int* deaths;
};
K_DECLARE_PTR(Tracked, KThingPtr);

// A class that cannot stand in for itself: no placeholder can be made.
class Shape : public KThing {
public:
    virtual int32_t corners() const = 0;
};
K_DECLARE_PTR(Shape, KThingPtr);
}

TEST(ObjectRoot, HeapBitOnlyForObjectsMadeByNew)
{
    Tracked onStack;
    EXPECT_FALSE(onStack.isOnHeap());
    Tracked* onHeap = new Tracked();
    EXPECT_TRUE(onHeap->isOnHeap());
    EXPECT_EQ(onHeap->getReferenceCount(), 1);
    // The member lies inside a heap block but was not itself made by new, so the mark belongs to
    // single objects and not to address ranges.
    EXPECT_FALSE(onHeap->member.isOnHeap());
    delete onHeap;
}

TEST(ObjectRoot, NestedNewMarksEachObject)
{
    struct Outer : KThing {
        explicit Outer(KThing* inner) : inner(inner) { }
        KThingPtr inner;
    };
    // Two new expressions overlap here, and the inner object can be constructed after the outer
    // block is allocated. The heap marking must therefore keep the two apart. The inner count is
    // 2: one from its creation and one from the pointer in Outer.
    Outer* outer = new Outer(new KThing());
    EXPECT_TRUE(outer->isOnHeap());
    EXPECT_TRUE(outer->inner->isOnHeap());
    EXPECT_EQ(outer->inner->getReferenceCount(), 2);
    delete outer;
}

TEST(ObjectRoot, CopyIsAFreshObject)
{
    Tracked* a = new Tracked();
    KThingPtr hold(a);
    // The source has a count of 2 at this point, yet the copy starts at 1 with its own heap mark.
    // Equality at the root compares identity, so a copy is not equal to its source.
    Tracked* b = new Tracked(*a);
    EXPECT_EQ(b->getReferenceCount(), 1);
    EXPECT_TRUE(b->isOnHeap());
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*a == *a);
    delete b;
}

TEST(SmartPointer, LifeCycles)
{
    // The counter runs on through all the blocks, so each expected number includes the deaths
    // before it.
    int deaths = 0;
    {
        KThingPtr p(new Tracked(&deaths));
        EXPECT_EQ(p->getReferenceCount(), 2);
        p.releaseObject();
        EXPECT_EQ(deaths, 1) << "releasing the only pointer destroys at once";
    }
    {
        KThingPtr first(new Tracked(&deaths));
        KThingPtr second(first);
        EXPECT_EQ(first->getReferenceCount(), 3);
        first.releaseObject();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(second->getReferenceCount(), 2);
        second.releaseObject();
        EXPECT_EQ(deaths, 2);
    }
    {
        KThingPtr p(new Tracked(&deaths));
        KThing* object = p.getObjectPointer();
        // Setting the object already held must not release it to destruction before counting it
        // again; the count has to end at 2.
        p.setObject(*object);
        p = p;
        EXPECT_EQ(object->getReferenceCount(), 2) << "self-assignment keeps the count";
        p = static_cast<KThing*>(nullptr);
        EXPECT_EQ(deaths, 3);
        EXPECT_FALSE(p.hasObject());
    }
    {
        KThingPtr p(new Tracked(&deaths));
        p = KThingPtr();
        EXPECT_EQ(deaths, 4) << "assigning an empty pointer releases";
    }
}

TEST(SmartPointer, TakingOverAnObjectKeptAliveOnlyByTheOldOne)
{
    int deaths = 0;
    Tracked* owner = new Tracked(&deaths);
    owner->member = new Tracked(&deaths);
    KThingPtr p(owner);
    owner->member.getObjectPointer(); // the member's only holder is owner
    // Releasing owner destroys the member being read here. The assignment must count the new
    // object before it lets the old one go: the count rises from 2 to 3, then the dying member
    // takes it back to 2. After this line owner dangles.
    p = owner->member;
    EXPECT_EQ(deaths, 1) << "the old pointee is gone";
    ASSERT_TRUE(p.hasObject());
    EXPECT_EQ(p->getReferenceCount(), 2) << "the new pointee survived and is counted once";
    p.releaseObject();
    EXPECT_EQ(deaths, 2);
}

TEST(SmartPointer, Comparisons)
{
    KThingPtr emptyA, emptyB;
    EXPECT_TRUE(emptyA == emptyB);
    KThingPtr a(new KThing()), b(new KThing());
    EXPECT_FALSE(a == emptyA);
    EXPECT_FALSE(a == b);
    KThingPtr a2(a);
    EXPECT_TRUE(a == a2);
    EXPECT_TRUE(a == a.getObjectPointer());
    EXPECT_TRUE(*a.getObjectPointer() == a);
    EXPECT_FALSE(*a.getObjectPointer() == emptyA);
}

TEST(SmartPointer, EmptyPointerQueries)
{
    ErrorRecorder errors;
    KThingPtr empty;
    // The non-null start value shows that hasObject really writes null; the pointer is never
    // dereferenced.
    KThing* out = reinterpret_cast<KThing*>(1);
    EXPECT_FALSE(empty.hasObject(&out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(empty.getObjectPointer(), nullptr);
    EXPECT_TRUE(errors.codes().empty());
    // Asking with hasObject or getObjectPointer is silent, whereas getObject on an empty pointer
    // reports code 18 and returns a placeholder.
    KThing& stand = empty.getObject();
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
    EXPECT_EQ(errors.reports().back().signature, "KThing& KThingPtr::getObject() const");
    EXPECT_EQ(&*empty, &stand) << "one placeholder, never a null reference";
}

// A typed pointer's empty getter reports once and hands out an object of its
// own type, so a caller that goes on after the report touches a real object.
TEST(SmartPointer, EmptyTypedPointerHandsOutAPlaceholderOfItsType)
{
    ErrorRecorder errors;
    TrackedPtr empty;
    Tracked& stand = empty.getObject();
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
    EXPECT_EQ(errors.reports().back().signature, "KThing& KThingPtr::getObject() const");
    EXPECT_EQ(stand.deaths, nullptr);
    EXPECT_FALSE(stand.member.hasObject());
    // The arrow operator takes the same reporting route as getObject, which accounts for the
    // second 18 below.
    EXPECT_EQ(&empty->member, &stand.member) << "the same placeholder each time";
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));
    EXPECT_FALSE(empty.hasObject()) << "the placeholder is not held";
}

// Even while the reporter only records, an empty pointer of an abstract
// class stops the program instead of handing out a null reference.
TEST(SmartPointerDeathTest, EmptyPointerOfAnAbstractClassStops)
{
    // The statement runs in a child process. If the call returned at all, the exit code would be 2
    // or 3, so only a stop inside the arrow operator can give the expected 1.
    EXPECT_EXIT(
        {
            ErrorRecorder errors;
            ShapePtr empty;
            const int32_t corners = empty->corners();
            std::_Exit(corners == 0 ? 2 : 3);
        },
        testing::ExitedWithCode(1), "Pointer NULL!");
}

TEST(SmartPointer, NewObjectReplacesThePointee)
{
    int deaths = 0;
    KThingPtr p(new Tracked(&deaths));
    // The new object is of the pointer's class, KThing, so it does not touch the counter.
    p.newObject();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p->getReferenceCount(), 2);
}

TEST(ObjectRoot, ReleaseRuleErrors)
{
    ErrorRecorder errors;
    {
        KThing onStack;
        onStack.incReferenceCount();
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 3 });
        EXPECT_EQ(onStack.getReferenceCount(), 2) << "the count still changes";
        // Brings the count back to 1 before the object leaves its scope.
        onStack.decReferenceCount();
    }
    errors.clear();
    {
        int deaths = 0;
        Tracked* shared = new Tracked(&deaths);
        KThingPtr holder(shared);
        // A normal delete runs the destructor first, so the refusal has to take effect before that
        // point. The object stays usable, and holder still destroys it later.
        delete shared;
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 17 });
        EXPECT_EQ(deaths, 0) << "a held object is not destroyed";
        holder.releaseObject();
        EXPECT_EQ(deaths, 1);
    }
    // Codes accumulate in the recorder, so it is cleared before the next block is judged.
    errors.clear();
    {
        int deaths = 0;
        delete new Tracked(&deaths);
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(errors.codes().empty()) << "an unshared new object may be deleted directly";
    }
}

TEST(ObjectRoot, DefaultVirtualsReport)
{
    ErrorRecorder errors;
    KThing thing;
    EXPECT_EQ(thing.deepCopy(), nullptr);
    // handleEvent answers false without a report, so the 11 below comes from deepCopy alone.
    EXPECT_FALSE(thing.handleEvent(*reinterpret_cast<KEvent*>(&thing)));
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 11 });
    EXPECT_EQ(errors.reports().back().signature, "KThing& deepCopy() const");
}
