#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <espeak-ng/speak_lib.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/SoundOutput.h"
#include "platform/Speech.h"

using namespace platform;

namespace {

constexpr uint32_t kNotify = WM_APP + 77;
const char* const kVoice = "English (Great Britain)";

std::vector<uint32_t> wordStarts(const std::string& text)
{
    std::vector<uint32_t> starts;
    for (uint32_t i = 0; i < text.size(); ++i)
        if (!isSpeechWordSeparator(static_cast<unsigned char>(text[i]))
            && (i == 0 || isSpeechWordSeparator(static_cast<unsigned char>(text[i - 1]))))
            starts.push_back(i);
    return starts;
}

std::vector<uint32_t> positions(const std::vector<SpeechWord>& words)
{
    std::vector<uint32_t> out;
    for (const SpeechWord& w : words)
        out.push_back(w.textPosition);
    return out;
}

// espeak-ng cannot be started again beside the layer's own start in one
// process; ctest runs each case alone, so the comparison below runs there.
bool g_layerStarted = false;

bool startLayer()
{
    g_layerStarted = true;
    return openSpeech();
}

// What espeak-ng itself makes of a UTF-8 text, with no layer between.
struct OwnSynthesis {
    std::vector<int16_t> samples;
};
OwnSynthesis* g_own = nullptr;

int ownCallback(short* wav, int count, espeak_EVENT*)
{
    if (wav && count > 0)
        g_own->samples.insert(g_own->samples.end(), wav, wav + count);
    return 0;
}

std::vector<int16_t> espeakOwnSamples(const std::string& utf8, const char* identifier, int rate)
{
    OwnSynthesis own;
    g_own = &own;
    EXPECT_EQ(espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, 0x8000), 22050);
    espeak_SetSynthCallback(ownCallback);
    EXPECT_EQ(espeak_SetVoiceByName(identifier), EE_OK);
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Terminate();
    g_own = nullptr;
    return own.samples;
}

TEST(SpeechWords, OneEventPerWordAtItsFirstCharacterInOrder)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<SpeechMark> marks;
        uint32_t end;
        std::vector<SpeechWord> want;
    };
    const std::vector<Case> cases = {
        {"each word marked", "ab cd", {{0, 0}, {3, 100}}, 200, {{0, 0}, {3, 100}}},
        // "in the house": espeak-ng marks no "the"; it is placed by position.
        {"skipped word interpolated", "in the house", {{0, 0}, {7, 700}}, 900, {{0, 0}, {3, 300}, {7, 700}}},
        {"mid-word marks dropped", "1234 cats", {{0, 0}, {1, 50}, {1, 80}, {5, 500}}, 600, {{0, 0}, {5, 500}}},
        {"backward mark dropped", "ab cd ef", {{0, 0}, {6, 600}, {3, 700}}, 900, {{0, 0}, {3, 300}, {6, 600}}},
        {"mark on a separator is the next word", "ab  cd", {{0, 0}, {2, 200}}, 400, {{0, 0}, {4, 200}}},
        {"hyphen and semicolon split", "twenty-one;x", {{0, 0}}, 1200, {{0, 0}, {7, 700}, {11, 1100}}},
        {"words after the last mark run to the end", "ab cd ef", {{0, 0}}, 800, {{0, 0}, {3, 300}, {6, 600}}},
        {"no marks at all", "ab cd", {}, 500, {{0, 0}, {3, 300}}},
        {"line breaks separate", "a\r\nb", {{0, 0}, {3, 90}}, 100, {{0, 0}, {3, 90}}},
        {"a sample going back is held", "ab cd", {{0, 100}, {3, 50}}, 200, {{0, 100}, {3, 100}}},
        {"marks past the text dropped", "ab", {{0, 0}, {9, 50}}, 100, {{0, 0}}},
        {"empty text", "", {{0, 0}}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpeechWord> got = placeSpeechWords(c.text, c.marks, c.end);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].textPosition, c.want[i].textPosition) << i;
            EXPECT_EQ(got[i].sample, c.want[i].sample) << i;
        }
    }
}

class SpeechLayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startLayer()); }
    void TearDown() override { closeSpeech(); }
};

TEST_F(SpeechLayer, ListsOnlyUsableEnglishFrenchItalianAndGermanVoices)
{
    std::vector<SpeechVoice> voices = listSpeechVoices();
    ASSERT_FALSE(voices.empty());
    bool british = false;
    for (const SpeechVoice& v : voices) {
        EXPECT_NE(v.identifier.rfind("mb/", 0), 0u) << v.identifier;
        std::string l = v.language.substr(0, 2);
        EXPECT_TRUE(l == "en" || l == "fr" || l == "it" || l == "de") << v.language;
        british |= v.name == kVoice;
    }
    EXPECT_TRUE(british);
    std::vector<int16_t> samples;
    std::vector<SpeechWord> words;
    EXPECT_FALSE(synthesiseSpeech("No Such Voice", 175, "hello", samples, words));
}

TEST(SpeechSynthesis, SamplesAreEspeakNgsOwnForTheCp1252Text)
{
    // "café au lait" in cp1252 goes to espeak-ng as UTF-8.
    if (g_layerStarted)
        GTEST_SKIP() << "espeak-ng was started by the layer in this process";
    const std::string cp1252 = "caf\xE9 au lait, 1234 times.";
    std::vector<int16_t> own = espeakOwnSamples("caf\xC3\xA9 au lait, 1234 times.", "gmw/en", 175);
    ASSERT_TRUE(startLayer());
    std::vector<int16_t> samples;
    std::vector<SpeechWord> words;
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, cp1252, samples, words));
    closeSpeech();
    // espeak-ng does not repeat itself exactly from run to run (after its
    // first stretch, lengths differ by up to about 2 %), so the sound is
    // checked as far as it agrees, from its first sound on, and by length.
    ASSERT_FALSE(own.empty());
    size_t sound = 0;
    while (sound < own.size() && own[sound] == 0)
        ++sound;
    size_t agreed = 0;
    while (agreed < own.size() && agreed < samples.size() && own[agreed] == samples[agreed])
        ++agreed;
    EXPECT_GT(agreed, sound + 1000);
    EXPECT_NEAR(double(samples.size()), double(own.size()), own.size() * 0.03);
}

TEST_F(SpeechLayer, RealSynthesisGivesOneWordEventPerWordForEachQuirk)
{
    struct Case {
        const char* voice;
        std::string text;
    };
    const std::vector<Case> cases = {
        {kVoice, "Hello world, in the house."},          // "the" gets no mark
        {"French (France)", "l'homme et l'\xE9l\xE8ve"},  // elided words, accents
        {kVoice, "Twenty-one 1234 cats"},                  // a number marked mid-word
        {kVoice, "one\ntwo\r\nthree\tfour"},              // line breaks and tabs
        {kVoice, "again again again again"},              // repeated words
        {"German", "Stra\xDF" "e und Br\xFC" "cke"},
        {"Italian", "citt\xE0 perch\xE9 cos\xEC"},
        {kVoice, "<b>bold</b> & [[h@l'oU]]"},               // markup is spoken as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int16_t> samples;
        std::vector<SpeechWord> words;
        ASSERT_TRUE(synthesiseSpeech(c.voice, 175, c.text, samples, words));
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(positions(words), wordStarts(c.text));
        for (size_t i = 1; i < words.size(); ++i)
            EXPECT_LT(words[i - 1].sample, words[i].sample) << i;
        if (!words.empty()) {
            EXPECT_LT(words.back().sample, samples.size());
        }
    }
    // Without markup the brackets are read out: longer than the bare words.
    std::vector<int16_t> marked, plain;
    std::vector<SpeechWord> w;
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, "<b>bold</b>", marked, w));
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, "bold", plain, w));
    EXPECT_GT(marked.size(), plain.size() * 2);
}

TEST_F(SpeechLayer, RateChangesTheLengthOfTheSpeech)
{
    std::vector<int16_t> slow, fast;
    std::vector<SpeechWord> w;
    const std::string text = "The quick brown fox jumps over the lazy dog.";
    ASSERT_TRUE(synthesiseSpeech(kVoice, 80, text, slow, w));
    ASSERT_TRUE(synthesiseSpeech(kVoice, 450, text, fast, w));
    EXPECT_GT(slow.size(), fast.size() * 2);
}

// A speaker played on SDL's disk driver, with its notifications taken from
// the GUI thread's queue.
class SpeakerFixture : public windowtest::WindowFixture {
protected:
    void SetUp() override
    {
        windowtest::WindowFixture::SetUp();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-'); // of a parameterised case
        path_ = std::filesystem::temp_directory_path()
            / ("kelvaro-speech-" + std::to_string(::getpid()) + "-" + name + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        ASSERT_TRUE(startLayer());
        ASSERT_TRUE(openSoundOutput()); // held so the file outlives the speakers
        speaker_ = createSpeaker();
        ASSERT_NE(speaker_, nullptr);
        ASSERT_TRUE(setSpeakerVoice(speaker_, kVoice));
        setSpeakerNotify(speaker_, nullptr, kNotify);
    }
    void TearDown() override
    {
        releaseSpeaker(speaker_);
        if (isSoundOutputOpen())
            closeSoundOutput();
        closeSpeech();
        std::filesystem::remove(path_);
        windowtest::WindowFixture::TearDown();
    }

    // Takes the next message; false once the run's generous deadline has
    // passed, so that an event that never comes fails the test, not hangs it.
    bool nextMessage()
    {
        NativeMessage m;
        while (!peekMessage(m)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline_ - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ADD_FAILURE() << "the awaited notification never came";
                return false;
            }
            waitMessage(static_cast<uint32_t>(left.count()) + 1);
        }
        return m.message != WM_QUIT;
    }

    // Takes the speaker's notifications until its audio stops.
    // Takes the notifications up to the first word heard.
    void untilFirstWord(SpeakerHandle speaker)
    {
        SpeakerNotification n{};
        bool worded = false;
        while (!worded && nextMessage())
            while (takeSpeakerNotification(speaker, n))
                worded |= n.event == SpeakerEvent::Word;
    }
    std::vector<SpeakerNotification> untilStop(SpeakerHandle speaker)
    {
        std::vector<SpeakerNotification> got;
        while (nextMessage()) {
            SpeakerNotification n;
            while (takeSpeakerNotification(speaker, n)) {
                got.push_back(n);
                if (n.event == SpeakerEvent::AudioStop)
                    return got;
            }
        }
        return got;
    }

    // What the device wrote, once the speaker and the device are closed.
    std::vector<int16_t> played()
    {
        releaseSpeaker(speaker_);
        speaker_ = nullptr;
        closeSoundOutput();
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> all(raw.size() / 2);
        std::memcpy(all.data(), raw.data(), all.size() * 2);
        return all;
    }

    std::filesystem::path path_;
    SpeakerHandle speaker_ = nullptr;
    const std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(2);
};

// espeak-ng's samples as the mixer plays them: stereo at 44100 Hz.
std::vector<int16_t> asMixed(const std::vector<int16_t>& mono)
{
    SwrContext* swr = nullptr;
    AVChannelLayout in, stereo;
    av_channel_layout_default(&in, 1);
    av_channel_layout_default(&stereo, 2);
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &in, AV_SAMPLE_FMT_S16, 22050, 0, nullptr);
    swr_init(swr);
    std::vector<int16_t> out(mono.size() * 4 + 8192);
    uint8_t* o[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const uint8_t* i[1] = {reinterpret_cast<const uint8_t*>(mono.data())};
    int got = swr_convert(swr, o, static_cast<int>(out.size() / 2), i, static_cast<int>(mono.size()));
    o[0] = reinterpret_cast<uint8_t*>(out.data() + got * 2);
    got += swr_convert(swr, o, static_cast<int>(out.size() / 2) - got, nullptr, 0);
    swr_free(&swr);
    out.resize(static_cast<size_t>(got) * 2);
    return out;
}

size_t firstSound(const std::vector<int16_t>& v)
{
    size_t i = 0;
    while (i < v.size() && v[i] == 0)
        ++i;
    return i & ~size_t(1);
}

TEST_F(SpeakerFixture, PlaysEspeakNgsSamplesWithEveryWordInOrder)
{
    const std::string text = "Hello world, in the house.";
    std::vector<int16_t> samples;
    std::vector<SpeechWord> words;
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, text, samples, words));

    EXPECT_EQ(getSpeakerStatus(speaker_), SpeakerStatus::Done);
    ASSERT_TRUE(speakerSpeak(speaker_, text));
    // Queued until the first sample is heard, which a loaded machine may
    // reach before the next line; the start is told first either way.
    const SpeakerStatus asked = getSpeakerStatus(speaker_);
    EXPECT_TRUE(asked == SpeakerStatus::Queued || asked == SpeakerStatus::Speaking);
    std::vector<SpeakerNotification> got = untilStop(speaker_);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front().event, SpeakerEvent::AudioStart);
    std::vector<uint32_t> heard;
    for (size_t i = 1; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].event, SpeakerEvent::Word);
        heard.push_back(got[i].position);
    }
    EXPECT_EQ(heard, positions(words));
    EXPECT_EQ(getSpeakerStatus(speaker_), SpeakerStatus::Done);
    EXPECT_EQ(getSpeakerWord(speaker_), static_cast<int32_t>(words.back().textPosition));
    EXPECT_GE(getSpeakerPlayedSamples(speaker_), samples.size());

    // espeak-ng itself differs from one synthesis of a text to the next
    // after a while (its lengths by up to about 2 %): compare sample for
    // sample over the stretch two of its runs agree on, and the length.
    std::vector<int16_t> again;
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, text, again, words));
    size_t agreed = 0;
    while (agreed < samples.size() && agreed < again.size() && samples[agreed] == again[agreed])
        ++agreed;
    ASSERT_GT(agreed, 1000u);

    std::vector<int16_t> out = played();
    std::vector<int16_t> want = asMixed(samples);
    size_t a = firstSound(out), b = firstSound(want);
    size_t compared = agreed * 4 - 64 - b; // stereo at twice the rate, less the filter's reach
    ASSERT_GE(out.size(), a + compared);
    int worst = 0;
    for (size_t k = 0; k < compared; ++k)
        worst = std::max(worst, std::abs(out[a + k] - want[b + k]));
    EXPECT_LE(worst, 1);
    size_t lastOut = out.size(), lastWant = want.size();
    while (lastOut > 0 && out[lastOut - 1] == 0)
        --lastOut;
    while (lastWant > 0 && want[lastWant - 1] == 0)
        --lastWant;
    EXPECT_NEAR(double(lastOut - a), double(lastWant - b), 0.05 * 44100 * 2);
}

double rms(const std::vector<int16_t>& v)
{
    double sum = 0;
    for (int16_t x : v)
        sum += double(x) * x;
    return v.empty() ? 0 : std::sqrt(sum / v.size());
}

TEST_F(SpeakerFixture, VolumeIsAGainHeardAtOnce)
{
    setSpeakerVolume(speaker_, 150);
    EXPECT_EQ(getSpeakerVolume(speaker_), 100u);
    setSpeakerVolume(speaker_, 50);
    std::vector<int16_t> samples;
    std::vector<SpeechWord> words;
    ASSERT_TRUE(synthesiseSpeech(kVoice, 175, "loud", samples, words));
    ASSERT_TRUE(speakerSpeak(speaker_, "loud"));
    untilStop(speaker_);
    std::vector<int16_t> out = played();
    std::vector<int16_t> want = asMixed(samples);
    size_t a = firstSound(out), b = firstSound(want);
    out.erase(out.begin(), out.begin() + static_cast<long>(a));
    want.erase(want.begin(), want.begin() + static_cast<long>(b));
    out.resize(std::min(out.size(), want.size()));
    want.resize(out.size());
    EXPECT_NEAR(rms(out) / rms(want), 0.5, 0.05);
}

// How late a sleeping thread of this process wakes while it runs: the
// scheduler's delay, which a loaded machine adds to any waited-for moment.
class WakeProbe {
public:
    WakeProbe()
        : thread_([this] {
              auto next = std::chrono::steady_clock::now();
              while (!stop_) {
                  next += std::chrono::milliseconds(1);
                  std::this_thread::sleep_until(next);
                  const auto now = std::chrono::steady_clock::now();
                  longest_ = std::max(longest_.load(), std::chrono::duration<double, std::milli>(now - next).count());
                  next = now;
              }
          })
    {
    }
    ~WakeProbe() { stopped(); }
    // The longest delay seen, in milliseconds.
    double stopped()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return longest_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> longest_{0};
    std::thread thread_;
};

// A word is posted once the device has played its first sample (what it
// took, less what it has not played yet), not when the mixer took it
// ahead or synthesis made it: never before, and soon after, allowing for
// the longest wake-up delay the machine gave in the run.
TEST_F(SpeakerFixture, EachWordIsPostedWhenTheDeviceHasPlayedItsFirstSample)
{
    WakeProbe probe;
    struct Watched {
        std::mutex mutex;
        std::vector<SpeechWordTiming> words;
        static void watch(void* context, const SpeechWordTiming& t)
        {
            auto& self = *static_cast<Watched*>(context);
            std::lock_guard lock(self.mutex);
            self.words.push_back(t);
        }
    } watched;
    const std::string text = "Seven boats went past the old mill, and nobody saw them go.";
    setSpeechWordWatcher(&Watched::watch, &watched);
    ASSERT_TRUE(speakerSpeak(speaker_, text));
    std::vector<SpeakerNotification> got = untilStop(speaker_);
    setSpeechWordWatcher(nullptr, nullptr);
    const double longestWake = probe.stopped();
    std::vector<uint32_t> notified;
    for (const SpeakerNotification& n : got)
        if (n.event == SpeakerEvent::Word)
            notified.push_back(n.position);
    std::lock_guard lock(watched.mutex);
    ASSERT_EQ(watched.words.size(), notified.size());
    std::vector<double> after;
    for (size_t i = 0; i < watched.words.size(); ++i) {
        const SpeechWordTiming& t = watched.words[i];
        EXPECT_EQ(t.speaker, speaker_);
        EXPECT_EQ(t.position, notified[i]);
        after.push_back(std::chrono::duration<double, std::milli>(t.posted - t.played).count());
        EXPECT_GE(after.back(), 0.0) << "word " << i << " posted before it was played";
        if (i > 0) {
            EXPECT_GT(t.played, watched.words[i - 1].played);
        }
    }
    std::sort(after.begin(), after.end());
    EXPECT_LT(after[after.size() / 2], 3.0 + longestWake) << "posted soon after it was played";
}

TEST_F(SpeakerFixture, StopLeavesNothingOfTheTextToArrive)
{
    const std::string first = "first first first first first first first first";
    const std::string second = "one two";
    ASSERT_TRUE(speakerSpeak(speaker_, first));
    SpeakerNotification n{};
    untilFirstWord(speaker_);
    stopSpeaker(speaker_);
    EXPECT_EQ(getSpeakerStatus(speaker_), SpeakerStatus::Done);
    EXPECT_FALSE(takeSpeakerNotification(speaker_, n));
    ASSERT_TRUE(speakerSpeak(speaker_, second));
    std::vector<SpeakerNotification> got = untilStop(speaker_);
    std::vector<uint32_t> words;
    for (const SpeakerNotification& x : got)
        if (x.event == SpeakerEvent::Word)
            words.push_back(x.position);
    EXPECT_EQ(words, (std::vector<uint32_t>{0, 4}));
}

// How far the device's output strays, from its first sound on, from
// espeak-ng's own samples of the text in the British voice as mixed, over
// the stretch two of its runs agree on (it does not repeat itself exactly).
int strayFromOwnSynthesis(const std::vector<int16_t>& out, const std::string& text)
{
    std::vector<int16_t> samples, again;
    std::vector<SpeechWord> words;
    EXPECT_TRUE(synthesiseSpeech(kVoice, 175, text, samples, words));
    EXPECT_TRUE(synthesiseSpeech(kVoice, 175, text, again, words));
    size_t agreed = 0;
    while (agreed < samples.size() && agreed < again.size() && samples[agreed] == again[agreed])
        ++agreed;
    const std::vector<int16_t> want = asMixed(samples);
    const size_t a = firstSound(out), b = firstSound(want);
    if (agreed * 4 < b + 64 + 2000 || out.size() < a + agreed * 4 - 64 - b) {
        ADD_FAILURE() << "too little to compare: runs agree on " << agreed << " samples, " << out.size() - a
                      << " played from the first sound";
        return std::numeric_limits<int>::max();
    }
    const size_t compared = agreed * 4 - 64 - b; // stereo at twice the rate, less the filter's reach
    int worst = 0;
    for (size_t k = 0; k < compared; ++k)
        worst = std::max(worst, std::abs(out[a + k] - want[b + k]));
    return worst;
}

// A text's ring is kept for the next one, from the end or the stop of the
// text before: the next text is heard from its own first sample at its own
// volume, with nothing of the one before (silenced here) in front of it.
class SpeakerRingReuse : public SpeakerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SpeakerRingReuse, TheNextTextIsHeardAsItsOwn)
{
    const bool stopped = GetParam();
    setSpeakerVolume(speaker_, 0);
    ASSERT_TRUE(speakerSpeak(speaker_, "first first first first first first first first"));
    if (stopped) {
        untilFirstWord(speaker_);
        stopSpeaker(speaker_);
    } else {
        const std::vector<SpeakerNotification> got = untilStop(speaker_);
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(got.back().event, SpeakerEvent::AudioStop);
    }
    setSpeakerVolume(speaker_, 100);
    const std::string text = "Hello there";
    ASSERT_TRUE(speakerSpeak(speaker_, text));
    const std::vector<SpeakerNotification> got = untilStop(speaker_);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    EXPECT_LE(strayFromOwnSynthesis(played(), text), 1);
}

INSTANTIATE_TEST_SUITE_P(AfterTheTextBefore, SpeakerRingReuse, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Stopped" : "Ended"; });

// Choosing a voice readies espeak-ng for it ahead of the next text; a
// speaker whose voice is another, and espeak-ng last set to that other,
// still speaks in its own voice at its own rate.
TEST_F(SpeakerFixture, ATextIsSpokenInItsSpeakersVoiceWhateverWasChosenSince)
{
    SpeakerHandle other = createSpeaker();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(setSpeakerVoice(other, "French (France)"));
    setSpeakerRate(other, 400);
    const std::string text = "Hello there";
    std::vector<int16_t> french;
    std::vector<SpeechWord> words;
    ASSERT_TRUE(synthesiseSpeech("French (France)", 400, text, french, words));
    ASSERT_TRUE(speakerSpeak(speaker_, text));
    const std::vector<SpeakerNotification> got = untilStop(speaker_);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    releaseSpeaker(other);
    std::vector<int16_t> out = played();
    EXPECT_LE(strayFromOwnSynthesis(out, text), 1);
}

TEST_F(SpeakerFixture, APausedSpeakerHoldsWhileASecondOneSpeaks)
{
    SpeakerHandle other = createSpeaker();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(setSpeakerVoice(other, "German"));
    setSpeakerNotify(other, nullptr, kNotify);

    ASSERT_TRUE(speakerSpeak(speaker_, "one two three four five six seven eight"));
    SpeakerNotification n{};
    untilFirstWord(speaker_);
    pauseSpeaker(speaker_);
    EXPECT_TRUE(isSpeakerPaused(speaker_));
    uint64_t held = getSpeakerPlayedSamples(speaker_);
    int32_t word = getSpeakerWord(speaker_);

    ASSERT_TRUE(speakerSpeak(other, "eins zwei"));
    std::vector<SpeakerNotification> got = untilStop(other);
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    EXPECT_EQ(getSpeakerPlayedSamples(speaker_), held);
    EXPECT_EQ(getSpeakerWord(speaker_), word);
    EXPECT_EQ(getSpeakerStatus(speaker_), SpeakerStatus::Speaking);
    EXPECT_FALSE(takeSpeakerNotification(speaker_, n));

    resumeSpeaker(speaker_);
    got = untilStop(speaker_);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    releaseSpeaker(other);
}

// Speakers made but silent hold no streaming buffer; a text holds one from
// its start through a pause to its end or stop.
TEST_F(SpeakerFixture, OnlyASpeakingSpeakerHoldsItsRing)
{
    std::vector<SpeakerHandle> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(createSpeaker());
        ASSERT_NE(idle.back(), nullptr);
        ASSERT_TRUE(setSpeakerVoice(idle.back(), kVoice));
    }
    EXPECT_EQ(getLiveSpeakerRingCount(), 0u);

    ASSERT_TRUE(speakerSpeak(speaker_, "one two"));
    EXPECT_EQ(getLiveSpeakerRingCount(), 1u);
    std::vector<SpeakerNotification> got = untilStop(speaker_);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    EXPECT_EQ(getLiveSpeakerRingCount(), 0u) << "the end lets the ring go";

    ASSERT_TRUE(speakerSpeak(speaker_, "one two three four five six"));
    stopSpeaker(speaker_);
    EXPECT_EQ(getLiveSpeakerRingCount(), 0u) << "so does a stop";

    ASSERT_TRUE(speakerSpeak(speaker_, "one two three"));
    untilFirstWord(speaker_);
    pauseSpeaker(speaker_);
    EXPECT_EQ(getLiveSpeakerRingCount(), 1u) << "a pause keeps it for the resume";
    resumeSpeaker(speaker_);
    got = untilStop(speaker_);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event, SpeakerEvent::AudioStop);
    EXPECT_EQ(getLiveSpeakerRingCount(), 0u);

    for (SpeakerHandle s : idle)
        releaseSpeaker(s);
}

TEST_F(SpeakerFixture, SynthesisRampsUpToAboutTenSecondsAhead)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "This sentence is one of many that make a long text. ";
    ASSERT_TRUE(speakerSpeak(speaker_, text));
    SpeakerNotification n{};
    // A second ahead at first, so that the first pass is short; from two
    // and a half seconds played on, ten.
    bool first = true;
    while (getSpeakerPlayedSamples(speaker_) < 5u * kSpeechSampleRate / 2 && nextMessage()) {
        while (takeSpeakerNotification(speaker_, n)) {
            if (first && n.event == SpeakerEvent::Word) {
                first = false;
                const uint64_t ahead = getSpeakerSynthesisedSamples(speaker_) - getSpeakerPlayedSamples(speaker_);
                EXPECT_LT(ahead, 3u * kSpeechSampleRate);
            }
        }
    }
    uint64_t ahead = getSpeakerSynthesisedSamples(speaker_) - getSpeakerPlayedSamples(speaker_);
    EXPECT_GT(ahead, 9u * kSpeechSampleRate);
    EXPECT_LT(ahead, 12u * kSpeechSampleRate);
    stopSpeaker(speaker_);
}

}
