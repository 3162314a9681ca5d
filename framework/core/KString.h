#pragma once

#include "core/KComparable.h"

#include <cstdint>
#include <string>

// The framework's text value: 8-bit bytes with an explicit length, held in a
// block of length + 1 bytes that ends in a zero, and the id of the character
// set the bytes are in (0 Mac Roman, 1 Windows cp1252).
//
// The block belongs to this string alone; every change of length builds a
// new block of the new size and lets the old one go. A text shorter than
// kInlineSize bytes has its block inside the string instead of on the heap:
// most strings are short names, and a document read holds many of them. The
// empty string has two forms that behave alike: no block (getText() is null)
// and a block holding only the zero.
// Positions and counts are bytes. No operation reports an error of its own:
// positions outside the text read as 0 or are clamped, a null text pointer
// counts as the empty text, and a search that finds nothing gives -1.
class KString : public KComparable {
    K_DECLARE_CLASS(KString)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KString();
    KString(const KString& other);
    KString(const char* text);
    KString(const unsigned char* text);
    // A text in the character set of the given platform code (1 Macintosh,
    // 2 Windows); it is converted once, here, to the running platform's set.
    KString(const char* text, int32_t platform);
    KString(const unsigned char* text, int32_t platform);
    ~KString() override;

    KThing* deepCopy() const override;

    // Both read a text pointer only up to its first zero byte; a pointer into
    // this string's own block is safe.
    KString& operator=(const char* text);
    KString& operator=(const unsigned char* text);
    KString& operator=(const KString& other);

    void makeEmpty();
    int32_t getLength() const { return length; }
    // Null when the string holds no block.
    const char* getText() const { return text; }
    // The text's bytes as they are held (cp1252), for the platform edge.
    std::string getBytes() const
    {
        return text ? std::string(text, static_cast<size_t>(length)) : std::string();
    }
    // 0 for a position outside the text.
    char getCharAt(int32_t position) const;
    bool isEmpty() const { return length == 0; }
    int32_t getCharacterSet() const { return characterSet; }

    // Byte by byte as signed 8-bit values, the longer string after the
    // shorter; no case folding, no locale, no use of the character set.
    bool operator==(const KComparable& other) const override;
    bool operator!=(const KComparable& other) const override;
    bool operator>(const KComparable& other) const override;
    bool operator<(const KComparable& other) const override;
    bool operator>=(const KComparable& other) const override;
    bool operator<=(const KComparable& other) const override;
    // The same test between two strings, with both sides matched alike, so
    // that the reversed forms C++20 also considers are never ambiguous.
    bool operator==(const KString& other) const { return compareTo(other.text, other.length) == 0; }
    bool operator!=(const KString& other) const { return compareTo(other.text, other.length) != 0; }
    bool operator==(const char* other) const;
    bool operator!=(const char* other) const;
    bool operator<(const char* other) const;
    bool operator>(const char* other) const;
    bool operator<=(const char* other) const;
    bool operator>=(const char* other) const;

    // Concatenation. A string may be appended to itself.
    void appendText(const char* other);
    void append(const KString& other);
    void appendChar(char c); // the character 0 appends nothing
    void appendCRLF();
    void appendCR();
    void appendLF();
    KString& operator+=(const KString& other);
    KString& operator+=(const char* other);
    KString& operator+=(char c);
    KString operator+(const KString& other) const;
    KString operator+(const char* other) const;
    KString operator+(char c) const;
    void prependText(const char* other);
    void prependChar(char c);
    void prepend(const KString& other);

    // Substrings: the range from start (below 0 counts as 0, the count not
    // reduced) cut at the end of the text.
    KString getSubString(int32_t start, int32_t count) const;
    void getMid(int32_t start, int32_t count, KString& result) const;
    KString getLeft(int32_t n) const;
    KString getRight(int32_t n) const;

    // Search. An empty needle is never found. A backward search tries start,
    // start - 1, ..., 1 and never position 0.
    int32_t find(const char* needle, int32_t start = 0, bool backward = false) const;
    int32_t find(const KString& needle, int32_t start = 0, bool backward = false) const;
    bool contains(const char* needle) const;
    bool contains(const KString& needle) const;
    bool containsAnyOf(const KString& characters) const;
    // The first position greater than after holding c, or -1.
    int32_t findChar(char c, int32_t after = -1) const;
    int32_t countChar(char c) const;

    // Editing in place.
    void remove(int32_t position, int32_t count);
    void insert(int32_t position, const KString& other);
    void insertChar(int32_t position, char c);
    void truncate(int32_t n);
    void replaceChar(char from, char to);
    void replaceAll(const KString& from, const KString& to);
    void removeChar(char c);
    void setCharAt(int32_t position, char c);
    void trimLeading(char c);
    void trimTrailing(char c);
    void padLeft(char c, int32_t width);
    void padRight(char c, int32_t width);
    // The text becomes a copy of count bytes from bytes (any values) and a
    // zero; returns the new length.
    int32_t setText(const char* bytes, int32_t count);
    // Copies the length bytes and a zero into a buffer of length + 1 bytes.
    void copyTo(char* buffer) const;

    // Case conversion on cp1252: ASCII letters and the 28 accented pairs
    // 0xC0..0xDD / 0xE0..0xFD (without 0xD0 and 0xD7).
    void toLowerCase();
    void toUpperCase();
    KString getLowerCase() const;
    KString getUpperCase() const;
    void capitalize();
    KString getCapitalized() const;

    // Number text: decimal with a leading '-'; '.' as the separator when
    // written, '.' or ',' (any one byte) when read.
    int32_t toLong() const;
    void setLong(int32_t value);
    double toDouble() const;
    // At most 8 decimals, rounded on the next digit.
    void setDouble(double value, int16_t decimals);
    // "0x" and upper-case hexadecimal digits without leading zeros.
    void setHex(uint32_t value);
    // The fields the format names among 'h', 'm', 's' and 'c' (hundredths),
    // always in that order, two digits each, separated by ':'.
    void setDuration(uint32_t milliseconds, KString format);

private:
    // Bytes of the block held inside the string, the zero included.
    static constexpr int32_t kInlineSize = 16;

    // Replaces the block by a fresh one holding count bytes from bytes and a
    // zero; bytes may point into the old block.
    void adoptCopy(const char* bytes, int32_t count);
    // Room for a new block of count bytes and its zero, filled while the
    // old block still stands: Scratch (kInlineSize bytes) for a short text,
    // else from the heap (null when memory ran out, already reported).
    static char* freshBlock(int32_t count, char* Scratch);
    // The block built in freshBlock (count bytes and the zero) becomes the
    // string's; the old one goes.
    void takeBlock(char* block, int32_t count);
    // Lets the block go; no text afterwards.
    void dropBlock();
    void setRange(const KString& source, int32_t start, int32_t count);
    int compareTo(const char* otherText, int32_t otherLength) const;

    int32_t characterSet;
    int32_t length = 0;
    // The block: null, inlineText, or a heap block of its own.
    char* text = nullptr;
    char inlineText[kInlineSize];
};

K_DECLARE_PTR(KString, KComparablePtr);
