#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "DiskAudio.h"
#include "platform/MediaSession.h"
#include "platform/SoundOutput.h"

using namespace platform;

namespace {

// The events a session reported, for the test thread to wait on.
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<MediaSessionEvent, int32_t>> seen;

    static void record(void* context, MediaSessionEvent e, int32_t status)
    {
        auto* self = static_cast<Events*>(context);
        {
            std::lock_guard lock(self->mutex);
            self->seen.emplace_back(e, status);
        }
        self->changed.notify_all();
    }
    // Waits (bounded, so a fault fails instead of hanging) for the event,
    // or for its count-th report.
    bool waitFor(MediaSessionEvent e, int32_t* status = nullptr, int count = 1)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            int n = 0;
            for (auto& [k, s] : seen)
                if (k == e && ++n == count) {
                    if (status)
                        *status = s;
                    return true;
                }
            return false;
        });
    }
    int count(MediaSessionEvent e)
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (auto& [k, s] : seen)
            n += k == e;
        return n;
    }
};

// Mono 16-bit; with a base, never silent.
std::vector<uint8_t> wave(uint32_t rate, uint32_t frames, int base = -5000)
{
    std::vector<uint8_t> b;
    auto add = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    add(36 + frames * 2, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    add(16, 4);
    add(1, 2);
    add(1, 2);
    add(rate, 4);
    add(rate * 2, 4);
    add(2, 2);
    add(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    add(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i)
        add(static_cast<uint16_t>(static_cast<int16_t>((i % 100) * 100 + base)), 2);
    return b;
}

class MediaSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path()
            / ("kelvaro-session-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(openSoundOutput());
    }
    void TearDown() override
    {
        closeSoundOutput();
        std::filesystem::remove(path_);
    }
    void write(const std::vector<uint8_t>& b)
    {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::filesystem::path path_;
};

TEST_F(MediaSessionTest, PlaysASoundFileToItsEnd)
{
    write(wave(22050, 22050 / 5));
    MediaSessionHandle s = openMediaSession(path_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(getMediaSessionStreams(s), std::vector<MediaStreamType>{MediaStreamType::Audio});
    EXPECT_NEAR(getMediaSessionDuration(s), 0.2, 0.01);
    Events events;
    ASSERT_TRUE(prepareMediaSession(s, &Events::record, &events));
    int32_t status = -99;
    ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ready, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(getMediaSessionChannelCount(s), 2u);
    float half[2] = {0.5f, 0.5f};
    EXPECT_TRUE(setMediaSessionVolumes(s, half, 2));
    ASSERT_TRUE(startMediaSession(s));
    ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ended));
    EXPECT_NEAR(getMediaSessionPosition(s), 0.2, 0.01);
    // A seek or stop moves the position as it is asked, before the worker
    // gets to it: a sound played again at once never reads its old end.
    ASSERT_TRUE(seekMediaSession(s, 0.05));
    EXPECT_EQ(getMediaSessionPosition(s), 0.05);
    ASSERT_TRUE(stopMediaSession(s));
    EXPECT_EQ(getMediaSessionPosition(s), 0.0);
    ASSERT_TRUE(events.waitFor(MediaSessionEvent::Stopped));
    EXPECT_EQ(getMediaSessionPosition(s), 0.0);
    closeMediaSession(s);
    EXPECT_TRUE(events.waitFor(MediaSessionEvent::Closed));
}

TEST_F(MediaSessionTest, PausedSessionKeepsItsPosition)
{
    write(wave(44100, 44100 * 2));
    MediaSessionHandle s = openMediaSession(path_);
    ASSERT_NE(s, nullptr);
    Events events;
    ASSERT_TRUE(prepareMediaSession(s, &Events::record, &events));
    ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ready));
    // Paused at once: nothing is heard, and a long file is decoded only as
    // far as the queue holds.
    ASSERT_TRUE(pauseMediaSession(s));
    ASSERT_TRUE(events.waitFor(MediaSessionEvent::Paused));
    EXPECT_EQ(getMediaSessionPosition(s), 0.0);
    closeMediaSession(s);
}

// On SDL's disk driver, so that what was played can be read back.
class DiskSessionTest : public MediaSessionTest {
protected:
    void SetUp() override
    {
        disk_ = std::make_unique<DiskAudio>("kelvaro-session-");
        MediaSessionTest::SetUp();
    }
    void TearDown() override
    {
        // heard() may have closed the device already.
        std::filesystem::remove(path_);
        disk_.reset();
    }
    // Closes the device and answers the stereo frames it played that were
    // not silent.
    std::vector<int16_t> heard()
    {
        const std::vector<int16_t> all = disk_->closeAndRead();
        std::vector<int16_t> out;
        for (size_t k = 0; k + 1 < all.size(); k += 2)
            if (all[k] != 0 || all[k + 1] != 0)
                out.insert(out.end(), {all[k], all[k + 1]});
        return out;
    }
    std::unique_ptr<DiskAudio> disk_;
};

// A sound played again after its end plays from its start and ends again,
// whether or not it was stopped in between: each play is heard whole and
// each end is reported once.
TEST_F(DiskSessionTest, EveryPlayAfterTheEndIsHeardWholeAndEndsOnce)
{
    const uint32_t frames = 44100 / 5;
    write(wave(44100, frames, 1000));
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped after the end" : "played again at the end");
        MediaSessionHandle s = openMediaSession(path_);
        ASSERT_NE(s, nullptr);
        Events events;
        ASSERT_TRUE(prepareMediaSession(s, &Events::record, &events));
        ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ready));
        for (int pass = 1; pass <= 3; ++pass) {
            if (stopFirst && pass > 1) {
                ASSERT_TRUE(stopMediaSession(s));
                ASSERT_TRUE(events.waitFor(MediaSessionEvent::Stopped, nullptr, pass - 1));
            }
            ASSERT_TRUE(startMediaSession(s));
            ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ended, nullptr, pass)) << "pass " << pass;
            EXPECT_NEAR(getMediaSessionPosition(s), 0.2, 0.01) << "counted from its start";
        }
        closeMediaSession(s);
        EXPECT_EQ(events.count(MediaSessionEvent::Ended), 3);
        std::vector<int16_t> out = heard();
        ASSERT_EQ(out.size(), 3u * frames * 2);
        for (size_t k = 0; k < static_cast<size_t>(frames) * 2; ++k) {
            ASSERT_EQ(out[k + frames * 2], out[k]) << "second pass, sample " << k;
            ASSERT_EQ(out[k + frames * 4], out[k]) << "third pass, sample " << k;
        }
        ASSERT_TRUE(openSoundOutput());
    }
}

TEST_F(MediaSessionTest, NonMediaFilesAreRefused)
{
    write({'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    EXPECT_EQ(openMediaSession(path_), nullptr);
    EXPECT_EQ(openMediaSession("/nonexistent/sound.mp3"), nullptr);
    std::vector<uint8_t> cut = wave(8000, 800);
    cut.resize(30);
    write(cut);
    MediaSessionHandle s = openMediaSession(path_);
    if (s) {
        // A header without samples: it may open, but it plays nothing.
        Events events;
        ASSERT_TRUE(prepareMediaSession(s, &Events::record, &events));
        ASSERT_TRUE(events.waitFor(MediaSessionEvent::Ready));
        closeMediaSession(s);
    }
}

}
