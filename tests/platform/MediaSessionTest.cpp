#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include <unistd.h>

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
    // Waits (bounded, so a fault fails instead of hanging) for the event.
    bool waitFor(MediaSessionEvent e, int32_t* status = nullptr)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (auto& [k, s] : seen)
                if (k == e) {
                    if (status)
                        *status = s;
                    return true;
                }
            return false;
        });
    }
};

std::vector<uint8_t> wave(uint32_t rate, uint32_t frames)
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
        add(static_cast<uint16_t>(static_cast<int16_t>((i % 100) * 100 - 5000)), 2);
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
