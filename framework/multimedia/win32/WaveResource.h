#pragma once

#include <cstdint>

#include "multimedia/win32/WaveFormatEx.h"

// WAVE sounds among the program's resources, and the chunk walk over such
// bytes in memory.

// Finds the format and data of wave bytes: they must start with "RIFF", a
// length and "WAVE"; chunks are walked inside that length and inside the
// size bytes given, each padded to an even size. A "fmt " chunk must be at
// least 16 bytes (the PCM header). Any out may be null when it is not wanted; true as soon as
// every wanted one is found. The outs point into the bytes.
bool parseWaveResource(const uint8_t* bytes, uint32_t size, const WaveFormatEx** format, const uint8_t** data,
                       uint32_t* dataSize);

// The resource of that id with the type "WAV". The programs carry no
// resources, so there is none to find: false, outs cleared.
bool findWaveResource(uint16_t id, const WaveFormatEx** format, const uint8_t** data, uint32_t* dataSize);
