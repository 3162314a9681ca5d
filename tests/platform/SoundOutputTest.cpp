#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "DiskAudio.h"
#include "platform/SoundOutput.h"

using namespace platform;

namespace {

using Frames = std::vector<int16_t>; // interleaved stereo

// Runs the device on SDL's disk driver, so that what was mixed can be read
// back sample for sample.
class DiskOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        disk_ = std::make_unique<DiskAudio>("kelvaro-sound-");
        ASSERT_TRUE(openSoundOutput());
    }
    void TearDown() override { disk_.reset(); }

    // Closes the device (which waits for its thread) and answers what it
    // wrote from the first frame that is not silent.
    Frames played()
    {
        const Frames all = disk_->closeAndRead();
        size_t start = 0;
        while (start + 1 < all.size() && all[start] == 0 && all[start + 1] == 0)
            start += 2;
        return Frames(all.begin() + static_cast<long>(start), all.end());
    }

    // A buffer that signals when its last frame has been mixed.
    SoundBufferHandle makeBuffer(const SoundFormat& format, const std::vector<uint8_t>& bytes,
                                 SoundSignalHandle& done)
    {
        SoundBufferHandle b = createSoundBuffer(format, static_cast<uint32_t>(bytes.size()));
        EXPECT_NE(b, nullptr);
        void* p1;
        uint32_t n1;
        EXPECT_TRUE(lockSoundBuffer(b, 0, static_cast<uint32_t>(bytes.size()), &p1, &n1, nullptr, nullptr));
        std::memcpy(p1, bytes.data(), n1);
        unlockSoundBuffer(b);
        done = createSoundSignal();
        SoundNotification n{static_cast<uint32_t>(bytes.size()) - format.blockAlign(), done};
        EXPECT_TRUE(setSoundBufferNotifications(b, &n, 1));
        return b;
    }

    std::unique_ptr<DiskAudio> disk_;
};

void waitFor(SoundSignalHandle signal, int times = 1)
{
    for (int i = 0; i < times; ++i)
        ASSERT_EQ(waitForSoundSignals(nullptr, &signal, 1), 0u);
}

// A ramp that is never silent at its start.
std::vector<uint8_t> ramp16(int frames, int channels)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            int16_t v = static_cast<int16_t>(1000 + i * 7 * (c ? -1 : 1));
            uint8_t b[2];
            std::memcpy(b, &v, 2);
            out.insert(out.end(), b, b + 2);
        }
    return out;
}

int16_t at16(const std::vector<uint8_t>& bytes, size_t i)
{
    int16_t v;
    std::memcpy(&v, bytes.data() + 2 * i, 2);
    return v;
}

int16_t scaled(int s, int32_t hundredthsDb)
{
    return static_cast<int16_t>(std::lround(s * std::pow(10.0, hundredthsDb / 2000.0)));
}

struct MixCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    int32_t volume;
    int32_t pan;
};

class MixerCases : public DiskOutput, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixerCases, PlaysEachFrameConvertedWithVolumeAndPan)
{
    const MixCase& c = GetParam();
    const int frames = 1500;
    std::vector<uint8_t> bytes;
    if (c.bits == 16) {
        bytes = ramp16(frames, c.channels);
    } else {
        for (int i = 0; i < frames * c.channels; ++i)
            bytes.push_back(static_cast<uint8_t>(200 - (i % 50)));
    }
    SoundFormat format{c.channels, 44100, c.bits};
    SoundSignalHandle done;
    SoundBufferHandle b = makeBuffer(format, bytes, done);
    ASSERT_TRUE(setSoundBufferVolume(b, c.volume));
    ASSERT_TRUE(setSoundBufferPan(b, c.pan));
    ASSERT_TRUE(playSoundBuffer(b, false));
    waitFor(done);
    Frames out = played();
    EXPECT_FALSE(isSoundBufferPlaying(b));
    EXPECT_EQ(getSoundBufferPosition(b), 0u) << "back at the start";
    releaseSoundBuffer(b);
    closeSoundSignal(done);
    if (c.volume == -10000) {
        EXPECT_TRUE(out.empty()) << "nothing but silence was written";
        return;
    }

    ASSERT_GE(out.size(), static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        int l, r;
        if (c.bits == 16) {
            l = at16(bytes, static_cast<size_t>(i * c.channels));
            r = at16(bytes, static_cast<size_t>(i * c.channels + c.channels - 1));
        } else {
            l = (bytes[static_cast<size_t>(i * c.channels)] - 128) * 256;
            r = (bytes[static_cast<size_t>(i * c.channels + c.channels - 1)] - 128) * 256;
        }
        int16_t wantL = scaled(l, c.volume - (c.pan > 0 ? c.pan : 0));
        int16_t wantR = scaled(r, c.volume - (c.pan < 0 ? -c.pan : 0));
        ASSERT_EQ(out[2 * static_cast<size_t>(i)], wantL) << "frame " << i;
        ASSERT_EQ(out[2 * static_cast<size_t>(i) + 1], wantR) << "frame " << i;
    }
    // Silence after the end.
    for (size_t i = static_cast<size_t>(frames) * 2; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MixerCases,
    ::testing::Values(MixCase{"Stereo16", 2, 16, 0, 0}, MixCase{"Mono16", 1, 16, 0, 0},
                      MixCase{"Stereo8", 2, 8, 0, 0}, MixCase{"Mono8", 1, 8, 0, 0},
                      MixCase{"Minus6dB", 2, 16, -600, 0}, MixCase{"PanRight", 2, 16, 0, 2500},
                      MixCase{"PanLeft", 1, 16, -300, -4000}, MixCase{"Silent", 2, 16, -10000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskOutput, LoopingWrapsAcrossTheEnd)
{
    const int frames = 700;
    std::vector<uint8_t> bytes = ramp16(frames, 2);
    SoundSignalHandle done;
    SoundBufferHandle b = makeBuffer({2, 44100, 16}, bytes, done);
    ASSERT_TRUE(playSoundBuffer(b, true));
    waitFor(done, 3);
    ASSERT_TRUE(stopSoundBuffer(b));
    Frames out = played();
    ASSERT_GE(out.size(), static_cast<size_t>(frames) * 2 * 3);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2 * 3; ++i)
        ASSERT_EQ(out[i], at16(bytes, i % (frames * 2))) << "sample " << i;
    releaseSoundBuffer(b);
    closeSoundSignal(done);
}

TEST_F(DiskOutput, TwoSoundsSumWithSaturation)
{
    const int frames = 600;
    std::vector<uint8_t> loud, other;
    for (int i = 0; i < frames * 2; ++i) {
        int16_t a = static_cast<int16_t>(i % 2 ? -30000 : 30000);
        int16_t b = static_cast<int16_t>(i % 2 ? -5000 + i : 5000 - i);
        uint8_t x[2];
        std::memcpy(x, &a, 2);
        loud.insert(loud.end(), x, x + 2);
        std::memcpy(x, &b, 2);
        other.insert(other.end(), x, x + 2);
    }
    SoundSignalHandle d1, d2;
    SoundBufferHandle b1 = makeBuffer({2, 44100, 16}, loud, d1);
    SoundBufferHandle b2 = makeBuffer({2, 44100, 16}, other, d2);
    {
        // Both start in the same callback: hold the mixer while starting them.
        void* p;
        uint32_t n;
        ASSERT_TRUE(lockSoundBuffer(b1, 0, 2, &p, &n, nullptr, nullptr));
        playSoundBuffer(b1, false);
        playSoundBuffer(b2, false);
        unlockSoundBuffer(b1);
    }
    waitFor(d1);
    waitFor(d2);
    Frames out = played();
    ASSERT_GE(out.size(), static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        int want = std::clamp(at16(loud, i) + at16(other, i), -32768, 32767);
        ASSERT_EQ(out[i], want) << "sample " << i;
    }
    releaseSoundBuffer(b1);
    releaseSoundBuffer(b2);
    closeSoundSignal(d1);
    closeSoundSignal(d2);
}

TEST_F(DiskOutput, StopKeepsThePositionAndPlayGoesOn)
{
    // Long enough that a loaded machine cannot play past the end between
    // the half-way signal and the stop.
    const int frames = 22050;
    std::vector<uint8_t> bytes = ramp16(frames, 2);
    SoundBufferHandle b = createSoundBuffer({2, 44100, 16}, static_cast<uint32_t>(bytes.size()));
    void* p;
    uint32_t n;
    ASSERT_TRUE(lockSoundBuffer(b, 0, static_cast<uint32_t>(bytes.size()), &p, &n, nullptr, nullptr));
    std::memcpy(p, bytes.data(), n);
    unlockSoundBuffer(b);
    SoundSignalHandle half = createSoundSignal();
    SoundSignalHandle done = createSoundSignal();
    SoundNotification marks[2] = {{static_cast<uint32_t>(bytes.size() / 2), half},
                                  {static_cast<uint32_t>(bytes.size()) - 4, done}};
    ASSERT_TRUE(setSoundBufferNotifications(b, marks, 2));
    ASSERT_TRUE(playSoundBuffer(b, false));
    waitFor(half);
    ASSERT_TRUE(stopSoundBuffer(b));
    uint32_t stoppedAt = getSoundBufferPosition(b);
    EXPECT_GT(stoppedAt, bytes.size() / 2);
    EXPECT_FALSE(isSoundBufferPlaying(b));
    ASSERT_TRUE(playSoundBuffer(b, false));
    waitFor(done);
    Frames out = played();
    // The sound is heard whole, with silence where it was stopped.
    Frames heard;
    for (int16_t s : out)
        heard.push_back(s);
    size_t k = 0;
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        while (k + 1 < heard.size() && i == stoppedAt / 2 && heard[k] == 0 && heard[k + 1] == 0)
            k += 2;
        ASSERT_LT(k, heard.size());
        ASSERT_EQ(heard[k], at16(bytes, i)) << "sample " << i;
        ++k;
    }
    releaseSoundBuffer(b);
    closeSoundSignal(half);
    closeSoundSignal(done);
}

// The frame heard lies behind the position by what the mixer took but the
// device has not played: at most the chunk of one callback and, at another
// rate, the resampler's backlog. Between callbacks it moves on with the
// clock while the position stands still; a stopped buffer holds no more
// than its resampler's backlog.
TEST_F(DiskOutput, WhatIsHeardTrailsThePositionAndMovesWithTheClock)
{
    struct Case {
        SoundFormat format;
        uint32_t mostUnheard; // frames of the buffer's rate
    };
    const Case cases[] = {
        {{2, 44100, 16}, 512},
        {{1, 22050, 16}, 256 + 512}, // the chunk and about two resampler feeds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.samplesPerSecond);
        const uint32_t frames = c.format.samplesPerSecond; // one second
        SoundBufferHandle b = createSoundBuffer(c.format, frames * c.format.blockAlign());
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(playSoundBuffer(b, false));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        int64_t lastHeard = -1;
        int heldPosition = 0;
        uint32_t lastPosition = 0;
        while (std::chrono::steady_clock::now() < until) {
            const SoundBufferPlayback p = getSoundBufferPlayback(b);
            const uint32_t position = p.position / c.format.blockAlign();
            ASSERT_LE(p.unheardFrames, std::min(position, c.mostUnheard));
            const int64_t heard = int64_t(position) - p.unheardFrames;
            EXPECT_GE(heard, lastHeard) << "never goes back";
            if (position == lastPosition && heard > lastHeard && lastHeard > 0)
                ++heldPosition;
            lastHeard = heard;
            lastPosition = position;
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        EXPECT_GT(heldPosition, 0) << "heard moved between two callbacks";
        ASSERT_TRUE(stopSoundBuffer(b));
        // Only the resampler's backlog, kept for the next play.
        const uint32_t held = getSoundBufferPlayback(b).unheardFrames;
        if (c.format.samplesPerSecond == 44100)
            EXPECT_EQ(held, 0u);
        else
            EXPECT_LE(held, c.mostUnheard);
        releaseSoundBuffer(b);
    }
}

// What FFmpeg's resampler makes of the whole sound in one go, from its
// first frame that is not silent: what the device should have played.
Frames resampledWhole(const std::vector<uint8_t>& bytes, const SoundFormat& f)
{
    const int frames = static_cast<int>(bytes.size() / f.blockAlign());
    SwrContext* swr = nullptr;
    AVChannelLayout in, stereo;
    av_channel_layout_default(&in, f.channels);
    av_channel_layout_default(&stereo, 2);
    EXPECT_GE(swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &in,
                                  f.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16,
                                  static_cast<int>(f.samplesPerSecond), 0, nullptr),
              0);
    EXPECT_GE(swr_init(swr), 0);
    Frames want(static_cast<size_t>(frames) * 2 * 44100 / f.samplesPerSecond * 2 + 4096);
    uint8_t* o[1] = {reinterpret_cast<uint8_t*>(want.data())};
    const uint8_t* i[1] = {bytes.data()};
    int got = swr_convert(swr, o, static_cast<int>(want.size() / 2), i, frames);
    o[0] = reinterpret_cast<uint8_t*>(want.data() + got * 2);
    got += swr_convert(swr, o, static_cast<int>(want.size() / 2) - got, nullptr, 0);
    swr_free(&swr);
    want.resize(static_cast<size_t>(got) * 2);
    size_t start = 0;
    while (start + 1 < want.size() && want[start] == 0 && want[start + 1] == 0)
        start += 2;
    want.erase(want.begin(), want.begin() + static_cast<long>(start));
    return want;
}

// The played frames match the whole sound resampled in one go. The last
// input frame is taken before the resampler's tail plays, so the tail may
// be cut off by the close.
void expectResampledWhole(const Frames& out, const Frames& want)
{
    size_t count = std::min(out.size(), want.size());
    ASSERT_GE(count + 2 * 1200, want.size());
    int worst = 0;
    size_t firstOff = count;
    for (size_t k = 0; k < count; ++k) {
        const int d = std::abs(out[k] - want[k]);
        if (d > 1 && firstOff == count)
            firstOff = k;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1) << "first differs at sample " << firstOff << " of " << count;
}

TEST_F(DiskOutput, OtherRatesGoThroughTheResampler)
{
    struct Rate {
        uint16_t channels;
        uint16_t bits;
        uint32_t rate;
    };
    for (Rate r : {Rate{1, 16, 22050}, Rate{2, 8, 11025}, Rate{2, 16, 48000}}) {
        SCOPED_TRACE(r.rate);
        const int frames = r.rate / 20;
        std::vector<uint8_t> bytes;
        for (int i = 0; i < frames * r.channels; ++i) {
            double v = std::sin(i * 0.05) * 0.5 + 0.3;
            if (r.bits == 8) {
                bytes.push_back(static_cast<uint8_t>(128 + v * 100));
            } else {
                int16_t s = static_cast<int16_t>(v * 20000);
                uint8_t x[2];
                std::memcpy(x, &s, 2);
                bytes.insert(bytes.end(), x, x + 2);
            }
        }
        SoundSignalHandle done;
        SoundBufferHandle b = makeBuffer({r.channels, r.rate, r.bits}, bytes, done);
        ASSERT_TRUE(playSoundBuffer(b, false));
        waitFor(done);
        Frames out = played();
        releaseSoundBuffer(b);
        closeSoundSignal(done);
        expectResampledWhole(out, resampledWhole(bytes, {r.channels, r.rate, r.bits}));
        ASSERT_TRUE(openSoundOutput());
    }
}

// A stop is a pause: at another rate the frames the resampler held at the
// stop are heard after the play, so the sound comes out as if never
// stopped, only with silence in between.
TEST_F(DiskOutput, StopAndPlayAtAnotherRateLoseNothing)
{
    for (SoundFormat f : {SoundFormat{1, 22050, 16}, SoundFormat{2, 48000, 16}}) {
        SCOPED_TRACE(f.samplesPerSecond);
        const int frames = static_cast<int>(f.samplesPerSecond / 4);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < frames * f.channels; ++i) {
            // Never near silence, so that the pause's silence can be cut out.
            int16_t v = static_cast<int16_t>(10000 + 6000 * std::sin(i * 0.05));
            uint8_t x[2];
            std::memcpy(x, &v, 2);
            bytes.insert(bytes.end(), x, x + 2);
        }
        SoundSignalHandle done;
        SoundBufferHandle b = makeBuffer(f, bytes, done);
        // A signal of its own for each mark: on a loaded machine both may
        // be passed before the first wait, and one signal set twice would
        // be seen once.
        SoundSignalHandle marks[2] = {createSoundSignal(), createSoundSignal()};
        SoundNotification n[3] = {{static_cast<uint32_t>(bytes.size() / 4), marks[0]},
                                  {static_cast<uint32_t>(bytes.size() / 2), marks[1]},
                                  {static_cast<uint32_t>(bytes.size()) - f.blockAlign(), done}};
        ASSERT_TRUE(setSoundBufferNotifications(b, n, 3));
        ASSERT_TRUE(playSoundBuffer(b, false));
        for (int pause = 0; pause < 2; ++pause) {
            waitFor(marks[pause]);
            ASSERT_TRUE(stopSoundBuffer(b));
            ASSERT_TRUE(playSoundBuffer(b, false));
        }
        waitFor(done);
        Frames out = played();
        releaseSoundBuffer(b);
        closeSoundSignal(marks[0]);
        closeSoundSignal(marks[1]);
        closeSoundSignal(done);
        Frames heard;
        for (size_t k = 0; k + 1 < out.size(); k += 2)
            if (out[k] != 0 || out[k + 1] != 0)
                heard.insert(heard.end(), {out[k], out[k + 1]});
        expectResampledWhole(heard, resampledWhole(bytes, f));
        ASSERT_TRUE(openSoundOutput());
    }
}

bool waitForRest()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!isSoundOutputResting() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return isSoundOutputResting();
}

// Silent frames in out from frame `from` up to the next sound.
size_t silentFramesFrom(const Frames& out, size_t from)
{
    size_t n = 0;
    while (2 * (from + n) + 1 < out.size() && out[2 * (from + n)] == 0 && out[2 * (from + n) + 1] == 0)
        ++n;
    return n;
}

// Once nothing plays the device rests: the time it rests is not played
// out as silence, and a sound played then starts in the first chunk the
// device gives, just as early as after the shortest rest.
TEST_F(DiskOutput, ASoundAfterALongSilenceStartsAsSoonAsAfterAShortOne)
{
    const int frames = 1000;
    const std::vector<uint8_t> bytes = ramp16(frames, 2);
    SoundSignalHandle done;
    SoundBufferHandle b = makeBuffer({2, 44100, 16}, bytes, done);
    ASSERT_TRUE(waitForRest()) << "nothing played since the open";
    const auto chunk = std::chrono::microseconds(512 * 1000000LL / 44100);
    std::chrono::steady_clock::duration silence {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(playSoundBuffer(b, false));
        waitFor(done);
        ASSERT_TRUE(waitForRest());
        if (i == 1) {
            // Far longer than the device plays before it rests.
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(40 * chunk);
            silence = std::chrono::steady_clock::now() - start;
        }
    }
    // The close wakes the resting device.
    const Frames out = played();
    releaseSoundBuffer(b);
    closeSoundSignal(done);
    ASSERT_GE(out.size(), static_cast<size_t>(3 * frames * 2));
    const size_t shortGap = silentFramesFrom(out, frames);
    const size_t longGap = silentFramesFrom(out, 2 * frames + shortGap);
    EXPECT_EQ(longGap, shortGap);
    EXPECT_LT(longGap * 2, static_cast<size_t>(silence / chunk) * 512)
        << "the rest was played as silence";
    for (size_t k = 0; k < static_cast<size_t>(frames) * 2; ++k)
        ASSERT_EQ(out[(2 * frames + shortGap + longGap) * 2 + k], at16(bytes, k)) << "sample " << k;
}

// A stream wakes the resting device as a buffer does.
TEST_F(DiskOutput, AStreamPlaysOnAResumedDevice)
{
    ASSERT_TRUE(waitForRest());
    SoundStreamHandle stream = createSoundStream(4096);
    ASSERT_NE(stream, nullptr);
    std::vector<int16_t> frames(2 * 1024, 1200);
    ASSERT_EQ(writeSoundStream(stream, frames.data(), 1024), 1024u);
    SoundSignalHandle ended = createSoundSignal();
    setSoundStreamEndCallback(
        stream, [](void* signal) { setSoundSignal(static_cast<SoundSignalHandle>(signal)); }, ended);
    endSoundStream(stream);
    setSoundStreamPlaying(stream, true);
    waitFor(ended);
    EXPECT_EQ(getSoundStreamFramesPlayed(stream), 1024u);
    releaseSoundStream(stream);
    closeSoundSignal(ended);
}

TEST(SoundOutput, RefusesBadBuffersAndSettings)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(createSoundBuffer({2, 44100, 16}, 400), nullptr) << "no device open";
    ASSERT_TRUE(openSoundOutput());
    EXPECT_TRUE(openSoundOutput()) << "a second holder";
    closeSoundOutput();
    EXPECT_TRUE(isSoundOutputOpen());
    EXPECT_EQ(createSoundBuffer({3, 44100, 16}, 600), nullptr);
    EXPECT_EQ(createSoundBuffer({2, 44100, 24}, 600), nullptr);
    EXPECT_EQ(createSoundBuffer({2, 44100, 16}, 0), nullptr);
    EXPECT_EQ(createSoundBuffer({2, 44100, 16}, 402), nullptr);
    SoundBufferHandle b = createSoundBuffer({1, 8000, 8}, 100);
    ASSERT_NE(b, nullptr);
    void* p;
    uint32_t n;
    ASSERT_TRUE(lockSoundBuffer(b, 0, 100, &p, &n, nullptr, nullptr));
    EXPECT_EQ(static_cast<uint8_t*>(p)[0], 128) << "8-bit silence";
    unlockSoundBuffer(b);
    void* p2;
    uint32_t n2;
    ASSERT_TRUE(lockSoundBuffer(b, 80, 40, &p, &n, &p2, &n2));
    EXPECT_EQ(n, 20u);
    EXPECT_EQ(n2, 20u);
    unlockSoundBuffer(b);
    EXPECT_FALSE(lockSoundBuffer(b, 100, 1, &p, &n, nullptr, nullptr));
    EXPECT_FALSE(setSoundBufferVolume(b, 1));
    EXPECT_FALSE(setSoundBufferVolume(b, -10001));
    EXPECT_FALSE(setSoundBufferPan(b, 10001));
    EXPECT_EQ(getSoundBufferVolume(b), 0);
    SoundNotification outside{100, createSoundSignal()};
    EXPECT_FALSE(setSoundBufferNotifications(b, &outside, 1));
    closeSoundSignal(outside.signal);
    SoundBufferHandle d = duplicateSoundBuffer(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(getSoundBufferSize(d), 100u);
    releaseSoundBuffer(d);
    releaseSoundBuffer(b);
    closeSoundOutput();
    EXPECT_FALSE(isSoundOutputOpen());
}

// The device starts with the first play, not the open: one that cannot
// start (no such driver, a driver that fails) fails that play, the streams
// and the start asked for, and is tried again only after the last close.
TEST(SoundOutput, ADeviceThatCannotStartFailsThePlayNotTheOpen)
{
    struct Case {
        const char* driver;
        const char* file;
    };
    for (const Case& c : {Case{"no-such-driver", ""}, Case{"disk", "/nonexistent-folder/out.raw"}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", c.file, 1);
        ASSERT_TRUE(openSoundOutput());
        EXPECT_FALSE(isSoundDeviceStarted());
        EXPECT_TRUE(isSoundOutputResting());
        SoundBufferHandle b = createSoundBuffer({2, 44100, 16}, 400);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(playSoundBuffer(b, false));
        EXPECT_FALSE(isSoundBufferPlaying(b));
        EXPECT_FALSE(isSoundDeviceStarted());
        EXPECT_EQ(createSoundStream(64), nullptr);
        EXPECT_FALSE(startSoundOutput());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EXPECT_FALSE(playSoundBuffer(b, false)) << "not tried again while held";
        releaseSoundBuffer(b);
        closeSoundOutput();

        ASSERT_TRUE(openSoundOutput());
        b = createSoundBuffer({2, 44100, 16}, 400);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(playSoundBuffer(b, true));
        EXPECT_TRUE(isSoundDeviceStarted());
        releaseSoundBuffer(b);
        closeSoundOutput();
        EXPECT_FALSE(isSoundDeviceStarted());
    }
}

TEST(SoundOutput, MailWakesTheWaiterBeforeAnySignal)
{
    SoundMailboxHandle box = createSoundMailbox();
    SoundSignalHandle s = createSoundSignal();
    ASSERT_TRUE(postSoundMailbox(box, 0x0111));
    EXPECT_EQ(waitForSoundSignals(box, &s, 1), 1u);
    uint32_t m = 0;
    ASSERT_TRUE(takeSoundMail(box, m));
    EXPECT_EQ(m, 0x0111u);
    EXPECT_FALSE(takeSoundMail(box, m));
    setSoundSignal(s);
    EXPECT_EQ(waitForSoundSignals(box, &s, 1), 0u);
    closeSoundSignal(s);
    closeSoundMailbox(box);
}

}

// A play made while the same thread holds a buffer locked: the device's
// own lock is never taken under the mixer's (another thread opening the
// output takes them the other way round), so the device starts at the
// unlock and the sound plays from there.
TEST(SoundOutput, APlayWhileABufferIsLockedStartsTheDeviceAtTheUnlock)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(openSoundOutput());
    SoundBufferHandle locked = createSoundBuffer({2, 44100, 16}, 400);
    SoundBufferHandle played = createSoundBuffer({2, 44100, 16}, 400);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(played, nullptr);
    void* p;
    uint32_t n;
    ASSERT_TRUE(lockSoundBuffer(locked, 0, 400, &p, &n, nullptr, nullptr));
    std::thread opener([] { EXPECT_TRUE(openSoundOutput()); });
    EXPECT_TRUE(playSoundBuffer(played, true));
    unlockSoundBuffer(locked);
    opener.join();
    EXPECT_TRUE(isSoundDeviceStarted());
    EXPECT_TRUE(isSoundBufferPlaying(played));
    releaseSoundBuffer(played);
    releaseSoundBuffer(locked);
    closeSoundOutput();
    closeSoundOutput();
    EXPECT_FALSE(isSoundDeviceStarted());
}
