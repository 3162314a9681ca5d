/*
 * Converts interleaved 8-bit or 16-bit sound to 16-bit stereo at another rate through FFmpeg's
 * resampler. The context keeps samples between calls, so a stream must be passed in order through
 * one converter and drained at its end.
 */
#include "platform/linux/media/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace platform {

struct MediaResampler {
    SwrContext* context = nullptr;
};

MediaResampler* createResampler(uint32_t channels, uint32_t bitsPerSample, uint32_t rate, uint32_t outRate)
{
    AVChannelLayout in, out;
    av_channel_layout_default(&in, static_cast<int>(channels));
    av_channel_layout_default(&out, 2);
    // Any width other than 8 is read as signed 16-bit samples.
    AVSampleFormat inFormat = bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &out, AV_SAMPLE_FMT_S16, static_cast<int>(outRate), &in, inFormat,
            static_cast<int>(rate), 0, nullptr)
        < 0)
        return nullptr;
    if (swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    return new MediaResampler { context };
}

// An upper bound that includes frames still held from earlier calls; use it to size the output of
// resample.
int getResamplerRoom(MediaResampler* resampler, int inFrames)
{
    return swr_get_out_samples(resampler->context, inFrames);
}

int resample(MediaResampler* resampler, int16_t* out, int outFrames, const uint8_t* in, int inFrames)
{
    uint8_t* outPlanes[1] = { reinterpret_cast<uint8_t*>(out) };
    const uint8_t* inPlanes[1] = { in };
    // A null input drains the held frames. The result counts frames per channel, negative on
    // error.
    return swr_convert(resampler->context, outPlanes, outFrames, in ? inPlanes : nullptr, in ? inFrames : 0);
}

int64_t getResamplerDelay(MediaResampler* resampler, int64_t rate)
{
    return swr_get_delay(resampler->context, rate);
}

void freeResampler(MediaResampler* resampler)
{
    if (!resampler)
        return;
    swr_free(&resampler->context);
    delete resampler;
}

}
