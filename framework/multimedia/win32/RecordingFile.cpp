/*
 * Writes and reads WAV files chunk by chunk, keeping all state in the file handle, chunk records
 * and buffer info that the caller passes along. Writing goes through create, begin data, any
 * number of appends and finish, in that order, with the same info carried from begin to finish
 * because it holds the write position. Reading goes through open, find data, repeated reads and
 * close, and the data chunk's record counts down what is left. The whole-file functions run these
 * same chains in one call.
 */
#include "multimedia/win32/RecordingFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace recordingfile;
using platform::ChunkSearch;
using platform::fourCC;
using platform::MultimediaFileResult;

namespace {

constexpr uint32_t kWave = fourCC('W', 'A', 'V', 'E');
constexpr uint32_t kRiff = fourCC('R', 'I', 'F', 'F');
constexpr uint32_t kFmt = fourCC('f', 'm', 't', ' ');
constexpr uint32_t kFact = fourCC('f', 'a', 'c', 't');
constexpr uint32_t kData = fourCC('d', 'a', 't', 'a');
constexpr uint32_t kDisp = fourCC('D', 'I', 'S', 'P');
constexpr uint32_t kPlst = fourCC('p', 'l', 's', 't');

// Passes the result through by value. Callers compare it with 0 for success, so
// MultimediaFileResult::Ok has to be 0.
uint32_t code(MultimediaFileResult r)
{
    return static_cast<uint32_t>(r);
}

// A short write counts as a failure. The count has to fit an int32_t, the type the file functions
// take.
bool writeAll(MultimediaFileHandle file, const void* bytes, uint32_t count)
{
    return platform::writeMultimediaFile(file, bytes, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

bool readAll(MultimediaFileHandle file, void* bytes, uint32_t count)
{
    return platform::readMultimediaFile(file, bytes, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

// Puts the file position back afterwards: recordingFileCopyChunk and recordingFileLoadWhole ask
// for the size while standing at the data they are about to read.
int64_t fileSize(MultimediaFileHandle file)
{
    const int64_t here = platform::seekMultimediaFile(file, 0, SEEK_CUR);
    const int64_t end = platform::seekMultimediaFile(file, 0, SEEK_END);
    platform::seekMultimediaFile(file, here, SEEK_SET);
    return end;
}

}

// Leaves the file inside the open RIFF chunk, with "fmt " and "fact" complete, ready for
// recordingFileBeginData. When a step after the open fails, *file stays open and the caller has to
// close it, as recordingFileSaveWhole does.
uint32_t recordingFileCreate(const std::string& path, MultimediaFileHandle* file, const WaveFormatEx* format,
                             MultimediaChunk* chunk, MultimediaChunk* riff)
{
    if (!file || !format || !chunk || !riff)
        return kCannotWrite;
    *file = platform::openMultimediaFile(path, platform::MultimediaFileMode::Create);
    if (!*file)
        return kCannotWrite;
    *riff = MultimediaChunk{};
    riff->formType = kWave;
    if (MultimediaFileResult r = platform::createChunk(*file, *riff, true, false); r != MultimediaFileResult::Ok)
        return code(r);
    *chunk = MultimediaChunk{};
    chunk->id = kFmt;
    // This is the PCM length; other formats write more than 16 bytes before the chunk is ascended.
    chunk->size = 16;
    if (MultimediaFileResult r = platform::createChunk(*file, *chunk, false, false); r != MultimediaFileResult::Ok)
        return code(r);
    // PCM stores the format without its extra-size field.
    const uint32_t formatBytes = format->formatTag == kWaveFormatPcm ? 16u : 18u + format->extraSize;
    // The structure goes out as it lies in memory, so for a format other than PCM the extra bytes
    // must follow it directly at offset 18. With extraSize 2 that makes 20 bytes; for PCM
    // extraSize is ignored.
    if (!writeAll(*file, format, formatBytes))
        return kCannotWrite;
    if (MultimediaFileResult r = platform::ascendChunk(*file, *chunk); r != MultimediaFileResult::Ok)
        return code(r);
    MultimediaChunk fact;
    fact.id = kFact;
    if (platform::createChunk(*file, fact, false, false) != MultimediaFileResult::Ok)
        return kCannotWrite;
    // Holds the place of the count, which recordingFileFinish finds again by the chunk's id and
    // overwrites.
    const uint32_t unknownCount = 0xFFFFFFFF;
    if (!writeAll(*file, &unknownCount, 4))
        return kCannotWrite;
    if (platform::ascendChunk(*file, fact) != MultimediaFileResult::Ok)
        return kCannotWrite;
    return 0;
}

uint32_t recordingFileBeginData(MultimediaFileHandle* file, MultimediaChunk* chunk, MultimediaFileInfo* info)
{
    if (!file || !*file || !chunk || !info)
        return kCannotWrite;
    *chunk = MultimediaChunk{};
    chunk->id = kData;
    // For PCM the RIFF header takes 12 bytes, "fmt " 8 + 16, "fact" 8 + 4 and this chunk's header
    // 8, which puts the first data byte at 56.
    if (MultimediaFileResult r = platform::createChunk(*file, *chunk, false, false); r != MultimediaFileResult::Ok)
        return code(r);
    // From here to recordingFileFinish the write position lives in *info, not in the file, so
    // nothing else may write or seek in between.
    return code(platform::getMultimediaFileInfo(*file, *info));
}

uint32_t recordingFileAppend(MultimediaFileHandle file, uint32_t count, const uint8_t* bytes, MultimediaChunk*,
                             uint32_t* written, MultimediaFileInfo* info)
{
    if (written)
        *written = 0;
    // Null bytes are accepted with a count of 0, which stores nothing and succeeds.
    if (!file || !info || (!bytes && count > 0))
        return kCannotWrite;
    for (uint32_t i = 0; i < count; ++i) {
        // The room is tested before each store, so a buffer filled exactly by the last byte is
        // flushed by the next append or by the finish. With 100 bytes of room and a count of 250,
        // the flush comes at i = 100.
        if (info->next == info->endWrite) {
            // Marks the buffer as holding unwritten bytes, so that advancing writes them out
            // instead of dropping them.
            info->dirty = true;
            if (MultimediaFileResult r = platform::advanceMultimediaFile(file, *info, true);
                r != MultimediaFileResult::Ok)
                return code(r);
        }
        *info->next++ = bytes[i];
        // Counted byte by byte, so after a failed flush the caller still knows how much of this
        // call was taken.
        if (written)
            ++*written;
    }
    return 0;
}

// Closes the file whatever fails on the way and returns the first error. dataChunk and riff must
// not be null while the file is open; info may be. A second call finds the handle null and returns
// 0.
uint32_t recordingFileFinish(MultimediaFileHandle* file, MultimediaChunk* dataChunk, MultimediaChunk* riff,
                             MultimediaFileInfo* info, uint32_t sampleCount)
{
    if (!file || !*file)
        return 0;
    uint32_t result = 0;
    // Keeps the first error and answers whether all has gone well so far, so the && chains below
    // stop at the first failure.
    auto step = [&result](MultimediaFileResult r) {
        if (result == 0 && r != MultimediaFileResult::Ok)
            result = code(r);
        return result == 0;
    };
    // The last, partly filled buffer has not been flushed by any append, so it is marked before
    // its info is handed back to the file.
    if (info)
        info->dirty = true;
    // The order is fixed: the buffer position goes back to the file, then the inner data chunk is
    // closed, then the RIFF chunk that encloses it.
    if ((!info || step(platform::setMultimediaFileInfo(*file, *info))) && step(platform::ascendChunk(*file, *dataChunk))
        && step(platform::ascendChunk(*file, *riff))) {
        if (platform::seekMultimediaFile(*file, 0, SEEK_SET) != 0)
            result = kCannotWrite;
        else if (step(platform::descendChunk(*file, *riff, nullptr, ChunkSearch::Next))) {
            // The data chunk is done with, so its record is reused to look for "fact" inside the
            // RIFF chunk just entered again.
            dataChunk->id = kFact;
            // A missing or failing count is not an error.
            if (platform::descendChunk(*file, *dataChunk, riff, ChunkSearch::FindChunk) == MultimediaFileResult::Ok
                && writeAll(*file, &sampleCount, 4))
                platform::ascendChunk(*file, *dataChunk);
            step(platform::ascendChunk(*file, *riff));
        }
    }
    // What the close writes last can fail too (a full disk).
    if (!platform::closeMultimediaFile(*file) && result == 0)
        result = kCannotWrite;
    *file = nullptr;
    return result;
}

// Reads the format in two parts, as its length is known only after the first 16 bytes and the
// extra size. On success the file stands behind "fmt " and riff is ready for
// recordingFileFindData; when reading fails, both the file and the format are closed, freed and
// null again.
uint32_t recordingFileOpenForReading(const std::string& path, MultimediaFileHandle* file, WaveFormatEx** format,
                                     MultimediaChunk* riff)
{
    if (!file || !format || !riff)
        return kCannotOpen;
    *format = nullptr;
    *file = platform::openMultimediaFile(path, platform::MultimediaFileMode::Read);
    if (!*file)
        return kCannotOpen;
    uint32_t result = 0;
    MultimediaChunk fmt;
    uint16_t extra = 0;
    uint8_t head[16];
    *riff = MultimediaChunk{};
    if (platform::descendChunk(*file, *riff, nullptr, ChunkSearch::Next) != MultimediaFileResult::Ok
        || riff->id != kRiff || riff->formType != kWave)
        result = kNotWave;
    else {
        fmt.id = kFmt;
        if (platform::descendChunk(*file, fmt, riff, ChunkSearch::FindChunk) != MultimediaFileResult::Ok
            || fmt.size < 16)
            result = kNotWave;
        else if (!readAll(*file, head, 16))
            result = kReadFailed;
        else {
            uint16_t tag;
            std::memcpy(&tag, head, 2);
            // Only formats other than PCM have their extra size read; for PCM it stays 0, even if
            // the chunk is longer than 16 bytes.
            if (tag != kWaveFormatPcm && (fmt.size < 18 || !readAll(*file, &extra, 2)))
                result = kReadFailed;
            else if (tag != kWaveFormatPcm && 18u + extra > fmt.size)
                result = kNotWave; // more extra bytes than the chunk holds
        }
    }
    if (result == 0) {
        *format = static_cast<WaveFormatEx*>(std::malloc(18u + extra));
        if (!*format)
            result = kOutOfMemory;
        else {
            std::memcpy(*format, head, 16);
            (*format)->extraSize = extra;
            if (extra > 0 && !readAll(*file, reinterpret_cast<uint8_t*>(*format) + 18, extra))
                result = kNotWave;
            else if (platform::ascendChunk(*file, fmt) != MultimediaFileResult::Ok)
                result = kNotWave;
        }
    }
    if (result != 0)
        recordingFileCloseReading(file, format);
    return result;
}

uint32_t recordingFileFindData(MultimediaFileHandle file, MultimediaChunk* chunk, MultimediaChunk* riff)
{
    if (!file || !chunk || !riff)
        return kReadFailed;
    // The RIFF chunk's data begins with its 4-byte form type, so the search starts behind it: for
    // a RIFF chunk at the start of the file, at 8 + 4 = 12. Seeking first lets the call be
    // repeated to go back to the beginning of the data.
    if (platform::seekMultimediaFile(file, static_cast<int64_t>(riff->dataOffset) + 4, SEEK_SET) < 0)
        return kReadFailed;
    *chunk = MultimediaChunk{};
    chunk->id = kData;
    return code(platform::descendChunk(file, *chunk, riff, ChunkSearch::FindChunk));
}

uint32_t recordingFileRead(MultimediaFileHandle file, uint32_t count, uint8_t* destination, MultimediaChunk* chunk,
                           uint32_t* read)
{
    if (read)
        *read = 0;
    if (!file || !chunk || (!destination && count > 0))
        return kReadFailed;
    MultimediaFileInfo info;
    if (MultimediaFileResult r = platform::getMultimediaFileInfo(file, info); r != MultimediaFileResult::Ok)
        return code(r);
    // Once the chunk is used up the call succeeds with 0 bytes read, and that is how the end
    // shows. With 100 bytes left, reads of 60 give 60, 40 and then 0.
    if (count > chunk->size)
        count = chunk->size;
    chunk->size -= count;
    for (uint32_t i = 0; i < count; ++i) {
        if (info.next == info.endRead) {
            if (MultimediaFileResult r = platform::advanceMultimediaFile(file, info, false);
                r != MultimediaFileResult::Ok)
                return code(r);
            // Advancing brought no new bytes: the file ends before the chunk's stated size does.
            if (info.next == info.endRead)
                return kDataEnded;
        }
        destination[i] = *info.next++;
    }
    // Hands the position back to the file, so that the next call's info goes on behind the bytes
    // taken here.
    if (MultimediaFileResult r = platform::setMultimediaFileInfo(file, info); r != MultimediaFileResult::Ok)
        return code(r);
    if (read)
        *read = count;
    return 0;
}

// Either argument may be null, which leaves that part alone: recordingFileLoadWhole closes the
// file this way and keeps the format.
uint32_t recordingFileCloseReading(MultimediaFileHandle* file, WaveFormatEx** format)
{
    if (format && *format) {
        std::free(*format);
        *format = nullptr;
    }
    if (file && *file) {
        platform::closeMultimediaFile(*file);
        *file = nullptr;
    }
    return 0;
}

// The input has to stand at the start of the chunk's data, as it does just after descending into
// it.
bool recordingFileCopyChunk(MultimediaFileHandle input, MultimediaFileHandle output, MultimediaChunk* chunk)
{
    if (!input || !output || !chunk)
        return false;
    // Never more than the input holds, whatever the header says.
    if (chunk->size > fileSize(input))
        return false;
    // At least one byte is asked for, so that a null pointer can only mean that memory ran out,
    // not that the chunk was empty.
    auto* bytes = static_cast<uint8_t*>(std::calloc(chunk->size ? chunk->size : 1, 1));
    if (!bytes)
        return false;
    // A record of its own is used for the output, because the caller still needs the input's
    // record to ascend from the chunk.
    MultimediaChunk copy;
    copy.id = chunk->id;
    copy.size = chunk->size;
    bool ok = platform::createChunk(output, copy, false, false) == MultimediaFileResult::Ok
        && readAll(input, bytes, chunk->size) && writeAll(output, bytes, chunk->size)
        && platform::ascendChunk(output, copy) == MultimediaFileResult::Ok;
    std::free(bytes);
    return ok;
}

// The copies are written where the output stands, so it has to be between chunks inside its RIFF
// chunk, as recordingFileCreate leaves it. A chunk that cannot be copied is passed over and the
// result is still 0.
uint32_t recordingFileCopyExtraChunks(MultimediaFileHandle input, MultimediaChunk* chunk, MultimediaChunk* riff,
                                      MultimediaFileHandle output)
{
    if (!input || !chunk || !riff)
        return kReadFailed;
    const int64_t start = static_cast<int64_t>(riff->dataOffset) + 4;
    if (platform::seekMultimediaFile(input, start, SEEK_SET) < 0)
        return kReadFailed;
    const int64_t riffEnd = static_cast<int64_t>(riff->dataOffset) + riff->size;
    while (platform::descendChunk(input, *chunk, riff, ChunkSearch::Next) == MultimediaFileResult::Ok) {
        // A chunk reaching beyond the RIFF chunk ends the walk. With riffEnd at 108, data at 90
        // may be 18 bytes long but not 20.
        if (static_cast<int64_t>(chunk->dataOffset) + chunk->size > riffEnd)
            break;
        if (chunk->id == kDisp || chunk->id == kPlst)
            recordingFileCopyChunk(input, output, chunk);
        // Goes to the end of the chunk whether its data was read or not, so the next descend meets
        // the following chunk.
        if (platform::ascendChunk(input, *chunk) != MultimediaFileResult::Ok)
            break;
    }
    platform::seekMultimediaFile(input, start, SEEK_SET);
    return 0;
}

// On failure nothing is left to free: the data and the format are both null and the size is 0,
// provided the three result pointers were given.
uint32_t recordingFileLoadWhole(const std::string& path, uint32_t* size, WaveFormatEx** format, uint8_t** data)
{
    if (!size || !format || !data)
        return kCannotOpen;
    *size = 0;
    *data = nullptr;
    MultimediaFileHandle file = nullptr;
    MultimediaChunk riff, chunk;
    uint32_t result = recordingFileOpenForReading(path, &file, format, &riff);
    if (result != 0)
        return result;
    result = recordingFileFindData(file, &chunk, &riff);
    if (result == 0) {
        // A size beyond the file's own bytes is read only as far as they go.
        const int64_t held = fileSize(file) - static_cast<int64_t>(chunk.dataOffset);
        // With the data at byte 56 of a 1056-byte file and a stated size of 4000, held is 1000 and
        // 1000 bytes are read. Without the cut the read would end in kDataEnded.
        if (held < static_cast<int64_t>(chunk.size))
            chunk.size = held > 0 ? static_cast<uint32_t>(held) : 0;
        *data = static_cast<uint8_t*>(std::malloc(chunk.size ? chunk.size : 1));
        if (!*data)
            result = kOutOfMemory;
        else
            result = recordingFileRead(file, chunk.size, *data, &chunk, size);
    }
    if (result != 0) {
        std::free(*data);
        *data = nullptr;
        *size = 0;
        recordingFileCloseReading(&file, format);
        return result;
    }
    // The null keeps the format alive, as it now belongs to the caller together with the data.
    recordingFileCloseReading(&file, nullptr);
    return 0;
}

// The sample count is stored as given and not worked out from the byte count, so the caller must
// make the two agree.
uint32_t recordingFileSaveWhole(const std::string& path, uint32_t count, uint32_t sampleCount,
                                const WaveFormatEx* format, const uint8_t* data)
{
    MultimediaFileHandle file = nullptr;
    MultimediaChunk riff, chunk;
    MultimediaFileInfo info;
    uint32_t result = recordingFileCreate(path, &file, format, &chunk, &riff);
    if (result == 0)
        result = recordingFileBeginData(&file, &chunk, &info);
    if (result == 0) {
        uint32_t written = 0;
        result = recordingFileAppend(file, count, data, &chunk, &written, &info);
    }
    if (result != 0) {
        // The file is closed without recordingFileFinish, so the sample count in it is never
        // filled in. The handle is null here when the open itself failed.
        if (file)
            platform::closeMultimediaFile(file);
        return result;
    }
    return recordingFileFinish(&file, &chunk, &riff, &info, sampleCount);
}
