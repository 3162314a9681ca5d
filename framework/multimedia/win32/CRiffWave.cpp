/*
 * Reads wave data from a RIFF file or from a caller's memory block, and writes new RIFF WAVE
 * files. For reading, open parses the header into format_ and resetFile moves to the data chunk;
 * read then hands out bytes until the chunk is used up. For writing, open lays down the header and
 * begins the data chunk, write appends to it through the file's buffer, and close finishes the
 * chunks. chunk_ is the inner chunk in use and riffChunk_ the one around it, and both carry state
 * from call to call.
 */
#include "multimedia/win32/CRiffWave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/KMemory.h"

using namespace platform;

namespace {

constexpr uint32_t kWave = fourCC('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = fourCC('f', 'm', 't', ' ');
constexpr uint32_t kData = fourCC('d', 'a', 't', 'a');
constexpr uint32_t kFact = fourCC('f', 'a', 'c', 't');

}

CRiffWave::~CRiffWave()
{
    close();
    freeFormat();
}

// A format allocated by readHeader belongs to this object; one given to openFromMemory is the
// caller's and is merely forgotten.
void CRiffWave::freeFormat()
{
    if (format_ && !fromMemory_)
        KMemory::dispose(format_);
    format_ = nullptr;
}

HResult CRiffWave::open(const char* name, const WaveFormatEx* format, uint32_t mode)
{
    mode_ = mode;
    fromMemory_ = false;
    if (mode != kRead) {
        if (!name || !format)
            return E_INVALIDARG;
        file_ = openMultimediaFile(name, MultimediaFileMode::Create);
        if (!file_)
            return E_FAIL;
        HResult r = writeHeader(format);
        // The file is closed directly, so that close does not later try to finish the chunks of a
        // half-written header.
        if (failed(r)) {
            closeMultimediaFile(file_);
            file_ = nullptr;
            return r;
        }
        return resetFile();
    }
    if (!name)
        return E_INVALIDARG;
    freeFormat();
    file_ = openMultimediaFile(name, MultimediaFileMode::Read);
    // The program has no resources to fall back on: a missing file fails.
    if (!file_)
        return E_FAIL;
    if (failed(readHeader())) {
        close();
        return E_FAIL;
    }
    HResult r = resetFile();
    // Saved now, because read counts chunk_.size down as it goes.
    if (succeeded(r))
        dataSize_ = chunk_.size;
    return r;
}

HResult CRiffWave::openFromMemory(const uint8_t* data, uint32_t size, const WaveFormatEx* format, uint32_t mode)
{
    // Runs before fromMemory_ is set, so a format left from an earlier file is still known as
    // owned and gets disposed of.
    freeFormat();
    format_ = const_cast<WaveFormatEx*>(format);
    memoryData_ = data;
    memoryPosition_ = data;
    memorySize_ = size;
    dataSize_ = size;
    fromMemory_ = true;
    mode_ = mode;
    return mode != kRead ? E_NOTIMPL : S_OK;
}

HResult CRiffWave::readHeader()
{
    format_ = nullptr;
    riffChunk_ = {};
    // The search names no wanted id, so the id and form type are checked afterwards.
    if (descendChunk(file_, riffChunk_, nullptr, ChunkSearch::Next) != MultimediaFileResult::Ok
        || riffChunk_.id != fourCC('R', 'I', 'F', 'F') || riffChunk_.formType != kWave)
        return E_FAIL;
    chunk_ = {};
    chunk_.id = kFmt;
    if (descendChunk(file_, chunk_, &riffChunk_, ChunkSearch::FindChunk) != MultimediaFileResult::Ok
        || chunk_.size < 16)
        return E_FAIL;
    uint8_t pcm[16];
    if (readMultimediaFile(file_, pcm, 16) != 16)
        return E_FAIL;
    // The tag is stored low byte first: bytes 0x01, 0x00 give 1.
    uint16_t tag = static_cast<uint16_t>(pcm[0] | pcm[1] << 8);
    // A PCM format chunk may end after these 16 bytes, so no extra size is read and the field is
    // set to zero.
    if (tag == kWaveFormatPcm) {
        format_ = static_cast<WaveFormatEx*>(KMemory::allocate(sizeof(WaveFormatEx), true));
        if (!format_)
            return E_FAIL;
        std::memcpy(format_, pcm, 16);
        format_->extraSize = 0;
    } else {
        uint8_t extra[2];
        if (readMultimediaFile(file_, extra, 2) != 2)
            return E_FAIL;
        uint16_t extraSize = static_cast<uint16_t>(extra[0] | extra[1] << 8);
        // The extra bytes sit right behind the structure in the same block, so one dispose frees
        // both.
        format_ = static_cast<WaveFormatEx*>(KMemory::allocate(sizeof(WaveFormatEx) + extraSize, true));
        if (!format_)
            return E_FAIL;
        std::memcpy(format_, pcm, 16);
        format_->extraSize = extraSize;
        if (readMultimediaFile(file_, reinterpret_cast<uint8_t*>(format_) + sizeof(WaveFormatEx), extraSize)
            != extraSize) {
            freeFormat();
            return E_FAIL;
        }
    }
    if (ascendChunk(file_, chunk_) != MultimediaFileResult::Ok) {
        freeFormat();
        return E_FAIL;
    }
    return S_OK;
}

// Goes to the start of the wave data when reading; when writing, begins the data chunk, which is
// why open calls it after the header. A reader may call it again to start over, which also renews
// the byte count that read uses up.
HResult CRiffWave::resetFile()
{
    if (fromMemory_) {
        memoryPosition_ = memoryData_;
        return S_OK;
    }
    if (!file_)
        return CO_E_NOTINITIALIZED;
    if (mode_ == kRead) {
        // The RIFF chunk's data begins with the four-byte form type, so the search starts just
        // past it.
        if (seekMultimediaFile(file_, static_cast<int64_t>(riffChunk_.dataOffset) + 4, SEEK_SET) < 0)
            return E_FAIL;
        chunk_ = {};
        chunk_.id = kData;
        if (descendChunk(file_, chunk_, &riffChunk_, ChunkSearch::FindChunk) != MultimediaFileResult::Ok)
            return E_FAIL;
        // A count beyond the file's end is cut to the bytes that are there.
        int64_t end = seekMultimediaFile(file_, 0, SEEK_END);
        if (end < 0 || seekMultimediaFile(file_, chunk_.dataOffset, SEEK_SET) < 0)
            return E_FAIL;
        // With the data at offset 44 of an 844-byte file, a stated size of 1000 becomes 800.
        chunk_.size = static_cast<uint32_t>(std::min<int64_t>(chunk_.size, end - chunk_.dataOffset));
        return S_OK;
    }
    chunk_ = {};
    chunk_.id = kData;
    if (createChunk(file_, chunk_, false, false) != MultimediaFileResult::Ok)
        return E_FAIL;
    // Fetches the buffer pointers that write moves along and close hands back.
    if (getMultimediaFileInfo(file_, outputInfo_) != MultimediaFileResult::Ok)
        return E_FAIL;
    return S_OK;
}

// Asking for more than is left is no error: the call succeeds with a smaller count, and with zero
// at the end. CSound::fillBuffer relies on this to find the end of the sound.
HResult CRiffWave::read(uint8_t* buffer, uint32_t count, uint32_t* bytesRead)
{
    if (fromMemory_) {
        if (!memoryData_)
            return CO_E_NOTINITIALIZED;
        if (!buffer && count > 0)
            return E_INVALIDARG;
        if (bytesRead)
            *bytesRead = 0;
        // With 1000 bytes and the position at 900, a request for 300 is cut to 100.
        uint32_t left = memorySize_ - static_cast<uint32_t>(memoryPosition_ - memoryData_);
        count = std::min(count, left);
        if (count > 0)
            std::memcpy(buffer, memoryPosition_, count);
        memoryPosition_ += count;
        if (bytesRead)
            *bytesRead = count;
        return S_OK;
    }
    if (!file_)
        return CO_E_NOTINITIALIZED;
    if (!buffer || !bytesRead)
        return E_INVALIDARG;
    *bytesRead = 0;
    MultimediaFileInfo info;
    if (getMultimediaFileInfo(file_, info) != MultimediaFileResult::Ok)
        return E_FAIL;
    count = std::min(count, chunk_.size);
    // From here chunk_.size is the count of bytes still unread.
    chunk_.size -= count;
    for (uint32_t i = 0; i < count; ++i) {
        // The buffer is used up, so more of the file is loaded. If there is still nothing to read,
        // the file ended early.
        if (info.next == info.endRead) {
            if (advanceMultimediaFile(file_, info, false) != MultimediaFileResult::Ok || info.next == info.endRead)
                return E_FAIL;
        }
        buffer[i] = *info.next++;
    }
    // info is a local copy, so the moved pointer must be given back or the next read would not go
    // on from here.
    if (setMultimediaFileInfo(file_, info) != MultimediaFileResult::Ok)
        return E_FAIL;
    *bytesRead = count;
    return S_OK;
}

HResult CRiffWave::write(uint32_t count, const uint8_t* data, uint32_t* bytesWritten)
{
    if (fromMemory_)
        return E_NOTIMPL;
    if (!file_)
        return CO_E_NOTINITIALIZED;
    if (!data || !bytesWritten)
        return E_INVALIDARG;
    *bytesWritten = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A full buffer is marked dirty so that advancing writes it out before it is used again.
        if (outputInfo_.next == outputInfo_.endWrite) {
            outputInfo_.dirty = true;
            if (advanceMultimediaFile(file_, outputInfo_, true) != MultimediaFileResult::Ok)
                return E_FAIL;
        }
        *outputInfo_.next++ = data[i];
        outputInfo_.dirty = true;
        ++*bytesWritten;
    }
    return S_OK;
}

// For a written file this completes the header and data, so its result matters; for a read file it
// just lets go of the handle.
HResult CRiffWave::close()
{
    if (fromMemory_ || !file_) {
        file_ = nullptr;
        return fromMemory_ ? S_OK : CO_E_NOTINITIALIZED;
    }
    if (mode_ == kRead) {
        closeMultimediaFile(file_);
        file_ = nullptr;
        return S_OK;
    }
    outputInfo_.dirty = true;
    HResult result = S_OK;
    // The order matters: the pending buffer state goes back first, then the data chunk is left
    // before the RIFF chunk around it. After that the file is entered again from the start to
    // reach the fact chunk, which lies before the data.
    if (setMultimediaFileInfo(file_, outputInfo_) != MultimediaFileResult::Ok
        || ascendChunk(file_, chunk_) != MultimediaFileResult::Ok
        || ascendChunk(file_, riffChunk_) != MultimediaFileResult::Ok
        || seekMultimediaFile(file_, 0, SEEK_SET) < 0
        || descendChunk(file_, riffChunk_, nullptr, ChunkSearch::Next) != MultimediaFileResult::Ok) {
        result = E_FAIL;
    } else {
        MultimediaChunk fact;
        fact.id = kFact;
        if (descendChunk(file_, fact, &riffChunk_, ChunkSearch::FindChunk) == MultimediaFileResult::Ok) {
            const uint8_t zero[4] = {0, 0, 0, 0};
            if (writeMultimediaFile(file_, zero, 4) != 4 || ascendChunk(file_, fact) != MultimediaFileResult::Ok)
                result = E_FAIL;
        }
        if (succeeded(result) && ascendChunk(file_, riffChunk_) != MultimediaFileResult::Ok)
            result = E_FAIL;
    }
    if (!closeMultimediaFile(file_))
        result = E_FAIL;
    file_ = nullptr;
    return result;
}

// Leaves the RIFF chunk open, since the data chunk still has to go inside it; close ends both.
HResult CRiffWave::writeHeader(const WaveFormatEx* format)
{
    riffChunk_ = {};
    riffChunk_.formType = kWave;
    if (createChunk(file_, riffChunk_, true, false) != MultimediaFileResult::Ok)
        return E_FAIL;
    chunk_ = {};
    chunk_.id = kFmt;
    chunk_.size = 16;
    if (createChunk(file_, chunk_, false, false) != MultimediaFileResult::Ok)
        return E_FAIL;
    // PCM goes out without the extra size field. Other formats include it, and their extra bytes
    // must follow the structure in memory.
    int32_t bytes = format->formatTag == kWaveFormatPcm ? 16 : static_cast<int32_t>(sizeof(WaveFormatEx)) + format->extraSize;
    if (writeMultimediaFile(file_, format, bytes) != bytes || ascendChunk(file_, chunk_) != MultimediaFileResult::Ok)
        return E_FAIL;
    chunk_ = {};
    chunk_.id = kFact;
    chunk_.size = 4;
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (createChunk(file_, chunk_, false, false) != MultimediaFileResult::Ok || writeMultimediaFile(file_, all, 4) != 4
        || ascendChunk(file_, chunk_) != MultimediaFileResult::Ok)
        return E_FAIL;
    return S_OK;
}
