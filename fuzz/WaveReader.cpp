// Feeds arbitrary bytes to the WAVE readers: as a file through the chunk
// reader (format, data size, every data byte, a reset and a second read)
// and as wave bytes through the resource walk. A damaged file must be
// refused or read within its bytes: no crash, read past a buffer, hang or
// huge allocation.
#include "multimedia/win32/CRiffWave.h"
#include "multimedia/win32/WaveResource.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string scratchFile()
{
    return "/tmp/kelvaro-fuzz-wave-" + std::to_string(::getpid()) + ".wav";
}

void readAll(CRiffWave& wave)
{
    std::vector<uint8_t> block(4096);
    uint32_t total = 0;
    for (;;) {
        uint32_t got = 0;
        if (failed(wave.read(block.data(), static_cast<uint32_t>(block.size()), &got)) || got == 0)
            break;
        total += got;
        // Never more than the data size the header promised and the file held.
        if (total > wave.getSize())
            __builtin_trap();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        CRiffWave wave;
        if (succeeded(wave.open(path.c_str(), nullptr, CRiffWave::kRead))) {
            const WaveFormatEx* format = wave.getFormat();
            if (!format || wave.getSize() > size)
                __builtin_trap();
            readAll(wave);
            if (succeeded(wave.resetFile()))
                readAll(wave);
        }
    }
    const WaveFormatEx* format = nullptr;
    const uint8_t* samples = nullptr;
    uint32_t count = 0;
    if (parseWaveResource(data, static_cast<uint32_t>(size), &format, &samples, &count)) {
        // Everything found lies inside the bytes.
        const auto* end = data + size;
        if (reinterpret_cast<const uint8_t*>(format) + 16 > end || samples + count > end)
            __builtin_trap();
    }
    return 0;
}
