/*
 * Walks the chunks of RIFF/WAVE bytes held in memory and hands back pointers to the format header
 * and the sound data. parseWaveResource clears the outs, checks the twelve-byte head and steps
 * from chunk to chunk until each wanted piece has turned up. Nothing is copied, so the outs are
 * good only as long as the bytes. The lookup by id clears its outs and reports nothing found.
 */
#include "multimedia/win32/WaveResource.h"

#include <cstring>

namespace {

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

}

bool parseWaveResource(const uint8_t* bytes, uint32_t size, const WaveFormatEx** format, const uint8_t** data,
                       uint32_t* dataSize)
{
    if (format)
        *format = nullptr;
    if (data)
        *data = nullptr;
    if (dataSize)
        *dataSize = 0;
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    // The walk stays inside the RIFF length and inside the bytes given.
    uint64_t end = 8 + static_cast<uint64_t>(le32(bytes + 4));
    if (end > size)
        end = size;
    bool wantFormat = format != nullptr;
    bool wantData = data != nullptr || dataSize != nullptr;
    uint64_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* chunk = bytes + at;
        uint32_t length = le32(chunk + 4);
        // The sum is made in 64 bits, so a length near the 32-bit limit cannot wrap round and pass
        // the check.
        if (at + 8 + length > end)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && wantFormat && !*format) {
            // The PCM header whole: its bits per sample is read by the buffers.
            if (length < 16)
                return false;
            *format = reinterpret_cast<const WaveFormatEx*>(chunk + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0 && wantData) {
            if (data)
                *data = chunk + 8;
            if (dataSize)
                *dataSize = length;
            wantData = false;
        }
        if ((!wantFormat || *format) && !wantData)
            return true;
        // An odd length is followed by a pad byte: 5 steps 8 + 5 + 1 = 14, and 6 steps 14 too.
        at += 8 + static_cast<uint64_t>(length) + (length & 1);
    }
    return false;
}

bool findWaveResource(uint16_t, const WaveFormatEx** format, const uint8_t** data, uint32_t* dataSize)
{
    if (format)
        *format = nullptr;
    if (data)
        *data = nullptr;
    if (dataSize)
        *dataSize = 0;
    return false;
}
