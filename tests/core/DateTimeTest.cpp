/*
 * Checks the text forms, comparison, copying and clock reading of KDate and KTime. For most tests
 * a date comes from dateOf, which puts a chosen LocalTime in place of the machine's clock for one
 * call, while timeOf sets its fields directly. The comparison tests pass pairs of values to
 * expectOrder, which tries all six operators against a row of expected answers. The LocalClock
 * fixture reads the real clock instead, in a zone so far from UTC that a reading in UTC would give
 * the wrong hour.
 */
#include "core/KDate.h"
#include "core/KTime.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Null text becomes an empty std::string, since building one from a null pointer is undefined.
std::string textOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// A KDate has no setter of its own; it takes its fields from the clock.
class FixedClock {
public:
    // The override is given the caller's address. Each user here declares its LocalTime before the
    // clock, so it is destroyed only after the override has been cleared.
    explicit FixedClock(const platform::LocalTime& t) { platform::setLocalTimeOverride(&t); }
    // Clears the override and does not bring back an earlier one, so calling dateOf while another
    // FixedClock is alive would end that clock's effect too.
    ~FixedClock() { platform::setLocalTimeOverride(nullptr); }
};

// The fields are not checked for range, which lets tests build dates such as year -3 or day 0.
KDate dateOf(int y, int m, int d)
{
    platform::LocalTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    FixedClock clock(t);
    KDate date;
    date.setCurrentDate();
    return date;
}

KTime timeOf(int16_t h, int16_t m, int16_t s)
{
    KTime t;
    t.set(h, m, s);
    return t;
}

TEST(DateTime, DefaultsShowZeroesAndCompareEqual)
{
    KDate a, b;
    EXPECT_EQ(textOf(a.getDateString()), "00/00/00");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // Starts from ones so that a get that wrote nothing would fail the checks for zero.
    int16_t y = 1, m = 1, d = 1;
    a.get(y, m, d);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 0);

    KTime s, t;
    EXPECT_EQ(textOf(s.getTimeString()), "00:00:00");
    EXPECT_TRUE(s == t);
}

TEST(DateTime, TextFormsPadToTwoDigitsAndKeepLongerForms)
{
    EXPECT_EQ(textOf(dateOf(2012, 6, 12).getDateString()), "2012/06/12");
    EXPECT_EQ(textOf(dateOf(5, 1, 31).getDateString()), "05/01/31");
    // The minus sign counts toward the width of two, so -3 gets no zero in front, while day 0
    // becomes 00.
    EXPECT_EQ(textOf(dateOf(-3, 10, 0).getDateString()), "-3/10/00");

    // Two digits are a minimum and not a limit: 7 becomes 07, but 100 and the ends of the int16_t
    // range are written in full.
    struct Case {
        int16_t h, m, s;
        const char* text;
    } cases[] = {
        { 9, 5, 0, "09:05:00" },
        { 23, 59, 59, "23:59:59" },
        { -1, 100, -12, "-1:100:-12" },
        { 32767, -32768, 7, "32767:-32768:07" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(timeOf(c.h, c.m, c.s).getTimeString()), c.text);
}

TEST(DateTime, CopyAndAssignTakeAllThreeFields)
{
    KDate date = dateOf(2012, 6, 12);
    KDate copy(date);
    KDate assigned;
    assigned = date;
    int16_t y, m, d;
    assigned.get(y, m, d);
    EXPECT_EQ(y, 2012);
    EXPECT_EQ(m, 6);
    EXPECT_EQ(d, 12);
    EXPECT_TRUE(copy == date);

    KTime time = timeOf(10, 30, 15);
    KTime other;
    other = time;
    int16_t h, mi, s;
    other.get(h, mi, s);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(mi, 30);
    EXPECT_EQ(s, 15);
    EXPECT_TRUE(KTime(time) == time);
}

// Keeps the answer of each operator apart, because values of unrelated classes give a mix that a
// single less, equal or greater could not express.
struct Order {
    bool eq, ne, gt, lt, ge, le;
};

// The parameters are KComparable references so that a KDate can also be set against a KTime or a
// KString. The text in what names the pair, as a failure would otherwise point only to these
// shared lines.
void expectOrder(const KComparable& a, const KComparable& b, Order o, const std::string& what)
{
    EXPECT_EQ(a == b, o.eq) << what << " ==";
    EXPECT_EQ(a != b, o.ne) << what << " !=";
    EXPECT_EQ(a > b, o.gt) << what << " >";
    EXPECT_EQ(a < b, o.lt) << what << " <";
    EXPECT_EQ(a >= b, o.ge) << what << " >=";
    EXPECT_EQ(a <= b, o.le) << what << " <=";
}

// The values stand in the order ==, !=, >, <, >=, <=, so a smaller left side is true for !=, < and
// <=.
constexpr Order Before { false, true, false, true, false, true };
constexpr Order After { false, true, true, false, true, false };
constexpr Order Same { true, false, false, false, true, true };

TEST(DateTime, TimesCompareFieldByFieldHourFirst)
{
    struct Case {
        KTime a, b;
        Order order;
    } cases[] = {
        { timeOf(10, 0, 0), timeOf(10, 30, 0), Before },
        { timeOf(10, 30, 0), timeOf(10, 0, 0), After },
        { timeOf(10, 30, 0), timeOf(10, 30, 0), Same },
        // The hour decides before the minute and second are looked at.
        { timeOf(11, 0, 0), timeOf(10, 59, 59), After },
        { timeOf(10, 30, 1), timeOf(10, 30, 2), Before },
        // Fields are signed.
        { timeOf(-1, 0, 0), timeOf(0, 0, 0), Before },
    };
    for (const Case& c : cases)
        expectOrder(c.a, c.b, c.order, textOf(c.a.getTimeString()) + " vs " + textOf(c.b.getTimeString()));
}

TEST(DateTime, DatesCompareFieldByFieldYearFirst)
{
    struct Case {
        KDate a, b;
        Order order;
    } cases[] = {
        // The month decides before the day is looked at.
        { dateOf(2012, 6, 12), dateOf(2012, 5, 30), After },
        { dateOf(2011, 12, 31), dateOf(2012, 1, 1), Before },
        { dateOf(2012, 6, 12), dateOf(2012, 6, 13), Before },
        { dateOf(2012, 6, 12), dateOf(2012, 6, 12), Same },
    };
    for (const Case& c : cases)
        expectOrder(c.a, c.b, c.order, textOf(c.a.getDateString()) + " vs " + textOf(c.b.getDateString()));
}

TEST(DateTime, ComparingWithAnotherKindOfValueIsSafe)
{
    KDate date = dateOf(2012, 6, 12);
    KTime time = timeOf(20, 12, 6);
    KString text("2012/06/12");
    // Only != holds between different classes. A caller must not conclude a >= b from a < b being
    // false, since here both are false.
    constexpr Order Unrelated { false, true, false, false, false, false };
    expectOrder(date, time, Unrelated, "date vs time");
    expectOrder(date, text, Unrelated, "date vs string");
    expectOrder(time, date, Unrelated, "time vs date");
}

TEST(DateTime, DayOfWeekComesFromTheClockNotTheDate)
{
    KDate held = dateOf(2012, 6, 12); // a Tuesday
    platform::LocalTime sunday;
    sunday.dayOfWeek = 0;
    {
        FixedClock clock(sunday);
        EXPECT_EQ(KDate::getDayOfWeek(), 0);
    }
    platform::LocalTime saturday;
    saturday.dayOfWeek = 6;
    FixedClock clock(saturday);
    // The held date is a Tuesday, day 2 when Sunday is 0, yet the answer is the clock's 6.
    EXPECT_EQ(held.getDayOfWeek(), 6);
}

TEST(DateTime, TimeDropsTheClocksMilliseconds)
{
    platform::LocalTime t;
    t.hour = 9;
    t.minute = 5;
    t.second = 59;
    // Rounding would turn 09:05:59 and 999 milliseconds into 09:06:00, so the expected text proves
    // that they are cut off.
    t.milliseconds = 999;
    FixedClock clock(t);
    KTime time;
    time.setCurrentTime();
    EXPECT_EQ(textOf(time.getTimeString()), "09:05:59");
}

// The machine's clock read in a zone far from UTC: the date, the time and
// the weekday must be local, and agree with each other.
class LocalClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into savedTz before setenv can invalidate the pointer. If TZ was not
        // set, savedTz stays empty and TearDown unsets the variable again.
        const char* tz = std::getenv("TZ");
        if (tz)
            savedTz = tz;
        // POSIX zone strings count hours west of Greenwich, so the -14 after the name means
        // fourteen hours ahead of UTC. The C library takes up the change with tzset.
        setenv("TZ", "<+14>-14", 1);
        tzset();
    }
    void TearDown() override
    {
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Civil date and time of UTC+14 at the given instant.
    static std::chrono::year_month_day dayAt(std::chrono::system_clock::time_point p, std::chrono::hh_mm_ss<std::chrono::seconds>* time)
    {
        using namespace std::chrono;
        // Shifts the instant by the offset and then splits it as if it were UTC: 12:30:00 on the
        // 1st becomes 02:30:00 on the 2nd, so day is the 2nd and the remainder is 02:30:00.
        auto local = floor<seconds>(p) + hours(14);
        auto day = floor<days>(local);
        if (time)
            *time = hh_mm_ss<seconds>(local - day);
        return year_month_day(day);
    }

    std::optional<std::string> savedTz;
};

TEST_F(LocalClock, SetFromTheClockGivesLocalDateTimeAndWeekday)
{
    using namespace std::chrono;
    // Date, time and weekday come from three separate calls, so they can be compared only if the
    // clock did not move to another second in between. The instants taken before and after show
    // that, and a reading that fails gets up to two more tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto before = system_clock::now();
        KDate date;
        date.setCurrentDate();
        KTime time;
        time.setCurrentTime();
        int32_t dayOfWeek = KDate::getDayOfWeek();
        auto after = system_clock::now();

        hh_mm_ss<seconds> t0 { seconds(0) }, t1 { seconds(0) };
        year_month_day d0 = dayAt(before, &t0);
        year_month_day d1 = dayAt(after, &t1);
        // A reading that straddles a second is retried.
        if (d0 != d1 || t0.to_duration() != t1.to_duration())
            continue;

        int16_t y, m, d;
        date.get(y, m, d);
        EXPECT_EQ(y, static_cast<int>(d0.year()));
        EXPECT_EQ(m, static_cast<int>(static_cast<unsigned>(d0.month())));
        EXPECT_EQ(d, static_cast<int>(static_cast<unsigned>(d0.day())));
        int16_t h, mi, s;
        time.get(h, mi, s);
        EXPECT_EQ(h, t0.hours().count());
        EXPECT_EQ(mi, t0.minutes().count());
        EXPECT_EQ(s, t0.seconds().count());
        // Both c_encoding and getDayOfWeek count from Sunday as 0, so the numbers compare
        // directly.
        EXPECT_EQ(dayOfWeek, static_cast<int32_t>(weekday(sys_days(d0)).c_encoding()));
        return;
    }
    FAIL() << "the clock never held still for a reading";
}

}
