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
#include "support/StoredBytes.h"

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

using namespace storedbytes;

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
        folder = std::filesystem::temp_directory_path() / ("kelvaro-blocks-" + std::to_string(::getpid()))
            / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "data.bin";
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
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
    template <class Writer> Bytes written(Writer write, KFileMode mode = kFileModeDirect) const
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
