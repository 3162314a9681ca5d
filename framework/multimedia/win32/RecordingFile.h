#pragma once

#include <cstdint>
#include <string>

#include "multimedia/win32/WaveFormatEx.h"
#include "platform/MultimediaFile.h"

// The recording WAV file: "RIFF" "WAVE" with "fmt ", "fact" (the sample
// count, 0xFFFFFFFF while recording) and "data", the data from byte 56 for
// PCM. Written through the multimedia file I/O, the data straight into its
// I/O buffer. The reading side and the whole-file functions serve tools and
// tests. Results: 0 success, the codes below, or a multimedia file result
// passed through.
namespace recordingfile {

constexpr uint32_t kOutOfMemory = 0xE000;
constexpr uint32_t kCannotOpen = 0xE100;
constexpr uint32_t kNotWave = 0xE101; // not RIFF "WAVE", or "fmt " short or truncated
constexpr uint32_t kReadFailed = 0xE102;
constexpr uint32_t kDataEnded = 0xE103;
constexpr uint32_t kCannotWrite = 0xE104;

}

using platform::MultimediaChunk;
using platform::MultimediaFileHandle;
using platform::MultimediaFileInfo;

uint32_t recordingFileCreate(const std::string& path, MultimediaFileHandle* file, const WaveFormatEx* format,
                             MultimediaChunk* chunk, MultimediaChunk* riff);
uint32_t recordingFileBeginData(MultimediaFileHandle* file, MultimediaChunk* chunk, MultimediaFileInfo* info);
// Stores the bytes one by one into the I/O buffer, flushing it when full;
// written counts what was stored. The chunk is not used.
uint32_t recordingFileAppend(MultimediaFileHandle file, uint32_t count, const uint8_t* bytes, MultimediaChunk* chunk,
                             uint32_t* written, MultimediaFileInfo* info);
// Fixes the sizes, writes the sample count into "fact" and closes the file
// (file becomes null). A failing close counts as a failed write.
uint32_t recordingFileFinish(MultimediaFileHandle* file, MultimediaChunk* dataChunk, MultimediaChunk* riff,
                             MultimediaFileInfo* info, uint32_t sampleCount);

// The format is allocated with malloc (18 + extraSize bytes) and freed by
// recordingFileCloseReading.
uint32_t recordingFileOpenForReading(const std::string& path, MultimediaFileHandle* file, WaveFormatEx** format,
                                     MultimediaChunk* riff);
uint32_t recordingFileFindData(MultimediaFileHandle file, MultimediaChunk* chunk, MultimediaChunk* riff);
// Reads at most the chunk's remaining size, which shrinks by what is read.
uint32_t recordingFileRead(MultimediaFileHandle file, uint32_t count, uint8_t* destination, MultimediaChunk* chunk,
                           uint32_t* read);
uint32_t recordingFileCloseReading(MultimediaFileHandle* file, WaveFormatEx** format);
// Copies every "DISP" and "plst" chunk of the input's RIFF chunk to the
// output, then seeks back past the input's form type.
uint32_t recordingFileCopyExtraChunks(MultimediaFileHandle input, MultimediaChunk* chunk, MultimediaChunk* riff,
                                      MultimediaFileHandle output);
bool recordingFileCopyChunk(MultimediaFileHandle input, MultimediaFileHandle output, MultimediaChunk* chunk);
// The data is allocated with malloc; the caller frees it and the format.
uint32_t recordingFileLoadWhole(const std::string& path, uint32_t* size, WaveFormatEx** format, uint8_t** data);
uint32_t recordingFileSaveWhole(const std::string& path, uint32_t count, uint32_t sampleCount,
                                const WaveFormatEx* format, const uint8_t* data);
