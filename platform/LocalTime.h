#pragma once

#include <cstdint>

// One reading of the machine's local clock, in the local time zone.
namespace platform {

struct LocalTime {
    int32_t year = 0;         // four digits, e.g. 2012
    int32_t month = 0;        // 1 to 12
    int32_t dayOfWeek = 0;    // 0 Sunday to 6 Saturday
    int32_t day = 0;          // 1 to 31
    int32_t hour = 0;         // 0 to 23
    int32_t minute = 0;       // 0 to 59
    int32_t second = 0;       // 0 to 59; a leap second reads as 59
    int32_t milliseconds = 0; // 0 to 999
};

LocalTime getLocalTime();

// Tests fix the reading that getLocalTime gives; null returns to the
// machine's clock. The reading is copied.
void setLocalTimeOverride(const LocalTime* fixed);

}
