#include "platform/ImageKit.h"
#include "platform/MediaSession.h"
#include "platform/MovieStream.h"
#include "platform/MultimediaFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class MediaFileKinds : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(testing::TempDir())
            / ("mediakinds-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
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
