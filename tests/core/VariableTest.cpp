#include "core/KError.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

template <class T>
void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

void registerClasses()
{
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", KThing::getStaticClass());
    registerOnce<KString>("KString", KComparable::getStaticClass());
    registerOnce<KVariable>("KVariable", KThing::getStaticClass());
}

std::string textOf(const KString& s)
{
    return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength()));
}

class VariableTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        errors.clear();
    }

    ErrorRecorder errors;
};

TEST_F(VariableTest, ADefaultVariableIsTheLongZero)
{
    KVariable v;
    EXPECT_EQ(v.getType(), KVariable::Long);
    EXPECT_EQ(v.getLong(), 0);
    EXPECT_TRUE(v.getString().isEmpty());
    EXPECT_EQ(v.getObject(), nullptr);
    EXPECT_FALSE(v.hasAttachedObject());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, EachSetterStoresItsKindAndItsTypeCode)
{
    struct Case {
        const char* name;
        std::function<void(KVariable&)> set;
        int32_t type;
        std::function<bool(const KVariable&)> check;
    };
    const Case cases[] = {
        { "char", [](KVariable& v) { v.setChar('x'); }, 0, [](const KVariable& v) { return v.getChar() == 'x'; } },
        { "bool", [](KVariable& v) { v.setBool(true); }, 1, [](const KVariable& v) { return v.getBool(); } },
        { "short", [](KVariable& v) { v.setShort(-1234); }, 2,
          [](const KVariable& v) { return v.getShort() == -1234; } },
        { "long", [](KVariable& v) { v.setLong(-70000); }, 3,
          [](const KVariable& v) { return v.getLong() == -70000; } },
        { "float", [](KVariable& v) { v.setFloat(1.5f); }, 4, [](const KVariable& v) { return v.getFloat() == 1.5f; } },
        { "double", [](KVariable& v) { v.setDouble(-2.25); }, 5,
          [](const KVariable& v) { return v.getDouble() == -2.25; } },
        { "unsigned char", [](KVariable& v) { v.setUChar(200); }, 8,
          [](const KVariable& v) { return v.getUChar() == 200; } },
        { "unsigned short", [](KVariable& v) { v.setUShort(65000); }, 9,
          [](const KVariable& v) { return v.getUShort() == 65000; } },
        { "unsigned long", [](KVariable& v) { v.setULong(4000000000u); }, 10,
          [](const KVariable& v) { return v.getULong() == 4000000000u; } },
    };
    for (const Case& c : cases) {
        KVariable v;
        c.set(v);
        EXPECT_EQ(v.getType(), c.type) << c.name;
        EXPECT_TRUE(c.check(v)) << c.name;
    }

    // The constructors go through the same setters.
    EXPECT_EQ(KVariable(static_cast<int16_t>(3)).getType(), KVariable::Short);
    EXPECT_EQ(KVariable(static_cast<uint32_t>(3)).getType(), KVariable::ULong);
    EXPECT_EQ(KVariable(true).getType(), KVariable::Bool);
    EXPECT_EQ(KVariable(KString("abc")).getType(), KVariable::String);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, GettersReadTheirOwnBytesWithoutConverting)
{
    KVariable v;
    v.setLong(70000);
    EXPECT_EQ(v.getShort(), 4464);
    EXPECT_EQ(v.getType(), KVariable::Long);

    v.setShort(0x1241);
    EXPECT_EQ(v.getChar(), 0x41) << "the low byte of the short";

    v.setFloat(1.0f);
    EXPECT_EQ(v.getLong(), std::bit_cast<int32_t>(1.0f)) << "the float's bit pattern";

    // A long overwrites the low four bytes of a double and keeps the rest.
    v.setDouble(std::bit_cast<double>(0x1122334455667788ull));
    v.setLong(1);
    EXPECT_EQ(std::bit_cast<uint64_t>(v.getDouble()), 0x1122334400000001ull);
    EXPECT_TRUE(v.getString().isEmpty()) << "only type 6 hands out a string";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AHeapStringIsSharedAndAnyOtherIsCopied)
{
    KStringPtr heap(new KString("first"));
    KVariable shared;
    shared.setString(*heap);
    *heap = "changed";
    EXPECT_EQ(textOf(shared.getString()), "changed");
    EXPECT_EQ(heap->getReferenceCount(), 3);

    KString local("mine");
    KVariable copied;
    copied.setString(local);
    local = "other";
    EXPECT_EQ(textOf(copied.getString()), "mine");
    EXPECT_EQ(copied.getType(), KVariable::String);
}

TEST_F(VariableTest, APlainValueAfterAStringHidesItButKeepsItAttached)
{
    KStringPtr heap(new KString("held"));
    KVariable v;
    v.setString(*heap);
    v.setLong(5);
    EXPECT_TRUE(v.getString().isEmpty());
    EXPECT_EQ(v.getLong(), 5);
    EXPECT_TRUE(v.hasAttachedObject());
    EXPECT_EQ(heap->getReferenceCount(), 3);
    v.setObject(*new KString("next"));
    EXPECT_EQ(heap->getReferenceCount(), 2) << "attaching another releases it";
}

TEST_F(VariableTest, ObjectsMustBeOnTheHeap)
{
    KVariable v;
    v.setShort(9);
    KString member("not on the heap");
    v.setObject(member);
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report>{ { 3, "Object not on heap!" } }));
    EXPECT_EQ(v.getType(), KVariable::Short);
    EXPECT_FALSE(v.hasAttachedObject());
    errors.clear();

    KThingPtr object(new KString("on the heap"));
    v.setObject(*object);
    EXPECT_EQ(v.getType(), KVariable::Object);
    EXPECT_EQ(v.getObject(), object.getObjectPointer());
    KThingPtr out;
    EXPECT_TRUE(v.getObject(out));
    EXPECT_EQ(out.getObjectPointer(), object.getObjectPointer());
    v.setChar('a');
    EXPECT_EQ(v.getObject(), nullptr) << "only type 7 hands out the object";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AssignmentCopiesTypeAndBytesAndFollowsTheAttachedObject)
{
    KStringPtr heap(new KString("text"));
    KVariable target;
    target.setString(*heap);
    KVariable seven(static_cast<int32_t>(7));
    target = seven;
    EXPECT_EQ(target.getType(), KVariable::Long);
    EXPECT_EQ(target.getLong(), 7);
    EXPECT_FALSE(target.hasAttachedObject());
    EXPECT_EQ(heap->getReferenceCount(), 2) << "the string is released";

    KVariable source;
    source.setString(*heap);
    KVariable copy(source);
    target = source;
    EXPECT_EQ(heap->getReferenceCount(), 5) << "source, copy and target share it";
    EXPECT_EQ(textOf(copy.getString()), "text");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AskingForAMissingAttachedObjectReportsError18)
{
    KVariable v;
    (void)v.getAttachedObject();
    EXPECT_EQ(errors.reports(),
              (std::vector<ErrorRecorder::Report>{ { 18, "KThing& KThingPtr::getObject() const" } }));
}

} // namespace
