/*
 * Opens the sound output and builds sounds on it from files, memory, resources or as streams. A
 * factory method opens a CRiffWave, has makeBuffer check the format and create the buffer, and
 * passes both to the new sound, which then owns them. Until that point they belong to the factory
 * code, which must release them on failure. initialize has to open the output first; create,
 * createFromMemory and createStreaming refuse to work without it.
 */
#include "multimedia/win32/CSoundDevice.h"

#include <new>
#include <vector>

#include "multimedia/win32/CRiffWave.h"
#include "multimedia/win32/CSound.h"
#include "multimedia/win32/CStreamingSound.h"
#include "multimedia/win32/WaveResource.h"

using namespace platform;

CSoundDevice::~CSoundDevice()
{
    if (open_)
        closeSoundOutput();
}

HResult CSoundDevice::initialize(WindowHandle, uint32_t, uint16_t channels, uint32_t samplesPerSecond,
                                 uint16_t bitsPerSample)
{
    // Later calls skip the opening and just test the new format. A refused format leaves the
    // output open.
    if (!open_) {
        if (!openSoundOutput())
            return DSERR_NODRIVER;
        open_ = true;
    }
    return setPrimaryBufferFormat(channels, samplesPerSecond, bitsPerSample);
}

HResult CSoundDevice::setPrimaryBufferFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample)
{
    if (!open_)
        return CO_E_NOTINITIALIZED;
    // The device keeps its own format; the mixer converts every buffer to it.
    return isSoundFormatPlayable({channels, samplesPerSecond, bitsPerSample}) ? S_OK : DSERR_BADFORMAT;
}

namespace {

constexpr uint32_t kLargestBuffer = 0x0FFFFFFF;

}

// The format and size are checked before the device is started, so bad input fails without
// starting it. buffer is null whenever this fails.
HResult CSoundDevice::makeBuffer(const WaveFormatEx* format, uint32_t size, SoundBufferHandle& buffer) const
{
    buffer = nullptr;
    if (!format || format->formatTag != kWaveFormatPcm)
        return DSERR_BADFORMAT;
    SoundFormat f{format->channels, format->samplesPerSec, format->bitsPerSample};
    if (!isSoundFormatPlayable(f))
        return DSERR_BADFORMAT;
    // A trailing part frame is not played.
    size -= size % f.blockAlign();
    // Rounding can leave nothing: with 4-byte frames 1003 bytes become 1000, but 3 become 0.
    if (size == 0)
        return E_FAIL;
    // The largest buffer the device makes: a longer sound streams, and a
    // static one past it would be read whole into memory.
    if (size > kLargestBuffer)
        return E_INVALIDARG;
    // The device starts with the first sound made, not with the engine: a
    // machine without one fails the load, not each play.
    if (!startSoundOutput())
        return DSERR_NODRIVER;
    buffer = createSoundBuffer(f, size);
    return buffer ? S_OK : E_OUTOFMEMORY;
}

// Takes over wave in either case: the new sound owns it on success, and it is deleted here on
// failure. count must be at least 1, because buffers[0] is used unchecked; the callers see to
// that. *sound is written on success only.
HResult CSoundDevice::createOn(CSound** sound, CRiffWave* wave, const WaveFormatEx* format, uint32_t size,
                               uint32_t count)
{
    std::vector<SoundBufferHandle> buffers(count, nullptr);
    HResult r = makeBuffer(format, size, buffers[0]);
    for (uint32_t i = 1; i < count && succeeded(r); ++i) {
        buffers[i] = duplicateSoundBuffer(buffers[0]);
        if (!buffers[i])
            r = E_OUTOFMEMORY;
    }
    if (failed(r)) {
        for (SoundBufferHandle b : buffers)
            releaseSoundBuffer(b);
        delete wave;
        return r;
    }
    *sound = new CSound(buffers.data(), getSoundBufferSize(buffers[0]), count, wave);
    return S_OK;
}

HResult CSoundDevice::create(CSound** sound, const char* fileName, uint32_t, uint32_t, uint32_t count)
{
    if (!open_)
        return CO_E_NOTINITIALIZED;
    if (!fileName || !sound || count == 0)
        return E_INVALIDARG;
    auto* wave = new CRiffWave;
    HResult r = wave->open(fileName, nullptr, CRiffWave::kRead);
    // An empty sound is refused early, since no buffer could be made for it.
    if (failed(r) || wave->getSize() == 0) {
        delete wave;
        return E_FAIL;
    }
    return createOn(sound, wave, wave->getFormat(), wave->getSize(), count);
}

// The wave data is not copied and is read again when a lost buffer is refilled, so data and format
// must outlive the sound.
HResult CSoundDevice::createFromMemory(CSound** sound, const uint8_t* data, uint32_t size, const WaveFormatEx* format,
                                       uint32_t, uint32_t, uint32_t count)
{
    if (!open_)
        return CO_E_NOTINITIALIZED;
    if (!data || !sound || count == 0)
        return E_INVALIDARG;
    auto* wave = new CRiffWave;
    // In kRead mode this returns S_OK, so the result is not looked at.
    wave->openFromMemory(data, size, format, CRiffWave::kRead);
    return createOn(sound, wave, format, size, count);
}

HResult CSoundDevice::createFromResource(CSound** sound, uint16_t id)
{
    const WaveFormatEx* format;
    const uint8_t* data;
    uint32_t size;
    // An unknown id counts as success and leaves *sound untouched, so a caller has to set it
    // beforehand to tell the two cases apart.
    if (!findWaveResource(id, &format, &data, &size))
        return S_OK;
    return createFromMemory(sound, data, size, format, kStaticBufferFlags, 0, 1);
}

HResult CSoundDevice::createStreaming(CStreamingSound** sound, const char* fileName, uint32_t, uint32_t,
                                      uint32_t notifyCount, uint32_t notifySize, SoundSignalHandle event)
{
    if (!open_)
        return CO_E_NOTINITIALIZED;
    if (!fileName || !sound || !event || notifyCount == 0 || notifySize == 0)
        return E_INVALIDARG;
    auto* wave = new CRiffWave;
    if (failed(wave->open(fileName, nullptr, CRiffWave::kRead))) {
        delete wave;
        return E_FAIL;
    }
    const WaveFormatEx* format = wave->getFormat();
    // The fallback of 1 keeps the remainder below from dividing by zero; a missing format is then
    // refused by makeBuffer.
    uint32_t align = format && format->blockAlign ? format->blockAlign : 1;
    // Blocks of whole frames, so that every refill lands on a frame.
    notifySize -= notifySize % align;
    SoundBufferHandle buffer = nullptr;
    // The buffer is notifyCount equal blocks, refilled one at a time. A block shorter than one
    // frame has been rounded to zero and is refused.
    HResult r = notifySize == 0 ? E_INVALIDARG : makeBuffer(format, notifySize * notifyCount, buffer);
    if (failed(r)) {
        delete wave;
        return r == E_INVALIDARG ? r : E_FAIL;
    }
    std::vector<SoundNotification> positions(notifyCount);
    // Each position is the last byte of its block: blocks of 1000 bytes signal at 999, 1999 and so
    // on, all through the same event.
    for (uint32_t i = 0; i < notifyCount; ++i)
        positions[i] = {notifySize * i + notifySize - 1, event};
    // No sound owns the buffer and the wave yet, so both are released here on failure.
    if (!setSoundBufferNotifications(buffer, positions.data(), notifyCount)) {
        releaseSoundBuffer(buffer);
        delete wave;
        return E_FAIL;
    }
    *sound = new CStreamingSound(buffer, notifySize * notifyCount, wave, notifySize);
    return S_OK;
}
