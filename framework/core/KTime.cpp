/*
 * Stores a time of day as three 16-bit fields and compares it with other KComparable values. Each
 * comparison first passes its argument through asTime, and the orderings then test the sign of
 * compareFields against zero. A value that is not a KTime is unequal, and all four orderings
 * answer false for it.
 */
#include "core/KTime.h"

#include "core/KDateTimeFields.h"
#include "platform/LocalTime.h"

K_DEFINE_CLASS(KTime)

KTime::KTime() = default;

KTime::KTime(const KTime& other) : KComparable(other), hour(other.hour), minute(other.minute), second(other.second) { }

KTime::~KTime() = default;

KTime& KTime::operator=(const KTime& other)
{
    // Only the three fields are copied; the base part of this object stays as it was.
    hour = other.hour;
    minute = other.minute;
    second = other.second;
    return *this;
}

void KTime::set(int16_t Hour, int16_t Minute, int16_t Second)
{
    // No range is checked here: 25, 99, 0 is stored as given.
    hour = Hour;
    minute = Minute;
    second = Second;
}

void KTime::get(int16_t& Hour, int16_t& Minute, int16_t& Second) const
{
    Hour = hour;
    Minute = minute;
    Second = second;
}

void KTime::setCurrentTime()
{
    // Read once, so that the three fields belong to the same moment.
    platform::LocalTime now = platform::getLocalTime();
    hour = static_cast<int16_t>(now.hour);
    minute = static_cast<int16_t>(now.minute);
    second = static_cast<int16_t>(now.second);
}

KString KTime::getTimeString() const
{
    return KString(kdatetime::joinFields(hour, minute, second, ':').c_str());
}

namespace {

// The argument as a time, or null when it is some other value.
const KTime* asTime(const KComparable& other)
{
    // The pointer form of the cast yields null on a mismatch instead of throwing; classes derived
    // from KTime pass too.
    return dynamic_cast<const KTime*>(&other);
}

}

bool KTime::operator==(const KComparable& other) const
{
    const KTime* t = asTime(other);
    return t && hour == t->hour && minute == t->minute && second == t->second;
}

bool KTime::operator!=(const KComparable& other) const
{
    return !(*this == other);
}

bool KTime::operator>(const KComparable& other) const
{
    const KTime* t = asTime(other);
    return t && kdatetime::compareFields(hour, minute, second, t->hour, t->minute, t->second) > 0;
}

bool KTime::operator<(const KComparable& other) const
{
    const KTime* t = asTime(other);
    return t && kdatetime::compareFields(hour, minute, second, t->hour, t->minute, t->second) < 0;
}

bool KTime::operator>=(const KComparable& other) const
{
    const KTime* t = asTime(other);
    // Not the negation of operator<, since both are false for a value that is no time.
    return t && kdatetime::compareFields(hour, minute, second, t->hour, t->minute, t->second) >= 0;
}

bool KTime::operator<=(const KComparable& other) const
{
    const KTime* t = asTime(other);
    return t && kdatetime::compareFields(hour, minute, second, t->hour, t->minute, t->second) <= 0;
}
