/*
 * Does arithmetic on boxed doubles and hands the result back as an object. Results computed here
 * pass through made, whose allocation becomes the caller's to hold. Remainder and shifts first
 * send their operands through toInt32, so they work on whole 32-bit values, while the rest stays
 * in floating point. Operands outside a function's domain raise no error but come back as NaN or
 * infinity.
 */
#include "core/KNumber.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

#include <cmath>
#include <limits>

K_DEFINE_CLASS(KNumber)

namespace {

KNumber& made(double v) { return *new KNumber(v); }

int32_t toInt32(double v)
{
    // NaN would fail both range tests below and reach the cast, where a value that does not fit is
    // undefined behaviour. In range the cast drops the fraction: -2.9 gives -2.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}

KNumber& KNumber::negate() const { return made(-value); }

KNumber& KNumber::abs()
{
    if (value >= 0.0)
        return *this;
    return made(-value);
}

KNumber& KNumber::sqrt() const { return made(std::sqrt(value)); }
KNumber& KNumber::floor() const { return made(std::floor(value)); }
KNumber& KNumber::ceil() const { return made(std::ceil(value)); }
KNumber& KNumber::round() const { return made(std::floor(value + 0.5)); }
// The sign picks the direction towards zero: -2.7 goes through ceil to -2.
KNumber& KNumber::trunc() const { return made(value >= 0.0 ? std::floor(value) : std::ceil(value)); }

KNumber& KNumber::operator+(const KNumber& y) const { return made(value + y.value); }
KNumber& KNumber::operator-(const KNumber& y) const { return made(value - y.value); }
KNumber& KNumber::operator*(const KNumber& y) const { return made(value * y.value); }
KNumber& KNumber::operator/(const KNumber& y) const { return made(value / y.value); }

KNumber& KNumber::operator%(const KNumber& y) const
{
    const int32_t a = toInt32(value);
    const int32_t b = toInt32(y.value);
    // Tests the divisor after truncation, so 0.5 also counts as 0. Integer division by 0 would be
    // undefined, unlike the double division above.
    if (b == 0)
        return made(std::numeric_limits<double>::quiet_NaN());
    // INT_MIN % -1 overflows the division itself; its remainder is 0.
    if (b == -1)
        return made(0.0);
    // The remainder takes the sign of the left value: -7 % 3 gives -1, and 7.9 % 3.9 becomes 7 % 3
    // = 1.
    return made(static_cast<double>(a % b));
}

KNumber& KNumber::operator<<(int32_t n) const
{
    // Shifting as unsigned lets bits run into the sign position: 1 << 31 gives -2147483648. A
    // count of 33 acts as 1.
    const uint32_t bits = static_cast<uint32_t>(toInt32(value)) << (static_cast<uint32_t>(n) & 31u);
    return made(static_cast<double>(static_cast<int32_t>(bits)));
}

KNumber& KNumber::operator>>(int32_t n) const
{
    return made(static_cast<double>(toInt32(value) >> (static_cast<uint32_t>(n) & 31u)));
}

KNumber& KNumber::operator+() { return *this; }
KNumber& KNumber::operator-() const { return made(-value); }
KNumber& KNumber::operator++() { return made(value + 1.0); }
KNumber& KNumber::operator--() { return made(value - 1.0); }

KNumber& KNumber::operator++(int)
{
    KNumber& old = made(value);
    value += 1.0;
    return old;
}

KNumber& KNumber::operator--(int)
{
    KNumber& old = made(value);
    value -= 1.0;
    return old;
}

KNumber& KNumber::pow(const KNumber& y) const { return made(std::pow(value, y.value)); }
KNumber& KNumber::log() const { return made(std::log(value)); }

KNumber& KNumber::log(int32_t Base) const
{
    // The quotient below can round off a whole result, such as ln 1000 / ln 10 landing just under
    // 3; log10 avoids that.
    if (Base == 10)
        return made(std::log10(value));
    return made(std::log(value) / std::log(static_cast<double>(Base)));
}

KNumber& KNumber::exp() const { return made(std::exp(value)); }
KNumber& KNumber::exp(int32_t Base) const { return made(std::exp(std::log(static_cast<double>(Base)) * value)); }
KNumber& KNumber::sin() const { return made(std::sin(value)); }
KNumber& KNumber::cos() const { return made(std::cos(value)); }
KNumber& KNumber::tan() const { return made(std::tan(value)); }
KNumber& KNumber::cot() const { return made(1.0 / std::tan(value)); }
KNumber& KNumber::asin() const { return made(std::asin(value)); }
KNumber& KNumber::acos() const { return made(std::acos(value)); }
KNumber& KNumber::atan() const { return made(std::atan(value)); }
KNumber& KNumber::acot() const { return made(std::atan(1.0 / value)); }
KNumber& KNumber::sinh() const { return made(std::sinh(value)); }
KNumber& KNumber::cosh() const { return made(std::cosh(value)); }
KNumber& KNumber::tanh() const { return made(std::tanh(value)); }
KNumber& KNumber::coth() const { return made(1.0 / std::tanh(value)); }
KNumber& KNumber::asinh() const { return made(std::log(value + std::sqrt(value * value + 1.0))); }
KNumber& KNumber::acosh() const { return made(std::log(value + std::sqrt(value * value - 1.0))); }
// Meant for values between -1 and 1: the ends give infinities, and beyond them the ratio is
// negative and the logarithm NaN. acoth is the reverse case.
KNumber& KNumber::atanh() const { return made(0.5 * std::log((1.0 + value) / (1.0 - value))); }
KNumber& KNumber::acoth() const { return made(0.5 * std::log((value + 1.0) / (value - 1.0))); }

// Section 1: the value as an IEEE double, big-endian.
void KNumber::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KNumber::getStaticClass());
    writer.newSection(1);
    F.writeDouble(value);
    writer.end();
}

void KNumber::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KNumber::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // With another tag, or fewer than eight bytes, value keeps what it held before.
    if (tag == 1 && reader.fits(8))
        F.readDouble(value);
    reader.skipSection();
    reader.end();
}
