#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// The Windows font and character-format records old files hold, 60 bytes
// each in their little-endian layout, read and written field by field; no
// native font is made from them.
namespace platform {

// Rounds a * b / c to the nearest, halves away from zero, over a 64-bit
// product; -1 for a divisor of 0.
inline int32_t mulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t product = int64_t(a) * int64_t(b);
    const bool negative = (product < 0) != (c < 0);
    const uint64_t p = product < 0 ? uint64_t(-product) : uint64_t(product);
    const uint64_t d = c < 0 ? uint64_t(-int64_t(c)) : uint64_t(c);
    const uint64_t q = (p + d / 2) / d;
    if (q > 0x7FFFFFFFull + (negative ? 1 : 0))
        return -1;
    return negative ? int32_t(-int64_t(q)) : int32_t(q);
}

class WindowsRecord60 {
public:
    static constexpr size_t kSize = 60;

    void setBytes(const uint8_t* Bytes) { std::memcpy(bytes.data(), Bytes, kSize); }
    const std::array<uint8_t, kSize>& getBytes() const { return bytes; }
    bool operator==(const WindowsRecord60& Other) const { return bytes == Other.bytes; }

protected:
    int32_t long32(size_t at) const
    {
        return int32_t(uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16)
            | (uint32_t(bytes[at + 3]) << 24));
    }
    void setLong32(size_t at, int32_t v)
    {
        const auto u = uint32_t(v);
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(u >> (8 * i));
    }
    // A zero-terminated text in a field of 32 bytes.
    std::string face(size_t at) const
    {
        size_t n = 0;
        while (n < 32 && bytes[at + n])
            ++n;
        return std::string(reinterpret_cast<const char*>(bytes.data() + at), n);
    }
    // At most 31 bytes and the zero.
    void setFace(size_t at, const std::string& name)
    {
        std::memset(bytes.data() + at, 0, 32);
        std::memcpy(bytes.data() + at, name.data(), name.size() < 31 ? name.size() : 31);
    }

    std::array<uint8_t, kSize> bytes {};
};

// LOGFONTA: height, width, escapement, orientation, weight (32 bits each),
// italic, underline, strike-out, character set, three precisions and
// pitch-and-family (a byte each), the face name (32 bytes).
class LogFontRecord : public WindowsRecord60 {
public:
    int32_t getHeight() const { return long32(0); }
    void setHeight(int32_t v) { setLong32(0, v); }
    int32_t getWidth() const { return long32(4); }
    void setWidth(int32_t v) { setLong32(4, v); }
    int32_t getWeight() const { return long32(16); }
    void setWeight(int32_t v) { setLong32(16, v); }
    bool getItalic() const { return bytes[20] != 0; }
    void setItalic(bool b) { bytes[20] = b; }
    bool getUnderline() const { return bytes[21] != 0; }
    void setUnderline(bool b) { bytes[21] = b; }
    bool getStrikeOut() const { return bytes[22] != 0; }
    void setStrikeOut(bool b) { bytes[22] = b; }
    uint8_t getCharSet() const { return bytes[23]; }
    void setCharSet(uint8_t v) { bytes[23] = v; }
    uint8_t getPitchAndFamily() const { return bytes[27]; }
    void setPitchAndFamily(uint8_t v) { bytes[27] = v; }
    std::string getFaceName() const { return face(28); }
    void setFaceName(const std::string& name) { setFace(28, name); }
};

// CHARFORMATA: size, mask, effects, height, offset, text colour (32 bits
// each), character set and pitch-and-family (a byte each), the face name
// (32 bytes) and two bytes of padding.
class CharFormatRecord : public WindowsRecord60 {
public:
    static constexpr uint32_t kColorMask = 0x40000000; // CFM_COLOR

    int32_t getSize() const { return long32(0); }
    void setSize(int32_t v) { setLong32(0, v); }
    uint32_t getMask() const { return uint32_t(long32(4)); }
    void setMask(uint32_t v) { setLong32(4, int32_t(v)); }
    uint32_t getEffects() const { return uint32_t(long32(8)); }
    void setEffects(uint32_t v) { setLong32(8, int32_t(v)); }
    int32_t getHeight() const { return long32(12); }
    void setHeight(int32_t v) { setLong32(12, v); }
    int32_t getOffset() const { return long32(16); }
    void setOffset(int32_t v) { setLong32(16, v); }
    uint32_t getTextColor() const { return uint32_t(long32(20)); }
    void setTextColor(uint32_t v) { setLong32(20, int32_t(v)); }
    uint8_t getCharSet() const { return bytes[24]; }
    void setCharSet(uint8_t v) { bytes[24] = v; }
    uint8_t getPitchAndFamily() const { return bytes[25]; }
    void setPitchAndFamily(uint8_t v) { bytes[25] = v; }
    std::string getFaceName() const { return face(26); }
    void setFaceName(const std::string& name) { setFace(26, name); }
};

}
