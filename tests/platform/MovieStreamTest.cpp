/*
 * Generates small movies in a temporary folder, plays them through the movie stream calls and
 * checks the pixels that come out. Frames are drawn into a Canvas, a memory bitmap, and compared
 * with the colours the fixtures encoded. Stills go through decodeMovieStill and then
 * drawMovieFrame. Running movies need runMovieStream first, then takeDueMovieFrame polled until it
 * returns Ended, with a draw after each Frame result. Those tests open the sound output before the
 * stream and close it after the stream.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/MovieStream.h"
#include "platform/SoundOutput.h"
#include "support/MovieFixtures.h"

using namespace platform;

namespace {

// A 32-bit picture to draw frames into and read back.
struct Canvas {
    Canvas(int32_t w, int32_t h) : width(w)
    {
        BitmapInfoHeader header;
        header.width = w;
        // The negative height asks for rows stored from the top down, so that row 0 of the bits is
        // the top row, as at() assumes.
        header.height = -h;
        header.bitCount = 32;
        bitmap = Bitmap::createDIBSection(header, &bits);
        device = DeviceContext::createMemory();
        device->selectBitmap(bitmap.get());
    }
    // Rows of 32-bit pixels need no padding, so the width is also the row stride: (16, 12) on a
    // 32-wide canvas is element 400. The mask drops the unused top byte. Coordinates are not
    // checked and must lie inside the bitmap.
    uint32_t at(int32_t x, int32_t y) const { return static_cast<const uint32_t*>(bits)[y * width + x] & 0xFFFFFF; }
    int32_t width;
    void* bits = nullptr;
    std::unique_ptr<Bitmap> bitmap;
    // Declared after the bitmap so that it is destroyed first, while the bitmap selected into it
    // still exists.
    std::unique_ptr<DeviceContext> device;
};

// Compares the three colour bytes one by one, so an error in one cannot hide behind another.
// 0x0A00F0 against 0x0000FF differs by 15, 0 and 10 and passes at tolerance 40. Tolerance 0
// demands equal colours.
bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance)
            return false;
    }
    return true;
}

class MovieStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown removes the folder
        // after each.
        folder_ = std::filesystem::temp_directory_path() / ("kelvaro-movie-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    std::filesystem::path folder_;
};

struct Kind {
    const char* file;
    const char* video;
    const char* audio;
    int tolerance; // 0 where the codec is lossless
};

// The last three rows use lossy codecs, so each colour byte may be off by up to 40.
const Kind kinds[] = {
    {"m.avi", "ffv1", "pcm_s16le", 0},
    {"m.mov", "png", "pcm_s16le", 0},
    {"m.mp4", "mpeg4", "aac", 40},
    {"m.mpg", "mpeg1video", "mp2", 40},
    {"m.wmv", "wmv2", "wmav2", 40},
};

TEST_F(MovieStreamTest, StillsShowTheFrameAtTheirTime)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        ASSERT_TRUE(moviefixtures::writeMovie(path(k.file), moviefixtures::colours(k.video, k.audio, 8)));
        MovieStreamHandle m = openMovieStream(path(k.file));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(getMovieStreamWidth(m), 64);
        EXPECT_EQ(getMovieStreamHeight(m), 48);
        EXPECT_NEAR(getMovieStreamFrameRate(m), 25.0, 0.5);
        for (int frame : {0, 3, 7}) {
            // Times count units of 100 nanoseconds: at 25 frames a second a frame lasts 40 ms, or
            // 400000 units, so frame 3 is asked for at 1200000.
            ASSERT_TRUE(decodeMovieStill(m, frame * 400000)) << frame;
            // Half the movie's 64 x 48, so drawing has to scale as well. The pixel read is the
            // centre one, away from any edge effects.
            Canvas c(32, 24);
            ASSERT_TRUE(drawMovieFrame(m, *c.device, 0, 0, 32, 24));
            EXPECT_TRUE(near(c.at(16, 12), moviefixtures::colourOf(frame), k.tolerance))
                << "frame " << frame << ": " << std::hex << c.at(16, 12);
            // Decoding a still must not set the movie running.
            EXPECT_FALSE(isMovieStreamRunning(m));
        }
        closeMovieStream(m);
    }
}

TEST_F(MovieStreamTest, RunsThroughItsFramesInOrderToTheEnd)
{
    ASSERT_TRUE(openSoundOutput());
    for (bool withSound : {true, false}) {
        SCOPED_TRACE(withSound);
        ASSERT_TRUE(moviefixtures::writeMovie(path("r.avi"),
                                              moviefixtures::colours("ffv1", withSound ? "pcm_s16le" : nullptr, 6, 50)));
        MovieStreamHandle m = openMovieStream(path("r.avi"));
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(runMovieStream(m));
        std::vector<uint32_t> seen;
        Canvas c(4, 4);
        // Bounds the polling, so a stream that never reports Ended fails the test instead of
        // hanging it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MovieFrameResult r;
        while ((r = takeDueMovieFrame(m)) != MovieFrameResult::Ended) {
            ASSERT_LT(std::chrono::steady_clock::now(), until);
            if (r == MovieFrameResult::Frame) {
                drawMovieFrame(m, *c.device, 0, 0, 4, 4);
                seen.push_back(c.at(1, 1));
            }
            // One tick of the manager, as the run loop waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(seen.empty());
        // Late frames may be skipped, never shown out of order.
        int last = -1;
        for (uint32_t colour : seen) {
            // A colour that matches no frame leaves the index at -1, which fails the check below
            // even for the first picture, as last also starts at -1. Exact comparison works
            // because ffv1 is lossless. The check is strict: indices 0, 1, 3, 5 pass, while 0, 2,
            // 1 or a repeated frame fails.
            int index = -1;
            for (int i = 0; i < 6; ++i)
                if (colour == moviefixtures::colourOf(i))
                    index = i;
            ASSERT_GT(index, last);
            last = index;
        }
        EXPECT_EQ(last, 5) << "the last frame is shown";
        closeMovieStream(m);
    }
    closeSoundOutput();
}

TEST_F(MovieStreamTest, DamagedFilesAreRefusedOrEnd)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // open below.
    std::ofstream(path("text.avi")) << "just some text, no movie\n";
    EXPECT_EQ(openMovieStream(path("text.avi")), nullptr);
    EXPECT_EQ(openMovieStream(path("missing.avi")), nullptr);
    ASSERT_TRUE(moviefixtures::writeMovie(path("whole.avi"), moviefixtures::colours("ffv1", nullptr, 8)));
    std::filesystem::copy_file(path("whole.avi"), path("cut.avi"));
    std::filesystem::resize_file(path("cut.avi"), std::filesystem::file_size(path("whole.avi")) / 2);
    MovieStreamHandle m = openMovieStream(path("cut.avi"));
    // Either outcome is accepted for half a file: refused at once, or opened and then failing on
    // frame 7, the last of the eight.
    if (m) {
        EXPECT_FALSE(decodeMovieStill(m, 7 * 400000)) << "past what is there";
        closeMovieStream(m);
    }
    // The index whole, the pictures cut off after it: the decoder never
    // learns their pixel format, and the movie is refused.
    auto spec = moviefixtures::colours("png", nullptr, 8);
    spec.indexFirst = true;
    ASSERT_TRUE(moviefixtures::writeMovie(path("indexed.mov"), spec));
    std::string bytes;
    {
        std::ifstream in(path("indexed.mov"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t pictures = bytes.find("mdat");
    ASSERT_NE(pictures, std::string::npos);
    // Were the picture data in front, the cut below would remove the index too and the test would
    // no longer cover the case it is meant for.
    ASSERT_LT(pictures, bytes.size() / 2) << "the index comes first";
    // Keeps everything before the code "mdat", its four letters and eight bytes after them. With
    // the code at offset 600, 612 bytes are written.
    std::ofstream(path("index-only.mov"), std::ios::binary).write(bytes.data(), std::streamsize(pictures + 12));
    EXPECT_EQ(openMovieStream(path("index-only.mov")), nullptr);
}

// Pictures that shrink halfway through the stream are drawn at the movie's
// size, not read past their end.
TEST_F(MovieStreamTest, PicturesThatChangeSizeAreScaledToTheMovie)
{
    auto large = moviefixtures::colours("mpeg1video", nullptr, 4);
    large.width = 160;
    large.height = 120;
    auto small = moviefixtures::colours("mpeg1video", nullptr, 0);
    small.width = 32;
    small.height = 16;
    small.colours.assign(12, 0x0000FF);
    ASSERT_TRUE(moviefixtures::writeMovie(path("large.mpg"), large));
    ASSERT_TRUE(moviefixtures::writeMovie(path("small.mpg"), small));
    {
        // Joins the two movies byte for byte into one stream. The inner scope closes the file
        // before it is opened as a movie.
        std::ofstream both(path("shrinks.mpg"), std::ios::binary);
        for (const char* part : {"large.mpg", "small.mpg"}) {
            std::ifstream in(path(part), std::ios::binary);
            both << in.rdbuf();
        }
    }
    ASSERT_TRUE(openSoundOutput());
    MovieStreamHandle m = openMovieStream(path("shrinks.mpg"));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(getMovieStreamWidth(m), 160);
    ASSERT_TRUE(runMovieStream(m));
    Canvas c(160, 120);
    int blue = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MovieFrameResult r;
    // The deadline ends the loop rather than the test, so the stream and sound output are still
    // closed. A timeout shows up below as a result other than Ended.
    while ((r = takeDueMovieFrame(m)) != MovieFrameResult::Ended && std::chrono::steady_clock::now() < until) {
        if (r == MovieFrameResult::Frame) {
            drawMovieFrame(m, *c.device, 0, 0, 160, 120);
            if (near(c.at(4, 4), 0x0000FF, 40)) {
                ++blue;
                // This point lies far outside 32 x 16, so it is blue only if the small picture was
                // stretched over the whole canvas.
                EXPECT_TRUE(near(c.at(150, 110), 0x0000FF, 40)) << std::hex << c.at(150, 110);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(r, MovieFrameResult::Ended);
    EXPECT_GT(blue, 0) << "the small pictures were shown";
    closeMovieStream(m);
    closeSoundOutput();
}

}
