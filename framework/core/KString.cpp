/*
 * Builds, assigns and compares text values. A new text is put together in a block from freshBlock
 * while the old one still stands, then takeBlock swaps it in; adoptCopy joins the two steps for
 * constructors and assignments. Between calls a null text means length 0, a block ends in a zero
 * at text[length], and only a heap block is ever disposed of. The comparison operators all come
 * down to compareTo.
 */
#include "core/KString.h"

#include "core/KMemory.h"
#include "kernel/KNativeOS.h"

#include <cstring>

K_DEFINE_CLASS(KString)

namespace {

int32_t runningCharSet()
{
    // The running platform does not change while the program runs.
    static const int32_t running = knsGetCharSetOfPlatform(knsGetPlatform());
    return running;
}

int32_t textLength(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

// Non-KString comparables are read as the empty text rather than as a
// string they are not.
const KString& asString(const KComparable& other)
{
    // Static, because a reference to it is returned.
    static const KString empty;
    const KString* s = dynamic_cast<const KString*>(&other);
    return s ? *s : empty;
}

}

KString::KString()
    : characterSet(runningCharSet())
{
}

KString::KString(const KString& other)
    : KComparable(other)
    , characterSet(other.characterSet)
{
    adoptCopy(other.text, other.length);
}

KString::KString(const char* text)
    : characterSet(runningCharSet())
{
    if (text)
        adoptCopy(text, textLength(text));
}

KString::KString(const unsigned char* text)
    : KString(reinterpret_cast<const char*>(text))
{
}

KString::KString(const char* text, int32_t platform)
    : KString(text)
{
    // The delegated constructor has already set characterSet to the running set, so only the bytes
    // remain to be converted, in place and at the same length. A null text left no block and is
    // skipped.
    if (platform != knsGetPlatform() && this->text)
        knsConvertText(this->text, length, knsGetCharSetOfPlatform(platform), characterSet);
}

KString::KString(const unsigned char* text, int32_t platform)
    : KString(reinterpret_cast<const char*>(text), platform)
{
}

KString::~KString() { dropBlock(); }

KThing* KString::deepCopy() const
{
    return new KString(*this);
}

char* KString::freshBlock(int32_t count, char* Scratch)
{
    // A 15-byte text and its zero fill the 16 inline bytes; 16 bytes of text already need a heap
    // block of 17.
    if (count < kInlineSize)
        return Scratch;
    return static_cast<char*>(KMemory::allocate(static_cast<uint32_t>(count) + 1));
}

void KString::takeBlock(char* block, int32_t count)
{
    dropBlock();
    // Must be the same test as in freshBlock: a short block is the caller's local scratch array
    // and would dangle if its address were kept.
    if (count < kInlineSize) {
        std::memcpy(inlineText, block, static_cast<size_t>(count) + 1);
        block = inlineText;
    }
    text = block;
    length = count;
}

void KString::dropBlock()
{
    // length is left as it was, so a caller that goes on using the string must set it, as
    // takeBlock and makeEmpty do.
    if (text && text != inlineText)
        KMemory::dispose(text);
    text = nullptr;
}

void KString::adoptCopy(const char* bytes, int32_t count)
{
    if (count < 0 || !bytes)
        count = 0;
    char scratch[kInlineSize];
    char* block = freshBlock(count, scratch);
    if (!block) {
        // The memory service has reported it; keep the string consistent.
        makeEmpty();
        return;
    }
    if (count > 0)
        std::memcpy(block, bytes, static_cast<size_t>(count));
    block[count] = 0;
    // Only now may the old block go: bytes may lie inside it.
    takeBlock(block, count);
}

KString& KString::operator=(const char* other)
{
    if (other == text)
        return *this;
    // The bytes other points to would be lost in makeEmpty below, so they are copied out first.
    // With "abcdef" and other at text + 2 the result is "cdef".
    if (other && text && other > text && other <= text + length) {
        KString copy(other);
        return *this = copy;
    }
    makeEmpty();
    if (other)
        adoptCopy(other, textLength(other));
    return *this;
}

KString& KString::operator=(const unsigned char* other)
{
    return *this = reinterpret_cast<const char*>(other);
}

KString& KString::operator=(const KString& other)
{
    if (&other == this)
        return *this;
    makeEmpty();
    // Set after makeEmpty, which may put characterSet back to the running set.
    characterSet = other.characterSet;
    if (!other.isEmpty())
        adoptCopy(other.text, other.length);
    return *this;
}

void KString::makeEmpty()
{
    if (!text)
        return;
    dropBlock();
    length = 0;
    characterSet = runningCharSet();
}

char KString::getCharAt(int32_t position) const
{
    if (position < 0 || position >= length)
        return 0;
    return text[position];
}

// Below 0, 0 or above 0 as this string orders before, with or after the
// other: signed bytes first, then the lengths.
int KString::compareTo(const char* otherText, int32_t otherLength) const
{
    int32_t n = length < otherLength ? length : otherLength;
    for (int32_t i = 0; i < n; ++i) {
        // Signed, so codes from 0x80 up order before ASCII: 0xE9 counts as -23 and comes before
        // 'a', which is 97.
        int8_t a = static_cast<int8_t>(text[i]);
        int8_t b = static_cast<int8_t>(otherText[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (length == otherLength)
        return 0;
    return length < otherLength ? -1 : 1;
}

bool KString::operator==(const KComparable& other) const
{
    const KString& s = asString(other);
    return compareTo(s.text, s.length) == 0;
}

bool KString::operator!=(const KComparable& other) const
{
    return !(*this == other);
}

bool KString::operator>(const KComparable& other) const
{
    const KString& s = asString(other);
    return compareTo(s.text, s.length) > 0;
}

bool KString::operator<(const KComparable& other) const
{
    const KString& s = asString(other);
    return compareTo(s.text, s.length) < 0;
}

bool KString::operator>=(const KComparable& other) const
{
    // Against a comparable that is no KString this gives true for every text, since none orders
    // before the empty one.
    const KString& s = asString(other);
    return compareTo(s.text, s.length) >= 0;
}

bool KString::operator<=(const KComparable& other) const
{
    const KString& s = asString(other);
    return compareTo(s.text, s.length) <= 0;
}

bool KString::operator==(const char* other) const
{
    // A null other has length 0, so compareTo does not read through it.
    return compareTo(other, textLength(other)) == 0;
}

bool KString::operator!=(const char* other) const
{
    return !(*this == other);
}

bool KString::operator<(const char* other) const
{
    return compareTo(other, textLength(other)) < 0;
}

bool KString::operator>(const char* other) const
{
    return compareTo(other, textLength(other)) > 0;
}

bool KString::operator<=(const char* other) const
{
    return compareTo(other, textLength(other)) <= 0;
}

bool KString::operator>=(const char* other) const
{
    return compareTo(other, textLength(other)) >= 0;
}
