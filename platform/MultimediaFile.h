#pragma once

#include <cstdint>
#include <string>

// Buffered multimedia file I/O with RIFF chunks, as the sound engines and
// the sound recording read and write WAV files: a disk file or a read-only
// file in memory, chunks found by id inside a parent, chunk sizes fixed up
// and the pad byte written when a created chunk is left, and direct access
// to the I/O buffer. One thread at a time per file.
namespace platform {

using MultimediaFileHandle = struct MultimediaFileRecord*;

enum class MultimediaFileMode : uint32_t { Read, ReadWrite, Create };

// Results of the chunk and buffer calls.
enum class MultimediaFileResult : uint32_t {
    Ok = 0,
    CannotRead,
    CannotWrite,
    CannotSeek,
    ChunkNotFound,
    InvalidArgument,
};

constexpr uint32_t fourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8
        | static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// One chunk: its id, the size of its data, the form type of a "RIFF" or
// "LIST" chunk, and the file offset of its data (for "RIFF" and "LIST" that
// is the offset of the form type).
struct MultimediaChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t formType = 0;
    uint32_t dataOffset = 0;
    bool dirty = false; // created here: its size is written when it is left
};

enum class ChunkSearch : uint32_t {
    Next, // the chunk at the current position, whatever its id
    FindChunk, // the first chunk of the given id
    FindRiff, // the first "RIFF" chunk of the given form type
    FindList, // the first "LIST" chunk of the given form type
};

// The I/O buffer as the caller may use it directly: bytes [next, endRead)
// are read ahead, writing goes from next up to endWrite. Set dirty after
// writing into it.
struct MultimediaFileInfo {
    uint8_t* buffer = nullptr;
    uint8_t* next = nullptr;
    uint8_t* endRead = nullptr;
    uint8_t* endWrite = nullptr;
    bool dirty = false;
};

// Null when the file cannot be opened (Create makes it anew, empty).
MultimediaFileHandle openMultimediaFile(const std::string& path, MultimediaFileMode mode);
// A read-only file over a copy of the bytes.
MultimediaFileHandle openMultimediaMemory(const uint8_t* bytes, uint32_t size);
// Writes what is buffered; false when that failed. The handle is freed.
bool closeMultimediaFile(MultimediaFileHandle file);

// Bytes read or written, -1 on failure.
int32_t readMultimediaFile(MultimediaFileHandle file, void* data, int32_t count);
int32_t writeMultimediaFile(MultimediaFileHandle file, const void* data, int32_t count);
// SEEK_SET, SEEK_CUR or SEEK_END semantics; the new position or -1.
int64_t seekMultimediaFile(MultimediaFileHandle file, int64_t offset, int origin);

// Descends into a chunk at the current position, or searches for one inside
// the parent (to the parent's end; without a parent, to the file's end).
// Afterwards the position is the chunk's data (after the form type).
MultimediaFileResult descendChunk(MultimediaFileHandle file, MultimediaChunk& chunk,
                                  const MultimediaChunk* parent, ChunkSearch search);
// Leaves a chunk: a created chunk gets its size (the position minus its data
// offset) and, when odd, a pad byte; the position goes past the chunk's end.
MultimediaFileResult ascendChunk(MultimediaFileHandle file, MultimediaChunk& chunk);
// Writes a chunk header at the current position (id, size, and for RIFF or
// LIST the form type) and leaves the position at its data.
MultimediaFileResult createChunk(MultimediaFileHandle file, MultimediaChunk& chunk, bool riff, bool list);

MultimediaFileResult getMultimediaFileInfo(MultimediaFileHandle file, MultimediaFileInfo& info);
// Takes the info's position and dirty mark back.
MultimediaFileResult setMultimediaFileInfo(MultimediaFileHandle file, const MultimediaFileInfo& info);
// Writes the buffer when it is dirty, then moves it on: reading refills it
// from the position after what was read ahead (endRead equals next at the
// file's end); writing empties it for the next bytes.
MultimediaFileResult advanceMultimediaFile(MultimediaFileHandle file, MultimediaFileInfo& info, bool forWriting);

}
