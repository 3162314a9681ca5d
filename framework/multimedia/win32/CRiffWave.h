#pragma once

#include <cstdint>

#include "multimedia/win32/ComResults.h"
#include "multimedia/win32/WaveFormatEx.h"
#include "platform/MultimediaFile.h"

// Reads the PCM data of a RIFF WAVE file (from a file or from wave data in
// memory) for the sound buffers, and writes one. The data size is the
// lesser of the "data" chunk's count and the bytes the file holds.
class CRiffWave {
public:
    static constexpr uint32_t kRead = 1;
    static constexpr uint32_t kWrite = 2;

    CRiffWave() = default;
    ~CRiffWave();
    CRiffWave(const CRiffWave&) = delete;
    CRiffWave& operator=(const CRiffWave&) = delete;

    // Read mode: the file's format is read from its header; the given
    // format is used in write mode only.
    HResult open(const char* name, const WaveFormatEx* format, uint32_t mode);
    // The format stays the caller's; the data is not copied.
    HResult openFromMemory(const uint8_t* data, uint32_t size, const WaveFormatEx* format, uint32_t mode);
    uint32_t getSize() const { return dataSize_; }
    const WaveFormatEx* getFormat() const { return format_; }
    HResult resetFile();
    HResult read(uint8_t* buffer, uint32_t count, uint32_t* bytesRead);
    HResult close();
    HResult write(uint32_t count, const uint8_t* data, uint32_t* bytesWritten);

private:
    HResult readHeader();
    HResult writeHeader(const WaveFormatEx* format);
    void freeFormat();

    WaveFormatEx* format_ = nullptr;
    platform::MultimediaFileHandle file_ = nullptr;
    platform::MultimediaChunk chunk_;
    platform::MultimediaChunk riffChunk_;
    uint32_t dataSize_ = 0;
    platform::MultimediaFileInfo outputInfo_;
    uint32_t mode_ = 0;
    bool fromMemory_ = false;
    const uint8_t* memoryData_ = nullptr;
    const uint8_t* memoryPosition_ = nullptr;
    uint32_t memorySize_ = 0;
};
