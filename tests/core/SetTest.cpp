/*
 * Checks the bit operations of KSet and KFlagSet in memory, and that both classes can be created
 * through the class registry. A KSet has a size, ignores numbers at or above it, and is emptied by
 * each setSize. A KFlagSet is one 32-bit word tested with masks. The two differ on assignment: a
 * flag set takes over the word, while a set keeps its own size and members. Only the registry test
 * needs registerSetClasses first.
 */
#include "core/KFlagSet.h"
#include "core/KSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// KThing has to come first, because its class object is passed as the parent of the other two. A
// name already registered is passed over, so repeated calls do nothing.
void registerSetClasses()
{
    if (!KClass::isRegistered("KThing"))
        KThing::registerClass("KThing", nullptr, 1);
    if (!KClass::isRegistered("KFlagSet"))
        KFlagSet::registerClass("KFlagSet", KThing::getStaticClass(), 1);
    if (!KClass::isRegistered("KSet"))
        KSet::registerClass("KSet", KThing::getStaticClass(), 1);
}

TEST(SetTest, DefaultSetHoldsBitsBelow32)
{
    KSet s;
    EXPECT_EQ(s.getSize(), 32u);
    for (uint32_t n = 0; n < 32; ++n)
        EXPECT_FALSE(s.has(n)) << n;
    s.add(31);
    EXPECT_TRUE(s.has(31));
    s.add(32);
    EXPECT_FALSE(s.has(32));
    s.add(static_cast<uint32_t>(-1));
    EXPECT_FALSE(s.has(static_cast<uint32_t>(-1)));
    // If 32 were wrapped to five bits it would set bit 0. Bit 31 is left out of the loop because
    // it was really added.
    for (uint32_t n = 0; n < 31; ++n)
        EXPECT_FALSE(s.has(n)) << "ignored numbers must not spill into bit " << n;
    s.remove(31);
    EXPECT_FALSE(s.has(31));
}

TEST(SetTest, EveryBitOfEverySizeIsItsOwn)
{
    // The sizes lie on and beside byte and word borders, and 0 must ignore even the number 0.
    for (uint32_t size : { 0u, 1u, 7u, 8u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 1000u }) {
        SCOPED_TRACE("size " + std::to_string(size));
        KSet s(size);
        EXPECT_EQ(s.getSize(), size);
        for (uint32_t n = 0; n < size; n += 2)
            s.add(n);
        s.add(size);
        s.add(size + 40);
        for (uint32_t n = 0; n < size; ++n)
            ASSERT_EQ(s.has(n), n % 2 == 0) << n;
        EXPECT_FALSE(s.has(size));
        EXPECT_FALSE(s.has(size + 40));
        // For size 8 the members are 0, 2, 4, 6; removing 0 and 4 leaves 2 and 6, the numbers with
        // n % 4 == 2.
        for (uint32_t n = 0; n < size; n += 4)
            s.remove(n);
        for (uint32_t n = 0; n < size; ++n)
            ASSERT_EQ(s.has(n), n % 4 == 2) << n;
    }
}

TEST(SetTest, SetSizeClearsAndRemoveAllKeepsTheSize)
{
    KSet s;
    s.add(3);
    s.setSize(100);
    EXPECT_FALSE(s.has(3));
    s.add(99);
    EXPECT_TRUE(s.has(99));
    s.setSize(100);
    EXPECT_FALSE(s.has(99)) << "also a same-size setSize clears";

    s.add(5);
    s.add(70);
    s.removeAll();
    EXPECT_EQ(s.getSize(), 100u);
    EXPECT_FALSE(s.has(5));
    EXPECT_FALSE(s.has(70));
    s.add(5);
    EXPECT_TRUE(s.has(5));

    // 10 would fit into a single 32-bit word, but the size of 4 is the limit.
    s.setSize(4);
    s.add(10);
    EXPECT_FALSE(s.has(10));
}

TEST(SetTest, AssignmentKeepsTheTargetButCopyingCopies)
{
    KSet source(64);
    source.add(40);
    KSet target;
    target.add(1);
    // Assigning changes nothing in the target. To get the same members, construct a copy as below.
    target = source;
    EXPECT_EQ(target.getSize(), 32u);
    EXPECT_TRUE(target.has(1));
    EXPECT_FALSE(target.has(40));

    KSet copy(source);
    EXPECT_EQ(copy.getSize(), 64u);
    EXPECT_TRUE(copy.has(40));
    copy.add(41);
    EXPECT_FALSE(source.has(41)) << "the copy has its own block";
}

TEST(FlagSetTest, MasksTestAnyOfTheirBits)
{
    const KFlagSet f(0x0A);
    // One common bit is enough: 0x0F shares 2 and 8 with 0x0A, 0x05 shares none, and an empty mask
    // is never set.
    const struct {
        uint32_t mask;
        bool set;
    } cases[] = { { 0x02, true }, { 0x05, false }, { 0x0F, true }, { 0, false }, { 0x80000008, true } };
    for (const auto& c : cases)
        EXPECT_EQ(f.isSet(c.mask), c.set) << std::hex << c.mask;

    KFlagSet g(0x0A);
    // Answers the word after clearing: 0x0A without 0x08 is 0x02.
    EXPECT_EQ(g.reset(0x08), 0x02u);
    g.set(0x80000000);
    EXPECT_EQ(g.getFlags(), 0x80000002u);
    g.resetAll();
    EXPECT_EQ(g.getFlags(), 0u);
}

TEST(FlagSetTest, WordOperators)
{
    KFlagSet a(0x0C);
    const KFlagSet b(0x0A);
    EXPECT_EQ((a | b).getFlags(), 0x0Eu);
    EXPECT_EQ((a & b).getFlags(), 0x08u);
    EXPECT_EQ((a ^ b).getFlags(), 0x06u);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // The assignment yields the new word, so it can be compared directly.
    EXPECT_EQ(a = b, 0x0Au);
    EXPECT_TRUE(a == b);
    KFlagSet c(a);
    EXPECT_EQ(c.getFlags(), 0x0Au);
    c.setFlags(1);
    EXPECT_EQ(c.getFlags(), 1u);
}

TEST(SetTest, RegisteredClassesCarryTheirIdentifiers)
{
    registerSetClasses();
    KSet s;
    KFlagSet f;
    EXPECT_EQ(s.getClass()->getID(), static_cast<int32_t>(0x0458DB04));
    EXPECT_EQ(f.getClass()->getID(), static_cast<int32_t>(0x348182E0));

    KSetPtr made;
    made.newObject();
    EXPECT_EQ(made->getSize(), 32u);
    // Creates the object by class name alone, which works only once the class is registered. It
    // starts with no flags set.
    KThingPtr created(KClass::findClass("KFlagSet")->createObject());
    EXPECT_EQ(static_cast<KFlagSet&>(created.getObject()).getFlags(), 0u);
}

} // namespace
