/*
 * Edits, searches and converts the bytes of a KString. Operations that change the length generally
 * build the new text apart and then swap or assign it in, so arguments pointing into the string
 * being changed stay readable; those that keep the length write straight into the block. Positions
 * given by callers pass through clampRange or a bounds test before the text is touched. Results
 * arrive through takeBlock, adoptCopy or assignment, which keep the closing zero and the length in
 * step.
 */
#include "core/KString.h"

#include "core/KMemory.h"

#include <cmath>
#include <cstring>

namespace {

int32_t textLength(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

// The clamped range of a text of the given length: start below 0 counts as
// 0 without reducing the count, and the count stops at the end. Worked in 64
// bits so that no sum of positions can overflow.
struct Range {
    int32_t start;
    int32_t count;
};

// With length 5, start 3 and count 10 give { 3, 2 }; start -2 and count 3 give { 0, 3 }; start 7
// and count 2 make the count 5 - 7 = -2 and so give { 0, 0 }. The range returned lies inside the
// text without further tests.
Range clampRange(int32_t length, int64_t start, int64_t count)
{
    int64_t s = start < 0 ? 0 : start;
    if (s + count > length)
        count = length - s;
    if (count <= 0)
        return { 0, 0 };
    return { static_cast<int32_t>(s), static_cast<int32_t>(count) };
}

// The 28 accented letter pairs of cp1252: the upper-case codes, each paired
// with the code 0x20 above it.
bool isAccentedUpper(unsigned char c)
{
    return c >= 0xC0 && c <= 0xDD && c != 0xD0 && c != 0xD7;
}

bool isAccentedLower(unsigned char c)
{
    return c >= 0xE0 && c <= 0xFD && c != 0xF0 && c != 0xF7;
}

char lowerOf(char ch)
{
    // Unsigned first: where char is signed, 0xC9 would be negative and miss the range. As it is,
    // 0xC9 becomes 0xE9.
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || isAccentedUpper(c))
        return static_cast<char>(c + 32);
    return ch;
}

char upperOf(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || isAccentedLower(c))
        return static_cast<char>(c - 32);
    return ch;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

void KString::setRange(const KString& source, int32_t start, int32_t count)
{
    Range r = clampRange(source.length, start, count);
    // Built aside, since truncate and the trim methods pass this string as its own source.
    KString result;
    result.adoptCopy(source.text ? source.text + r.start : nullptr, r.count);
    *this = result;
}

// Concatenation.

void KString::appendText(const char* other)
{
    if (!other)
        return;
    int32_t n = textLength(other);
    char scratch[kInlineSize];
    char* block = freshBlock(length + n, scratch);
    // Unlike in adoptCopy, a failed allocation leaves the old text standing.
    if (!block)
        return;
    if (length > 0)
        std::memcpy(block, text, static_cast<size_t>(length));
    // other may lie in the old block, which goes only afterwards.
    std::memcpy(block + length, other, static_cast<size_t>(n));
    block[length + n] = 0;
    takeBlock(block, length + n);
}

void KString::append(const KString& other)
{
    if (other.text)
        appendText(other.text);
}

void KString::appendChar(char c)
{
    if (c == 0)
        return;
    char one[2] = { c, 0 };
    appendText(one);
}

void KString::appendCRLF()
{
    appendText("\r\n");
}

void KString::appendCR()
{
    appendChar('\r');
}

void KString::appendLF()
{
    appendChar('\n');
}

KString& KString::operator+=(const KString& other)
{
    if (other.length >= 1)
        appendText(other.text);
    return *this;
}

KString& KString::operator+=(const char* other)
{
    appendText(other);
    return *this;
}

KString& KString::operator+=(char c)
{
    appendChar(c);
    return *this;
}

KString KString::operator+(const KString& other) const
{
    KString result(*this);
    result += other;
    return result;
}

KString KString::operator+(const char* other) const
{
    KString result(*this);
    result.appendText(other);
    return result;
}

KString KString::operator+(char c) const
{
    KString result(*this);
    result.appendChar(c);
    return result;
}

void KString::prependText(const char* other)
{
    if (!other)
        return;
    KString result(other);
    result.append(*this);
    *this = result;
}

void KString::prependChar(char c)
{
    if (c == 0)
        return;
    char one[2] = { c, 0 };
    prependText(one);
}

void KString::prepend(const KString& other)
{
    if (other.text)
        prependText(other.text);
}

// Substrings.

KString KString::getSubString(int32_t start, int32_t count) const
{
    KString result;
    result.setRange(*this, start, count);
    return result;
}

void KString::getMid(int32_t start, int32_t count, KString& result) const
{
    result = getSubString(start, count);
}

KString KString::getLeft(int32_t n) const
{
    return getSubString(0, n);
}

KString KString::getRight(int32_t n) const
{
    // Length 5 and n 3 start at 2. A negative n puts the start past the end and gives the empty
    // text.
    int64_t start = static_cast<int64_t>(length) - n;
    if (start > length)
        return KString();
    // A start below 0 counts as 0 and n then runs past the end: the whole text.
    return getSubString(start < 0 ? 0 : static_cast<int32_t>(start), n);
}

// Search.

int32_t KString::find(const char* needle, int32_t start, bool backward) const
{
    int32_t m = textLength(needle);
    int32_t n = length;
    if (m == 0)
        return -1;
    if (!backward) {
        // This also turns away a needle longer than the text and a string without a block, so text
        // is not null in the loop.
        if (start < 0 || start > n - m)
            return -1;
        for (int32_t p = start; p <= n - m; ++p) {
            if (std::memcmp(text + p, needle, static_cast<size_t>(m)) == 0)
                return p;
        }
        return -1;
    }
    if (m > start || start < 0)
        return -1;
    for (int32_t p = start; p >= 1; --p) {
        if (p <= n - m && std::memcmp(text + p, needle, static_cast<size_t>(m)) == 0)
            return p;
    }
    return -1;
}

int32_t KString::find(const KString& needle, int32_t start, bool backward) const
{
    return find(needle.text, start, backward);
}

bool KString::contains(const char* needle) const
{
    return find(needle, 0, false) != -1;
}

bool KString::contains(const KString& needle) const
{
    return find(needle.text, 0, false) != -1;
}

bool KString::containsAnyOf(const KString& characters) const
{
    for (int32_t i = 0; i < characters.length; ++i) {
        if (countChar(characters.text[i]) > 0)
            return true;
    }
    return false;
}

int32_t KString::findChar(char c, int32_t after) const
{
    // In 64 bits, so that an after of 2147483647 does not overflow. The default -1 starts at 0;
    // anything lower finds nothing.
    int64_t from = static_cast<int64_t>(after) + 1;
    if (from < 0)
        return -1;
    for (int64_t p = from; p < length; ++p) {
        if (text[p] == c)
            return static_cast<int32_t>(p);
    }
    return -1;
}

int32_t KString::countChar(char c) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == c)
            ++count;
    }
    return count;
}

// Editing in place.

void KString::remove(int32_t position, int32_t count)
{
    // A count below 1 removes nothing; taken literally it would repeat bytes.
    if (length == 0 || count < 1)
        return;
    // "abcdef" with position 2 and count 3: tail is 5, the head is "ab", the rest "f", and the
    // text becomes "abf". A negative position keeps no head, so position -2 with count 5 takes off
    // the first 3 bytes.
    int64_t tail = static_cast<int64_t>(position) + count;
    Range head = clampRange(length, 0, position);
    Range rest = clampRange(length, tail, length - tail);
    KString result;
    result.setText(text + head.start, head.count);
    KString after;
    after.setText(text + rest.start, rest.count);
    result.insert(result.length, after);
    *this = result;
}

void KString::insert(int32_t position, const KString& other)
{
    // A position below 0 gives an empty head and one past the end an empty rest, so the insertion
    // lands at the nearer end. "abcd" with "XY" at 1 becomes 1 + 2 + 3 bytes, "aXYbcd".
    Range head = clampRange(length, 0, position);
    Range rest = clampRange(length, position, static_cast<int64_t>(length) - position);
    int32_t total = head.count + other.length + rest.count;
    char scratch[kInlineSize];
    char* block = freshBlock(total, scratch);
    if (!block)
        return;
    if (head.count > 0)
        std::memcpy(block, text + head.start, static_cast<size_t>(head.count));
    if (other.length > 0)
        std::memcpy(block + head.count, other.text, static_cast<size_t>(other.length));
    if (rest.count > 0)
        std::memcpy(block + head.count + other.length, text + rest.start, static_cast<size_t>(rest.count));
    block[total] = 0;
    KString result;
    result.takeBlock(block, total);
    *this = result;
}

void KString::insertChar(int32_t position, char c)
{
    if (c == 0)
        return;
    char one[2] = { c, 0 };
    insert(position, KString(one));
}

void KString::truncate(int32_t n)
{
    if (length > n)
        setRange(*this, 0, n);
}

void KString::replaceChar(char from, char to)
{
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == from)
            text[i] = to;
    }
}

void KString::replaceAll(const KString& from, const KString& to)
{
    // Copies: either argument may be this string itself.
    KString needle(from);
    KString replacement(to);
    // Measured up to the first zero, as find measures its needle, so that remove takes away just
    // the bytes that matched.
    int32_t m = textLength(needle.text);
    int32_t p = find(needle.text, 0, false);
    while (p != -1) {
        remove(p, m);
        insert(p, replacement);
        // The search goes on behind the replacement, which is therefore not searched again: "aaa"
        // with "a" replaced by "aa" ends as "aaaaaa" instead of growing forever. An empty needle
        // is never found, so the loop does not start.
        p = find(needle.text, p + replacement.length, false);
    }
}

void KString::removeChar(char c)
{
    if (countChar(c) == 0)
        return;
    // kept never runs ahead of i, so no byte is overwritten before it has been read. "banana"
    // without 'a' packs "bnn" to the front.
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != c)
            text[kept++] = text[i];
    }
    // Brings the block back to the size for kept bytes, with the zero behind them. adoptCopy
    // copies before it lets the old block go, so text may be the source.
    setText(text, kept);
}

void KString::setCharAt(int32_t position, char c)
{
    if (position >= 0 && position < length)
        text[position] = c;
}

void KString::trimLeading(char c)
{
    int32_t run = 0;
    while (run < length && text[run] == c)
        ++run;
    if (run > 0)
        setRange(*this, run, length - run);
}

void KString::trimTrailing(char c)
{
    int32_t keep = length;
    while (keep > 0 && text[keep - 1] == c)
        --keep;
    if (keep < length)
        setRange(*this, 0, keep);
}

void KString::padLeft(char c, int32_t width)
{
    // appendChar ignores the character 0, so padding with it would never reach the width and the
    // loop would not end.
    if (c == 0 || length >= width)
        return;
    KString pad;
    while (pad.length < width - length)
        pad.appendChar(c);
    pad.append(*this);
    *this = pad;
}

void KString::padRight(char c, int32_t width)
{
    if (c == 0 || length >= width)
        return;
    KString result(*this);
    while (result.length < width)
        result.appendChar(c);
    *this = result;
}

int32_t KString::setText(const char* bytes, int32_t count)
{
    adoptCopy(bytes, count);
    return length;
}

void KString::copyTo(char* buffer) const
{
    if (!buffer)
        return;
    if (length > 0)
        std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = 0;
}

// Case conversion.

void KString::toLowerCase()
{
    for (int32_t i = 0; i < length; ++i)
        text[i] = lowerOf(text[i]);
}

void KString::toUpperCase()
{
    for (int32_t i = 0; i < length; ++i)
        text[i] = upperOf(text[i]);
}

KString KString::getLowerCase() const
{
    KString result(*this);
    result.toLowerCase();
    return result;
}

KString KString::getUpperCase() const
{
    KString result(*this);
    result.toUpperCase();
    return result;
}

void KString::capitalize()
{
    if (length > 0)
        text[0] = upperOf(text[0]);
}

KString KString::getCapitalized() const
{
    KString result(*this);
    result.capitalize();
    return result;
}

// Number text.

int32_t KString::toLong() const
{
    // 32-bit arithmetic that wraps on overflow.
    uint32_t value = 0;
    bool negative = false;
    for (int32_t i = 0; i < length; ++i) {
        char c = text[i];
        // Reading stops at the first byte that is neither digit nor sign: "12px" gives 12, and a
        // text without digits gives 0.
        if (isDigit(c))
            value = value * 10u + static_cast<uint32_t>(c - '0');
        else if (c == '-')
            negative = true;
        else if (c == '+')
            negative = false;
        else
            break;
    }
    // Negated while still unsigned, so that "-2147483648" can be read although its magnitude does
    // not fit int32_t.
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

void KString::setLong(int32_t value)
{
    char digits[12];
    int32_t n = 0;
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Digits come out lowest first and are turned round below: 305 is stored as 5, 0, 3. Testing
    // at the end of the loop lets 0 produce its one digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    char out[12];
    int32_t k = 0;
    if (value < 0)
        out[k++] = '-';
    while (n > 0)
        out[k++] = digits[--n];
    setText(out, k);
}

double KString::toDouble() const
{
    if (length == 0)
        return 0.0;
    int32_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    // 64-bit accumulation: the same values as 32 bits wherever those hold,
    // and no division by a wrapped power of ten.
    uint64_t whole = 0;
    while (i < length && isDigit(text[i]))
        whole = whole * 10u + static_cast<uint64_t>(text[i++] - '0');
    uint64_t fraction = 0;
    double divisor = 1.0;
    if (i < length) {
        ++i; // the separator, whatever it is
        // Each decimal scales whole and divisor by ten, so one division at the end is enough:
        // "12.5" makes whole 120, fraction 5 and divisor 10, and 125 / 10 is 12.5.
        while (i < length && isDigit(text[i])) {
            fraction = fraction * 10u + static_cast<uint64_t>(text[i++] - '0');
            whole *= 10u;
            divisor *= 10.0;
        }
    }
    double value = static_cast<double>(static_cast<int64_t>(whole + fraction)) / divisor;
    return negative ? -value : value;
}

void KString::setDouble(double value, int16_t decimals)
{
    bool negative = value < 0;
    if (negative)
        value = -value;
    if (decimals > 8)
        decimals = 8;
    // The integer part is held to the 32-bit range (not-a-number gives 0).
    int64_t whole = 0;
    if (value >= 2147483647.0)
        whole = 2147483647;
    else if (value > 0)
        whole = static_cast<int64_t>(value);
    double fraction = value - static_cast<double>(whole);
    KString result;
    if (negative)
        result.appendChar('-');
    // Negative decimals cut the fraction off without rounding, whereas 0 decimals rounds: 2.5
    // gives "2" for -1 and "3" for 0.
    if (decimals < 0) {
        KString digits;
        digits.setLong(static_cast<int32_t>(whole));
        result.append(digits);
        *this = result;
        return;
    }
    // One power of ten more than decimals asks for, so that f carries the extra digit that decides
    // the rounding.
    int64_t scale = 10;
    for (int16_t d = 0; d < decimals; ++d)
        scale *= 10;
    int64_t f = 0;
    // Above the 32-bit limit the fraction can be 1 or more, and for not-a-number both tests fail;
    // f then stays 0.
    if (fraction > 0 && fraction < 1)
        f = static_cast<int64_t>(fraction * static_cast<double>(scale));
    // With 1 decimal the scale is 100. 1.25 gives f = 25, rounded to 3, so "1.3". 1.96875 gives f
    // = 96; 96 + 5 passes 100, so the carry makes whole 2 and f 0, giving "2.0".
    if (f % 10 >= 5) {
        if (f + 5 >= scale) {
            whole += 1;
            f = ((f + 5) % scale) / 10;
        } else {
            f = f / 10 + 1;
        }
    } else {
        f /= 10;
    }
    KString digits;
    digits.setLong(static_cast<int32_t>(whole > 2147483647 ? 2147483647 : whole));
    result.append(digits);
    if (decimals > 0) {
        KString fractionDigits;
        fractionDigits.setLong(static_cast<int32_t>(f));
        // Restores the leading zeros that setLong does not write: 1.0625 with 2 decimals leaves f
        // = 6 and needs "06".
        fractionDigits.padLeft('0', decimals);
        result.appendChar('.');
        result.append(fractionDigits);
    }
    *this = result;
}

void KString::setHex(uint32_t value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int32_t n = 0;
    // Four bits a turn, lowest digit first, so 32 bits fill at most the 8 places: 31 yields F,
    // then 1, and reads "0x1F"; 0 reads "0x0".
    do {
        digits[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    KString result("0x");
    while (n > 0)
        result.appendChar(digits[--n]);
    *this = result;
}

void KString::setDuration(uint32_t milliseconds, KString format)
{
    // 3725000 ms is 1 h, 2 min and 5 s: the format "hms" gives "01:02:05", and "ms" gives "02:05"
    // without carrying the hour into the minutes. Hours start again at 0 after 23.
    const struct {
        char letter;
        uint32_t value;
    } fields[] = {
        { 'h', (milliseconds / 3600000u) % 24u },
        { 'm', (milliseconds / 60000u) % 60u },
        { 's', (milliseconds / 1000u) % 60u },
        { 'c', (milliseconds / 10u) % 100u },
    };
    // format was passed by value, so it survives this even when the caller passed this very
    // string.
    makeEmpty();
    bool first = true;
    for (const auto& field : fields) {
        if (format.findChar(field.letter) == -1)
            continue;
        if (!first)
            appendChar(':');
        first = false;
        KString digits;
        digits.setLong(static_cast<int32_t>(field.value));
        digits.padLeft('0', 2);
        append(digits);
    }
}
