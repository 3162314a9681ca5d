#pragma once

#include <cstdint>

// A wave format as WAV files store it: 18 bytes, followed in the same block
// by extraSize bytes for formats other than PCM.
#pragma pack(push, 2)
struct WaveFormatEx {
    uint16_t formatTag; // 1 PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)

static_assert(sizeof(WaveFormatEx) == 18);

inline constexpr uint16_t kWaveFormatPcm = 1;
