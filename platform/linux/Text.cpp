/*
 * Converts text between cp1252, one byte a character, and UTF-8. Both directions go through a
 * Unicode code point: kHigh gives it for the bytes 0x80 to 0x9F, and the other bytes equal their
 * code point. What cannot be decoded or has no cp1252 byte comes out as a question mark, so
 * conversion to cp1252 never fails but can lose text.
 */
#include "platform/Text.h"

namespace platform {

namespace {

    // Code points of 0x80..0x9F; the rest of cp1252 equals Latin-1.
    constexpr char32_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };

    // The first byte carries the length and the top bits, each further byte six more. 0x20AC
    // becomes E2 82 AC.
    void appendUtf8(std::string& out, char32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    char byteOfCodePoint(char32_t c)
    {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return static_cast<char>(c);
        // The five table entries that equal their own byte are found here too, so 0x81 comes back
        // as 0x81.
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == c)
                return static_cast<char>(0x80 + i);
        }
        return '?';
    }

}

char32_t cp1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

std::string cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (unsigned char b : cp1252)
        appendUtf8(out, cp1252ToCodePoint(b));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // Number of bytes that follow, read from the top bits of the first one; -1 for a byte that
        // cannot start a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The last byte needed must lie inside the text: a three-byte character starting at 4 of 6
        // bytes needs byte 6 and is cut off.
        if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
            out += '?';
            ++i;
            continue;
        }
        // Leaves the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for one, two
        // or three following bytes.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(utf8[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Just the first byte is skipped, so a good character right behind it survives: C3 41
            // gives "?A".
            ++i;
            continue;
        }
        out += byteOfCodePoint(c);
        i += extra + 1;
    }
    return out;
}

}
