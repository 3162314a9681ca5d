#pragma once

// The old-version reader's registry as the programs fill it, a scratch
// folder, and old streams built byte by byte from their layouts.
#include "support/MessageBoxAnswerer.h"
#include "support/StoredBytes.h"

#include "app/legacy/ZArray.h"
#include "app/legacy/ZBag.h"
#include "app/legacy/ZClass.h"
#include "app/legacy/ZColor.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZPath.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/legacy/ZPoint.h"
#include "app/legacy/ZRectangle.h"
#include "app/legacy/ZSize.h"
#include "app/legacy/ZString.h"
#include "app/legacy/ZStyleInfo.h"
#include "app/legacy/ZStyledText.h"
#include "app/legacy/ZImage.h"
#include "app/legacy/ZStroke.h"
#include "app/legacy/ZTUMovie.h"
#include "app/legacy/ZTape.h"
#include "app/legacy/ZTapeObject.h"
#include "app/legacy/ZTumbalPause.h"
#include "app/legacy/ZTumbalSound.h"
#include "app/legacy/ZTumbalSpeech.h"
#include "app/legacy/ZTumbalText.h"
#include "app/legacy/ZWaitMouseClick.h"
#include "app/legacy/ZWipeOut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace legacytest {

using storedbytes::Bytes;
using storedbytes::cat;
using storedbytes::idOf;
using storedbytes::longBE;
using storedbytes::shortBE;

inline Bytes byte(uint8_t b) { return Bytes { b }; }

// A class record: the class ID of the name and a version.
inline Bytes record(const char* name, int32_t version = 1) { return cat({ longBE(idOf(name)), longBE(version) }); }

// A stream text: an int16 length and the bytes.
inline Bytes text(const std::string& s)
{
    return cat({ shortBE(static_cast<int16_t>(s.size())), Bytes(s.begin(), s.end()) });
}

// An array's part: record, count, direct flag, in version 2 the swapped
// flag, then the slots as given.
inline Bytes arrayPart(int32_t count, bool direct, const Bytes& slots, int32_t version = 2, bool swapped = false)
{
    Bytes out = cat({ record("ZArray", version), longBE(count), byte(direct ? 1 : 0) });
    if (version == 2)
        out.push_back(swapped ? 1 : 0);
    return cat({ out, slots });
}

inline Bytes bagPart(int32_t inUse, int32_t grow, int32_t least)
{
    return cat({ record("ZBag"), longBE(inUse), longBE(grow), longBE(least) });
}

inline Bytes longLE(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return { uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24) };
}

// A string object in place: its record and its text.
inline Bytes stringObject(const std::string& s) { return cat({ record("ZString"), text(s) }); }

// For death tests: every box is answered and told on the error stream.
inline void tellBoxes(MessageBoxAnswerer& A)
{
    A.setWhileOpen([](const platform::MessageBoxRequest& R) {
        std::fprintf(stderr, "%s: %s\n", R.caption.c_str(), R.text.c_str());
    });
}

// The 22 names in the programs' order, with their versions, and the old
// file kinds.
void registerLegacyClasses();

class LegacyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerLegacyClasses();
        char pattern[] = "/tmp/kelvaro-legacy-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        ZClass::unregisterAll();
        ZPath::removeAllFileTypes();
    }

    std::string put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A file of the bytes, opened.
    void openOn(ZFile& F, const Bytes& bytes, const std::string& name = "stream.bin")
    {
        F.setPathName(ZString(put(name, bytes).c_str()));
        F.open();
        ASSERT_TRUE(F.isOpen());
    }
    std::vector<std::string> alerts() const
    {
        std::vector<std::string> out;
        for (const auto& box : boxes.boxes())
            out.push_back(box.caption + ": " + box.text);
        return out;
    }

    std::string folder;
    MessageBoxAnswerer boxes;
};

}
