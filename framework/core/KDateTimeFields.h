#pragma once

// Shared by KDate and KTime: both are three signed 16-bit fields that order
// by the first field, then the second, then the third.
#include <cstdint>
#include <cstdio>
#include <string>

namespace kdatetime {

// Negative, zero or positive as (a1, a2, a3) orders before, equal to or
// after (b1, b2, b3).
inline int compareFields(int16_t a1, int16_t a2, int16_t a3, int16_t b1, int16_t b2, int16_t b3)
{
    if (a1 != b1)
        return a1 < b1 ? -1 : 1;
    if (a2 != b2)
        return a2 < b2 ? -1 : 1;
    if (a3 != b3)
        return a3 < b3 ? -1 : 1;
    return 0;
}

// Decimal with a leading '-', padded on the left with '0' to two
// characters; a longer form is kept whole.
inline std::string fieldText(int16_t value)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    std::string text(digits);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

inline std::string joinFields(int16_t a, int16_t b, int16_t c, char separator)
{
    return fieldText(a) + separator + fieldText(b) + separator + fieldText(c);
}

}
