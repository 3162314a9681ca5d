/*
 * Tests the class registry: how names become IDs, how records are found and create objects, how
 * the parent chain answers class tests, and what is reported on failure. The fixture empties the
 * process-wide registry and builds the chain KThing, Animal, Dog before each test, then empties it
 * again, so tests may add or remove records freely. The ID test needs no records and runs without
 * the fixture.
 */
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

namespace {

class Animal : public KThing {
    K_DECLARE_CLASS(Animal)
};
K_DEFINE_CLASS(Animal)

class Dog : public Animal {
    K_DECLARE_CLASS(Dog)
};
K_DEFINE_CLASS(Dog)

K_DECLARE_PTR(Animal, KThingPtr);
// Must follow the line above, which declares the AnimalPtr named here.
K_DECLARE_PTR(Dog, AnimalPtr);

// A registry of its own for every test: KThing at the root, then two classes.
class ClassRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears whatever earlier tests left registered. Parents are then registered before
        // children, because each child is handed its parent's record.
        KClass::unregisterAll();
        KThing::registerClass("KThing", nullptr, 1);
        Animal::registerClass("Animal", KThing::getStaticClass(), 3);
        Dog::registerClass("Dog", Animal::getStaticClass(), 1);
    }
    void TearDown() override { KClass::unregisterAll(); }
};

}

// The ID is the product of the name's bytes as signed chars, starting from 1 and wrapping at 32
// bits. "ab" gives 97 * 98 = 9506, while "KThing" already passes 2^32 at its fifth letter and
// keeps only the low 32 bits.
TEST(ClassID, ProductOfSignedBytes)
{
    struct Case {
        const char* name;
        uint32_t id;
    };
    const Case cases[] = {
        { "KThing", 0x7B5B94C0 },
        { "KString", 0x66CFCAD0 },
        { "KArray", 0x2239018C },
        { "KComparable", 0x3C0D4B00 },
        { "", 1 },
        { "\xFF", 0xFFFFFFFF },             // -1
        { "\x80\x02", 0xFFFFFF00 },         // -128 * 2
        { "ab", static_cast<uint32_t>('a' * 'b') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(KClass::classIDOfName(c.name)), c.id) << c.name;
    EXPECT_EQ(KClass::classIDOfName(nullptr), 1);
    // 'b' is 98 = 2 * 49, so 32 of them contribute a factor of 2^32 and the low 32 bits are all
    // zero.
    EXPECT_EQ(KClass::classIDOfName(std::string(32, 'b').c_str()), 0) << "32 even bytes wrap to 0";
}

TEST_F(ClassRegistry, FindAndCreate)
{
    KClass* dog = KClass::findClass("Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog, Dog::getStaticClass());
    // Name, ID and creation function are three separate lookups that must lead to the same record.
    EXPECT_EQ(KClass::findClass(dog->getID()), dog);
    EXPECT_EQ(KClass::findClass(&Dog::create), dog);
    EXPECT_EQ(Animal::getStaticClass()->getVersion(), 3);
    EXPECT_TRUE(KClass::isRegistered("Animal"));
    EXPECT_FALSE(KClass::isRegistered("animal"));

    DogPtr made(static_cast<Dog*>(dog->createObject()));
    EXPECT_EQ(made->getClass(), dog);
    EXPECT_TRUE(made->isOwnClassRegistered());
    EXPECT_TRUE(made->isEqualOrSubClass(*Animal::getStaticClass()));
    EXPECT_TRUE(made->isEqualOrSubClass("KThing"));
    AnimalPtr asAnimal(made.getObjectPointer());
    EXPECT_EQ(asAnimal->getReferenceCount(), 3);
}

TEST_F(ClassRegistry, ClassTests)
{
    KClass* thing = KThing::getStaticClass();
    KClass* animal = Animal::getStaticClass();
    KClass* dog = Dog::getStaticClass();
    EXPECT_TRUE(dog->isSubClass(animal));
    // KThing is two levels up, so this holds only if the whole parent chain is followed, not just
    // the direct parent.
    EXPECT_TRUE(dog->isSubClass(thing));
    EXPECT_FALSE(dog->isSubClass(dog)) << "a class is not its own subclass";
    EXPECT_TRUE(dog->isEqualOrSubClass(dog));
    EXPECT_TRUE(thing->isSuperClass(dog));
    EXPECT_FALSE(dog->isSuperClass(thing));
    EXPECT_TRUE(animal->isEqualOrSuperClass(dog));
    EXPECT_FALSE(animal->isEqual(dog));
}

// The steps build on one another: Orphan and goD stay in the registry, and the recorder is cleared
// between steps so that each list of codes covers one step.
TEST_F(ClassRegistry, Failures)
{
    ErrorRecorder errors;
    EXPECT_EQ(KClass::findClass("kthing"), nullptr);
    EXPECT_EQ(errors.reports().back().signature, "KClass::findClass(kthing)");
    // A name this long shows that the signature carries the name in full instead of cutting it at
    // a fixed size.
    std::string longName(600, 'x');
    EXPECT_EQ(KClass::findClass(longName.c_str()), nullptr);
    EXPECT_EQ(errors.reports().back().signature, "KClass::findClass(" + longName + ")");
    // The cast selects the lookup by ID, whose report names no ID.
    EXPECT_EQ(KClass::findClass(int32_t(12345)), nullptr);
    EXPECT_EQ(errors.reports().back().signature, "KClass::findClass(long ID)");

    errors.clear();
    KClass::registerClass("Orphan", nullptr, nullptr, 1);
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 28 });
    EXPECT_TRUE(KClass::isRegistered("Orphan")) << "stays registered";

    errors.clear();
    // Orphan was registered without a creation function, so it can be found but gives null and
    // error 30.
    EXPECT_EQ(KClass::findClass("Orphan")->createObject(), nullptr);
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 30 });

    errors.clear();
    // Multiplication ignores order: 103 * 111 * 68 and 68 * 111 * 103 are both 777444. The record
    // is still made, but a lookup by that ID goes on giving Dog.
    KClass* god = KClass::registerClass("goD", KThing::getStaticClass(), nullptr, 1);
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 29 }) << "same bytes in another order collide";
    EXPECT_EQ(god->getID(), Dog::getStaticClass()->getID());
    EXPECT_EQ(KClass::findClass(god->getID()), Dog::getStaticClass()) << "the earlier record wins";

    errors.clear();
    // goD already holds an ID here, and generating one again gives 27, not the collision's 29.
    god->generateClassID();
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 27 });
}

TEST_F(ClassRegistry, UnregisteredClassReports)
{
    KClass::unregisterAll();
    ErrorRecorder errors;
    EXPECT_EQ(KClass::getFirstClass(), nullptr);
    EXPECT_FALSE(KClass::isRegistered("KThing"));
    KClass::findClass("Dog");
    // Exactly one code, so getFirstClass and isRegistered stay silent on an empty registry and
    // only findClass reports.
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 28 });
}

// The root record goes too: the sanitizer run's leak check sees the rest.
TEST_F(ClassRegistry, UnregisterReleasesEveryRecord)
{
    KClass* dog = Dog::getStaticClass();
    EXPECT_EQ(dog->getReferenceCount(), 2);
    // From here on dog may point to a released record and must not be used.
    KClass::unregisterAll();
    EXPECT_EQ(KClass::getFirstClass(), nullptr);
    ErrorRecorder errors;
    EXPECT_EQ(Dog::getStaticClass(), nullptr) << "no class keeps a released record";
    EXPECT_FALSE(KThing().isClassRegistered());
    // The single 18 comes from isClassRegistered; asking Dog for its static class gives null
    // without a report.
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
}
