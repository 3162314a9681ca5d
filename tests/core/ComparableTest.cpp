#include "core/KComparable.h"
#include "core/KString.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(recorder.reports(), expected);
}

TEST(Comparable, StringOperatorsReportNothing)
{
    KString a("abc");
    KString b("abd");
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
