/*
 * Builds the stored bytes of tape records by hand and gives each test a fresh class registry,
 * application and scratch file. The builders nest as the records do: element blocks go into a bag,
 * the bag into the tape's first section, and that into the whole block. They use none of the
 * tape's own writing code, so a test can hold one against the other. TapeFixture's written()
 * returns the bytes a callback stored, and read() puts given bytes in the file and lets a callback
 * load them.
 */
#pragma once

// A registry with the framework's, the media and the tape classes, and the
// stored forms of the tape's records built from their layout.

#include "animation/KAnimationClassBinding.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TapeGraphicObject.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "support/StoredBytes.h"
#include "widgets/KFrameworkBinding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace tapebytes {

using namespace storedbytes;

inline Bytes tapeObjectBlock(int16_t type, bool enabled, const std::string& bookmark)
{
    // The order is the type in two bytes, one byte for the enabled flag, then the bookmark, which
    // is stored even when empty.
    return block("TapeObject", { section(1, cat({ shortBE(type), Bytes { uint8_t(enabled ? 1 : 0) },
                                               stringBlock(bookmark) })) });
}

inline Bytes rectangleBlock(int16_t x, int16_t y, int16_t w, int16_t h)
{
    const Bytes point = block("KGraphicPoint", { section(1, cat({ shortBE(x), shortBE(y) })) });
    const Bytes size = block("KGraphicSize", { section(1, cat({ shortBE(w), shortBE(h) })) });
    return block("KGraphicRectangle", { section(1, cat({ point, size })) });
}

inline Bytes graphicObjectBlock(int16_t type, bool enabled, const std::string& bookmark, int16_t x, int16_t y,
    int16_t w, int16_t h)
{
    // The base element is stored as a complete block of its own, with its own class name, ahead of
    // the rectangle.
    return block("TapeGraphicObject",
        { section(1, cat({ tapeObjectBlock(type, enabled, bookmark), rectangleBlock(x, y, w, h) })) });
}

// Each element as its class ID followed by its block.
struct Element {
    // Just the pointer is kept, so the name must outlive the element; the tests pass string
    // literals.
    const char* className;
    Bytes block;
};

// A bag whose slots are exactly its items (grow size 1, minimum 0).
inline Bytes bagBlock(const std::vector<Element>& elements)
{
    // The array starts with its slot count, and the bag repeats the number as its item count after
    // the array. DamagedRecordsReadCleanlyInPart finds that second count from the block's end, so
    // what follows it must stay 8 bytes long.
    Bytes slots = cat({ longBE(int32_t(elements.size())), Bytes { 0 } });
    for (const Element& e : elements)
        slots = cat({ slots, longBE(idOf(e.className)), e.block });
    const Bytes array = block("KArray", { section(1, slots) });
    return block("KBag", { section(1, cat({ array, longBE(int32_t(elements.size())), longBE(1), longBE(0) })) });
}

inline Bytes setBlock(int32_t bits = 32) { return block("KSet", { section(1, longBE(bits)) }); }

inline Bytes tapeSection1(const std::vector<Element>& elements, int32_t position, int32_t interval,
    int16_t actorTape = 0)
{
    return section(1, cat({ bagBlock(elements), longBE(position), longBE(interval), setBlock(), shortBE(actorTape) }));
}

// With Settings, the section of the play settings' flag bits follows.
inline Bytes tapeBlock(const std::vector<Element>& elements, int32_t position, int32_t interval, int32_t lock = -1,
    int32_t settings = -1)
{
    const Bytes first = tapeSection1(elements, position, interval);
    // A negative value leaves its section out, while 0 is stored: settings 0 means all off, which
    // is not the same as no section. A record with a negative lock therefore has to be built from
    // its sections directly.
    if (lock >= 0 && settings >= 0)
        return block("Tape", { first, section(2, longBE(lock)), section(3, longBE(settings)) });
    if (lock >= 0)
        return block("Tape", { first, section(2, longBE(lock)) });
    if (settings >= 0)
        return block("Tape", { first, section(3, longBE(settings)) });
    return block("Tape", { first });
}

}

// A fresh registry and application for each test, and a file of its own.
class TapeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come first, as it would also remove the classes registered by the calls below.
        KClass::unregisterAll();
        bindFrameworkLayers();
        bindMultimediaClasses();
        bindAnimationClasses();
        application = new KApplication();
        registerMediaClasses();
        registerTapeClasses();
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        // The process ID keeps test programs running at the same time apart, and the test's name
        // keeps the tests of one run apart.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-tape-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "record.bin";
    }
    void TearDown() override
    {
        // With an error code these calls do not throw, so a failed removal cannot keep the
        // application from being released. Removing the parent fails while it still holds another
        // test's folder, which is expected.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
        KApplication::releaseApplication();
    }

    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }

    storedbytes::Bytes written(const std::function<void(KFile&)>& write) const
    {
        {
            KFile f(path());
            f.create();
            f.open();
            // Not an ASSERT, since that needs a function returning void.
            EXPECT_TRUE(f.isOpen());
            write(f);
            // The file is closed and its object gone before the bytes are read back through a
            // separate stream.
            f.close();
        }
        std::ifstream in(file, std::ios::binary);
        return storedbytes::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Also gives the position reading stopped at.
    void read(const storedbytes::Bytes& bytes, const std::function<void(KFile&)>& readFrom,
        int32_t* stoppedAt = nullptr) const
    {
        {
            // The block closes the stream, so all bytes are in the file before KFile opens it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFile f(path());
        f.open();
        // A failure here leaves just read(), not the calling test, and stoppedAt stays unset;
        // callers give it a starting value.
        ASSERT_TRUE(f.isOpen());
        readFrom(f);
        if (stoppedAt)
            *stoppedAt = f.getPosition();
        f.close();
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    KApplication* application = nullptr;
};
