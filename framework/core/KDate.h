#pragma once

#include <cstdint>

#include "core/KComparable.h"
#include "core/KString.h"

// A calendar date as the local clock gives it. Nothing validates the fields:
// the default (0, 0, 0) is no calendar date, and values copied or read are
// kept as they are.
class KDate : public KComparable {
    K_DECLARE_CLASS(KDate)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KDate();
    KDate(const KDate& other);
    ~KDate() override;
    KDate& operator=(const KDate& other);

    void get(int16_t& year, int16_t& month, int16_t& day) const;
    void setCurrentDate();
    // "yyyy/mm/dd", each field at least two digits.
    KString getDateString() const;
    // Today's day of the week from the local clock, 0 Sunday to 6 Saturday.
    static int32_t getDayOfWeek();

    // Field by field, year first. An argument that is not a date is unequal
    // to every date and orders neither before nor after it.
    bool operator==(const KComparable& other) const override;
    bool operator!=(const KComparable& other) const override;
    bool operator>(const KComparable& other) const override;
    bool operator<(const KComparable& other) const override;
    bool operator>=(const KComparable& other) const override;
    bool operator<=(const KComparable& other) const override;

private:
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
};

K_DECLARE_PTR(KDate, KComparablePtr);
