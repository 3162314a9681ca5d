/*
 * Checks how KString turns text into numbers and numbers, hex values and durations into text. Most
 * tests run a table of cases: they build a string, convert it and compare the result with a
 * literal. The setters start mostly from a string that already holds text, so bytes left over from
 * the old value would show. Expected values pin down lenient parsing and rounding, which differ
 * from those of the standard library.
 */
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the bytes by length, so an embedded zero does not cut the comparison short; a string whose
// text pointer is null counts as empty.
std::string bytesOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// A sign sets the sign wherever it stands and the latest one wins, while any other non-digit ends
// the number: "1-2" reads 1, turns negative, reads 2 and gives -12, but " 5" stops at its space
// and gives 0.
TEST(StringNumberText, ToLong)
{
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        { "", 0 }, { "12", 12 }, { "-7", -7 }, { "1-2", -12 }, { "12ab3", 12 }, { " 5", 0 }, { "+-+5", 5 },
        { "--5", -5 }, { "0", 0 }, { "007", 7 }, { "2147483647", 2147483647 }, { "-2147483648", INT32_MIN },
        { "4294967297", 1 }, // wraps in 32 bits
        { "3.9", 3 }, { "-", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KString(c.text).toLong(), c.expected) << c.text;
    EXPECT_EQ(KString().toLong(), 0);
}

// INT32_MIN is in the table because its magnitude does not fit in an int32_t, so negating it first
// would overflow.
TEST(StringNumberText, SetLongAndBack)
{
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        { 0, "0" }, { -45, "-45" }, { 7, "7" }, { 100, "100" }, { INT32_MAX, "2147483647" },
        { INT32_MIN, "-2147483648" },
    };
    for (const auto& c : cases) {
        KString s("previous");
        s.setLong(c.value);
        EXPECT_EQ(bytesOf(s), c.text);
        EXPECT_EQ(s.getText()[s.getLength()], 0);
        EXPECT_EQ(s.toLong(), c.value);
    }
}

// The first non-digit after the whole part acts as the decimal separator, whatever it is, and the
// next one ends the number: "1e5" gives 1.5, not 100000, and "2.5x7" gives 2.5.
TEST(StringNumberText, ToDouble)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        { "", 0.0 }, { "3.14", 3.14 }, { "3,14", 3.14 }, { "-0.5", -0.5 }, { "12", 12.0 }, { "1e5", 1.5 },
        { "abc", 0.0 }, { "-.5", -0.5 }, { "1.", 1.0 }, { "+2.25", 2.25 }, { "2.5x7", 2.5 },
        { "0.125", 0.125 }, { "-", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(KString(c.text).toDouble(), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(KString().toDouble(), 0.0);
    // Ten fraction digits stay right instead of wrapping.
    EXPECT_DOUBLE_EQ(KString("0.1234567891").toDouble(), 0.1234567891);
}

// Halves round away from zero, so 7.25 gives "7.3", but 9.995 gives "9.99" because its nearest
// double lies just below the half. Negative decimals cut instead of rounding: 3.75 with -1 gives
// "3". A carry may lengthen the whole part, as 99.96 becomes "100.0", and the sign survives
// rounding to zero.
TEST(StringNumberText, SetDouble)
{
    const struct {
        double value;
        int16_t decimals;
        const char* text;
    } cases[] = {
        { 3.14159, 2, "3.14" }, { 2.999, 2, "3.00" }, { 0.05, 2, "0.05" }, { -1.5, 0, "-2" }, { 7.25, 1, "7.3" },
        { -0.001, 2, "-0.00" }, { 9.995, 2, "9.99" }, { 0.5, 0, "1" }, { 12.0, 3, "12.000" },
        { 1.23456789123, 12, "1.23456789" }, // at most 8 decimals
        { 3.75, -1, "3" }, { -3.75, -2, "-3" }, { 0.0, 0, "0" }, { 0.0, 2, "0.00" }, { 0.95, 1, "1.0" },
        { 99.96, 1, "100.0" }, { 1.005, 2, "1.00" }, { 2.5, 1, "2.5" },
    };
    for (const auto& c : cases) {
        KString s("previous");
        s.setDouble(c.value, c.decimals);
        EXPECT_EQ(bytesOf(s), c.text) << c.value << " " << c.decimals;
        EXPECT_EQ(s.getText()[s.getLength()], 0);
    }
}

// Pins the shape but not the digits: with two decimals the point must be third from the end.
TEST(StringNumberText, SetDoubleOutsideTheRangeStaysWellFormed)
{
    const double values[] = { 1e300, -1e300, 3e9, __builtin_nan(""), __builtin_inf() };
    for (double v : values) {
        KString s;
        s.setDouble(v, 2);
        EXPECT_GT(s.getLength(), 0) << v;
        EXPECT_EQ(s.getText()[s.getLength() - 3], '.') << v;
    }
}

// Four decimals hold these values in full, so rounding loses nothing and the round trip can be
// exact.
TEST(StringNumberText, WrittenTextReadsBack)
{
    const double values[] = { 0.25, -12.5, 1234.5678, -0.75 };
    for (double v : values) {
        KString s;
        s.setDouble(v, 4);
        EXPECT_DOUBLE_EQ(s.toDouble(), v) << bytesOf(s);
    }
}

TEST(StringNumberText, SetHex)
{
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        { 0, "0x0" }, { 0xAB, "0xAB" }, { 0x10, "0x10" }, { 0xFFFFFFFF, "0xFFFFFFFF" }, { 0x3C0D4B00, "0x3C0D4B00" },
    };
    for (const auto& c : cases) {
        KString s;
        s.setHex(c.value);
        EXPECT_EQ(bytesOf(s), c.text);
    }
}

// The format's letters select fields, whatever their order: "smh" still gives hours first, and
// repeated or other characters add nothing. Whole days are dropped, and "c" is hundredths, so 400
// ms shows as 40. 0xFFFFFFFF ms is 49 days, 17:02:47 and 295 ms, hence "17:02:47:29".
TEST(StringNumberText, SetDuration)
{
    const uint32_t hms = 3600000u + 2u * 60000u + 3000u + 400u;
    const uint32_t dayAndMore = 86400000u + 3600000u + 60000u + 1000u;
    const struct {
        uint32_t ms;
        const char* format;
        const char* text;
    } cases[] = {
        { hms, "hms", "01:02:03" }, { dayAndMore, "hms", "01:01:01" }, { hms, "ms", "02:03" },
        { 59999, "hms", "00:00:59" }, { 5, "c", "00" }, { hms, "", "" }, { hms, "smh", "01:02:03" },
        { hms, "hmsc", "01:02:03:40" }, { hms, "h:h x s", "01:03" }, { 12345, "sc", "12:34" },
        { 0xFFFFFFFFu, "hmsc", "17:02:47:29" },
    };
    for (const auto& c : cases) {
        KString s("previous");
        s.setDuration(c.ms, KString(c.format));
        EXPECT_EQ(bytesOf(s), c.text) << c.ms << " " << c.format;
    }
}

}
