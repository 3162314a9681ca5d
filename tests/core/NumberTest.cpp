/*
 * Checks KNumber's arithmetic, rounding, logarithms, integer operations and comparisons against
 * literal values or the C math library. Most results come back as references to new heap objects,
 * so the tests pass them through take, which checks ownership, reads the value and lets the object
 * die. The exceptions are abs of a non-negative number and unary plus, which return the operand
 * itself and are compared by address. The larger tests walk a table of cases, and SCOPED_TRACE
 * names the row that failed. The fixture registers the class chain before a test body runs.
 */
#include "core/KNumber.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

class NumberTest : public testing::Test {
protected:
    // Runs before each test, while a registration outlasts the test that made it, hence the
    // guards. The order matters: KComparable passes KThing's class object as its parent and
    // KNumber passes KComparable's, so a parent has to be registered first.
    void SetUp() override
    {
        if (!KClass::isRegistered("KThing"))
            KThing::registerClass("KThing", nullptr, 1);
        if (!KClass::isRegistered("KComparable"))
            KComparable::registerClass("KComparable", KThing::getStaticClass(), 1);
        if (!KClass::isRegistered("KNumber"))
            KNumber::registerClass("KNumber", KComparable::getStaticClass(), 1);
    }

    // Holds a result of the family and gives its value; the result must be a
    // fresh heap object that the holder alone keeps alive.
    static double take(KNumber& result)
    {
        // A failed check does not end the function, so a wrong result is still wrapped and read
        // below. An operand on the stack, such as abs returns for 5.0, would fail here.
        EXPECT_TRUE(result.isOnHeap());
        EXPECT_EQ(result.getReferenceCount(), 1);
        // The new object starts with a count of 1 and held raises it to 2. The value is read
        // before held goes out of scope and releases the object, so the reference must not be used
        // after take returns.
        KNumberPtr held(result);
        return held->getValue();
    }
};

TEST_F(NumberTest, ConstructionAndAssignment)
{
    EXPECT_EQ(KNumber().getValue(), 0.0);
    EXPECT_EQ(KNumber(int32_t(-3)).getValue(), -3.0);
    EXPECT_EQ(KNumber(2.5).getValue(), 2.5);
    KNumber n(1.5);
    KNumber copy(n);
    EXPECT_EQ(copy.getValue(), 1.5);
    copy = int32_t(7);
    EXPECT_EQ(copy.getValue(), 7.0);
    copy = n;
    EXPECT_EQ(copy.getValue(), 1.5);

    KNumberPtr p;
    p.newObject();
    EXPECT_EQ(p->getValue(), 0.0);
    EXPECT_STREQ(p->getClass()->getName(), "KNumber");
}

TEST_F(NumberTest, UnaryFamilyLeavesItsNumberAlone)
{
    struct Case {
        const char* name;
        double x;
        // The lambdas spell out KNumber& as their return type because a deduced one would drop the
        // reference and return a copy.
        std::function<KNumber&(KNumber&)> op;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3. The
    // prefix operators also build a new number, so ++ on 1.0 returns 2.0 and leaves 1.0 in place.
    // acot and acoth work on the reciprocal, so acot of 2 is atan(0.5).
    const Case cases[] = {
        { "negate", 4.0, [](KNumber& n) -> KNumber& { return n.negate(); }, -4.0 },
        { "unary minus", -4.0, [](KNumber& n) -> KNumber& { return -n; }, 4.0 },
        { "sqrt", 9.0, [](KNumber& n) -> KNumber& { return n.sqrt(); }, 3.0 },
        { "sqrt -1", -1.0, [](KNumber& n) -> KNumber& { return n.sqrt(); }, nan },
        { "floor", -2.5, [](KNumber& n) -> KNumber& { return n.floor(); }, -3.0 },
        { "ceil", -2.5, [](KNumber& n) -> KNumber& { return n.ceil(); }, -2.0 },
        { "round 2.5", 2.5, [](KNumber& n) -> KNumber& { return n.round(); }, 3.0 },
        { "round -2.5", -2.5, [](KNumber& n) -> KNumber& { return n.round(); }, -2.0 },
        { "trunc -2.7", -2.7, [](KNumber& n) -> KNumber& { return n.trunc(); }, -2.0 },
        { "trunc 2.7", 2.7, [](KNumber& n) -> KNumber& { return n.trunc(); }, 2.0 },
        { "abs -5", -5.0, [](KNumber& n) -> KNumber& { return n.abs(); }, 5.0 },
        { "prefix ++", 1.0, [](KNumber& n) -> KNumber& { return ++n; }, 2.0 },
        { "prefix --", 1.0, [](KNumber& n) -> KNumber& { return --n; }, 0.0 },
        { "log 0", 0.0, [](KNumber& n) -> KNumber& { return n.log(); }, -inf },
        { "log -1", -1.0, [](KNumber& n) -> KNumber& { return n.log(); }, nan },
        { "log base 2", 8.0, [](KNumber& n) -> KNumber& { return n.log(2); }, 3.0 },
        { "log base 10", 1000.0, [](KNumber& n) -> KNumber& { return n.log(10); }, 3.0 },
        { "exp", 0.0, [](KNumber& n) -> KNumber& { return n.exp(); }, 1.0 },
        { "exp base 2", 10.0, [](KNumber& n) -> KNumber& { return n.exp(2); }, 1024.0 },
        { "acos 2", 2.0, [](KNumber& n) -> KNumber& { return n.acos(); }, nan },
        { "cot", 0.5, [](KNumber& n) -> KNumber& { return n.cot(); }, 1.0 / std::tan(0.5) },
        { "acot", 2.0, [](KNumber& n) -> KNumber& { return n.acot(); }, std::atan(0.5) },
        { "coth", 0.5, [](KNumber& n) -> KNumber& { return n.coth(); }, 1.0 / std::tanh(0.5) },
        { "asinh", 1.0, [](KNumber& n) -> KNumber& { return n.asinh(); }, std::asinh(1.0) },
        { "acosh", 2.0, [](KNumber& n) -> KNumber& { return n.acosh(); }, std::acosh(2.0) },
        { "atanh", 0.5, [](KNumber& n) -> KNumber& { return n.atanh(); }, std::atanh(0.5) },
        { "acoth", 2.0, [](KNumber& n) -> KNumber& { return n.acoth(); }, std::atanh(0.5) },
        { "atanh 1", 1.0, [](KNumber& n) -> KNumber& { return n.atanh(); }, inf },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KNumber x(c.x);
        const double got = take(c.op(x));
        EXPECT_EQ(x.getValue(), c.x);
        // NaN equals nothing, itself included, and infinity minus infinity is NaN, so neither can
        // go through EXPECT_NEAR. The tolerance grows with the expected value above 1: 1024 allows
        // about 1e-9, while 0 still allows 1e-12.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << got;
        else if (std::isinf(c.expected))
            EXPECT_EQ(got, c.expected);
        else
            EXPECT_NEAR(got, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST_F(NumberTest, AbsAndUnaryPlusOfANonNegativeNumberAreTheNumberItself)
{
    // -0.0 is not less than zero, so it comes back as the same object too.
    for (double v : { 5.0, 0.0, -0.0 }) {
        KNumber x(v);
        EXPECT_EQ(&x.abs(), &x) << v;
    }
    // Unary plus returns its operand for a negative number as well.
    KNumber x(-1.0);
    EXPECT_EQ(&+x, &x);
    KNumber notANumber(std::numeric_limits<double>::quiet_NaN());
    // NaN fails every ordered comparison with zero, yet abs must build a new number for it, which
    // take verifies. The result passes as NaN because NaN is unequal to 0.0.
    EXPECT_NE(take(notANumber.abs()), 0.0);
}

TEST_F(NumberTest, PostfixReturnsTheOldValueAndChangesTheNumber)
{
    // Unlike the prefix forms, these change x: x++ hands out a new 4.0 and leaves 5.0 behind, then
    // x-- hands out 5.0 and brings x back to 4.0.
    KNumber x(4.0);
    EXPECT_EQ(take(x++), 4.0);
    EXPECT_EQ(x.getValue(), 5.0);
    EXPECT_EQ(take(x--), 5.0);
    EXPECT_EQ(x.getValue(), 4.0);
}

TEST_F(NumberTest, BinaryArithmetic)
{
    KNumber a(7.0), b(2.0), zero(0.0);
    EXPECT_EQ(take(a + b), 9.0);
    EXPECT_EQ(take(a - b), 5.0);
    EXPECT_EQ(take(a * b), 14.0);
    EXPECT_EQ(take(a / b), 3.5);
    EXPECT_EQ(take(a / zero), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(take(zero / zero)));
    // The object is the base and the argument the exponent: 2 to the power 7 is 128.
    EXPECT_EQ(take(b.pow(a)), 128.0);
    EXPECT_EQ(a.getValue(), 7.0);
    EXPECT_EQ(b.getValue(), 2.0);
}

TEST_F(NumberTest, IntegerOperationsTruncateToThirtyTwoBits)
{
    struct Case {
        const char* name;
        double x;
        double y;
        char op;
        double expected;
    };
    // Operands lose their fraction first, so 7.9 % 3.2 is 7 % 3 = 1, and a remainder takes the
    // sign of the dividend. Shift counts wrap at 32: 34 acts as 2, so 64 >> 34 is 16. NaN converts
    // to 0 and 1e12 is clamped to 2147483647. The smallest value % -1 must give 0, although C++
    // leaves that int32_t remainder undefined.
    const Case cases[] = {
        { "7.9 % 3.2", 7.9, 3.2, '%', 1.0 },
        { "-7 % 3", -7.0, 3.0, '%', -1.0 },
        { "7 % -3", 7.0, -3.0, '%', 1.0 },
        { "min % -1", -2147483648.0, -1.0, '%', 0.0 },
        { "1 << 33", 1.0, 33.0, '<', 2.0 },
        { "1 << 31", 1.0, 31.0, '<', -2147483648.0 },
        { "3.9 << 1", 3.9, 1.0, '<', 6.0 },
        { "-8 >> 1", -8.0, 1.0, '>', -4.0 },
        { "-1 >> 31", -1.0, 31.0, '>', -1.0 },
        { "64 >> 34", 64.0, 34.0, '>', 16.0 },
        { "NaN << 1", std::numeric_limits<double>::quiet_NaN(), 1.0, '<', 0.0 },
        { "1e12 >> 0", 1e12, 0.0, '>', 2147483647.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KNumber x(c.x);
        KNumber y(c.y);
        double got = 0.0;
        if (c.op == '%')
            got = take(x % y);
        else if (c.op == '<')
            got = take(x << static_cast<int32_t>(c.y));
        else
            got = take(x >> static_cast<int32_t>(c.y));
        EXPECT_EQ(got, c.expected);
    }
    // 0.4 becomes 0 only through truncation, so the test for a zero divisor has to come after the
    // conversion.
    KNumber x(5.0), zero(0.4);
    EXPECT_TRUE(std::isnan(take(x % zero))) << "a divisor truncated to 0 gives no remainder";
}

TEST_F(NumberTest, OwnComparisonsFollowFloatingPointRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a;
        double b;
        bool eq, ne, gt, lt, ge, le;
    };
    // With NaN only != holds, so >= cannot be written as the negation of <.
    const Case cases[] = {
        { 1.0, 2.0, false, true, false, true, false, true },
        { 2.0, 1.0, false, true, true, false, true, false },
        { 0.0, -0.0, true, false, false, false, true, true },
        { nan, nan, false, true, false, false, false, false },
        { nan, 1.0, false, true, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        KNumber a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.eq);
        EXPECT_EQ(a != b, c.ne);
        EXPECT_EQ(a > b, c.gt);
        EXPECT_EQ(a < b, c.lt);
        EXPECT_EQ(a >= b, c.ge);
        EXPECT_EQ(a <= b, c.le);
    }
}

TEST_F(NumberTest, ThroughAComparableReferenceItIsABareComparable)
{
    KNumber a(1.0), b(2.0);
    const KComparable& ra = a;
    const KComparable& rb = b;
    ErrorRecorder errors;
    // For 1.0 and 2.0 all three answers are true, which no ordering of the values allows. The
    // static type of the references selects the base comparison, which reports code 11 once per
    // call.
    EXPECT_TRUE(ra == rb);
    EXPECT_TRUE(ra < rb);
    EXPECT_TRUE(ra > rb);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 11, 11, 11 }));
}

}
