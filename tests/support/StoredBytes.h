#pragma once

// Stored layouts built byte by byte by the tests themselves, never by the
// code under test: big-endian numbers, class blocks and their sections.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace storedbytes {

using Bytes = std::vector<uint8_t>;

// The class ID of a name, worked out here rather than by the registry: the
// product of its bytes read as signed 8-bit values, wrapping in 32 bits.
inline int32_t idOf(const char* name)
{
    uint32_t product = 1;
    for (const char* p = name; *p; ++p)
        product *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return static_cast<int32_t>(product);
}

inline Bytes longBE(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return { uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u) };
}

inline Bytes shortBE(int16_t v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    return { uint8_t(u >> 8), uint8_t(u) };
}

// The double's bytes reversed as a raw pattern.
inline Bytes doubleBE(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Bytes out;
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(uint8_t(bits >> shift));
    return out;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes cat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Tag, length of the section counted with its 8 header bytes, payload.
inline Bytes section(int32_t tag, const Bytes& payload)
{
    return cat({ longBE(tag), longBE(static_cast<int32_t>(payload.size()) + 8), payload });
}

// Class ID, version, length of the sections, their count, the sections.
inline Bytes block(int32_t classID, int32_t version, std::initializer_list<Bytes> sections)
{
    Bytes body;
    for (const Bytes& s : sections)
        body.insert(body.end(), s.begin(), s.end());
    return cat({ longBE(classID), longBE(version), longBE(static_cast<int32_t>(body.size())),
        longBE(static_cast<int32_t>(sections.size())), body });
}

inline Bytes block(const char* className, std::initializer_list<Bytes> sections, int32_t version = 1)
{
    return block(idOf(className), version, sections);
}

// A string block: character set, length, and the bytes with a zero when
// not empty.
inline Bytes stringBlock(const std::string& s, int16_t set = 1)
{
    Bytes payload = cat({ shortBE(set), longBE(static_cast<int32_t>(s.size())) });
    if (!s.empty()) {
        payload.insert(payload.end(), s.begin(), s.end());
        payload.push_back(0);
    }
    return block("KString", { section(1, payload) });
}

// A file reference to Volume/Folders.../Name.Ext whose folder list is the
// bag given; Direct stores the folders as a direct array of their lengths,
// a form no path is written in.
inline Bytes fileReferenceBlock(const std::string& volume, const std::vector<std::string>& folders,
    const std::string& name, const std::string& extension, bool direct = false)
{
    Bytes slots = cat({ longBE(int32_t(folders.size())), Bytes { uint8_t(direct) } });
    for (const std::string& f : folders)
        slots = cat({ slots, direct ? longBE(int32_t(f.size())) : cat({ longBE(idOf("KString")), stringBlock(f) }) });
    const Bytes array = block("KArray", { section(1, slots) });
    const Bytes bag = block("KBag", { section(1, cat({ array, longBE(int32_t(folders.size())), longBE(1), longBE(0) })) });
    const Bytes path
        = block("KPath", { section(1, cat({ stringBlock(volume), stringBlock(name), stringBlock(extension), bag })) });
    const auto field = [](const char* kind) { return block(kind, { section(1, cat({ shortBE(0), shortBE(0), shortBE(0) })) }); };
    const Bytes disk = block("KDiskObjectReference",
        { section(1, cat({ shortBE(1), field("KDate"), field("KDate"), field("KTime"), field("KTime"), path })) });
    return block("KFileReference", { section(1, cat({ longBE(0), disk })) });
}

// Bytes in hexadecimal, words of four apart, for readable failures.
inline std::string hex(const Bytes& b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i)
            out += (i % 4 == 0) ? " | " : " ";
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

}
