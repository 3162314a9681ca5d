/*
 * Builds a file from the inside out: a format and raw samples are each wrapped by chunk(), riff()
 * joins finished chunks under one header, and writeFile() puts the bytes on disk. The values are
 * not checked, so a test can also lay out headers that contradict their data.
 */
#pragma once

// WAV files laid out byte by byte by the tests: little-endian numbers and
// RIFF chunks, each padded to an even size.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wavebytes {

using Bytes = std::vector<uint8_t>;

inline void add16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void add32(Bytes& b, uint32_t v)
{
    add16(b, v & 0xFFFF);
    add16(b, v >> 16);
}

// statedSize changes only the size written, not the data. 0xFFFFFFFF stands for the real size, so
// it cannot itself be stated.
inline Bytes chunk(const char* id, const Bytes& data, uint32_t statedSize = 0xFFFFFFFF)
{
    Bytes b(id, id + 4);
    add32(b, statedSize == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : statedSize);
    b.insert(b.end(), data.begin(), data.end());
    // The pad byte is not counted in the size: 3 data bytes state 3 and take 12 in all.
    if (data.size() & 1)
        b.push_back(0);
    return b;
}

// The 16 bytes of a format, then for other tags the extra size and bytes.
inline Bytes format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& extra = {})
{
    Bytes b;
    // Two channels of 16 bits give 4 bytes a frame; at 22050 Hz that is 88200 bytes a second.
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    add16(b, tag);
    add16(b, channels);
    add32(b, rate);
    add32(b, rate * align);
    add16(b, align);
    add16(b, bits);
    if (tag != 1) {
        add16(b, static_cast<uint32_t>(extra.size()));
        b.insert(b.end(), extra.begin(), extra.end());
    }
    return b;
}

inline Bytes riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return chunk("RIFF", body);
}

inline Bytes pcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples)
{
    return riff({chunk("fmt ", format(1, channels, rate, bits)), chunk("data", samples)});
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}
