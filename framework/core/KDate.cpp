/*
 * Holds a date as three 16-bit fields, fills them from the local clock, turns them into text and
 * compares them. The comparison operators take any KComparable and narrow it through asDate; the
 * ordering ones then leave the decision to compareFields.
 */
#include "core/KDate.h"

#include "core/KDateTimeFields.h"
#include "platform/LocalTime.h"

K_DEFINE_CLASS(KDate)

KDate::KDate() = default;

KDate::KDate(const KDate& other) : KComparable(other), year(other.year), month(other.month), day(other.day) { }

KDate::~KDate() = default;

KDate& KDate::operator=(const KDate& other)
{
    year = other.year;
    month = other.month;
    day = other.day;
    return *this;
}

void KDate::get(int16_t& Year, int16_t& Month, int16_t& Day) const
{
    Year = year;
    Month = month;
    Day = day;
}

void KDate::setCurrentDate()
{
    // One reading of the clock serves all three fields, so they belong to the same day even around
    // midnight.
    platform::LocalTime now = platform::getLocalTime();
    year = static_cast<int16_t>(now.year);
    month = static_cast<int16_t>(now.month);
    day = static_cast<int16_t>(now.day);
}

KString KDate::getDateString() const
{
    // The fields 2024, 3, 5 give 2024/03/05.
    return KString(kdatetime::joinFields(year, month, day, '/').c_str());
}

int32_t KDate::getDayOfWeek()
{
    return platform::getLocalTime().dayOfWeek;
}

namespace {

// The argument as a date, or null when it is some other value.
const KDate* asDate(const KComparable& other)
{
    // The pointer form of the cast gives null for another type, where a reference cast would
    // throw.
    return dynamic_cast<const KDate*>(&other);
}

}

bool KDate::operator==(const KComparable& other) const
{
    const KDate* d = asDate(other);
    return d && year == d->year && month == d->month && day == d->day;
}

bool KDate::operator!=(const KComparable& other) const
{
    // Built on ==, so a value that is not a date comes out as unequal.
    return !(*this == other);
}

bool KDate::operator>(const KComparable& other) const
{
    const KDate* d = asDate(other);
    // For 2024/02/01 against 2024/01/31 the years tie and the month decides; the day is not looked
    // at.
    return d && kdatetime::compareFields(year, month, day, d->year, d->month, d->day) > 0;
}

bool KDate::operator<(const KComparable& other) const
{
    const KDate* d = asDate(other);
    return d && kdatetime::compareFields(year, month, day, d->year, d->month, d->day) < 0;
}

bool KDate::operator>=(const KComparable& other) const
{
    const KDate* d = asDate(other);
    // Not the negation of <, because both must be false for a value that is not a date.
    return d && kdatetime::compareFields(year, month, day, d->year, d->month, d->day) >= 0;
}

bool KDate::operator<=(const KComparable& other) const
{
    const KDate* d = asDate(other);
    return d && kdatetime::compareFields(year, month, day, d->year, d->month, d->day) <= 0;
}
