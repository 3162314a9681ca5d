// Figures of speech over the platform layer, against the sound's real time
// (the dummy driver plays at real-time rate): the first text of a process
// to its first sample in the ring, beside espeak-ng's own first sample in a
// fresh process (each sample a child process of this program); the latency
// from speaking to the first sample heard and the first word event, the
// synthesis time per second of speech, each word event's drift from its
// word's first played sample over a 60 s text, and the processor time of
// all threads meanwhile. Prints them; it is not a test.
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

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

const char* const kFirstText = "Hello there, how are you today?";
// A program chooses its voice well before it speaks: both sides of the
// first-speech figure wait this long between the two.
constexpr auto kChosenBeforeSpeaking = std::chrono::milliseconds(50);

struct FirstSample {
    std::mutex mutex;
    std::condition_variable arrived;
    bool seen = false;
    Clock::time_point at;
};
FirstSample g_first;

void markFirstSample()
{
    std::lock_guard lock(g_first.mutex);
    if (!g_first.seen) {
        g_first.seen = true;
        g_first.at = Clock::now();
        g_first.arrived.notify_all();
    }
}

// Child: the layer's first text in this process to its first sample in the
// speaker's ring.
int firstSpeechThroughLayer()
{
    if (!platform::openSpeech())
        return 1;
    platform::SpeakerHandle speaker = platform::createSpeaker();
    if (!speaker || !platform::setSpeakerVoice(speaker, kVoice))
        return 1;
    std::this_thread::sleep_for(kChosenBeforeSpeaking);
    platform::setSpeechStartWatcher([](void*, platform::SpeakerHandle) { markFirstSample(); }, nullptr);
    const Clock::time_point start = Clock::now();
    platform::speakerSpeak(speaker, kFirstText);
    std::unique_lock lock(g_first.mutex);
    if (!g_first.arrived.wait_for(lock, std::chrono::seconds(10), [] { return g_first.seen; }))
        return 1;
    std::printf("%.4f\n", ms(g_first.at - start));
    lock.unlock();
    platform::setSpeechStartWatcher(nullptr, nullptr);
    platform::releaseSpeaker(speaker);
    platform::closeSpeech();
    return 0;
}

// Child: espeak-ng alone, started as the layer starts it, its first
// synthesis in this process to its first sample callback.
int firstSpeechDirect()
{
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, 0x8000) != static_cast<int>(platform::kSpeechSampleRate))
        return 1;
    espeak_SetSynthCallback([](short* wav, int count, espeak_EVENT*) {
        if (!wav || count <= 0)
            return 0;
        markFirstSample();
        return 1;
    });
    const char* identifier = nullptr;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v)
        if ((*v)->name && !std::strcmp((*v)->name, kVoice))
            identifier = (*v)->identifier;
    if (!identifier || espeak_SetVoiceByName(identifier) != EE_OK)
        return 1;
    std::this_thread::sleep_for(kChosenBeforeSpeaking);
    const Clock::time_point start = Clock::now();
    espeak_Synth(kFirstText, std::strlen(kFirstText) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    if (!g_first.seen)
        return 1;
    std::printf("%.4f\n", ms(g_first.at - start));
    espeak_Terminate();
    return 0;
}

// Runs this program in a mode, once per sample; the figures it printed.
std::vector<double> childFigures(const char* mode, int count)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::vector<double> figures;
    if (n <= 0)
        return figures;
    self[n] = 0;
    const std::string command = std::string("'") + self + "' " + mode;
    for (int i = 0; i < count; ++i) {
        FILE* child = popen(command.c_str(), "r");
        if (!child)
            break;
        double v = 0;
        const bool read = std::fscanf(child, "%lf", &v) == 1;
        if (pclose(child) == 0 && read)
            figures.push_back(v);
    }
    std::sort(figures.begin(), figures.end());
    return figures;
}

}

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && !std::strcmp(argv[1], "--first-speech-layer"))
        return firstSpeechThroughLayer();
    if (argc > 1 && !std::strcmp(argv[1], "--first-speech-direct"))
        return firstSpeechDirect();

    // The first text of a process, each side in 21 fresh processes taken in
    // turn.
    std::vector<double> layer, direct;
    for (int i = 0; i < 21; ++i) {
        std::vector<double> l = childFigures("--first-speech-layer", 1);
        std::vector<double> d = childFigures("--first-speech-direct", 1);
        layer.insert(layer.end(), l.begin(), l.end());
        direct.insert(direct.end(), d.begin(), d.end());
    }
    std::sort(layer.begin(), layer.end());
    std::sort(direct.begin(), direct.end());
    if (layer.empty() || direct.empty()) {
        std::printf("first speech: a child process failed\n");
        return 1;
    }
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("first text in a process to its first sample (%zu processes each), min / median / max:\n"
                "  speaker %.3f / %.3f / %.3f ms; espeak_Synth directly %.3f / %.3f / %.3f ms; median ratio %.2f\n",
        layer.size(), layer.front(), median(layer), layer.back(), direct.front(), median(direct), direct.back(),
        median(layer) / median(direct));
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
        platform::speakerSpeak(speaker, kFirstText);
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
