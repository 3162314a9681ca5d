/*
 * Checks the comparison operators of KComparable, on bare objects and as KString answers them,
 * together with the class records that tie the two. An ErrorRecorder collects the reports raised
 * while it is alive, so the operator tests build their operands first, then the recorder, and read
 * its list last. The record test calls registerStringClasses before it asks for a static class.
 */
#include "core/KComparable.h"
#include "core/KString.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

namespace {

// Goes from base to derived, because each later call passes the static class of the one before as
// its superclass.
void registerStringClasses()
{
    if (!KClass::isRegistered("KThing"))
        KThing::registerClass("KThing", nullptr, 1);
    if (!KClass::isRegistered("KComparable"))
        KComparable::registerClass("KComparable", KThing::getStaticClass(), 1);
    if (!KClass::isRegistered("KString"))
        KString::registerClass("KString", KComparable::getStaticClass(), 1);
}

TEST(Comparable, RegisteredRecordsAndCreateProcedures)
{
    registerStringClasses();
    KClass* comparable = KComparable::getStaticClass();
    KClass* string = KString::getStaticClass();
    ASSERT_NE(comparable, nullptr);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(comparable->getID()), 0x3C0D4B00u);
    EXPECT_EQ(static_cast<uint32_t>(string->getID()), 0x66CFCAD0u);
    EXPECT_EQ(string->getSuperClass(), comparable);

    KStringPtr made(static_cast<KString*>(string->createObject()));
    ASSERT_TRUE(made.hasObject());
    EXPECT_TRUE(made->isOnHeap());
    EXPECT_TRUE(made->isEmpty());
    EXPECT_EQ(made->getText(), nullptr);
    EXPECT_EQ(made->getClass(), string);
    EXPECT_TRUE(made->isEqualOrSubClass(comparable));
}

TEST(Comparable, BareOperatorsReportElevenAndAnswerTrue)
{
    KComparable a;
    KComparable b;
    ErrorRecorder recorder;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a >= b);
    EXPECT_TRUE(a <= b);
    const std::vector<ErrorRecorder::Report> expected = {
        { 11, "KComparable::operator==" }, { 11, "KComparable::operator!=" }, { 11, "KComparable::operator>" },
        { 11, "KComparable::operator<" }, { 11, "KComparable::operator>=" }, { 11, "KComparable::operator<=" },
    };
    // The recorder keeps call order, so the expected rows must follow the six calls above.
    EXPECT_EQ(recorder.reports(), expected);
}

TEST(Comparable, StringOperatorsReportNothing)
{
    KString a("abc");
    KString b("abd");
    // Goes through the base type on purpose: the bare operators would report 11 and answer true to
    // ==.
    const KComparable& ca = a;
    ErrorRecorder recorder;
    EXPECT_TRUE(ca < b);
    EXPECT_FALSE(ca == b);
    a.getSubString(-5, 100);
    a.remove(10, 2);
    a.find(nullptr, -3, true);
    EXPECT_TRUE(recorder.empty());
}

TEST(Comparable, StringAgainstAnotherClassReadsItAsEmpty)
{
    KString a("abc");
    KString empty;
    KComparable other;
    ErrorRecorder recorder;
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(a > other);
    EXPECT_TRUE(empty == other);
    EXPECT_TRUE(recorder.empty());
}

}
