#include "platform/linux/MediaEngine.h"
#include "platform/linux/media/MediaHost.h"
#include "platform/linux/media/Resampler.h"

// The module's one visible symbol; everything else in it stays hidden, so
// its definitions never meet the program's of the same names.
extern "C" __attribute__((visibility("default"))) const platform::MediaEngine* kelvaroMediaEngine(
    const platform::MediaHost* host, uint32_t version)
{
    using namespace platform;
    if (!host || version != kMediaEngineVersion || host->version != kMediaEngineVersion)
        return nullptr;
    setMediaHost(host);
    static const MediaEngine table = [] {
        MediaEngine e;
#define KELVARO_MEDIA_FILL(name) e.name = &platform::name;
        KELVARO_MEDIA_ENGINE_CALLS(KELVARO_MEDIA_FILL)
#undef KELVARO_MEDIA_FILL
        e.createResampler = createResampler;
        e.getResamplerRoom = getResamplerRoom;
        e.resample = resample;
        e.getResamplerDelay = getResamplerDelay;
        e.freeResampler = freeResampler;
        return e;
    }();
    return &table;
}
