/*
 * Records one-channel sound from the default input through SDL into a ring that holds one second.
 * SDL's thread fills the ring under the record's mutex, while callers ask for the position, lock a
 * range, copy it out and unlock it. A capture opens paused and holds one use of SDL's audio
 * subsystem until it is closed. A process-wide refusal can make opening, starting or locking fail
 * on demand.
 */
#include "platform/SoundCapture.h"

#include "platform/linux/SdlAudio.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

struct SoundCaptureRecord {
    SDL_AudioDeviceID device = 0;
    SoundFormat format;
    std::mutex mutex; // guards ring, writeAt and captured against the capture thread
    std::vector<uint8_t> ring;
    // Byte offset of the next write, always below the ring's size.
    uint32_t writeAt = 0;
    // Bytes since the open; it does not wrap with the ring, so a reader can tell how much came
    // between two calls.
    uint64_t captured = 0;
    bool running = false;
    // Set while a caller of lockSoundCapture holds mutex, so that an unlock without a lock does
    // nothing.
    bool locked = false;
};

namespace {

std::atomic<SoundCaptureRefusal> refusal{SoundCaptureRefusal::None};

void captureCallback(void* context, Uint8* stream, int length)
{
    auto* c = static_cast<SoundCaptureRecord*>(context);
    std::lock_guard lock(c->mutex);
    const auto size = static_cast<uint32_t>(c->ring.size());
    auto left = static_cast<uint32_t>(length);
    while (left > 0) {
        // Each piece stops at the ring's end. With 16000 bytes and writeAt at 15500, 1024 bytes go
        // in as 500 and then 524 from the start. Old sound is overwritten whether or not it was
        // read.
        uint32_t n = std::min(left, size - c->writeAt);
        std::copy(stream, stream + n, c->ring.data() + c->writeAt);
        stream += n;
        left -= n;
        c->writeAt = (c->writeAt + n) % size;
        c->captured += n;
    }
}

}

void setSoundCaptureRefusal(SoundCaptureRefusal r)
{
    refusal = r;
}

SoundCaptureHandle openSoundCapture(const SoundFormat& format)
{
    if (format.channels != 1 || (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        || format.samplesPerSecond < 100 || format.samplesPerSecond > 200000)
        return nullptr;
    const SoundCaptureRefusal r = refusal;
    // SixteenBit still lets an 8-bit open through.
    if (r == SoundCaptureRefusal::Open || (r == SoundCaptureRefusal::SixteenBit && format.bitsPerSample == 16))
        return nullptr;
    const SdlAudio* sdl = SdlAudio::get();
    if (!sdl || !sdl->initAudio())
        return nullptr;
    auto* c = new SoundCaptureRecord;
    c->format = format;
    // Filled with silence, which is 128 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    c->ring.assign(format.samplesPerSecond * format.blockAlign(), format.bitsPerSample == 8 ? 128 : 0);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSecond);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 512;
    want.callback = captureCallback;
    want.userdata = c;
    // No changes allowed: SDL converts from what the input gives.
    c->device = sdl->openAudioDevice(nullptr, 1, &want, nullptr, 0);
    // No callback can run without a device, so the record can go at once; initAudio's use of the
    // subsystem is given back too.
    if (c->device == 0) {
        delete c;
        sdl->quitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return c;
}

void closeSoundCapture(SoundCaptureHandle capture)
{
    if (!capture)
        return;
    // Closing waits for a running callback. An open capture means SDL was
    // loaded.
    const SdlAudio* sdl = SdlAudio::get();
    sdl->closeAudioDevice(capture->device);
    delete capture;
    sdl->quitSubSystem(SDL_INIT_AUDIO);
}

SoundFormat getSoundCaptureFormat(SoundCaptureHandle capture)
{
    return capture ? capture->format : SoundFormat{};
}

uint32_t getSoundCaptureBufferSize(SoundCaptureHandle capture)
{
    return capture ? static_cast<uint32_t>(capture->ring.size()) : 0;
}

bool startSoundCapture(SoundCaptureHandle capture)
{
    if (!capture || refusal == SoundCaptureRefusal::Start)
        return false;
    // Zero unpauses. A restart goes on from the old writeAt and total, as neither is reset.
    SdlAudio::get()->pauseAudioDevice(capture->device, 0);
    capture->running = true;
    return true;
}

bool stopSoundCapture(SoundCaptureHandle capture)
{
    if (!capture)
        return false;
    // Returns once no callback runs, so nothing more arrives afterwards.
    const SdlAudio* sdl = SdlAudio::get();
    sdl->lockAudioDevice(capture->device);
    sdl->pauseAudioDevice(capture->device, 1);
    sdl->unlockAudioDevice(capture->device);
    capture->running = false;
    return true;
}

bool isSoundCaptureRunning(SoundCaptureHandle capture)
{
    return capture && capture->running;
}

bool getSoundCapturePosition(SoundCaptureHandle capture, uint32_t* readPosition, uint64_t* captured)
{
    if (!capture)
        return false;
    // Both values are read under one lock, so they belong to the same moment.
    std::lock_guard lock(capture->mutex);
    if (readPosition)
        *readPosition = capture->writeAt;
    if (captured)
        *captured = capture->captured;
    return true;
}

// On success mutex stays held until unlockSoundCapture, and the capture thread waits for it, so
// the hold should be short. The same thread must unlock, and must not lock again or ask for the
// position before that, since the mutex is not recursive.
bool lockSoundCapture(SoundCaptureHandle capture, uint32_t offset, uint32_t bytes, void** part1,
                      uint32_t* bytes1, void** part2, uint32_t* bytes2, uint64_t* captured)
{
    if (!capture || !part1 || !bytes1 || refusal == SoundCaptureRefusal::Lock)
        return false;
    const auto size = static_cast<uint32_t>(capture->ring.size());
    if (offset >= size || bytes > size)
        return false;
    capture->mutex.lock();
    capture->locked = true;
    // A range past the end is split: in a ring of 16000, 3000 bytes from 15000 give 1000 there and
    // 2000 from the start.
    uint32_t first = std::min(bytes, size - offset);
    *part1 = capture->ring.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = bytes > first ? capture->ring.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    if (captured)
        *captured = capture->captured;
    return true;
}

void unlockSoundCapture(SoundCaptureHandle capture)
{
    if (!capture || !capture->locked)
        return;
    // Cleared before the mutex is let go; afterwards another thread's lock may already have set
    // it.
    capture->locked = false;
    capture->mutex.unlock();
}

}
