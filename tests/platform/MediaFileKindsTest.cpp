#include "platform/ImageKit.h"
#include "platform/MediaSession.h"
#include "platform/MovieStream.h"
#include "platform/MultimediaFile.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The sanitizers' shadow memory (and the address sanitizer's quarantine)
// take several times what the program itself holds; the gigabytes a fault
// gathers stay far above.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kSanitizedMemory = 4;
#else
constexpr long kSanitizedMemory = 1;
#endif

class MediaFileKinds : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(testing::TempDir())
            / ("mediakinds-" + std::to_string(::getpid()) + "-"
                + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// Each media opener, answering whether it took the file.
struct Opener {
    const char* name;
    const char* extension;
    std::function<bool(const std::string&)> open;
};

const std::vector<Opener>& openers()
{
    static const std::vector<Opener> all = {
        { "png picture", "png", [](const std::string& p) { return ImageKitImage(p, kKitPng).isValid(); } },
        { "jpeg picture", "jpg", [](const std::string& p) { return ImageKitImage(p, kKitJpeg).isValid(); } },
        { "gif picture", "gif", [](const std::string& p) { return ImageKitImage(p, kKitGif).isValid(); } },
        { "tiff picture", "tif", [](const std::string& p) { return ImageKitImage(p, kKitTiff).isValid(); } },
        { "sound file read", "wav",
            [](const std::string& p) {
                MultimediaFileHandle f = openMultimediaFile(p, MultimediaFileMode::Read);
                closeMultimediaFile(f);
                return f != nullptr;
            } },
        { "sound file rewritten", "wav",
            [](const std::string& p) {
                MultimediaFileHandle f = openMultimediaFile(p, MultimediaFileMode::ReadWrite);
                closeMultimediaFile(f);
                return f != nullptr;
            } },
        { "media session", "mp4",
            [](const std::string& p) {
                MediaSessionHandle s = openMediaSession(p);
                if (s)
                    closeMediaSession(s);
                return s != nullptr;
            } },
        { "movie stream", "mp4",
            [](const std::string& p) {
                MovieStreamHandle m = openMovieStream(p);
                if (m)
                    closeMovieStream(m);
                return m != nullptr;
            } },
    };
    return all;
}

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}

// A FIFO under a media file's name is refused at once: opening it for
// reading would wait for a writer that never comes.
TEST_F(MediaFileKinds, FifosAreRefusedWithoutWaiting)
{
    for (const Opener& o : openers()) {
        SCOPED_TRACE(o.name);
        const std::string fifo = file(std::string("fifo.") + o.extension);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        auto answer = std::async(std::launch::async, o.open, fifo);
        const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!answered) {
            // Releases the blocked open, so that the test ends and reports.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_TRUE(answered) << "the open waits on the FIFO";
        EXPECT_FALSE(answer.get());
        fs::remove(fifo);
    }
}

// A sparse 10 GB file whose first bytes are a small picture's: the sound and
// movie layers refuse a picture without reading what follows it.
TEST_F(MediaFileKinds, PicturesAreNoSoundOrMovieWhateverTheirSize)
{
    constexpr uint32_t kSide = 64;
    const uint32_t rows = kSide * 3 * kSide;
    auto le32 = [](std::ofstream& out, uint32_t v) {
        const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
        out.write(b, 4);
    };
    auto le16 = [](std::ofstream& out, uint16_t v) {
        const char b[2] = { char(v), char(v >> 8) };
        out.write(b, 2);
    };
    const std::string path = file("sparse.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out.write("BM", 2);
        for (uint32_t v : { 54 + rows, 0u, 54u, 40u, kSide, kSide })
            le32(out, v);
        le16(out, 1);
        le16(out, 24);
        for (uint32_t v : { 0u, rows, 2835u, 2835u, 0u, 0u })
            le32(out, v);
        out.write(std::string(rows, '\x40').data(), rows);
    }
    fs::resize_file(path, uintmax_t(10) << 30);
    for (const Opener& o : openers()) {
        if (std::string(o.extension) != "mp4")
            continue;
        SCOPED_TRACE(o.name);
        const long before = peakKilobytes();
        EXPECT_FALSE(o.open(path));
        EXPECT_LT(peakKilobytes() - before, 64 * 1024);
    }
}

// A sparse 10 GB file of a few MPEG audio frames and then zeros: the parser
// looks for its next frame through the zeros, and the input stops it after
// a bounded read instead of gathering gigabytes.
TEST_F(MediaFileKinds, ZerosAfterSoundFramesAreNotGathered)
{
    const std::string path = file("sparse.mp3");
    {
        std::ofstream out(path, std::ios::binary);
        // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417-byte frames.
        for (int i = 0; i < 20; ++i) {
            out.write("\xFF\xFB\x90\x64", 4);
            out.write(std::string(413, '\0').data(), 413);
        }
    }
    fs::resize_file(path, uintmax_t(10) << 30);
    const long before = peakKilobytes();
    if (MediaSessionHandle s = openMediaSession(path))
        closeMediaSession(s);
    EXPECT_LT(peakKilobytes() - before, 128 * 1024 * kSanitizedMemory);
}

// A sparse 10 GB WAV whose RIFF and data sizes claim 4 GB: past the data the
// header's walk meets zeros, read as empty chunks 8 bytes at a time through
// the gigabytes. The input ends that walk after a bounded read.
TEST_F(MediaFileKinds, AHeaderWalkThroughZerosEnds)
{
    const std::string path = file("sparse.wav");
    {
        std::ofstream out(path, std::ios::binary);
        auto le32 = [&](uint32_t v) {
            const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
            out.write(b, 4);
        };
        out.write("RIFF", 4);
        le32(0xFFFFFFF0);
        out.write("WAVEfmt ", 8);
        le32(16);
        out.write("\x01\x00\x01\x00", 4); // PCM, mono
        le32(22050);
        le32(44100);
        out.write("\x02\x00\x10\x00", 4);
        out.write("data", 4);
        le32(0xFFFFFFC0);
    }
    fs::resize_file(path, uintmax_t(10) << 30);
    // Left running if it never ends: the test fails by its deadline.
    auto answer = std::make_shared<std::promise<void>>();
    std::future<void> ended = answer->get_future();
    std::thread([path, answer] {
        if (MediaSessionHandle s = openMediaSession(path))
            closeMediaSession(s);
        answer->set_value();
    }).detach();
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "the walk goes on";
}

// A long movie's index, read whole before its first packet: two sound
// tracks of six hours in 1024-sample packets make an index of more than
// 4 MB, read in pieces of real data. The movie opens and tells its length.
TEST_F(MediaFileKinds, ALongMoviesIndexIsReadWhole)
{
    const std::string path = file("long.mp4");
    constexpr int kPackets = 560000;
    {
        AVFormatContext* out = nullptr;
        ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()), 0);
        AVStream* tracks[2];
        for (AVStream*& track : tracks) {
            track = avformat_new_stream(out, nullptr);
            AVCodecParameters* p = track->codecpar;
            p->codec_type = AVMEDIA_TYPE_AUDIO;
            p->codec_id = AV_CODEC_ID_AAC;
            p->sample_rate = 44100;
            av_channel_layout_default(&p->ch_layout, 2);
            p->frame_size = 1024;
            // AAC-LC, 44.1 kHz, stereo.
            p->extradata = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
            p->extradata[0] = 0x12;
            p->extradata[1] = 0x10;
            p->extradata_size = 2;
            track->time_base = AVRational { 1, 44100 };
        }
        ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
        ASSERT_GE(avformat_write_header(out, nullptr), 0);
        AVPacket* packet = av_packet_alloc();
        for (int i = 0; i < kPackets; ++i)
            for (AVStream* track : tracks) {
                // Sizes that vary, so that each packet has its own entry.
                ASSERT_GE(av_new_packet(packet, 6 + i % 7), 0);
                std::memset(packet->data, 0x21, size_t(packet->size));
                packet->stream_index = track->index;
                packet->pts = packet->dts = int64_t(i) * 1024;
                packet->duration = 1024;
                ASSERT_GE(av_write_frame(out, packet), 0);
                av_packet_unref(packet);
            }
        av_packet_free(&packet);
        ASSERT_GE(av_write_trailer(out), 0);
        avio_closep(&out->pb);
        avformat_free_context(out);
    }
    MediaSessionHandle s = openMediaSession(path);
    ASSERT_NE(s, nullptr) << "the index was cut short";
    EXPECT_NEAR(getMediaSessionDuration(s), kPackets * 1024.0 / 44100, 1.0);
    closeMediaSession(s);
}
