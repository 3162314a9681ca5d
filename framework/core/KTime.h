#pragma once

#include <cstdint>

#include "core/KComparable.h"
#include "core/KString.h"

// A time of day to the second, without a time zone. Nothing validates the
// fields.
class KTime : public KComparable {
    K_DECLARE_CLASS(KTime)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KTime();
    KTime(const KTime& other);
    ~KTime() override;
    KTime& operator=(const KTime& other);

    void set(int16_t hour, int16_t minute, int16_t second);
    void get(int16_t& hour, int16_t& minute, int16_t& second) const;
    // The local clock's milliseconds are dropped.
    void setCurrentTime();
    // "hh:mm:ss", each field at least two digits.
    KString getTimeString() const;

    // Field by field, hour first. An argument that is not a time is unequal
    // to every time and orders neither before nor after it.
    bool operator==(const KComparable& other) const override;
    bool operator!=(const KComparable& other) const override;
    bool operator>(const KComparable& other) const override;
    bool operator<(const KComparable& other) const override;
    bool operator>=(const KComparable& other) const override;
    bool operator<=(const KComparable& other) const override;

private:
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

K_DECLARE_PTR(KTime, KComparablePtr);
