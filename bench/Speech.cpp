// Figures of speech over the platform layer, against the sound's real time
// (the dummy driver plays at real-time rate): the latency from speaking to
// the first sample heard and the first word event, the synthesis time per
// second of speech, each word event's drift from its word's first played
// sample over a 60 s text, and the processor time of all threads meanwhile.
// Prints them; it is not a test.
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Speech.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kNotify = platform::WM_APP + 5;
const char* const kVoice = "English (Great Britain)";

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string longText(double seconds)
{
    // About 2.6 words a second at the normal rate.
    std::string text;
    const char* words[] = { "the", "quiet", "river", "carried", "seven", "boats", "past", "an", "old", "mill,",
        "and", "nobody", "noticed", "them." };
    for (int i = 0; i < static_cast<int>(seconds * 2.6); ++i) {
        text += words[i % 14];
        text += ' ';
    }
    return text;
}

}

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!platform::openSpeech()) {
        std::printf("speech cannot start\n");
        return 1;
    }
    platform::SpeakerHandle speaker = platform::createSpeaker();
    if (!speaker || !platform::setSpeakerVoice(speaker, kVoice)) {
        std::printf("no speaker\n");
        return 1;
    }
    platform::setSpeakerNotify(speaker, nullptr, kNotify);

    // Latency, over a few short texts.
    std::vector<double> toSound, toWord;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        platform::speakerSpeak(speaker, "Hello there, how are you today?");
        bool heard = false, worded = false;
        platform::NativeMessage m;
        while ((!heard || !worded) && platform::getMessage(m)) {
            platform::SpeakerNotification n;
            while (platform::takeSpeakerNotification(speaker, n)) {
                if (n.event == platform::SpeakerEvent::AudioStart && !heard) {
                    heard = true;
                    toSound.push_back(ms(Clock::now() - start));
                }
                if (n.event == platform::SpeakerEvent::Word && !worded) {
                    worded = true;
                    toWord.push_back(ms(Clock::now() - start));
                }
            }
        }
        platform::stopSpeaker(speaker);
    }
    std::sort(toSound.begin(), toSound.end());
    std::sort(toWord.begin(), toWord.end());
    std::printf("latency speak -> first sample heard: median %.2f ms, worst %.2f ms\n", toSound[2], toSound.back());
    std::printf("latency speak -> first word event:   median %.2f ms, worst %.2f ms\n", toWord[2], toWord.back());

    // Synthesis alone.
    const std::string text = longText(60);
    std::vector<int16_t> samples;
    std::vector<platform::SpeechWord> words;
    const Clock::time_point s0 = Clock::now();
    platform::synthesiseSpeech(kVoice, platform::kSpeechNormalRate, text, samples, words);
    const double synthMs = ms(Clock::now() - s0);
    const double spokenSeconds = static_cast<double>(samples.size()) / platform::kSpeechSampleRate;
    std::printf("synthesis: %.1f s of speech in %.1f ms, %.2f ms per second of speech\n", spokenSeconds, synthMs,
        synthMs / spokenSeconds);

    // Drift over the long text, played in real time.
    std::vector<double> drift;
    const double cpu0 = cpuSeconds();
    const Clock::time_point p0 = Clock::now();
    platform::speakerSpeak(speaker, text);
    bool done = false;
    platform::NativeMessage m;
    while (!done && platform::getMessage(m)) {
        platform::SpeakerNotification n;
        while (platform::takeSpeakerNotification(speaker, n)) {
            if (n.event == platform::SpeakerEvent::Word) {
                const double played = static_cast<double>(platform::getSpeakerPlayedSamples(speaker));
                drift.push_back((played - static_cast<double>(n.sample)) * 1000.0 / platform::kSpeechSampleRate);
            }
            done |= n.event == platform::SpeakerEvent::AudioStop;
        }
    }
    const double wall = ms(Clock::now() - p0) / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    std::vector<double> sorted = drift;
    std::sort(sorted.begin(), sorted.end());
    std::printf("word events: %zu over %.1f s; drift from the word's first played sample: median %.2f ms, worst %.2f ms\n",
        drift.size(), wall, sorted[sorted.size() / 2], sorted.back());
    std::printf("processor time of all threads while speaking: %.3f s (%.2f %% of one core)\n", cpu, 100.0 * cpu / wall);

    platform::releaseSpeaker(speaker);
    platform::closeSpeech();
    return 0;
}
