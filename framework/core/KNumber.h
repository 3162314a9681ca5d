#pragma once

#include "core/KComparable.h"

#include <cstdint>

// A number object holding one double. Every operation of the family leaves
// this number as it is (unless its row says otherwise) and returns a new heap
// KNumber that nobody holds yet: take it into a KNumberPtr. abs of a
// non-negative number and unary + return this number itself.
//
// Compared through a KComparable reference a number is a bare comparable
// (error 11, answer true); its own comparisons take a KNumber and follow the
// floating-point rules.
class KNumber : public KComparable {
    K_DECLARE_CLASS(KNumber)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KNumber() = default;
    KNumber(const KNumber& other) : KComparable(other), value(other.value) { }
    KNumber(double Value) : value(Value) { }
    KNumber(int32_t Value) : value(static_cast<double>(Value)) { }
    ~KNumber() override = default;

    void operator=(const KNumber& other) { value = other.value; }
    void operator=(double Value) { value = Value; }
    void operator=(int32_t Value) { value = static_cast<double>(Value); }

    double getValue() const { return value; }

    using KComparable::operator==;
    using KComparable::operator!=;
    using KComparable::operator>;
    using KComparable::operator<;
    using KComparable::operator>=;
    using KComparable::operator<=;
    virtual bool operator==(const KNumber& other) const { return value == other.value; }
    virtual bool operator!=(const KNumber& other) const { return value != other.value; }
    virtual bool operator>(const KNumber& other) const { return value > other.value; }
    virtual bool operator<(const KNumber& other) const { return value < other.value; }
    virtual bool operator>=(const KNumber& other) const { return value >= other.value; }
    virtual bool operator<=(const KNumber& other) const { return value <= other.value; }

    KNumber& negate() const;
    KNumber& abs();
    KNumber& sqrt() const;
    KNumber& floor() const;
    KNumber& ceil() const;
    // Halves round upward: 2.5 gives 3, -2.5 gives -2.
    KNumber& round() const;
    KNumber& trunc() const;

    KNumber& operator+(const KNumber& y) const;
    KNumber& operator-(const KNumber& y) const;
    KNumber& operator*(const KNumber& y) const;
    KNumber& operator/(const KNumber& y) const;
    // The integer operations work on both values truncated to signed 32 bits
    // (NaN counts as 0, values beyond the range as its nearest end). A
    // divisor of 0 gives NaN.
    KNumber& operator%(const KNumber& y) const;
    // Only the low five bits of the count are used.
    KNumber& operator<<(int32_t n) const;
    KNumber& operator>>(int32_t n) const;

    KNumber& operator+();
    KNumber& operator-() const;
    // Prefix forms return x + 1 and x - 1 without changing x; the postfix
    // forms return the old value and then change x.
    KNumber& operator++();
    KNumber& operator--();
    KNumber& operator++(int);
    KNumber& operator--(int);

    KNumber& pow(const KNumber& y) const;
    KNumber& log() const;
    KNumber& log(int32_t Base) const;
    KNumber& exp() const;
    KNumber& exp(int32_t Base) const;
    KNumber& sin() const;
    KNumber& cos() const;
    KNumber& tan() const;
    KNumber& cot() const;
    KNumber& asin() const;
    KNumber& acos() const;
    KNumber& atan() const;
    KNumber& acot() const;
    KNumber& sinh() const;
    KNumber& cosh() const;
    KNumber& tanh() const;
    KNumber& coth() const;
    KNumber& asinh() const;
    KNumber& acosh() const;
    KNumber& atanh() const;
    KNumber& acoth() const;

private:
    double value = 0.0;
};

K_DECLARE_PTR(KNumber, KComparablePtr);
