// Feeds arbitrary bytes to the WAVE readers: as a file through the chunk
// reader (format, data size, every data byte, a reset and a second read),
// through the recording file's reading side (format, data chunk, reads in
// blocks, the extra chunks copied out, the whole-file load) and as wave
// bytes through the resource walk. A damaged file must be
// refused or read within its bytes: no crash, read past a buffer, hang,
// huge allocation or fatal stop.
#include "multimedia/win32/CRiffWave.h"
#include "multimedia/win32/RecordingFile.h"
#include "multimedia/win32/WaveResource.h"

#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The recording file's reader never hands out more than the file holds.
void readRecording(const std::string& path, size_t size)
{
    MultimediaFileHandle file = nullptr;
    WaveFormatEx* format = nullptr;
    MultimediaChunk riff, chunk;
    if (recordingFileOpenForReading(path, &file, &format, &riff) == 0) {
        if (!format || !file)
            __builtin_trap();
        if (recordingFileFindData(file, &chunk, &riff) == 0) {
            std::vector<uint8_t> block(1000);
            size_t total = 0;
            for (;;) {
                uint32_t got = 0;
                if (recordingFileRead(file, static_cast<uint32_t>(block.size()), block.data(), &chunk, &got) != 0
                    || got == 0)
                    break;
                total += got;
                if (total > size)
                    __builtin_trap();
            }
        }
        const std::string copy = path + ".chunks";
        MultimediaFileHandle out = platform::openMultimediaFile(copy, platform::MultimediaFileMode::Create);
        recordingFileCopyExtraChunks(file, &chunk, &riff, out);
        platform::closeMultimediaFile(out);
        std::remove(copy.c_str());
        recordingFileCloseReading(&file, &format);
    }
    uint32_t loaded = 0;
    uint8_t* data = nullptr;
    if (recordingFileLoadWhole(path, &loaded, &format, &data) == 0) {
        if (!format || loaded > size)
            __builtin_trap();
    }
    std::free(format);
    std::free(data);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    return 0;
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
        readRecording(path, size);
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
