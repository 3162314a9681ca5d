#include "platform/Speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/SoundOutput.h"
#include "platform/Text.h"
#include "platform/linux/SpeechWordPlacer.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Synthesis runs at most ten seconds ahead of what was played: a second at
// first, growing by four seconds a second played, so that no pass (which
// holds the thread for about 5 ms a second of speech) is long.
constexpr uint32_t kLookAheadSamples = 10 * kSpeechSampleRate;
constexpr uint32_t kFirstLookAheadSamples = kSpeechSampleRate;
constexpr uint32_t kLowWaterSamples = kSpeechSampleRate / 2;
constexpr auto kQuietBeforeWord = std::chrono::milliseconds(20);
// The streaming ring: one second, refilled at least every tenth of one.
constexpr uint32_t kRingFrames = kSpeechSampleRate;
constexpr uint32_t kRingGuard = 512;
constexpr auto kRefillPeriod = std::chrono::milliseconds(100);
// Playback starts once this much is written (or the text is shorter), and
// silence fills in for want of samples only within the mixer's reach.
constexpr uint32_t kStartFrames = 2048;
constexpr uint32_t kUnderrunFrames = 512;
// Waiting for a sample to be heard.
constexpr auto kFinalApproach = std::chrono::milliseconds(4);
constexpr auto kLeastWait = std::chrono::microseconds(500);
// espeak-ng hands over its samples in chunks of this many milliseconds.
constexpr int kChunkMs = 20;

const SoundFormat kSpeechFormat{1, kSpeechSampleRate, 16};

struct DirectJob {
    std::string voiceId;
    uint32_t rate = kSpeechNormalRate;
    std::string text;
    std::vector<int16_t> samples;
    std::vector<SpeechMark> marks;
    bool done = false;
};

}

struct SpeakerRecord {
    // Settings.
    std::string voiceName;
    std::string voiceId;
    uint32_t rate = kSpeechNormalRate;
    uint32_t volume = 100;
    WindowHandle notifyWindow = nullptr;
    uint32_t notifyMessage = 0;
    bool queueing = false;

    // The text in progress; a new text or a stop changes the generation, so
    // that synthesis still running for an older one is dropped.
    uint64_t generation = 0;
    bool active = false;
    bool paused = false;
    std::string text;
    std::string textVoiceId;
    uint32_t textRate = kSpeechNormalRate;
    SpeakerStatus status = SpeakerStatus::Done;

    // Synthesis: samples not yet written to the ring start at samplesBase.
    std::unique_ptr<SpeechWordPlacer> placer;
    std::deque<int16_t> samples;
    uint64_t samplesBase = 0;
    uint64_t synthesised = 0;
    uint32_t resumeAt = 0;
    bool synthDone = false;
    std::vector<SpeechWord> words;
    size_t nextWord = 0;
    int32_t currentWord = -1;

    // Playback. Ring frames count from the text's start; silence written for
    // want of samples (never expected, synthesis runs far ahead) is counted
    // in gap so that text samples keep their place.
    SoundBufferHandle buffer = nullptr;
    bool playing = false;
    uint64_t written = 0;
    uint64_t played = 0;
    uint64_t gap = 0;
    uint32_t lastPosition = 0;
    // Of what the mixer took, the frames not yet heard at the last look.
    uint64_t unheard = 0;

    std::deque<SpeakerNotification> notifications;

    uint64_t textPlayed() const { return played > gap ? played - gap : 0; }
    uint64_t synthesisLimit() const
    {
        return textPlayed() + std::min<uint64_t>(kLookAheadSamples, kFirstLookAheadSamples + 4 * textPlayed());
    }
    // The text's frames heard: what the device played of what it took.
    uint64_t textHeard() const { return played > gap + unheard ? played - gap - unheard : 0; }
};

namespace {

class SpeechEngine {
public:
    std::mutex mutex;
    std::condition_variable changed;   // to the synthesis thread
    std::condition_variable jobDone;   // to callers of synthesiseSpeech
    int holders = 0;
    bool started = false;
    bool startFailed = false;
    std::vector<SpeechVoice> voices;
    std::vector<SpeakerRecord*> speakers;
    std::deque<DirectJob*> jobs;
    SpeakerRecord* synthesising = nullptr; // whose text espeak-ng is on
    std::condition_variable passEnded;
    SpeechWordWatcher watcher = nullptr;
    void* watcherContext = nullptr;
    SpeechStartWatcher startWatcher = nullptr;
    void* startWatcherContext = nullptr;
    // The voice and rate last chosen, set on this thread while it has
    // nothing else to do, so that a first text does not wait for them.
    std::string wantedVoiceId;
    uint32_t wantedRate = kSpeechNormalRate;
    // A ring kept from a text that ended, already silent and rewound, so
    // that the next text does not wait for a ring and its resampler; made
    // with the first speaker, let go with the last.
    SoundBufferHandle spareRing = nullptr;

    void run();
    Clock::time_point service(Clock::time_point now);

private:
    bool initialise();
    void synthesise(SpeakerRecord& s, std::unique_lock<std::mutex>& lock);
    void runJob(DirectJob& job, std::unique_lock<std::mutex>& lock);
    bool useVoice(const std::string& id, uint32_t rate);

    std::string currentVoiceId_;
    uint32_t currentRate_ = 0;
    // When the soonest word or end of any speaker is heard, by the last
    // service.
    Clock::time_point nextHeard_ = Clock::time_point::max();
};

// espeak-ng 1.51 hangs when it is terminated after a second start in one
// process, so once started it stays, with its thread, until the process
// ends; closing only forgets the voices.
SpeechEngine& engine()
{
    static SpeechEngine* e = new SpeechEngine;
    return *e;
}

// The synthesis in progress, read by espeak-ng's callback on the synthesis
// thread.
struct SynthesisPass {
    SpeakerRecord* speaker = nullptr; // or a direct job
    DirectJob* job = nullptr;
    uint64_t generation = 0;
    uint32_t textOffset = 0;
    uint64_t sampleBase = 0;
    uint64_t delivered = 0;
    bool cut = false;
};
SynthesisPass* g_pass = nullptr;

void wakeOwner(SpeakerRecord& s)
{
    if (s.notifyWindow)
        postMessage(s.notifyWindow, s.notifyMessage, 0, 0);
    else
        postThreadMessage(s.notifyMessage, 0, 0); // WM_NULL when nobody asked

}

void notify(SpeakerRecord& s, SpeakerEvent event, uint32_t position, uint64_t sample)
{
    if (s.queueing)
        s.notifications.push_back({event, position, sample});
}

// Whatever an earlier text left in a ring is silenced before it plays.
void clearRing(SoundBufferHandle ring)
{
    void* p1;
    uint32_t b1;
    void* p2;
    uint32_t b2;
    if (lockSoundBuffer(ring, 0, kRingFrames * 2, &p1, &b1, &p2, &b2)) {
        std::memset(p1, 0, b1);
        unlockSoundBuffer(ring);
    }
    setSoundBufferPosition(ring, 0); // which also empties its resampler
}

SoundBufferHandle makeRing()
{
    return createSoundBuffer(kSpeechFormat, kRingFrames * 2);
}

// Under the engine's lock, which every use of the ring takes.
void releaseRing(SpeakerRecord& s)
{
    if (!s.buffer)
        return;
    SpeechEngine& en = engine();
    if (!en.spareRing && !en.speakers.empty() && !isSoundBufferLost(s.buffer)) {
        stopSoundBuffer(s.buffer);
        clearRing(s.buffer);
        en.spareRing = s.buffer;
    } else {
        releaseSoundBuffer(s.buffer);
    }
    s.buffer = nullptr;
}

SoundBufferHandle takeRing(SpeechEngine& en)
{
    SoundBufferHandle ring = en.spareRing;
    en.spareRing = nullptr;
    if (ring && isSoundBufferLost(ring)) {
        releaseSoundBuffer(ring);
        ring = nullptr;
    }
    return ring ? ring : makeRing();
}

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    SynthesisPass& pass = *g_pass;
    if (pass.job) {
        if (wav && count > 0)
            pass.job->samples.insert(pass.job->samples.end(), wav, wav + count);
        for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
            if (e->type == espeakEVENT_WORD && e->text_position > 0)
                pass.job->marks.push_back({static_cast<uint32_t>(e->text_position - 1),
                                           static_cast<uint32_t>(std::max(e->sample, 0))});
        return 0;
    }
    SpeechEngine& en = engine();
    std::lock_guard lock(en.mutex);
    SpeakerRecord& s = *pass.speaker;
    if (s.generation != pass.generation || !s.active)
        return 1; // stopped or replaced meanwhile
    uint64_t before = pass.delivered;
    uint64_t after = before + static_cast<uint64_t>(std::max(count, 0));
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->text_position <= 0)
            continue;
        uint32_t position = pass.textOffset + static_cast<uint32_t>(e->text_position - 1);
        uint64_t sample = static_cast<uint64_t>(std::max(e->sample, 0));
        // Far enough ahead: stop at a word that begins within what was
        // delivered and go on from it later.
        uint64_t absolute = pass.sampleBase + sample;
        if (absolute > s.synthesisLimit() && sample <= after && position > pass.textOffset
            && s.placer->isNextWordStart(position)) {
            if (sample > before)
                s.samples.insert(s.samples.end(), wav, wav + (sample - before));
            s.synthesised = pass.sampleBase + sample;
            s.resumeAt = position;
            pass.cut = true;
            return 1;
        }
        s.placer->mark(position, static_cast<uint32_t>(absolute), s.words);
    }
    if (wav && count > 0)
        s.samples.insert(s.samples.end(), wav, wav + count);
    pass.delivered = after;
    s.synthesised = pass.sampleBase + after;
    // Playback starts with the first chunk.
    en.service(Clock::now());
    if (en.startWatcher && pass.sampleBase == 0 && before == 0 && after > 0)
        en.startWatcher(en.startWatcherContext, &s);
    return 0;
}

int32_t gainToHundredthsDb(uint32_t percent)
{
    if (percent == 0)
        return -10000;
    return static_cast<int32_t>(std::lround(2000.0 * std::log10(percent / 100.0)));
}

std::string toEspeakText(std::string_view cp1252)
{
    // One character per byte; a zero byte would end the text early.
    std::string bytes(cp1252);
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    return cp1252ToUtf8(bytes);
}

bool isWantedLanguage(const char* language)
{
    return !std::strncmp(language, "en", 2) || !std::strncmp(language, "fr", 2) || !std::strncmp(language, "it", 2)
        || !std::strncmp(language, "de", 2);
}

bool SpeechEngine::initialise()
{
    // Never exit the process on a missing data folder.
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kChunkMs, nullptr, 0x8000);
    if (rate != static_cast<int>(kSpeechSampleRate))
        return false;
    espeak_SetSynthCallback(synthCallback);
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        const espeak_VOICE& voice = **v;
        if (!voice.name || !voice.identifier || !voice.languages || !std::strncmp(voice.identifier, "mb/", 3))
            continue;
        const char* language = voice.languages + 1; // after the priority byte
        if (!isWantedLanguage(language))
            continue;
        voices.push_back({voice.name, voice.identifier, language});
    }
    return true;
}

bool SpeechEngine::useVoice(const std::string& id, uint32_t rate)
{
    if (id != currentVoiceId_) {
        if (espeak_SetVoiceByName(id.c_str()) != EE_OK)
            return false;
        currentVoiceId_ = id;
        currentRate_ = 0;
    }
    if (rate != currentRate_) {
        espeak_SetParameter(espeakRATE, static_cast<int>(rate), 0);
        currentRate_ = rate;
    }
    return true;
}

void SpeechEngine::runJob(DirectJob& job, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    if (useVoice(job.voiceId, job.rate)) {
        std::string utf8 = toEspeakText(job.text);
        SynthesisPass pass;
        pass.job = &job;
        g_pass = &pass;
        espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        g_pass = nullptr;
    }
    lock.lock();
    job.done = true;
    jobDone.notify_all();
}

void SpeechEngine::synthesise(SpeakerRecord& s, std::unique_lock<std::mutex>& lock)
{
    SynthesisPass pass;
    pass.speaker = &s;
    pass.generation = s.generation;
    pass.textOffset = s.resumeAt;
    pass.sampleBase = s.synthesised;
    std::string utf8 = toEspeakText(std::string_view(s.text).substr(s.resumeAt));
    std::string voiceId = s.textVoiceId;
    uint32_t rate = s.textRate;
    synthesising = &s;
    lock.unlock();
    bool ok = useVoice(voiceId, rate);
    if (ok) {
        g_pass = &pass;
        espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        g_pass = nullptr;
    }
    lock.lock();
    synthesising = nullptr;
    passEnded.notify_all();
    if (s.generation != pass.generation || !s.active || pass.cut)
        return;
    s.synthDone = true;
    s.placer->finish(static_cast<uint32_t>(s.synthesised), s.words);
}

// Refills the rings, starts and ends playback and delivers what fell due.
// Answers when it must look again.
Clock::time_point SpeechEngine::service(Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    nextHeard_ = Clock::time_point::max();
    for (SpeakerRecord* sp : speakers) {
        SpeakerRecord& s = *sp;
        if (!s.active || !s.buffer)
            continue;
        if (s.playing) {
            const SoundBufferPlayback playback = getSoundBufferPlayback(s.buffer);
            uint32_t position = playback.position / 2;
            s.played += (position + kRingFrames - s.lastPosition) % kRingFrames;
            s.lastPosition = position;
            s.unheard = playback.unheardFrames;
        }
        // Write what the ring has room for: the text's samples, silence
        // after its end, and silence for want of samples only for what is
        // about to be played.
        uint64_t limit = s.played + kRingFrames - kRingGuard;
        while (s.written < limit) {
            uint32_t offset = static_cast<uint32_t>(s.written % kRingFrames);
            uint64_t n = std::min<uint64_t>(limit - s.written, kRingFrames - offset);
            bool silence = s.samples.empty();
            if (!silence) {
                n = std::min<uint64_t>(n, s.samples.size());
            } else if (!s.synthDone) {
                if (!s.playing || s.written >= s.played + kUnderrunFrames)
                    break;
                n = std::min<uint64_t>(n, s.played + kUnderrunFrames - s.written);
                s.gap += n; // the text waits
            }
            void* p1;
            uint32_t b1;
            void* p2;
            uint32_t b2;
            if (!lockSoundBuffer(s.buffer, offset * 2, static_cast<uint32_t>(n * 2), &p1, &b1, &p2, &b2))
                break;
            int16_t* out = static_cast<int16_t*>(p1);
            if (silence) {
                std::fill_n(out, n, int16_t(0));
            } else {
                std::copy_n(s.samples.begin(), n, out);
                s.samples.erase(s.samples.begin(), s.samples.begin() + static_cast<long>(n));
                s.samplesBase += n;
            }
            unlockSoundBuffer(s.buffer);
            s.written += n;
        }
        if (!s.playing && !s.paused && (s.written - s.gap >= kStartFrames || s.synthDone)) {
            s.playing = playSoundBuffer(s.buffer, true);
        }
        if (!s.playing)
            continue;
        bool woke = false;
        // What the device has played, not what the mixer took: that runs a
        // resampler's backlog and a chunk ahead of what is heard.
        const uint64_t heard = s.textHeard();
        std::vector<SpeechWordTiming> timings;
        if (s.status == SpeakerStatus::Queued && heard > 0) {
            s.status = SpeakerStatus::Speaking;
            notify(s, SpeakerEvent::AudioStart, 0, 0);
            woke = true;
        }
        if (s.status == SpeakerStatus::Speaking) {
            while (s.nextWord < s.words.size() && s.words[s.nextWord].sample <= heard) {
                const SpeechWord& w = s.words[s.nextWord];
                s.currentWord = static_cast<int32_t>(w.textPosition);
                notify(s, SpeakerEvent::Word, w.textPosition, w.sample);
                if (watcher) {
                    const double since = (double(heard) - double(w.sample)) / kSpeechSampleRate;
                    timings.push_back(
                        {&s, w.textPosition,
                         now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(since)),
                         {}});
                }
                ++s.nextWord;
                woke = true;
            }
            if (s.synthDone && s.nextWord == s.words.size() && heard >= s.synthesised) {
                stopSoundBuffer(s.buffer);
                s.playing = false;
                s.active = false;
                s.status = SpeakerStatus::Done;
                notify(s, SpeakerEvent::AudioStop, 0, s.synthesised);
                releaseRing(s);
                woke = true;
            }
        }
        if (woke)
            wakeOwner(s);
        for (SpeechWordTiming& t : timings) {
            t.posted = Clock::now();
            watcher(watcherContext, t);
        }
        if (!s.active || s.paused)
            continue;
        // Look again when the next word or the end is heard. The play
        // position moves on with the clock between the mixer's callbacks,
        // but at the device's pace, which is not quite the nominal rate: a
        // far due sample is approached in steps, the last few milliseconds
        // at once. A callback that comes late holds the position; a wait
        // then never drops below half a millisecond. While queued, look
        // each millisecond for the first sample heard.
        if (s.status == SpeakerStatus::Queued) {
            next = std::min(next, now + (s.playing ? std::chrono::milliseconds(1) : kRefillPeriod));
            if (s.playing)
                nextHeard_ = now;
            continue;
        }
        const uint64_t due = s.nextWord < s.words.size() ? s.words[s.nextWord].sample : s.synthesised;
        Clock::duration wait = kRefillPeriod;
        if (due > heard) {
            auto ahead = std::chrono::microseconds((due - heard) * 1000000 / kSpeechSampleRate);
            nextHeard_ = std::min<Clock::time_point>(nextHeard_, now + ahead);
            if (ahead > kFinalApproach)
                ahead = ahead * 9 / 10;
            wait = std::clamp<Clock::duration>(ahead + std::chrono::microseconds(100), kLeastWait, kRefillPeriod);
        }
        next = std::min(next, now + wait);
    }
    return next;
}

void SpeechEngine::run()
{
    std::unique_lock lock(mutex);
    started = initialise();
    startFailed = !started;
    jobDone.notify_all();
    if (!started)
        return;
    for (;;) {
        if (!jobs.empty()) {
            DirectJob* job = jobs.front();
            jobs.pop_front();
            runJob(*job, lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point next = service(now);
        // A pass holds this thread for a millisecond or two (far longer on a
        // loaded machine) before its first samples: none starts just before
        // a word is heard, as long as enough is synthesised ahead.
        SpeakerRecord* due = nullptr;
        for (SpeakerRecord* s : speakers) {
            if (!s->active || s->synthDone || s->synthesised >= s->synthesisLimit())
                continue;
            if (nextHeard_ < now + kQuietBeforeWord && s->synthesised > s->textPlayed() + kLowWaterSamples)
                continue;
            due = s;
            break;
        }
        if (due) {
            synthesise(*due, lock);
            continue;
        }
        if (!wantedVoiceId.empty()) {
            const std::string id = std::move(wantedVoiceId);
            wantedVoiceId.clear();
            const uint32_t rate = wantedRate;
            lock.unlock();
            useVoice(id, rate);
            lock.lock();
            continue;
        }
        if (next == Clock::time_point::max())
            changed.wait(lock);
        else
            changed.wait_until(lock, next);
    }
}

}

bool openSpeech()
{
    SpeechEngine& e = engine();
    std::unique_lock lock(e.mutex);
    if (e.holders > 0) {
        ++e.holders;
        return true;
    }
    if (!e.started && !e.startFailed) {
        std::thread([&e] { e.run(); }).detach();
        e.jobDone.wait(lock, [&e] { return e.started || e.startFailed; });
    }
    if (!e.started)
        return false;
    e.holders = 1;
    return true;
}

void closeSpeech()
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    if (e.holders > 0)
        --e.holders;
}

bool isSpeechOpen()
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    return e.holders > 0;
}

std::vector<SpeechVoice> listSpeechVoices()
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    return e.holders > 0 ? e.voices : std::vector<SpeechVoice>();
}

namespace {

const SpeechVoice* findVoice(SpeechEngine& e, const std::string& name)
{
    for (const SpeechVoice& v : e.voices)
        if (v.name == name)
            return &v;
    return nullptr;
}

void dropText(SpeakerRecord& s)
{
    ++s.generation;
    s.active = false;
    s.paused = false;
    s.status = SpeakerStatus::Done;
    if (s.buffer && s.playing)
        stopSoundBuffer(s.buffer);
    s.playing = false;
    s.samples.clear();
    s.samplesBase = s.synthesised = 0;
    s.resumeAt = 0;
    s.synthDone = false;
    s.words.clear();
    s.nextWord = 0;
    s.currentWord = -1;
    s.written = s.played = s.gap = 0;
    s.lastPosition = 0;
    s.unheard = 0;
    s.notifications.clear();
    s.placer.reset();
}

}

bool synthesiseSpeech(const std::string& voiceName, uint32_t wordsPerMinute, std::string_view cp1252,
                      std::vector<int16_t>& samples, std::vector<SpeechWord>& words)
{
    SpeechEngine& e = engine();
    std::unique_lock lock(e.mutex);
    const SpeechVoice* voice = e.holders > 0 ? findVoice(e, voiceName) : nullptr;
    if (!voice)
        return false;
    DirectJob job;
    job.voiceId = voice->identifier;
    job.rate = std::clamp(wordsPerMinute, kSpeechMinimumRate, kSpeechMaximumRate);
    job.text = std::string(cp1252);
    e.jobs.push_back(&job);
    e.changed.notify_one();
    e.jobDone.wait(lock, [&job] { return job.done; });
    samples = std::move(job.samples);
    words = placeSpeechWords(job.text, job.marks, static_cast<uint32_t>(samples.size()));
    return true;
}

SpeakerHandle createSpeaker()
{
    SpeechEngine& e = engine();
    {
        std::lock_guard lock(e.mutex);
        if (e.holders == 0)
            return nullptr;
    }
    // A speaker is made to speak soon: the device starts now rather than
    // with its first text, which would wait for SDL and the driver.
    if (!openSoundOutput())
        return nullptr;
    if (!startSoundOutput()) {
        closeSoundOutput();
        return nullptr;
    }
    // The ring and its resampler come with a text and go with its end: a
    // story of many speeches holds only those speaking, and one spare.
    auto* s = new SpeakerRecord;
    std::unique_lock lock(e.mutex);
    e.speakers.push_back(s);
    if (!e.spareRing) {
        lock.unlock();
        SoundBufferHandle ring = makeRing();
        lock.lock();
        if (e.spareRing)
            releaseSoundBuffer(ring);
        else
            e.spareRing = ring;
    }
    return s;
}

void releaseSpeaker(SpeakerHandle speaker)
{
    if (!speaker)
        return;
    SpeechEngine& e = engine();
    {
        std::lock_guard lock(e.mutex);
        dropText(*speaker);
        e.speakers.erase(std::remove(e.speakers.begin(), e.speakers.end(), speaker), e.speakers.end());
    }
    // A pass still on this speaker ends at its next chunk (the generation
    // changed); it holds the record until then.
    {
        std::unique_lock lock(e.mutex);
        e.passEnded.wait(lock, [&] { return e.synthesising != speaker; });
    }
    {
        std::lock_guard lock(e.mutex);
        releaseRing(*speaker);
        if (e.speakers.empty()) {
            releaseSoundBuffer(e.spareRing);
            e.spareRing = nullptr;
        }
    }
    closeSoundOutput();
    delete speaker;
}

uint32_t getLiveSpeakerRingCount()
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    return static_cast<uint32_t>(
        std::count_if(e.speakers.begin(), e.speakers.end(), [](const SpeakerRecord* s) { return s->buffer; }));
}

bool setSpeakerVoice(SpeakerHandle speaker, const std::string& voiceName)
{
    if (!speaker)
        return false;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    const SpeechVoice* voice = findVoice(e, voiceName);
    if (!voice)
        return false;
    speaker->voiceName = voice->name;
    speaker->voiceId = voice->identifier;
    e.wantedVoiceId = speaker->voiceId;
    e.wantedRate = speaker->rate;
    e.changed.notify_one();
    return true;
}

std::string getSpeakerVoice(SpeakerHandle speaker)
{
    if (!speaker)
        return {};
    std::lock_guard lock(engine().mutex);
    return speaker->voiceName;
}

void setSpeakerRate(SpeakerHandle speaker, uint32_t wordsPerMinute)
{
    if (!speaker)
        return;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    speaker->rate = std::clamp(wordsPerMinute, kSpeechMinimumRate, kSpeechMaximumRate);
    if (!speaker->voiceId.empty()) {
        e.wantedVoiceId = speaker->voiceId;
        e.wantedRate = speaker->rate;
        e.changed.notify_one();
    }
}

uint32_t getSpeakerRate(SpeakerHandle speaker)
{
    if (!speaker)
        return 0;
    std::lock_guard lock(engine().mutex);
    return speaker->rate;
}

void setSpeakerVolume(SpeakerHandle speaker, uint32_t percent)
{
    if (!speaker)
        return;
    std::lock_guard lock(engine().mutex);
    speaker->volume = std::min<uint32_t>(percent, 100);
    setSoundBufferVolume(speaker->buffer, gainToHundredthsDb(speaker->volume));
}

uint32_t getSpeakerVolume(SpeakerHandle speaker)
{
    if (!speaker)
        return 0;
    std::lock_guard lock(engine().mutex);
    return speaker->volume;
}

bool speakerSpeak(SpeakerHandle speaker, std::string_view cp1252)
{
    if (!speaker)
        return false;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    if (speaker->voiceId.empty())
        return false;
    dropText(*speaker);
    if (!speaker->buffer) {
        speaker->buffer = takeRing(e);
        if (!speaker->buffer)
            return false;
        setSoundBufferVolume(speaker->buffer, gainToHundredthsDb(speaker->volume));
    } else {
        clearRing(speaker->buffer); // of the text this one replaces
    }
    speaker->text = std::string(cp1252);
    speaker->textVoiceId = speaker->voiceId;
    speaker->textRate = speaker->rate;
    speaker->placer = std::make_unique<SpeechWordPlacer>(speaker->text);
    speaker->active = true;
    speaker->status = SpeakerStatus::Queued;
    e.changed.notify_one();
    return true;
}

void stopSpeaker(SpeakerHandle speaker)
{
    if (!speaker)
        return;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    dropText(*speaker);
    releaseRing(*speaker);
    e.changed.notify_one();
}

void pauseSpeaker(SpeakerHandle speaker)
{
    if (!speaker)
        return;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    if (!speaker->active || speaker->paused)
        return;
    speaker->paused = true;
    if (speaker->playing) {
        stopSoundBuffer(speaker->buffer);
        uint32_t position = getSoundBufferPosition(speaker->buffer) / 2;
        speaker->played += (position + kRingFrames - speaker->lastPosition) % kRingFrames;
        speaker->lastPosition = position;
        // What the mixer holds back is heard after the resume.
        speaker->unheard = getSoundBufferPlayback(speaker->buffer).unheardFrames;
        speaker->playing = false;
    }
    e.changed.notify_one();
}

void resumeSpeaker(SpeakerHandle speaker)
{
    if (!speaker)
        return;
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    if (!speaker->paused)
        return;
    speaker->paused = false;
    e.changed.notify_one();
}

bool isSpeakerPaused(SpeakerHandle speaker)
{
    if (!speaker)
        return false;
    std::lock_guard lock(engine().mutex);
    return speaker->paused;
}

SpeakerStatus getSpeakerStatus(SpeakerHandle speaker)
{
    if (!speaker)
        return SpeakerStatus::Done;
    std::lock_guard lock(engine().mutex);
    return speaker->status;
}

int32_t getSpeakerWord(SpeakerHandle speaker)
{
    if (!speaker)
        return -1;
    std::lock_guard lock(engine().mutex);
    return speaker->currentWord;
}

uint64_t getSpeakerPlayedSamples(SpeakerHandle speaker)
{
    if (!speaker)
        return 0;
    std::lock_guard lock(engine().mutex);
    return speaker->textPlayed();
}

uint64_t getSpeakerSynthesisedSamples(SpeakerHandle speaker)
{
    if (!speaker)
        return 0;
    std::lock_guard lock(engine().mutex);
    return speaker->synthesised;
}

void setSpeakerNotify(SpeakerHandle speaker, WindowHandle window, uint32_t message)
{
    if (!speaker)
        return;
    std::lock_guard lock(engine().mutex);
    speaker->notifyWindow = window;
    speaker->notifyMessage = message;
    speaker->queueing = true;
}

void endSpeakerNotify(SpeakerHandle speaker)
{
    if (!speaker)
        return;
    std::lock_guard lock(engine().mutex);
    speaker->notifyWindow = nullptr;
    speaker->notifyMessage = WM_NULL;
    speaker->queueing = false;
    speaker->notifications.clear();
}

void setSpeechWordWatcher(SpeechWordWatcher watcher, void* context)
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    e.watcher = watcher;
    e.watcherContext = context;
}

void setSpeechStartWatcher(SpeechStartWatcher watcher, void* context)
{
    SpeechEngine& e = engine();
    std::lock_guard lock(e.mutex);
    e.startWatcher = watcher;
    e.startWatcherContext = context;
}

bool takeSpeakerNotification(SpeakerHandle speaker, SpeakerNotification& notification)
{
    if (!speaker)
        return false;
    std::lock_guard lock(engine().mutex);
    if (speaker->notifications.empty())
        return false;
    notification = speaker->notifications.front();
    speaker->notifications.pop_front();
    return true;
}

}
