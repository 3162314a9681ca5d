#include "platform/SoundOutput.h"



#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/linux/MediaEngine.h"
#include "platform/linux/SdlAudio.h"

namespace platform {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceFrames = 512;
// Chunks of silence the device plays after the last sound before it rests
// (about 90 ms), so that a gap between two sounds does not stop it.
constexpr int kSilentChunksBeforeRest = 8;

}

struct SoundBufferRecord {
    SoundFormat format;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    uint32_t position = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    int32_t volume = 0;
    int32_t pan = 0;
    std::vector<SoundNotification> notifications;
    // Other rates: the resampler and what it gave beyond the last callback.
    MediaResampler* resampler = nullptr; // made by the media engine
    std::deque<int16_t> resampled;
    bool draining = false; // the end was fed; what is left in the resampler plays out
    // Taken but not yet heard, in frames of the buffer's own rate, as of the
    // last callback: what the resampler holds back, and the chunk that
    // callback mixed, heard across the chunk's duration from then on.
    double heldBack = 0;
    double lastChunk = 0;

    ~SoundBufferRecord()
    {
        if (resampler)
            mediaEngine()->freeResampler(resampler);
    }
};

struct SoundStreamRecord {
    std::deque<int16_t> queue; // interleaved stereo
    uint32_t capacity = 0; // frames
    bool playing = false;
    bool ended = false;
    bool endReported = false;
    bool interrupted = false;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    uint64_t played = 0;
    void (*endCallback)(void*) = nullptr;
    void* endContext = nullptr;
    std::condition_variable_any room;
};

namespace {

struct Mixer {
    // SDL runs the callback holding its device lock, and the callback takes
    // mutex: so SDL's device calls are never made holding mutex. Opening and
    // closing the device are serialised by their own lock, taken first.
    std::mutex deviceMutex;
    // Recursive: a thread may hold two buffers locked at once.
    std::recursive_mutex mutex;
    SDL_AudioDeviceID device = 0;
    int holders = 0;
    std::vector<SoundBufferRecord*> buffers;
    std::vector<SoundStreamRecord*> streams;
    std::vector<int32_t> sum;
    std::chrono::steady_clock::time_point lastMix{};
    // While nothing plays the device's thread rests in the callback, on
    // wake: SDL would go on asking for silence chunk after chunk. A play
    // and the close wake it.
    std::condition_variable_any wake;
    int silentChunks = 0;
    bool resting = false;
    bool closing = false;
    bool startFailed = false;
    // A play made while its thread held a buffer locked: the device starts
    // at the unlock, since deviceMutex is never taken under mutex.
    bool startPending = false;
};

// Buffers this thread holds locked, so mutex with them.
thread_local int lockedBuffers = 0;

Mixer& mixer()
{
    static Mixer m;
    return m;
}

int16_t sampleAt(const SoundFormat& format, const uint8_t* frame, int channel)
{
    int c = format.channels == 2 ? channel : 0;
    if (format.bitsPerSample == 8)
        return static_cast<int16_t>((static_cast<int>(frame[c]) - 128) * 256);
    int16_t v;
    std::memcpy(&v, frame + 2 * c, 2);
    return v;
}

// Gains by hundredths of a decibel: 10^(L / 2000); pan lowers the far side.
void channelGains(const SoundBufferRecord& b, double& left, double& right)
{
    int32_t l = b.volume - (b.pan > 0 ? b.pan : 0);
    int32_t r = b.volume - (b.pan < 0 ? -b.pan : 0);
    left = l == 0 ? 1.0 : std::pow(10.0, l / 2000.0);
    right = r == 0 ? 1.0 : std::pow(10.0, r / 2000.0);
}

void signalCrossed(SoundBufferRecord& b, uint32_t from, uint32_t to)
{
    for (const SoundNotification& n : b.notifications)
        if (n.offset >= from && n.offset < to)
            setSoundSignal(n.signal);
}

// Takes up to frames frames from the buffer at its own rate; stops at the
// end unless looping. Answers the frames taken and calls take(frame bytes).
template<typename Take>
int takeFrames(SoundBufferRecord& b, int frames, Take take, bool& ended)
{
    const uint32_t align = b.format.blockAlign();
    const uint32_t size = static_cast<uint32_t>(b.bytes->size());
    const uint8_t* data = b.bytes->data();
    int taken = 0;
    while (taken < frames) {
        if (b.position + align > size) {
            if (!b.looping) {
                ended = true;
                break;
            }
            b.position = 0;
        }
        uint32_t run = std::min<uint32_t>((size - b.position) / align, static_cast<uint32_t>(frames - taken));
        for (uint32_t i = 0; i < run; ++i)
            take(data + b.position + i * align);
        signalCrossed(b, b.position, b.position + run * align);
        b.position += run * align;
        taken += static_cast<int>(run);
    }
    return taken;
}

// The engine is loaded by then (createSoundBuffer loads it before taking the
// mixer's lock), so the mixer's thread never waits for a module to load.
bool makeResampler(SoundBufferRecord& b)
{
    const MediaEngine* engine = mediaEngine();
    b.resampler = engine ? engine->createResampler(b.format.channels, b.format.bitsPerSample,
                                                   b.format.samplesPerSecond, kDeviceRate)
                         : nullptr;
    return b.resampler != nullptr;
}

// Fills out (stereo, device rate) from a buffer of another rate through its
// resampler. Answers the frames given; fewer means the buffer ended.
int resampleInto(SoundBufferRecord& b, int16_t* out, int frames, bool& ended)
{
    const uint32_t align = b.format.blockAlign();
    std::vector<uint8_t> chunk;
    std::vector<int16_t> converted;
    while (static_cast<int>(b.resampled.size()) < frames * 2 && !b.draining) {
        int want = 256;
        chunk.clear();
        bool atEnd = false;
        int n = takeFrames(
            b, want, [&](const uint8_t* f) { chunk.insert(chunk.end(), f, f + align); }, atEnd);
        const MediaEngine& engine = *mediaEngine();
        int room = engine.getResamplerRoom(b.resampler, n) + 16;
        converted.resize(static_cast<size_t>(room) * 2);
        int got = engine.resample(b.resampler, converted.data(), room, n > 0 ? chunk.data() : nullptr, n);
        if (got > 0)
            b.resampled.insert(b.resampled.end(), converted.begin(), converted.begin() + got * 2);
        if (atEnd) {
            int left = engine.getResamplerRoom(b.resampler, 0) + 16;
            converted.resize(static_cast<size_t>(left) * 2);
            got = engine.resample(b.resampler, converted.data(), left, nullptr, 0);
            if (got > 0)
                b.resampled.insert(b.resampled.end(), converted.begin(), converted.begin() + got * 2);
            b.draining = true;
        }
    }
    int given = std::min(frames, static_cast<int>(b.resampled.size() / 2));
    for (int i = 0; i < given * 2; ++i) {
        out[i] = b.resampled.front();
        b.resampled.pop_front();
    }
    if (given < frames && b.draining)
        ended = true;
    return given;
}

void resetResampler(SoundBufferRecord& b)
{
    b.resampled.clear();
    b.draining = false;
    b.heldBack = b.lastChunk = 0;
    if (b.resampler) {
        mediaEngine()->freeResampler(b.resampler);
        makeResampler(b);
    }
}

bool anythingPlays(const Mixer& m)
{
    for (const SoundBufferRecord* b : m.buffers)
        if (b->playing)
            return true;
    for (const SoundStreamRecord* st : m.streams)
        if (st->playing)
            return true;
    return false;
}

void wakeDevice(Mixer& m)
{
    if (m.resting)
        m.wake.notify_all();
}

void mixCallback(void*, Uint8* stream, int length)
{
    Mixer& m = mixer();
    const int frames = length / 4;
    bool anyEnded = false;
    {
        std::unique_lock lock(m.mutex);
        if (anythingPlays(m)) {
            m.silentChunks = 0;
        } else if (++m.silentChunks > kSilentChunksBeforeRest) {
            // The chunk comes once something plays: it starts with the sound.
            m.resting = true;
            m.wake.wait(lock, [&] { return m.closing || anythingPlays(m); });
            m.resting = false;
            m.silentChunks = 0;
        }
        // The device takes this chunk now and plays it out over its length.
        m.lastMix = std::chrono::steady_clock::now();
        m.sum.assign(static_cast<size_t>(frames) * 2, 0);
        std::vector<int16_t> converted;
        for (SoundBufferRecord* b : m.buffers) {
            if (!b->playing) {
                // A stopped buffer's resampler keeps its backlog for the resume.
                b->lastChunk = 0;
                continue;
            }
            double gl, gr;
            channelGains(*b, gl, gr);
            bool ended = false;
            int32_t* acc = m.sum.data();
            const double rate = b->format.samplesPerSecond;
            if (!b->resampler) {
                const SoundFormat& f = b->format;
                b->heldBack = 0;
                b->lastChunk = takeFrames(
                    *b, frames,
                    [&](const uint8_t* frame) {
                        *acc++ += static_cast<int32_t>(std::lround(sampleAt(f, frame, 0) * gl));
                        *acc++ += static_cast<int32_t>(std::lround(sampleAt(f, frame, 1) * gr));
                    },
                    ended);
            } else {
                converted.resize(static_cast<size_t>(frames) * 2);
                int n = resampleInto(*b, converted.data(), frames, ended);
                b->lastChunk = n * rate / kDeviceRate;
                const int64_t delay
                    = mediaEngine()->getResamplerDelay(b->resampler, static_cast<int64_t>(rate));
                b->heldBack = b->resampled.size() / 2 * rate / kDeviceRate + static_cast<double>(delay);
                for (int i = 0; i < n; ++i) {
                    acc[2 * i] += static_cast<int32_t>(std::lround(converted[2 * i] * gl));
                    acc[2 * i + 1] += static_cast<int32_t>(std::lround(converted[2 * i + 1] * gr));
                }
            }
            if (ended) {
                b->playing = false;
                b->position = 0;
                resetResampler(*b);
                anyEnded = true;
            }
        }
        for (SoundStreamRecord* st : m.streams) {
            if (!st->playing)
                continue;
            size_t n = std::min(static_cast<size_t>(frames), st->queue.size() / 2);
            int32_t* acc = m.sum.data();
            for (size_t i = 0; i < n; ++i) {
                *acc++ += static_cast<int32_t>(std::lround(st->queue.front() * st->gainLeft));
                st->queue.pop_front();
                *acc++ += static_cast<int32_t>(std::lround(st->queue.front() * st->gainRight));
                st->queue.pop_front();
            }
            st->played += n;
            if (n > 0)
                st->room.notify_all();
            if (st->ended && st->queue.empty() && !st->endReported) {
                st->endReported = true;
                st->playing = false;
                // Under the lock: a stream released meanwhile cannot be told.
                if (st->endCallback)
                    st->endCallback(st->endContext);
                anyEnded = true;
            }
        }
        int16_t* out = reinterpret_cast<int16_t*>(stream);
        for (int i = 0; i < frames * 2; ++i)
            out[i] = static_cast<int16_t>(std::clamp(m.sum[static_cast<size_t>(i)], -32768, 32767));
    }
    if (anyEnded)
        postThreadMessage(WM_NULL, 0, 0);
}

}

bool isSoundFormatPlayable(const SoundFormat& format)
{
    return (format.channels == 1 || format.channels == 2)
        && (format.bitsPerSample == 8 || format.bitsPerSample == 16)
        && format.samplesPerSecond >= 100 && format.samplesPerSecond <= 200000;
}

bool openSoundOutput()
{
    // Only the count: a start or a close re-reads it under mutex after
    // taking deviceMutex, so no device call can miss it.
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    ++m.holders;
    return true;
}

namespace {

// The device itself starts with the first sound played, not with its first
// holder: a program that never sounds loads no SDL, no driver, no sound
// server's libraries and runs no device thread. A start that failed is not
// tried again until the last holder has gone.
bool startDevice()
{
    Mixer& m = mixer();
    {
        std::lock_guard lock(m.mutex);
        if (m.device != 0)
            return true;
        if (lockedBuffers > 0) {
            if (m.holders == 0 || m.startFailed)
                return false;
            m.startPending = true;
            return true;
        }
    }
    std::lock_guard device(m.deviceMutex);
    {
        std::lock_guard lock(m.mutex);
        if (m.device != 0)
            return true;
        if (m.holders == 0 || m.startFailed)
            return false;
    }
    SDL_AudioDeviceID opened = 0;
    const SdlAudio* sdl = SdlAudio::get();
    if (sdl && !sdl->isAskedDriverMissing() && sdl->initAudio()) {
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kDeviceFrames;
        want.callback = mixCallback;
        // No changes allowed: the mixer writes this one format.
        opened = sdl->openAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (opened == 0)
            sdl->quitSubSystem(SDL_INIT_AUDIO);
    }
    {
        std::lock_guard lock(m.mutex);
        m.device = opened;
        m.startFailed = opened == 0;
        m.startPending = false;
        m.closing = false;
        m.silentChunks = 0;
    }
    if (opened == 0)
        return false;
    sdl->pauseAudioDevice(opened, 0);
    return true;
}

}

bool startSoundOutput()
{
    return startDevice();
}

void closeSoundOutput()
{
    Mixer& m = mixer();
    std::lock_guard device(m.deviceMutex);
    SDL_AudioDeviceID closing = 0;
    {
        std::lock_guard lock(m.mutex);
        if (m.holders == 0 || --m.holders > 0)
            return;
        m.startFailed = false;
        closing = m.device;
        m.device = 0;
        if (closing == 0)
            return;
        m.closing = true;
        wakeDevice(m);
    }
    // Closing waits for a running callback, which takes mutex. A device
    // started means SDL was loaded.
    const SdlAudio* sdl = SdlAudio::get();
    sdl->closeAudioDevice(closing);
    sdl->quitSubSystem(SDL_INIT_AUDIO);
}

bool isSoundDeviceStarted()
{
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    return m.device != 0;
}

bool isSoundOutputOpen()
{
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    return m.holders > 0;
}

bool isSoundOutputResting()
{
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    return m.holders > 0 && (m.device == 0 || m.resting);
}

SoundBufferHandle createSoundBuffer(const SoundFormat& format, uint32_t bytes)
{
    if (!isSoundFormatPlayable(format) || bytes == 0 || bytes % format.blockAlign() != 0)
        return nullptr;
    // Another rate needs the media engine's resampler.
    if (format.samplesPerSecond != static_cast<uint32_t>(kDeviceRate) && !mediaEngine())
        return nullptr;
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    if (m.holders == 0)
        return nullptr;
    auto record = std::make_unique<SoundBufferRecord>();
    record->format = format;
    record->bytes = std::make_shared<std::vector<uint8_t>>(bytes, format.bitsPerSample == 8 ? 128 : 0);
    if (format.samplesPerSecond != static_cast<uint32_t>(kDeviceRate) && !makeResampler(*record))
        return nullptr;
    m.buffers.push_back(record.get());
    return record.release();
}

SoundBufferHandle duplicateSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return nullptr;
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    auto record = std::make_unique<SoundBufferRecord>();
    record->format = buffer->format;
    record->bytes = buffer->bytes;
    record->volume = buffer->volume;
    record->pan = buffer->pan;
    if (buffer->resampler && !makeResampler(*record))
        return nullptr;
    m.buffers.push_back(record.get());
    return record.release();
}

void releaseSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return;
    Mixer& m = mixer();
    {
        std::lock_guard lock(m.mutex);
        m.buffers.erase(std::remove(m.buffers.begin(), m.buffers.end(), buffer), m.buffers.end());
    }
    delete buffer;
}

SoundFormat getSoundBufferFormat(SoundBufferHandle buffer)
{
    return buffer ? buffer->format : SoundFormat{};
}

uint32_t getSoundBufferSize(SoundBufferHandle buffer)
{
    return buffer ? static_cast<uint32_t>(buffer->bytes->size()) : 0;
}

bool lockSoundBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2)
{
    if (!buffer || !part1 || !bytes1)
        return false;
    const uint32_t size = getSoundBufferSize(buffer);
    if (offset >= size || bytes > size)
        return false;
    mixer().mutex.lock();
    ++lockedBuffers;
    uint8_t* data = buffer->bytes->data();
    uint32_t first = std::min(bytes, size - offset);
    *part1 = data + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? data : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    return true;
}

void unlockSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return;
    Mixer& m = mixer();
    const bool start = --lockedBuffers == 0 && m.startPending;
    m.mutex.unlock();
    if (start)
        startDevice();
}

bool playSoundBuffer(SoundBufferHandle buffer, bool looping)
{
    if (!buffer || !startDevice())
        return false;
    std::lock_guard lock(mixer().mutex);
    if (buffer->lost)
        return false;
    // The resampler keeps what it holds of frames already taken: a stop is a
    // pause. The end and a new position reset it.
    buffer->looping = looping;
    buffer->playing = true;
    wakeDevice(mixer());
    return true;
}

bool stopSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return false;
    std::lock_guard lock(mixer().mutex);
    buffer->playing = false;
    return true;
}

bool isSoundBufferPlaying(SoundBufferHandle buffer)
{
    if (!buffer)
        return false;
    std::lock_guard lock(mixer().mutex);
    return buffer->playing;
}

uint32_t getSoundBufferPosition(SoundBufferHandle buffer)
{
    if (!buffer)
        return 0;
    std::lock_guard lock(mixer().mutex);
    return buffer->position;
}

SoundBufferPlayback getSoundBufferPlayback(SoundBufferHandle buffer)
{
    SoundBufferPlayback p;
    if (!buffer)
        return p;
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    p.position = buffer->position;
    if (!buffer->playing) {
        p.unheardFrames = static_cast<uint32_t>(std::lround(buffer->heldBack));
        return p;
    }
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.lastMix).count();
    const double heardOfChunk = std::min(buffer->lastChunk, since * buffer->format.samplesPerSecond);
    p.unheardFrames = static_cast<uint32_t>(std::lround(buffer->heldBack + buffer->lastChunk - heardOfChunk));
    return p;
}

bool setSoundBufferPosition(SoundBufferHandle buffer, uint32_t offset)
{
    if (!buffer || offset > buffer->bytes->size())
        return false;
    std::lock_guard lock(mixer().mutex);
    buffer->position = offset - offset % buffer->format.blockAlign();
    resetResampler(*buffer);
    return true;
}

bool setSoundBufferVolume(SoundBufferHandle buffer, int32_t hundredthsDb)
{
    if (!buffer || hundredthsDb < -10000 || hundredthsDb > 0)
        return false;
    std::lock_guard lock(mixer().mutex);
    buffer->volume = hundredthsDb;
    return true;
}

int32_t getSoundBufferVolume(SoundBufferHandle buffer)
{
    if (!buffer)
        return 0;
    std::lock_guard lock(mixer().mutex);
    return buffer->volume;
}

bool setSoundBufferPan(SoundBufferHandle buffer, int32_t pan)
{
    if (!buffer || pan < -10000 || pan > 10000)
        return false;
    std::lock_guard lock(mixer().mutex);
    buffer->pan = pan;
    return true;
}

int32_t getSoundBufferPan(SoundBufferHandle buffer)
{
    if (!buffer)
        return 0;
    std::lock_guard lock(mixer().mutex);
    return buffer->pan;
}

bool setSoundBufferNotifications(SoundBufferHandle buffer, const SoundNotification* positions,
                                 uint32_t count)
{
    if (!buffer || (count > 0 && !positions))
        return false;
    std::lock_guard lock(mixer().mutex);
    if (buffer->playing)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i].offset >= buffer->bytes->size() || !positions[i].signal)
            return false;
    buffer->notifications.assign(positions, positions + count);
    return true;
}

SoundStreamHandle createSoundStream(uint32_t capacityFrames)
{
    // A stream is made to be played at once, and its player goes by its
    // clock: without a device it is better not made.
    if (capacityFrames == 0 || !startDevice())
        return nullptr;
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    if (m.holders == 0 || capacityFrames == 0)
        return nullptr;
    auto* st = new SoundStreamRecord;
    st->capacity = capacityFrames;
    m.streams.push_back(st);
    return st;
}

void releaseSoundStream(SoundStreamHandle stream)
{
    if (!stream)
        return;
    Mixer& m = mixer();
    {
        std::lock_guard lock(m.mutex);
        m.streams.erase(std::remove(m.streams.begin(), m.streams.end(), stream), m.streams.end());
    }
    delete stream;
}

uint32_t writeSoundStream(SoundStreamHandle stream, const int16_t* frames, uint32_t count)
{
    if (!stream || !frames)
        return 0;
    Mixer& m = mixer();
    std::unique_lock lock(m.mutex);
    // An interrupt that came before this write ends it at once.
    uint32_t done = 0;
    while (done < count) {
        stream->room.wait(lock, [&] { return stream->interrupted || stream->queue.size() / 2 < stream->capacity; });
        if (stream->interrupted)
            break;
        uint32_t n = std::min<uint32_t>(count - done, stream->capacity - static_cast<uint32_t>(stream->queue.size() / 2));
        stream->queue.insert(stream->queue.end(), frames + 2 * done, frames + 2 * (done + n));
        done += n;
    }
    stream->interrupted = false;
    return done;
}

void interruptSoundStream(SoundStreamHandle stream)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->interrupted = true;
    stream->room.notify_all();
}

void flushSoundStream(SoundStreamHandle stream)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->queue.clear();
    stream->ended = false;
    stream->endReported = false;
    stream->room.notify_all();
}

void endSoundStream(SoundStreamHandle stream)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->ended = true;
}

void setSoundStreamEndCallback(SoundStreamHandle stream, void (*callback)(void*), void* context)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->endCallback = callback;
    stream->endContext = context;
}

void setSoundStreamPlaying(SoundStreamHandle stream, bool playing)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->playing = playing;
    if (playing)
        wakeDevice(mixer());
}

void setSoundStreamGains(SoundStreamHandle stream, float left, float right)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->gainLeft = std::clamp(left, 0.0f, 1.0f);
    stream->gainRight = std::clamp(right, 0.0f, 1.0f);
}

uint64_t getSoundStreamFramesPlayed(SoundStreamHandle stream)
{
    if (!stream)
        return 0;
    std::lock_guard lock(mixer().mutex);
    return stream->played;
}

void resetSoundStreamFramesPlayed(SoundStreamHandle stream)
{
    if (!stream)
        return;
    std::lock_guard lock(mixer().mutex);
    stream->played = 0;
}

uint32_t getSoundStreamQueued(SoundStreamHandle stream)
{
    if (!stream)
        return 0;
    std::lock_guard lock(mixer().mutex);
    return static_cast<uint32_t>(stream->queue.size() / 2);
}

std::vector<std::string> listSoundInputDevices()
{
    std::vector<std::string> names;
    const SdlAudio* sdl = SdlAudio::get();
    if (!sdl || !sdl->initAudio())
        return names;
    int count = sdl->getNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = sdl->getAudioDeviceName(i, 1);
        names.emplace_back(name ? name : "");
    }
    sdl->quitSubSystem(SDL_INIT_AUDIO);
    return names;
}

bool isSoundBufferLost(SoundBufferHandle buffer)
{
    if (!buffer)
        return false;
    std::lock_guard lock(mixer().mutex);
    return buffer->lost;
}

bool restoreSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return false;
    Mixer& m = mixer();
    std::lock_guard lock(m.mutex);
    if (m.holders == 0)
        return false;
    if (buffer->lost) {
        std::fill(buffer->bytes->begin(), buffer->bytes->end(), buffer->format.bitsPerSample == 8 ? 128 : 0);
        buffer->lost = false;
    }
    return true;
}

void loseSoundBuffer(SoundBufferHandle buffer)
{
    if (!buffer)
        return;
    std::lock_guard lock(mixer().mutex);
    buffer->lost = true;
    buffer->playing = false;
    resetResampler(*buffer);
}

// Signals and mailboxes share one lock and one condition: a waiter wakes for
// any change and looks at what it waits for.
namespace {

struct Waits {
    std::mutex mutex;
    std::condition_variable changed;
};

Waits& waits()
{
    static Waits w;
    return w;
}

}

struct SoundSignalRecord {
    bool set = false;
};

struct SoundMailboxRecord {
    std::deque<uint32_t> messages;
};

SoundSignalHandle createSoundSignal()
{
    return new SoundSignalRecord;
}

void setSoundSignal(SoundSignalHandle signal)
{
    if (!signal)
        return;
    Waits& w = waits();
    {
        std::lock_guard lock(w.mutex);
        signal->set = true;
    }
    w.changed.notify_all();
}

void closeSoundSignal(SoundSignalHandle signal)
{
    delete signal;
}

SoundMailboxHandle createSoundMailbox()
{
    return new SoundMailboxRecord;
}

void closeSoundMailbox(SoundMailboxHandle mailbox)
{
    delete mailbox;
}

bool postSoundMailbox(SoundMailboxHandle mailbox, uint32_t message)
{
    if (!mailbox)
        return false;
    Waits& w = waits();
    {
        std::lock_guard lock(w.mutex);
        mailbox->messages.push_back(message);
    }
    w.changed.notify_all();
    return true;
}

uint32_t waitForSoundSignals(SoundMailboxHandle mailbox, const SoundSignalHandle* signals, uint32_t count)
{
    Waits& w = waits();
    std::unique_lock lock(w.mutex);
    for (;;) {
        for (uint32_t i = 0; i < count; ++i)
            if (signals[i] && signals[i]->set) {
                signals[i]->set = false;
                return i;
            }
        if (mailbox && !mailbox->messages.empty())
            return count;
        w.changed.wait(lock);
    }
}

bool takeSoundMail(SoundMailboxHandle mailbox, uint32_t& message)
{
    if (!mailbox)
        return false;
    std::lock_guard lock(waits().mutex);
    if (mailbox->messages.empty())
        return false;
    message = mailbox->messages.front();
    mailbox->messages.pop_front();
    return true;
}

}
