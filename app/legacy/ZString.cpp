/*
 * Implements a byte string that owns one malloc block and keeps its length beside it. Changes of
 * the text mostly build the new bytes apart and hand them to setBytes, which copies them, adds a
 * closing 0 and frees the old block; the case changes write into the block itself. A cleared
 * string has no block: bytes is null and length is 0. The length marks the end, not the closing 0,
 * so setBytes can store a text with 0 bytes inside.
 */
#include "app/legacy/ZString.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ZString::ZString() = default;

ZString::ZString(const char* Text)
    : ZThing()
{
    assign(Text);
}

ZString::ZString(const ZString& Other)
    : ZThing()
{
    // Each string needs a block of its own, since the destructor frees it.
    setBytes(Other.bytes, Other.length);
}

ZString::~ZString() { clear(); }

ZString& ZString::operator=(const ZString& Other)
{
    assign(Other);
    return *this;
}

ZString& ZString::operator=(const char* Text)
{
    assign(Text);
    return *this;
}

ZClass* ZString::getClass() const { return ZClass::findClass("ZString"); }

void ZString::read(ZFile& F)
{
    // If this answers false, the string keeps the text it had.
    if (!ZClass::readClassInfo(ZClass::findClass("ZString"), F))
        return;
    F.readString(*this);
}

void ZString::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZString"), F);
    F.writeString(*this);
}

// A null Text counts as length 0 and so empties the string.
void ZString::assign(const char* Text) { setBytes(Text, Text ? static_cast<int32_t>(std::strlen(Text)) : 0); }

void ZString::assign(const ZString& Other)
{
    // Equal texts are left alone, which saves a new block and covers assignment to itself.
    if (&Other == this || *this == Other)
        return;
    setBytes(Other.bytes, Other.length);
}

void ZString::setBytes(const char* Bytes, int32_t Count)
{
    // Null bytes or a count of 0 or less make the string empty.
    if (!Bytes || Count <= 0) {
        clear();
        return;
    }
    // One byte more than Count holds the closing 0, which length does not include.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(Count) + 1));
    if (!block)
        zFatal("ZString::setBytes", "Warning! No Memory Left!");
    // The copy comes before the free because Bytes may point into the old block, as when substring
    // writes to its own string.
    std::memcpy(block, Bytes, static_cast<size_t>(Count));
    block[Count] = 0;
    std::free(bytes);
    bytes = block;
    length = Count;
}

// Answers 0 outside the text, which looks the same as a 0 byte inside it.
char ZString::charAt(int32_t Index) const { return Index >= 0 && Index < length ? bytes[Index] : 0; }

void ZString::clear()
{
    std::free(bytes);
    bytes = nullptr;
    length = 0;
}

void ZString::append(const char* Text)
{
    if (!Text || !*Text)
        return;
    std::string joined(getBytes(), static_cast<size_t>(length));
    joined += Text;
    setBytes(joined.data(), static_cast<int32_t>(joined.size()));
}

void ZString::append(const ZString& Other)
{
    // Joined apart from both strings, so a string can be appended to itself.
    std::string joined(getBytes(), static_cast<size_t>(length));
    joined.append(Other.getBytes(), static_cast<size_t>(Other.length));
    setBytes(joined.data(), static_cast<int32_t>(joined.size()));
}

void ZString::append(char C)
{
    std::string joined(getBytes(), static_cast<size_t>(length));
    joined += C;
    setBytes(joined.data(), static_cast<int32_t>(joined.size()));
}

void ZString::appendLineEnd() { append("\r\n"); }

ZString ZString::operator+(const ZString& Other) const
{
    ZString out(*this);
    out.append(Other);
    return out;
}

ZString ZString::operator+(const char* Text) const
{
    ZString out(*this);
    out.append(Text);
    return out;
}

ZString ZString::operator+(char C) const
{
    ZString out(*this);
    out.append(C);
    return out;
}

int32_t ZString::findBytes(const char* Pattern, int32_t PatternLength, int32_t Start) const
{
    // An empty pattern is found nowhere, and Start must lie inside the text.
    if (PatternLength <= 0 || Start < 0 || Start >= length)
        return -1;
    // The last place tried is length - PatternLength: 5 bytes and a pattern of 2 end at index 3.
    for (int32_t i = Start; i + PatternLength <= length; ++i)
        if (std::memcmp(bytes + i, Pattern, static_cast<size_t>(PatternLength)) == 0)
            return i;
    return -1;
}

int32_t ZString::find(const char* Pattern, int32_t Start) const
{
    return Pattern ? findBytes(Pattern, static_cast<int32_t>(std::strlen(Pattern)), Start) : -1;
}

int32_t ZString::find(const ZString& Pattern, int32_t Start) const
{
    return findBytes(Pattern.getBytes(), Pattern.length, Start);
}

bool ZString::contains(const char* Text) const { return find(Text, 0) >= 0; }
bool ZString::contains(const ZString& Other) const { return find(Other, 0) >= 0; }

int32_t ZString::countChar(char C) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i)
        n += bytes[i] == C;
    return n;
}

void ZString::substring(int16_t Start, int16_t Count, ZString& Destination) const
{
    // A Start below 0 becomes 0 and Count stays: -2 and 3 give the first three bytes.
    int32_t from = Start < 0 ? 0 : Start;
    int32_t count = Count;
    if (count <= 0 || from >= length) {
        Destination.clear();
        return;
    }
    // Cuts Count at the end of the text: "abcdef" with Start 4 and Count 5 leaves 6 - 4 = 2 bytes,
    // "ef".
    if (from + count > length)
        count = length - from;
    Destination.setBytes(bytes + from, count);
}

ZString ZString::left(int32_t N) const
{
    ZString out;
    // An N beyond the length gives the whole text, and 0 or less gives an empty one.
    if (N > 0)
        out.setBytes(bytes, N < length ? N : length);
    return out;
}

ZString ZString::right(int32_t N) const
{
    ZString out;
    if (N > 0) {
        const int32_t n = N < length ? N : length;
        // Counts back from the end: the last 2 of 6 bytes start at index 4.
        out.setBytes(bytes + length - n, n);
    }
    return out;
}

void ZString::removeChar(char C)
{
    std::string kept;
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] != C)
            kept += bytes[i];
    setBytes(kept.data(), static_cast<int32_t>(kept.size()));
}

// Changes the letters a to z alone, whatever the locale; the length stays the same, so the block
// can be edited in place.
void ZString::toUpper()
{
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] >= 'a' && bytes[i] <= 'z')
            bytes[i] = static_cast<char>(bytes[i] - 'a' + 'A');
}

void ZString::toLower()
{
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<char>(bytes[i] - 'A' + 'a');
}

void ZString::capitalize()
{
    if (length > 0 && bytes[0] >= 'a' && bytes[0] <= 'z')
        bytes[0] = static_cast<char>(bytes[0] - 'a' + 'A');
}

// Reads signs and digits up to the first other byte: "12ab" gives 12, while a leading space or an
// empty text gives 0. The last sign read decides, so "--5" is -5.
int32_t ZString::toLong() const
{
    // Wraps as the old 32-bit arithmetic did instead of overflowing.
    uint32_t value = 0;
    bool negative = false;
    for (int32_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '-')
            negative = true;
        else if (c == '+')
            negative = false;
        else if (c >= '0' && c <= '9')
            value = value * 10 + static_cast<uint32_t>(c - '0');
        else
            break;
    }
    // Negating as unsigned also reaches -2147483648, whose positive counterpart does not fit an
    // int32_t.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// Takes one optional sign, whole digits, one separator and more digits: "3,5" and "3.5" both give
// 3 + 5 * 0.1. A second separator ends the number.
double ZString::toDouble() const
{
    int32_t i = 0;
    bool negative = false;
    if (i < length && (bytes[i] == '-' || bytes[i] == '+'))
        negative = bytes[i++] == '-';
    double value = 0;
    while (i < length && bytes[i] >= '0' && bytes[i] <= '9')
        value = value * 10 + (bytes[i++] - '0');
    if (i < length) {
        ++i; // the separator, whatever byte it is
        double scale = 0.1;
        while (i < length && bytes[i] >= '0' && bytes[i] <= '9') {
            value += (bytes[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -value : value;
}

void ZString::setLong(int32_t N)
{
    const std::string text = std::to_string(N);
    setBytes(text.data(), static_cast<int32_t>(text.size()));
}

void ZString::setDouble(double Value, int32_t Decimals)
{
    // Decimals are held between 0 and 8, so scale is at most 100000000.
    if (Decimals < 0)
        Decimals = 0;
    if (Decimals > 8)
        Decimals = 8;
    const bool negative = Value < 0;
    double magnitude = std::fabs(Value);
    double scale = 1;
    for (int32_t i = 0; i < Decimals; ++i)
        scale *= 10;
    // The next digit rounds the last one, carrying as far as it must.
    const double scaled = std::floor(magnitude * scale + 0.5);
    // Taken from the rounded value so that a carry reaches the whole part: 0.96 with one decimal
    // scales to 10, which gives whole 1, fraction 0 and "1.0".
    const double whole = std::floor(scaled / scale);
    long long fraction = static_cast<long long>(scaled - whole * scale);
    // A value that rounds to zero loses its minus: -0.04 with one decimal becomes "0.0".
    std::string text = negative && scaled > 0 ? "-" : "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    text += buffer;
    if (Decimals > 0) {
        // Zeros on the left keep the places: 1.05 with two decimals has the fraction 5, which must
        // appear as "05".
        std::snprintf(buffer, sizeof buffer, "%0*lld", static_cast<int>(Decimals), fraction);
        text += '.';
        text += buffer;
    }
    setBytes(text.data(), static_cast<int32_t>(text.size()));
}

void ZString::setHex(int32_t N)
{
    static const char digits[] = "0123456789ABCDEF";
    // Unsigned, so the shift brings in zeros and the loop ends; -1 gives "0xFFFFFFFF".
    uint32_t value = static_cast<uint32_t>(N);
    std::string hex;
    // Runs at least once, so that 0 gives "0x0". Digits come lowest first and are therefore put in
    // at the front.
    do {
        hex.insert(hex.begin(), digits[value & 15]);
        value >>= 4;
    } while (value);
    const std::string text = "0x" + hex;
    setBytes(text.data(), static_cast<int32_t>(text.size()));
}

bool ZString::operator==(const ZString& Other) const
{
    // Compares 0 bytes inside the text too, and skips memcmp for empty strings, whose bytes may be
    // null.
    return length == Other.length && (length == 0 || std::memcmp(bytes, Other.bytes, static_cast<size_t>(length)) == 0);
}

bool ZString::operator==(const char* Text) const
{
    const size_t n = Text ? std::strlen(Text) : 0;
    return static_cast<size_t>(length) == n && (n == 0 || std::memcmp(bytes, Text, n) == 0);
}

int32_t ZString::compare(const ZString& Other) const
{
    const int32_t shorter = length < Other.length ? length : Other.length;
    for (int32_t i = 0; i < shorter; ++i) {
        // Bytes compare as signed, so those from 128 up sort before the ASCII letters.
        const auto a = static_cast<signed char>(bytes[i]);
        const auto b = static_cast<signed char>(Other.bytes[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When the common part is equal the shorter text comes first: "AB" before "ABC".
    return length == Other.length ? 0 : (length < Other.length ? -1 : 1);
}

ZThing* ZString::createInstance() { return new ZString(); }
