/*
 * Declares an opaque converter to 16-bit stereo: createResampler returns null on failure, and its
 * result is released with freeResampler.
 */
#pragma once

#include <cstdint>

// The sound output's converter, over FFmpeg's resampler: see MediaEngine.
namespace platform {

struct MediaResampler;

MediaResampler* createResampler(uint32_t channels, uint32_t bitsPerSample, uint32_t rate, uint32_t outRate);
int getResamplerRoom(MediaResampler* resampler, int inFrames);
int resample(MediaResampler* resampler, int16_t* out, int outFrames, const uint8_t* in, int inFrames);
int64_t getResamplerDelay(MediaResampler* resampler, int64_t rate);
void freeResampler(MediaResampler* resampler);

}
