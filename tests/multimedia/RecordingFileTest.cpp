/*
 * Checks how recordings are written to and read from WAVE files. One side saves data and compares
 * the file byte for byte with a layout built independently by the wavebytes helpers. The other
 * side loads files, both good and deliberately damaged, and checks the data or the error code that
 * comes back. The last test reads one file and copies its extra chunks into another. Every file
 * lives in a folder of its own that is made and removed for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "WaveBytes.h"
#include "multimedia/win32/RecordingFile.h"

namespace {

using wavebytes::Bytes;

// Describes mono sound, so a block is one sample. For 22050 Hz and 16 bits that is 2 bytes a block
// and 44100 bytes a second.
WaveFormatEx pcm(uint32_t rate, uint16_t bits)
{
    return WaveFormatEx{ kWaveFormatPcm, 1, rate, rate * (bits / 8u), static_cast<uint16_t>(bits / 8u), bits, 0 };
}

// The file as the layout gives it: "fmt ", "fact" with the count, "data"
// from byte 56, a pad byte after odd data, counted by the RIFF size.
Bytes expected(uint32_t rate, uint16_t bits, const Bytes& data, uint32_t count)
{
    Bytes fact;
    wavebytes::add32(fact, count);
    // The data starts at byte 56 because 12 bytes of RIFF header, 24 of "fmt ", 12 of "fact" and
    // the 8-byte header of "data" come before it.
    return wavebytes::riff({ wavebytes::chunk("fmt ", wavebytes::format(1, 1, rate, bits)),
                             wavebytes::chunk("fact", fact), wavebytes::chunk("data", data) });
}

class RecordingFileTest : public ::testing::Test {
protected:
    RecordingFileTest()
    {
        // The process id keeps test runs that go on at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-recfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~RecordingFileTest() override { std::filesystem::remove_all(folder); }
    std::string path(const char* name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

TEST_F(RecordingFileTest, WrittenBytesFollowTheLayout)
{
    struct Case {
        const char* what;
        uint32_t rate;
        uint16_t bits;
        uint32_t bytes;
    };
    // The sizes are chosen for their edges: no data at all, an odd length that needs the pad byte,
    // and 3 * 8192 + 6 = 24582 bytes, which fill several I/O buffers and leave a short rest.
    for (const Case& c : { Case{ "empty", 22050, 16, 0 }, Case{ "16-bit", 22050, 16, 20000 },
                           Case{ "8-bit even", 11025, 8, 9000 }, Case{ "8-bit odd", 11025, 8, 9001 },
                           Case{ "over one I/O buffer", 22050, 16, 3 * 8192 + 6 } }) {
        SCOPED_TRACE(c.what);
        Bytes data(c.bytes);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 1);
        const WaveFormatEx format = pcm(c.rate, c.bits);
        // The "fact" chunk counts samples, not bytes: 20000 bytes of 16 bits are 10000 samples.
        const uint32_t count = c.bytes / (c.bits / 8u);
        ASSERT_EQ(recordingFileSaveWhole(path("w.wav"), c.bytes, count, &format, data.data()), 0u);
        const Bytes file = wavebytes::readFile(path("w.wav"));
        EXPECT_EQ(file, expected(c.rate, c.bits, data, count));
        if (c.bytes == 0) {
            EXPECT_EQ(file.size(), 56u);
            // The RIFF size leaves out its own 8-byte header, so 56 bytes of file give 48.
            EXPECT_EQ(file[4], 48u);
        }
    }
}

TEST_F(RecordingFileTest, AnUnfinishedFileCountsNoSamplesYet)
{
    MultimediaFileHandle file = nullptr;
    MultimediaChunk riff, chunk;
    const WaveFormatEx format = pcm(22050, 16);
    ASSERT_EQ(recordingFileCreate(path("open.wav"), &file, &format, &chunk, &riff), 0u);
    // Closes the file directly, without the steps that finish a recording, to see what creation
    // alone has written.
    platform::closeMultimediaFile(file);
    const Bytes bytes = wavebytes::readFile(path("open.wav"));
    // These are the 12 bytes of RIFF header, 24 of "fmt " and 12 of "fact"; the "data" chunk is
    // not begun yet.
    ASSERT_EQ(bytes.size(), 48u);
    // Until the recording is finished the sample count holds 0xFFFFFFFF, which cannot be taken for
    // a real length.
    EXPECT_EQ(Bytes(bytes.begin() + 36, bytes.end()), (Bytes{ 'f', 'a', 'c', 't', 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
}

TEST_F(RecordingFileTest, TheReadingSideGivesBackWhatWasWritten)
{
    Bytes data(5001);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    const WaveFormatEx format = pcm(11025, 8);
    // In 8-bit mono a sample is one byte, so both numbers are 5001. The odd length also shows that
    // the pad byte is not handed back as data.
    ASSERT_EQ(recordingFileSaveWhole(path("r.wav"), 5001, 5001, &format, data.data()), 0u);
    uint32_t size = 0;
    WaveFormatEx* read = nullptr;
    uint8_t* bytes = nullptr;
    ASSERT_EQ(recordingFileLoadWhole(path("r.wav"), &size, &read, &bytes), 0u);
    EXPECT_EQ(Bytes(bytes, bytes + size), data);
    EXPECT_EQ(read->samplesPerSec, 11025u);
    EXPECT_EQ(read->bitsPerSample, 8u);
    EXPECT_EQ(read->extraSize, 0u);
    // The loader hands over the format and the data as separate blocks, and the caller releases
    // both with free.
    std::free(read);
    std::free(bytes);
}

TEST_F(RecordingFileTest, DamagedFilesGiveTheirCodes)
{
    const Bytes good = wavebytes::pcmWave(1, 22050, 16, Bytes(100, 1));
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t code;
    };
    // Thirty bytes end inside the format: its contents begin at byte 20 and only 10 of the 16 are
    // left.
    Bytes truncated(good.begin(), good.begin() + 30);
    Bytes shortData = good;
    // The low byte of the data size is at 40, so the two bytes make it 0x7FFF, or 32767, where 100
    // bytes follow.
    shortData[40] = 0xFF; // the data claims more than the file holds
    shortData[41] = 0x7F;
    for (const Case& c :
         { Case{ "not RIFF", wavebytes::chunk("LIST", Bytes(12, 0)), recordingfile::kNotWave },
           Case{ "not WAVE", wavebytes::riff({ wavebytes::chunk("fmt ", wavebytes::format(1, 1, 22050, 16)) }, "AVI "),
                 recordingfile::kNotWave },
           Case{ "short fmt", wavebytes::riff({ wavebytes::chunk("fmt ", Bytes(12, 0)) }), recordingfile::kNotWave },
           Case{ "truncated fmt", truncated, recordingfile::kReadFailed },
           Case{ "extra bytes beyond fmt",
                 wavebytes::riff({ wavebytes::chunk("fmt ", wavebytes::format(2, 1, 22050, 16, Bytes(4, 0)), 20) }),
                 recordingfile::kNotWave },
           Case{ "data longer than the file", shortData, 0 } }) {
        SCOPED_TRACE(c.what);
        wavebytes::writeFile(path("bad.wav"), c.bytes);
        uint32_t size = 0;
        // Both pointers start as null because a load that fails early may have nothing to give,
        // and free accepts null.
        WaveFormatEx* format = nullptr;
        uint8_t* data = nullptr;
        EXPECT_EQ(recordingFileLoadWhole(path("bad.wav"), &size, &format, &data), c.code);
        if (c.code == 0) {
            EXPECT_EQ(size, 100u) << "only the bytes the file holds";
        }
        std::free(format);
        std::free(data);
    }
    uint32_t size = 0;
    WaveFormatEx* format = nullptr;
    uint8_t* data = nullptr;
    EXPECT_EQ(recordingFileLoadWhole(path("missing.wav"), &size, &format, &data), recordingfile::kCannotOpen);
}

TEST_F(RecordingFileTest, ExtraChunksAreCopied)
{
    // Of the chunks between the format and the data only "DISP" and "plst" are expected in the
    // copy; "junk" is dropped.
    wavebytes::writeFile(path("in.wav"),
                         wavebytes::riff({ wavebytes::chunk("fmt ", wavebytes::format(1, 1, 22050, 16)),
                                           wavebytes::chunk("DISP", Bytes{ 1, 2, 3 }),
                                           wavebytes::chunk("junk", Bytes{ 9 }),
                                           wavebytes::chunk("plst", Bytes{ 4, 5, 6, 7 }),
                                           wavebytes::chunk("data", Bytes(2, 0)) }));
    MultimediaFileHandle in = nullptr;
    WaveFormatEx* format = nullptr;
    MultimediaChunk riff, chunk;
    ASSERT_EQ(recordingFileOpenForReading(path("in.wav"), &in, &format, &riff), 0u);
    MultimediaFileHandle out = platform::openMultimediaFile(path("out.bin"), platform::MultimediaFileMode::Create);
    ASSERT_EQ(recordingFileCopyExtraChunks(in, &chunk, &riff, out), 0u);
    // Closed before the comparison, so that everything written has reached the file.
    platform::closeMultimediaFile(out);
    // Closes the input and releases the format together, so the format must not be freed here as
    // it is after a whole load.
    recordingFileCloseReading(&in, &format);
    // The copied chunks keep the order they had in the source file.
    Bytes both = wavebytes::chunk("DISP", Bytes{ 1, 2, 3 });
    const Bytes plst = wavebytes::chunk("plst", Bytes{ 4, 5, 6, 7 });
    both.insert(both.end(), plst.begin(), plst.end());
    EXPECT_EQ(wavebytes::readFile(path("out.bin")), both);
}

}
