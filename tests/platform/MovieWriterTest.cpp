#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/MovieWriter.h"
#include "support/MovieReadback.h"

using namespace platform;

namespace {

// A picture of four solid quadrants, their colours turning with the frame
// number, and a one-pixel stripe of low-bit detail at the top.
std::vector<uint32_t> picture(int width, int height, int frame)
{
    static const uint32_t colours[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x808080, 0x1F2F3F };
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int quadrant = (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0);
            p[size_t(y) * size_t(width) + size_t(x)] = colours[(quadrant + frame) % 6];
        }
    return p;
}

// Pixels that no block compresses well.
std::vector<uint32_t> noise(int width, int height, uint32_t seed)
{
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    for (uint32_t& v : p) {
        seed = seed * 1664525u + 1013904223u;
        v = seed >> 8;
    }
    return p;
}

class MovieWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path()
            / ("kelvaro-moviewriter-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "movie.mov").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    FileHandle create()
    {
        FileHandle file = kNoFile;
        EXPECT_EQ(createFile(path_, file), 0);
        return file;
    }

    // True when every frame went in and the movie was finished.
    bool write(int width, int height, int frames, const MovieCompression& settings = {})
    {
        MovieWriterHandle w = createMovieWriter(create(), width, height, settings);
        if (!w)
            return false;
        bool all = true;
        for (int i = 0; i < frames; ++i)
            all = addMovieWriterFrame(w, picture(width, height, i).data(), width) && all;
        int error = 0;
        return finishMovieWriter(w, error) && all;
    }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(MovieWriterTest, FiftyFramesMakeATwoSecondQuickTimeTrack)
{
    ASSERT_TRUE(write(64, 48, 50));
    const moviereadback::Movie m = moviereadback::read(path_);
    ASSERT_TRUE(m.opened);
    EXPECT_NE(m.container.find("mov"), std::string::npos);
    EXPECT_EQ(m.codec, "rpza");
    EXPECT_EQ(m.codecTag, uint32_t('r' | 'p' << 8 | 'z' << 16 | 'a' << 24));
    EXPECT_EQ(m.width, 64);
    EXPECT_EQ(m.height, 48);
    EXPECT_EQ(m.timeScale, 25);
    EXPECT_EQ(m.trackDuration, 50);
    EXPECT_DOUBLE_EQ(m.seconds, 2.0);
    ASSERT_EQ(m.frames.size(), 50u);
    for (int64_t d : m.packetDurations)
        EXPECT_EQ(d, 1);
    // Key frames every 25.
    ASSERT_EQ(m.keyPackets.size(), 50u);
    EXPECT_TRUE(m.keyPackets[0]);
    EXPECT_TRUE(m.keyPackets[25]);
    EXPECT_FALSE(m.keyPackets[1]);
    EXPECT_FALSE(m.keyPackets[26]);
}

// A key frame stands alone: a player seeking to it shows its picture even
// where every block of it matched the frame before.
TEST_F(MovieWriterTest, KeyFramesDecodeWithoutTheFramesBefore)
{
    MovieWriterHandle w = createMovieWriter(create(), 64, 48, {});
    ASSERT_NE(w, nullptr);
    const std::vector<uint32_t> same = picture(64, 48, 3);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(addMovieWriterFrame(w, same.data(), 64));
    int error = 0;
    ASSERT_TRUE(finishMovieWriter(w, error));
    const moviereadback::Movie m = moviereadback::read(path_, 25);
    ASSERT_EQ(m.frames.size(), 5u);
    int wrong = 0;
    for (size_t i = 0; i < same.size(); ++i)
        wrong += moviereadback::near16(m.frames[0][i], same[i], 0) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
}

// Every frame comes back as it went in, but for the three low bits of each
// component that a 16-bit frame buffer drops, also when the size is not a
// multiple of the codec's 4 x 4 blocks.
TEST_F(MovieWriterTest, PicturesComeBackWithinSixteenBitRounding)
{
    struct Case {
        int width, height, frames;
    };
    for (const Case c : { Case { 64, 48, 30 }, Case { 30, 18, 3 }, Case { 2, 3, 2 }, Case { 41, 2, 2 } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(write(c.width, c.height, c.frames));
        const moviereadback::Movie m = moviereadback::read(path_);
        ASSERT_EQ(m.frames.size(), size_t(c.frames));
        ASSERT_EQ(m.width, c.width);
        for (int f = 0; f < c.frames; ++f) {
            const std::vector<uint32_t> want = picture(c.width, c.height, f);
            int wrong = 0;
            for (size_t i = 0; i < want.size(); ++i)
                wrong += moviereadback::near16(m.frames[size_t(f)][i], want[i], 0) ? 0 : 1;
            EXPECT_EQ(wrong, 0) << "frame " << f;
        }
    }
}

TEST_F(MovieWriterTest, LowBitsAreDroppedNotRounded)
{
    MovieWriterHandle w = createMovieWriter(create(), 4, 4, {});
    ASSERT_NE(w, nullptr);
    const std::vector<uint32_t> grey(16, 0x0F0F0F);
    ASSERT_TRUE(addMovieWriterFrame(w, grey.data(), 4));
    int error = 0;
    ASSERT_TRUE(finishMovieWriter(w, error));
    const moviereadback::Movie m = moviereadback::read(path_);
    ASSERT_EQ(m.frames.size(), 1u);
    // 0x0F keeps 0x08 in five bits, which comes back as 0x08 | 0x08 >> 5.
    EXPECT_EQ(m.pixel(0, 2, 2) & 0xF0F0F0, 0x080808u & 0xF0F0F0);
    EXPECT_LT(moviereadback::channel(m.pixel(0, 2, 2), 0), 0x0C);
}

TEST_F(MovieWriterTest, RefusesWhatItCannotWrite)
{
    MovieCompression unknown;
    unknown.codecType = fourCharCode("zzzz");
    MovieCompression noScale;
    noScale.timeScale = 0;
    EXPECT_EQ(createMovieWriter(create(), 16, 16, unknown), nullptr);
    EXPECT_EQ(createMovieWriter(create(), 0, 16, {}), nullptr);
    EXPECT_EQ(createMovieWriter(create(), 16, -4, {}), nullptr);
    EXPECT_EQ(createMovieWriter(create(), 16, 16, noScale), nullptr);
    EXPECT_EQ(createMovieWriter(kNoFile, 16, 16, {}), nullptr);
    // Pictures too thin for the codec's encoder, which would overrun its
    // output on them.
    for (const auto& [width, height] :
        { std::pair { 1, 1 }, std::pair { 1, 40 }, std::pair { 40, 1 }, std::pair { 2, 2 } })
        EXPECT_EQ(createMovieWriter(create(), width, height, {}), nullptr) << width << "x" << height;

    MovieWriterHandle w = createMovieWriter(create(), 16, 16, {});
    ASSERT_NE(w, nullptr);
    const std::vector<uint32_t> row(16);
    EXPECT_FALSE(addMovieWriterFrame(w, nullptr, 16));
    EXPECT_FALSE(addMovieWriterFrame(w, row.data(), 8)); // rows shorter than the picture
    EXPECT_EQ(getMovieWriterFrameCount(w), 0);
    discardMovieWriter(w);
}

// A file size limit stops the movie part way; the writer says so instead of
// passing a cut movie off as whole.
TEST_F(MovieWriterTest, AWriteFailureIsReported)
{
    struct rlimit old { };
    ::getrlimit(RLIMIT_FSIZE, &old);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    MovieWriterHandle w = createMovieWriter(create(), 128, 128, {});
    ASSERT_NE(w, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 40; ++i)
        addMovieWriterFrame(w, noise(128, 128, uint32_t(i)).data(), 128);
    int error = 0;
    const bool finished = finishMovieWriter(w, error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(finished);
    EXPECT_EQ(error, EFBIG);
}

}
