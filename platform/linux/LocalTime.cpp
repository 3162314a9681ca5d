/*
 * Gives the local date and time split into fields, or a fixed reading copied in by
 * setLocalTimeOverride until that is called with null.
 */
#include "platform/LocalTime.h"

#include <ctime>

namespace platform {

namespace {
bool overridden = false;
LocalTime fixedReading;
}

void setLocalTimeOverride(const LocalTime* fixed)
{
    overridden = fixed != nullptr;
    if (fixed)
        fixedReading = *fixed;
}

LocalTime getLocalTime()
{
    if (overridden)
        return fixedReading;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    tm parts {};
    LocalTime result;
    // localtime_r honours TZ changes only after tzset.
    tzset();
    if (!localtime_r(&seconds, &parts))
        return result;
    // The system counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.dayOfWeek = parts.tm_wday;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    // The local clock's seconds run 0 to 59.
    result.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    result.milliseconds = static_cast<int32_t>(now.tv_nsec / 1000000);
    return result;
}

}
