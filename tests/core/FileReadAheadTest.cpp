// Direct-mode reading is served from blocks read ahead: positions, results
// and errors must be those of reading the disk value by value.
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int32_t kEndOfFile = 40;
// Larger than the read-ahead block, so that reads cross its ends.
constexpr int32_t kFileSize = 200003;

class FileReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "kfile-ahead-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name + "/";
        for (int32_t i = 0; i < kFileSize; ++i)
            content.push_back(static_cast<unsigned char>((i * 7 + i / 251) & 0xFF));
        store("data.bin", content);
    }
    void TearDown() override
    {
        std::remove((dir + "data.bin").c_str());
        ::rmdir(dir.c_str());
    }

    KPath pathOf(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString((dir + name).c_str()));
        return p;
    }
    void store(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes load(const std::string& name)
    {
        std::ifstream in(dir + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir;
    Bytes content;
};

struct Step {
    enum Kind { Read, Seek, ReadLong } kind;
    int32_t value; // the count to read or the position to go to
};

TEST_F(FileReadAheadTest, ReadsSeeksAndTheEndAreThoseOfTheDisk)
{
    const Step steps[] = {
        { Step::Read, 10 },
        { Step::Read, 65526 }, // up to the end of the first block
        { Step::Read, 1 },
        { Step::Seek, 65534 },
        { Step::ReadLong, 0 }, // across a block's end
        { Step::Seek, 3 }, // back before what is held
        { Step::Read, 5 },
        { Step::Seek, 65540 },
        { Step::Read, 70000 }, // more than a block at once
        { Step::Read, 3 },
        { Step::Seek, 131072 },
        { Step::Read, 7 },
        { Step::Seek, 131070 }, // back inside what is held
        { Step::ReadLong, 0 },
        { Step::Seek, kFileSize - 6 },
        { Step::ReadLong, 0 },
        { Step::ReadLong, 0 }, // two bytes left: the rest stays zero
        { Step::Read, 4 }, // at the end
        { Step::Seek, kFileSize - 3 },
        { Step::Read, 100 }, // partly past the end
        { Step::Seek, kFileSize + 50 }, // beyond the end
        { Step::Read, 1 },
        { Step::Seek, 0 },
        { Step::Read, kFileSize },
    };
    KFile file(pathOf("data.bin"));
    file.open();
    ASSERT_TRUE(file.isOpen());
    int64_t at = 0;
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        file.resetError();
        const int64_t left = std::max<int64_t>(0, kFileSize - at);
        if (step.kind == Step::Seek) {
            file.setPosition(step.value);
            at = step.value;
        } else if (step.kind == Step::Read) {
            std::vector<unsigned char> got(static_cast<size_t>(step.value), 0xAA);
            const int32_t count = file.read(got.data(), step.value);
            const int32_t expected = static_cast<int32_t>(std::min<int64_t>(step.value, left));
            ASSERT_EQ(count, expected);
            for (int32_t i = 0; i < expected; ++i)
                ASSERT_EQ(got[static_cast<size_t>(i)], content[static_cast<size_t>(at + i)]) << "byte " << i;
            EXPECT_EQ(file.getError(), expected < step.value ? kEndOfFile : 0);
            at += expected;
        } else {
            int32_t value = -1;
            file.readLong(value);
            uint32_t expected = 0;
            for (int64_t i = 0; i < 4; ++i)
                expected = (expected << 8) | (i < left ? content[static_cast<size_t>(at + i)] : 0u);
            EXPECT_EQ(static_cast<uint32_t>(value), expected);
            EXPECT_EQ(file.getError(), left < 4 ? kEndOfFile : 0);
            at += std::min<int64_t>(4, left);
        }
        EXPECT_EQ(file.getPosition(), at);
        EXPECT_EQ(file.getRemaining(), std::max<int64_t>(0, kFileSize - at));
    }
    file.close();
}

TEST_F(FileReadAheadTest, WritingAfterReadingLandsWhereReadingStands)
{
    KFile file(pathOf("data.bin"));
    file.open();
    char skipped[10];
    ASSERT_EQ(file.read(skipped, 10), 10);
    file.writeLong(0x01020304);
    int32_t next = 0;
    file.readLong(next);
    // What follows the written bytes is read from the disk, not from before.
    EXPECT_EQ(static_cast<uint32_t>(next),
        (uint32_t(content[14]) << 24) | (uint32_t(content[15]) << 16) | (uint32_t(content[16]) << 8) | content[17]);
    file.setPosition(kFileSize);
    file.writeLong(0x0A0B0C0D);
    file.setPosition(0);
    EXPECT_EQ(file.getRemaining(), kFileSize + 4);
    EXPECT_EQ(file.getError(), 0);
    file.close();

    Bytes expected = content;
    const unsigned char patch[] = { 1, 2, 3, 4 };
    std::copy(patch, patch + 4, expected.begin() + 10);
    for (unsigned char b : { 0x0A, 0x0B, 0x0C, 0x0D })
        expected.push_back(b);
    EXPECT_EQ(load("data.bin"), expected);
}

TEST_F(FileReadAheadTest, AFailedSeekKeepsThePosition)
{
    KFile file(pathOf("data.bin"));
    file.open();
    char first[10];
    file.read(first, 10);
    file.setPosition(-1);
    EXPECT_NE(file.getError(), 0);
    EXPECT_EQ(file.getPosition(), 10);
    file.resetError();
    char next = 0;
    EXPECT_EQ(file.read(&next, 1), 1);
    EXPECT_EQ(static_cast<unsigned char>(next), content[10]);
    file.close();
}

TEST_F(FileReadAheadTest, LinesAcrossTheEndOfABlock)
{
    // A carriage return as the last byte of the first block, once before
    // a line feed and once before the next line's first byte.
    for (const char after : { '\n', 'x' }) {
        SCOPED_TRACE(std::string("after the return: ") + (after == '\n' ? "LF" : "x"));
        std::string text(65535, 'a');
        text += '\r';
        text += after;
        text += "yz\n";
        store("lines.txt", Bytes(text.begin(), text.end()));
        KFile file(pathOf("lines.txt"));
        file.open();
        KString line = file.readLine();
        EXPECT_EQ(line.getLength(), 65535);
        line = file.readLine();
        EXPECT_EQ(std::string(line.getText() ? line.getText() : "", static_cast<size_t>(line.getLength())),
            after == '\n' ? "yz" : "xyz");
        EXPECT_EQ(file.getError(), 0);
        EXPECT_EQ(file.countLines(), 2);
        EXPECT_EQ(file.getPosition(), static_cast<int32_t>(text.size()));
        file.close();
        std::remove((dir + "lines.txt").c_str());
    }
}

} // namespace
