#pragma once

// Builds the bytes of stored class blocks by hand, from the stored layout,
// so that tests compare what the code writes with bytes it did not make;
// and a per-test folder to write them to and read them from.

#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace stored {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kStringID = 0x66CFCAD0;
constexpr uint32_t kArrayID = 0x2239018C;
constexpr uint32_t kBagID = 0x02F2A15A;
constexpr uint32_t kVariableID = 0xADFB0FE0;
constexpr uint32_t kNamedBagID = 0x0ABD9030;
constexpr uint32_t kIndexedBagID = 0xACF82A00;

inline void be32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

inline void be16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes long32(uint32_t v)
{
    Bytes b;
    be32(b, v);
    return b;
}

inline Bytes section(int32_t tag, const Bytes& payload)
{
    Bytes b;
    be32(b, static_cast<uint32_t>(tag));
    be32(b, static_cast<uint32_t>(payload.size() + 8));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes block(uint32_t classID, int32_t version, std::initializer_list<Bytes> sections)
{
    Bytes body;
    for (const Bytes& s : sections)
        body.insert(body.end(), s.begin(), s.end());
    Bytes b;
    be32(b, classID);
    be32(b, static_cast<uint32_t>(version));
    be32(b, static_cast<uint32_t>(body.size()));
    be32(b, static_cast<uint32_t>(sections.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Character set 1; the text and its zero byte only when it is not empty.
inline Bytes stringBlock(const std::string& text)
{
    Bytes payload;
    be16(payload, 1);
    be32(payload, static_cast<uint32_t>(text.size()));
    if (!text.empty()) {
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
    }
    return block(kStringID, 1, { section(1, payload) });
}

// One element of an object array: its class ID and its block, or 0.
inline Bytes element(uint32_t classID, const Bytes& elementBlock)
{
    return cat({ long32(classID), elementBlock });
}

inline Bytes objectArrayBlock(std::initializer_list<Bytes> elements)
{
    Bytes payload;
    be32(payload, static_cast<uint32_t>(elements.size()));
    payload.push_back(0);
    for (const Bytes& e : elements)
        payload.insert(payload.end(), e.begin(), e.end());
    return block(kArrayID, 1, { section(1, payload) });
}

inline Bytes directArrayBlock(std::initializer_list<int32_t> values)
{
    Bytes payload;
    be32(payload, static_cast<uint32_t>(values.size()));
    payload.push_back(1);
    for (int32_t v : values)
        be32(payload, static_cast<uint32_t>(v));
    return block(kArrayID, 1, { section(1, payload) });
}

// A bag whose capacity equals its items, grow size 1, minimum size 0.
inline Bytes bagBlock(const Bytes& arrayBlock, int32_t items)
{
    return block(kBagID, 1, { section(1, cat({ arrayBlock, long32(items), long32(1), long32(0) })) });
}

// A folder of its own for each test.
class StoredFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string name = testing::TempDir() + "stored-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    KPath pathOf(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString((dir + name).c_str()));
        return p;
    }

    void writeBytes(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes readBytes(const std::string& name) const
    {
        std::ifstream in(dir + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // What Object writes as its block, from the file on disk.
    template <class T> Bytes written(T& Object)
    {
        KFile f(pathOf("out.bin"));
        f.create();
        f.open();
        Object.writeToFile(f, 1);
        f.close();
        return readBytes("out.bin");
    }

    // Reads Object from Bytes; the file's last-error code afterwards, and
    // where reading stopped.
    template <class T> int32_t readInto(T& Object, const Bytes& bytes, int32_t* position = nullptr)
    {
        writeBytes("in.bin", bytes);
        KFile f(pathOf("in.bin"));
        f.open();
        Object.readFromFile(f);
        if (position)
            *position = f.getPosition();
        const int32_t error = f.getError();
        f.close();
        return error;
    }

    std::string dir;
};

} // namespace stored
