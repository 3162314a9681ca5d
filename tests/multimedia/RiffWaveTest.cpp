/*
 * Runs the wave reader and writer over byte strings built in memory by the wavebytes helpers. The
 * file tests write such bytes to a path of their own, open them through CRiffWave and compare
 * format, size and data, or expect a particular error code. Writing goes the other way: CRiffWave
 * produces the file and its bytes are compared with an expected image. The last two tests need no
 * file, since openFromMemory and parseWaveResource work on bytes the test itself holds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "WaveBytes.h"
#include "multimedia/win32/CRiffWave.h"
#include "multimedia/win32/WaveResource.h"

using namespace wavebytes;

namespace {

// The process id and the test name in the path keep tests that run at the same time from sharing a
// file.
class RiffWaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path()
            / ("kelvaro-wave-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::filesystem::path path_;
};

// Asks for 16 bytes more than getSize() reports, so a read that ran on past the data would show up
// as a longer result. The returned count, not the request, sets the length.
Bytes allData(CRiffWave& wave)
{
    Bytes out(wave.getSize() + 16);
    uint32_t got = 0;
    EXPECT_EQ(wave.read(out.data(), static_cast<uint32_t>(out.size()), &got), S_OK);
    out.resize(got);
    return out;
}

TEST_F(RiffWaveTest, ReadsFormatAndDataOfEachLayout)
{
    const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* name;
        Bytes file;
        uint16_t tag;
        uint16_t extraSize;
        Bytes extra;
        Bytes data;
    };
    const Case cases[] = {
        {"pcm", pcmWave(2, 44100, 16, {1, 2, 3, 4}), 1, 0, {}, {1, 2, 3, 4}},
        {"nonPcmWithExtra", riff({chunk("fmt ", format(2, 1, 22050, 4, {0xAB, 0xCD})), chunk("data", samples)}), 2, 2,
         {0xAB, 0xCD}, samples},
        {"otherChunksFirst",
         riff({chunk("LIST", {'I', 'N', 'F', 'O'}), chunk("junk", {9, 9, 9}), chunk("fmt ", format(1, 1, 8000, 8)),
               chunk("fact", {0, 0, 0, 0}), chunk("data", samples)}),
         1, 0, {}, samples},
        // A long PCM "fmt " chunk: the 16 bytes are read, the rest skipped.
        {"longPcmFormat", riff({chunk("fmt ", [] { Bytes f = format(1, 1, 8000, 8); f.push_back(0); f.push_back(0);
                                                   return f; }()),
                                chunk("data", samples)}),
         1, 0, {}, samples},
        // The data count beyond the file: what is there.
        {"countsBeyondTheEnd", [&] { Bytes body = {'W', 'A', 'V', 'E'};
                                    // The RIFF chunk is put together by hand here because both
                                    // counts have to overstate what follows them.
                                    for (const Bytes& c : {chunk("fmt ", format(1, 1, 8000, 8)),
                                                           chunk("data", samples, 0x7FFFFFF0)})
                                        body.insert(body.end(), c.begin(), c.end());
                                    return chunk("RIFF", body, 0xFFFFFFF0); }(),
         1, 0, {}, samples},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, c.file);
        CRiffWave wave;
        ASSERT_EQ(wave.open(path_.c_str(), nullptr, CRiffWave::kRead), S_OK);
        const WaveFormatEx* f = wave.getFormat();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->formatTag, c.tag);
        EXPECT_EQ(f->extraSize, c.extraSize);
        // The extra format bytes lie directly behind the structure, so f + 1 is their first byte;
        // with an extraSize of 0 the range is empty.
        EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(f + 1), reinterpret_cast<const uint8_t*>(f + 1) + c.extraSize),
                  c.extra);
        EXPECT_EQ(wave.getSize(), c.data.size());
        EXPECT_EQ(allData(wave), c.data);
        ASSERT_EQ(wave.resetFile(), S_OK);
        EXPECT_EQ(allData(wave), c.data) << "again after a reset";
    }
}

TEST_F(RiffWaveTest, RefusesDamagedFiles)
{
    const Bytes samples = {1, 2, 3, 4};
    Bytes shortFmt = format(1, 1, 8000, 8);
    shortFmt.resize(14);
    Bytes cutExtra = format(2, 1, 8000, 4, {1, 2, 3, 4});
    // The format still announces four extra bytes, but only two are left in the chunk.
    cutExtra.resize(cutExtra.size() - 2);
    Bytes truncated = pcmWave(1, 8000, 8, samples);
    // Twelve bytes of RIFF header and eight of chunk header leave 10 of the 16 format bytes in a
    // file of 30.
    truncated.resize(30);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"notRiff", [&] { Bytes b = pcmWave(1, 8000, 8, samples); b[0] = 'X'; return b; }()},
        {"notWave", riff({chunk("fmt ", format(1, 1, 8000, 8)), chunk("data", samples)}, "AVI ")},
        {"shortFmt", riff({chunk("fmt ", shortFmt), chunk("data", samples)})},
        {"extraBytesCut", riff({chunk("fmt ", cutExtra)})},
        {"noFmt", riff({chunk("data", samples)})},
        {"noData", riff({chunk("fmt ", format(1, 1, 8000, 8))})},
        {"truncatedHeader", truncated},
        {"hugeRiffCount", [&] { Bytes b = pcmWave(1, 8000, 8, samples); b[4] = b[5] = b[6] = b[7] = 0xFF; b.resize(20);
                                return b; }()},
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, c.file);
        CRiffWave wave;
        EXPECT_EQ(wave.open(path_.c_str(), nullptr, CRiffWave::kRead), E_FAIL);
    }
    CRiffWave missing;
    EXPECT_EQ(missing.open("/nonexistent/kelvaro.wav", nullptr, CRiffWave::kRead), E_FAIL);
    EXPECT_EQ(missing.open(nullptr, nullptr, CRiffWave::kRead), E_INVALIDARG);
}

TEST_F(RiffWaveTest, WritesTheHeaderTheFactAndTheData)
{
    // The derived fields must agree: 16-bit mono gives 2 bytes a frame, and 22050 frames of 2
    // bytes give 44100 bytes a second.
    WaveFormatEx f{1, 1, 22050, 44100, 2, 16, 0};
    const Bytes samples = {10, 20, 30};
    {
        CRiffWave wave;
        ASSERT_EQ(wave.open(path_.c_str(), &f, CRiffWave::kWrite), S_OK);
        uint32_t written = 0;
        ASSERT_EQ(wave.write(static_cast<uint32_t>(samples.size()), samples.data(), &written), S_OK);
        EXPECT_EQ(written, samples.size());
        ASSERT_EQ(wave.close(), S_OK);
    }
    Bytes want = riff({chunk("fmt ", format(1, 1, 22050, 16)), chunk("fact", {0, 0, 0, 0}), chunk("data", samples)});
    EXPECT_EQ(readFile(path_), want);
}

TEST(RiffWaveMemory, ReadsWhatItWasGivenAndRefusesWriting)
{
    const uint8_t data[] = {5, 6, 7};
    WaveFormatEx f{1, 1, 8000, 8000, 1, 8, 0};
    CRiffWave wave;
    ASSERT_EQ(wave.openFromMemory(data, 3, &f, CRiffWave::kRead), S_OK);
    // The object hands back the caller's own format pointer, so f has to outlive it.
    EXPECT_EQ(wave.getFormat(), &f);
    uint8_t out[8];
    uint32_t got = 0;
    ASSERT_EQ(wave.read(out, 2, &got), S_OK);
    EXPECT_EQ(got, 2u);
    // Two of the three bytes are gone, so a request for 8 yields 1 and still counts as success.
    ASSERT_EQ(wave.read(out + 2, 8, &got), S_OK);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(out[2], 7);
    uint32_t written;
    EXPECT_EQ(wave.write(1, data, &written), E_NOTIMPL);
    CRiffWave writer;
    EXPECT_EQ(writer.openFromMemory(data, 3, &f, CRiffWave::kWrite), E_NOTIMPL);
}

TEST(WaveResourceWalk, FindsTheChunksOfWaveBytes)
{
    const Bytes samples = {1, 2, 3};
    struct Case {
        const char* name;
        Bytes bytes;
        bool found;
    };
    Bytes cut = pcmWave(1, 8000, 8, samples);
    // Two bytes fewer leave the data chunk short of its announced three. The parser refuses that,
    // whereas CRiffWave opens a file with an overstated data count.
    cut.resize(cut.size() - 2);
    Bytes shortFmt = format(1, 1, 8000, 8);
    shortFmt.resize(14);
    const Case cases[] = {
        {"plain", pcmWave(1, 8000, 8, samples), true},
        {"otherKindFirst", riff({chunk("LIST", {1, 2, 3}), chunk("fmt ", format(1, 1, 8000, 8)), chunk("data", samples)}),
         true},
        {"dataBeforeFmt", riff({chunk("data", samples), chunk("fmt ", format(1, 1, 8000, 8))}), true},
        {"noData", riff({chunk("fmt ", format(1, 1, 8000, 8))}), false},
        {"shortFmt", riff({chunk("fmt ", shortFmt), chunk("data", samples)}), false},
        {"cutData", cut, false},
        {"notWave", riff({chunk("fmt ", format(1, 1, 8000, 8)), chunk("data", samples)}, "AVI "), false},
        {"tiny", Bytes{'R', 'I', 'F', 'F'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start at values that are plainly wrong, so a successful parse which left one
        // of them unset would fail the checks below.
        const WaveFormatEx* f = reinterpret_cast<const WaveFormatEx*>(1);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
        uint32_t size = 99;
        EXPECT_EQ(parseWaveResource(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &f, &data, &size), c.found);
        if (c.found) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->samplesPerSec, 8000u);
            ASSERT_EQ(size, samples.size());
            EXPECT_EQ(Bytes(data, data + size), samples);
        }
    }
    // A failed search still sets the format pointer to null, and it accepts null for the outputs
    // the caller does not want.
    const WaveFormatEx* f;
    EXPECT_FALSE(findWaveResource(101, &f, nullptr, nullptr)) << "the programs carry no resources";
    EXPECT_EQ(f, nullptr);
}

}
