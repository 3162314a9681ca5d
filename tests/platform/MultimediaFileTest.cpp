/*
 * Tests reading and writing of RIFF files, both through chunk calls and through direct access to
 * the file's buffer. The put helpers build the raw bytes by hand, so results are checked against a
 * layout that does not come from the calls under test. A chunk filled in by descendChunk serves as
 * the parent that bounds later searches, and ascendChunk leaves a chunk again. The calls share one
 * file position per handle, so the order of seeks, reads and descents matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/MultimediaFile.h"

using namespace platform;

namespace {

using Bytes = std::vector<uint8_t>;

// Four-character codes, or fewer for a code cut short.
void put(Bytes& b, const char* code)
{
    // Copies the letters without the terminating zero, so "fm" adds just two bytes.
    b.insert(b.end(), code, code + std::strlen(code));
}

// Appends the low byte first, as RIFF stores its sizes: 26 becomes 1A 00 00 00.
void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class MultimediaFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the name is made here, no file. MissingFileIsRefused depends on that, and removing
        // a file that was never created is no error in TearDown.
        path_ = std::filesystem::temp_directory_path()
            / ("kelvaro-mmio-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove(path_); }

    Bytes fileBytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(const Bytes& b) const
    {
        // Opening for output truncates, so a repeated call replaces the old contents.
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    std::filesystem::path path_;
};

TEST_F(MultimediaFileTest, CreatedChunksGetTheirSizesAndPadByte)
{
    MultimediaFileHandle f = openMultimediaFile(path_, MultimediaFileMode::Create);
    ASSERT_NE(f, nullptr);
    MultimediaChunk riff;
    riff.formType = fourCC('W', 'A', 'V', 'E');
    ASSERT_EQ(createChunk(f, riff, true, false), MultimediaFileResult::Ok);
    MultimediaChunk odd;
    odd.id = fourCC('a', 'b', 'c', 'd');
    // The size is not known yet; ascending after the three bytes are written fills it in, both in
    // the struct and in the file.
    ASSERT_EQ(createChunk(f, odd, false, false), MultimediaFileResult::Ok);
    ASSERT_EQ(writeMultimediaFile(f, "xyz", 3), 3);
    ASSERT_EQ(ascendChunk(f, odd), MultimediaFileResult::Ok);
    EXPECT_EQ(odd.size, 3u);
    MultimediaChunk even;
    even.id = fourCC('e', 'f', 'g', 'h');
    even.size = 2; // already right: written as given
    ASSERT_EQ(createChunk(f, even, false, false), MultimediaFileResult::Ok);
    ASSERT_EQ(writeMultimediaFile(f, "12", 2), 2);
    ASSERT_EQ(ascendChunk(f, even), MultimediaFileResult::Ok);
    // The outer chunk is left last, since its size covers both inner chunks.
    ASSERT_EQ(ascendChunk(f, riff), MultimediaFileResult::Ok);
    ASSERT_TRUE(closeMultimediaFile(f));

    Bytes want;
    put(want, "RIFF");
    // The form type takes 4 bytes, the odd chunk 8 + 3 + 1 with its pad byte, the even one 8 + 2.
    // The pad byte counts towards the parent's size but not towards the chunk's own, which stays
    // 3.
    put32(want, 4 + 12 + 10);
    put(want, "WAVE");
    put(want, "abcd");
    put32(want, 3);
    want.insert(want.end(), {'x', 'y', 'z', 0});
    put(want, "efgh");
    put32(want, 2);
    want.insert(want.end(), {'1', '2'});
    EXPECT_EQ(fileBytes(), want);
}

TEST_F(MultimediaFileTest, DescendFindsChunksInsideTheParentOnly)
{
    Bytes b;
    put(b, "RIFF");
    // Form type 4, junk 8 + 1, its pad byte 1, data 8 + 4: 26 in all. The RIFF chunk therefore
    // ends at offset 8 + 26 = 34, just where "tail" begins.
    put32(b, 4 + 9 + 1 + 12);
    put(b, "WAVE");
    put(b, "junk");
    put32(b, 1);
    b.insert(b.end(), {7, 0}); // odd chunk and its pad byte
    put(b, "data");
    put32(b, 4);
    b.insert(b.end(), {1, 2, 3, 4});
    put(b, "tail"); // outside the RIFF chunk
    put32(b, 0);

    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "disk");
        writeFile(b);
        MultimediaFileHandle f = memory ? openMultimediaMemory(b.data(), static_cast<uint32_t>(b.size()))
                                        : openMultimediaFile(path_, MultimediaFileMode::Read);
        ASSERT_NE(f, nullptr);
        MultimediaChunk riff;
        riff.formType = fourCC('W', 'A', 'V', 'E');
        ASSERT_EQ(descendChunk(f, riff, nullptr, ChunkSearch::FindRiff), MultimediaFileResult::Ok);
        // A RIFF chunk's data starts at its form type, so its first inner chunk lies 4 bytes
        // further on, at 12.
        EXPECT_EQ(riff.dataOffset, 8u);
        MultimediaChunk data;
        data.id = fourCC('d', 'a', 't', 'a');
        ASSERT_EQ(descendChunk(f, data, &riff, ChunkSearch::FindChunk), MultimediaFileResult::Ok);
        EXPECT_EQ(data.size, 4u);
        // The junk header is at 12, its byte at 20 and the pad at 21, so the data header is at 22
        // and its contents start at 30.
        EXPECT_EQ(data.dataOffset, 30u);
        uint8_t got[8] = {};
        // Four bytes belong to the chunk, the other four are the letters of "tail".
        EXPECT_EQ(readMultimediaFile(f, got, 8), 8) << "plain reads do not stop at the chunk";
        EXPECT_EQ(got[0], 1);
        // The search starts from the current position, which the read has moved past the RIFF
        // chunk, so go back to the first inner chunk.
        ASSERT_EQ(seekMultimediaFile(f, riff.dataOffset + 4, SEEK_SET), 12);
        MultimediaChunk tail;
        tail.id = fourCC('t', 'a', 'i', 'l');
        EXPECT_EQ(descendChunk(f, tail, &riff, ChunkSearch::FindChunk), MultimediaFileResult::ChunkNotFound);
        ASSERT_EQ(seekMultimediaFile(f, riff.dataOffset + 4, SEEK_SET), 12);
        // No id is set: Next takes whichever chunk stands at the position.
        MultimediaChunk next;
        ASSERT_EQ(descendChunk(f, next, &riff, ChunkSearch::Next), MultimediaFileResult::Ok);
        EXPECT_EQ(next.id, fourCC('j', 'u', 'n', 'k'));
        ASSERT_EQ(ascendChunk(f, next), MultimediaFileResult::Ok);
        EXPECT_EQ(seekMultimediaFile(f, 0, SEEK_CUR), 22) << "past the pad byte";
        EXPECT_EQ(writeMultimediaFile(f, "x", 1), -1) << "read only";
        closeMultimediaFile(f);
    }
}

TEST_F(MultimediaFileTest, HostileSizesEndTheSearch)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes huge;
    put(huge, "RIFF");
    put32(huge, 0xFFFFFFFF);
    put(huge, "WAVE");
    put(huge, "junk");
    // The junk data begins at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, a position
    // before the chunk itself. A search that followed such a sum would go round in circles.
    put32(huge, 0xFFFFFFF0);
    Bytes cut;
    put(cut, "RIFF");
    // Claims 100 bytes, though the data stops after two letters of the next chunk's id.
    put32(cut, 100);
    put(cut, "WAVE");
    put(cut, "fm");
    for (const Case& c : {Case{"huge", huge}, Case{"cut", cut}, Case{"empty", {}}}) {
        SCOPED_TRACE(c.name);
        MultimediaFileHandle f = openMultimediaMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        ASSERT_NE(f, nullptr);
        MultimediaChunk riff;
        riff.formType = fourCC('W', 'A', 'V', 'E');
        // The RIFF chunk itself may be refused, as with no bytes at all. Where it is found, the
        // search inside it has to end with ChunkNotFound.
        if (descendChunk(f, riff, nullptr, ChunkSearch::FindRiff) == MultimediaFileResult::Ok) {
            MultimediaChunk fmt;
            fmt.id = fourCC('f', 'm', 't', ' ');
            EXPECT_EQ(descendChunk(f, fmt, &riff, ChunkSearch::FindChunk), MultimediaFileResult::ChunkNotFound);
        }
        closeMultimediaFile(f);
    }
}

TEST_F(MultimediaFileTest, DirectBufferAccessCrossesBufferBoundaries)
{
    MultimediaFileHandle f = openMultimediaFile(path_, MultimediaFileMode::Create);
    ASSERT_NE(f, nullptr);
    MultimediaFileInfo info;
    ASSERT_EQ(getMultimediaFileInfo(f, info), MultimediaFileResult::Ok);
    // An odd count is no multiple of any even buffer size, so the last buffer is then only partly
    // filled.
    const int count = 20001;
    for (int i = 0; i < count; ++i) {
        // The buffer is full: advancing with true writes it out and sets fresh pointers in info.
        if (info.next == info.endWrite) {
            ASSERT_EQ(advanceMultimediaFile(f, info, true), MultimediaFileResult::Ok);
        }
        *info.next++ = static_cast<uint8_t>(i * 13);
        // Marks the buffer as holding bytes still to be written. Setting it for each byte also
        // covers the new buffer after an advance.
        info.dirty = true;
    }
    // The loop moved only the local copy of the pointers. Handing them back tells the file how far
    // the last buffer is filled, so this must come before the close.
    ASSERT_EQ(setMultimediaFileInfo(f, info), MultimediaFileResult::Ok);
    ASSERT_TRUE(closeMultimediaFile(f));
    Bytes written = fileBytes();
    ASSERT_EQ(written.size(), static_cast<size_t>(count));
    // The pattern i * 13 repeats only after 256 bytes, so a byte lost or doubled at a buffer
    // boundary shifts all that follow and is noticed.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(written[static_cast<size_t>(i)], static_cast<uint8_t>(i * 13)) << i;

    f = openMultimediaFile(path_, MultimediaFileMode::Read);
    ASSERT_EQ(getMultimediaFileInfo(f, info), MultimediaFileResult::Ok);
    for (int i = 0; i < count; ++i) {
        if (info.next == info.endRead) {
            ASSERT_EQ(advanceMultimediaFile(f, info, false), MultimediaFileResult::Ok);
            // Bytes are still due here, so an advance that brings none means the file ended early.
            ASSERT_NE(info.next, info.endRead) << "byte " << i;
        }
        ASSERT_EQ(*info.next++, static_cast<uint8_t>(i * 13));
    }
    // At the end of the file advancing still returns Ok; the sign of the end is that next equals
    // endRead.
    ASSERT_EQ(advanceMultimediaFile(f, info, false), MultimediaFileResult::Ok);
    EXPECT_EQ(info.next, info.endRead) << "the end of the file";
    closeMultimediaFile(f);
}

TEST_F(MultimediaFileTest, MissingFileIsRefused)
{
    EXPECT_EQ(openMultimediaFile(path_, MultimediaFileMode::Read), nullptr);
    // Unlike Create, ReadWrite does not make a file that is missing.
    EXPECT_EQ(openMultimediaFile(path_, MultimediaFileMode::ReadWrite), nullptr);
}

}
