#pragma once

// Byte layouts of class blocks written out by the tests themselves, and a
// scratch file per test to write them to and read them from.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KDate.h"
#include "core/KDirectory.h"
#include "core/KDiskObjectReference.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KFlagSet.h"
#include "core/KMemoryBlock.h"
#include "core/KNumber.h"
#include "core/KPath.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KTime.h"
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace blockbytes {

using Bytes = std::vector<uint8_t>;

// The classes whose blocks the tests read and write, registered once (and
// again after a test that emptied the registry).
inline void registerStreamClasses()
{
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KComparable", &KComparable::registerClass, "KThing");
    reg("KString", &KString::registerClass, "KComparable");
    reg("KArray", &KArray::registerClass, "KThing");
    reg("KBag", &KBag::registerClass, "KArray");
    reg("KSet", &KSet::registerClass, "KThing");
    reg("KFlagSet", &KFlagSet::registerClass, "KThing");
    reg("KDate", &KDate::registerClass, "KComparable");
    reg("KTime", &KTime::registerClass, "KComparable");
    reg("KPath", &KPath::registerClass, "KThing");
    reg("KFileType", &KFileType::registerClass, "KThing");
    reg("KDiskObjectReference", &KDiskObjectReference::registerClass, "KThing");
    reg("KDirectory", &KDirectory::registerClass, "KDiskObjectReference");
    reg("KFileReference", &KFileReference::registerClass, "KDiskObjectReference");
    reg("KFile", &KFile::registerClass, "KFileReference");
    reg("KNumber", &KNumber::registerClass, "KComparable");
    reg("KWideRectangle", &KWideRectangle::registerClass, "KThing");
    reg("KWidePoint", &KWidePoint::registerClass, "KThing");
    reg("KWideSize", &KWideSize::registerClass, "KThing");
    reg("KMemoryBlock", &KMemoryBlock::registerClass, "KThing");
    reg("KClassReader", &KClassReader::registerClass, "KThing");
    reg("KClassWriter", &KClassWriter::registerClass, "KThing");
}

// Sets the read tolerance for one test and puts mode 1 and zero counters
// back afterwards.
class ToleranceScope {
public:
    explicit ToleranceScope(int32_t mode)
    {
        KReadTolerance::mode = mode;
        KReadTolerance::resetCounters();
    }
    ~ToleranceScope()
    {
        KReadTolerance::mode = KReadTolerance::LeaveOut;
        KReadTolerance::resetCounters();
    }
};

// The class ID of a name as the registry makes it: the product of its
// bytes read as signed 8-bit values, wrapping in 32 bits.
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
    return { static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u) };
}

inline Bytes shortBE(int16_t v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    return { static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u) };
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// tag, length of the section with its 8 header bytes, payload.
inline Bytes section(int32_t tag, const Bytes& payload)
{
    return cat({ longBE(tag), longBE(static_cast<int32_t>(payload.size()) + 8), payload });
}

// class ID, version, length of the sections, their count, the sections.
inline Bytes block(int32_t classID, int32_t version, std::initializer_list<Bytes> sections)
{
    Bytes body;
    for (const Bytes& s : sections)
        body.insert(body.end(), s.begin(), s.end());
    return cat({ longBE(classID), longBE(version), longBE(static_cast<int32_t>(body.size())),
        longBE(static_cast<int32_t>(sections.size())), body });
}

inline Bytes block(const char* className, std::initializer_list<Bytes> sections)
{
    return block(idOf(className), 1, sections);
}

// A string block: id, length, and the bytes with a zero when not empty.
inline Bytes stringBlock(const std::string& s, int16_t set = 1)
{
    Bytes payload = cat({ shortBE(set), longBE(static_cast<int32_t>(s.size())) });
    if (!s.empty()) {
        Bytes t = text(s);
        payload.insert(payload.end(), t.begin(), t.end());
        payload.push_back(0);
    }
    return block("KString", { section(1, payload) });
}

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

// A scratch file in a folder of its own for each test.
class ScratchFile {
public:
    ScratchFile()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        folder = std::filesystem::temp_directory_path() / ("kelvaro-blocks-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "data.bin";
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }

    void put(const Bytes& bytes) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes get() const
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes through a new file in the given mode (0 direct, 3 into memory)
    // and gives the bytes that reached the disk.
    template <class Writer>
    Bytes written(Writer write, KFileMode mode = kFileModeDirect) const
    {
        KFile f(path());
        f.setMode(mode);
        f.create();
        f.open();
        EXPECT_TRUE(f.isOpen());
        write(f);
        f.close();
        return get();
    }

    // Opens the bytes for reading in the given mode (0 direct, 1 whole file
    // in memory) and hands the open file to read.
    template <class Reader>
    void read(const Bytes& bytes, Reader readFrom, KFileMode mode = kFileModeReadAll) const
    {
        put(bytes);
        KFile f(path());
        f.setMode(mode);
        f.open();
        ASSERT_TRUE(f.isOpen());
        readFrom(f);
        f.close();
    }

private:
    std::filesystem::path folder;
    std::filesystem::path file;
};

}
