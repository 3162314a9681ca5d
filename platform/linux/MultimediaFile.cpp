/*
 * Reads and writes files made of RIFF-style chunks through one 8192-byte window per open handle,
 * over a stdio stream or a private copy of a memory block. Reads, writes and seeks work on the
 * window, and moveTo is the step that writes changed bytes back and loads the next stretch. The
 * chunk functions sit on top: descendChunk finds a chunk and enters it, createChunk starts one,
 * and ascendChunk leaves it, correcting the size of a chunk that was just written. A caller may
 * also work on the window directly through getMultimediaFileInfo, handing its progress back with
 * setMultimediaFileInfo or advanceMultimediaFile.
 */
#include "platform/MultimediaFile.h"
#include "platform/File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr size_t kBufferSize = 8192;
constexpr uint32_t kRiff = fourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = fourCC('L', 'I', 'S', 'T');

}

// The buffer holds bytes [at, at + valid) of the file; next is the position
// within it. Dirty bytes are written back before the buffer moves.
struct MultimediaFileRecord {
    // Null for a memory record, so code that touches the stream must first rule out inMemory or a
    // record that is not writable.
    FILE* file = nullptr;
    std::vector<uint8_t> memory;
    bool inMemory = false;
    bool writable = false;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kBufferSize);
    int64_t at = 0;
    size_t next = 0;
    size_t valid = 0;
    bool dirty = false;

    int64_t position() const { return at + static_cast<int64_t>(next); }

    // Reads at an absolute offset without touching the window's own fields. End of data and a
    // failed seek both answer 0.
    size_t rawRead(int64_t offset, uint8_t* to, size_t count)
    {
        if (inMemory) {
            if (offset < 0 || offset >= static_cast<int64_t>(memory.size()))
                return 0;
            // Cuts the copy at the end of the block: with 100 bytes in memory, 50 asked for at
            // offset 80 give 20.
            size_t n = std::min(count, memory.size() - static_cast<size_t>(offset));
            std::memcpy(to, memory.data() + offset, n);
            return n;
        }
        if (fseeko(file, offset, SEEK_SET) != 0)
            return 0;
        return std::fread(to, 1, count, file);
    }

    bool flush()
    {
        if (!dirty)
            return true;
        // Cleared before the write is tried, so a failed write is reported once and not repeated
        // by the next move or by closing.
        dirty = false;
        // Memory records are opened with writable false, so they leave here before the null stream
        // is used.
        if (!writable)
            return false;
        // The seek also meets the stdio rule that a stream must be repositioned when it turns from
        // reading to writing.
        if (fseeko(file, at, SEEK_SET) != 0)
            return false;
        return std::fwrite(buffer.data(), 1, valid, file) == valid;
    }

    // Moves the buffer to a file offset, reading what is there.
    bool moveTo(int64_t offset)
    {
        // A failed write-back leaves the window where it was.
        if (!flush())
            return false;
        at = offset;
        next = 0;
        // Zero bytes is a normal result at the end of the file; a writer then fills the empty
        // window from its start.
        valid = rawRead(at, buffer.data(), buffer.size());
        return true;
    }

    // The stream position is left at the end, which does no harm because rawRead and flush each
    // seek first. A failed seek gives -1, which seekMultimediaFile and descendChunk turn into
    // their own failures.
    int64_t size()
    {
        if (inMemory)
            return static_cast<int64_t>(memory.size());
        flush();
        if (fseeko(file, 0, SEEK_END) != 0)
            return -1;
        return std::max<int64_t>(ftello(file), at + static_cast<int64_t>(valid));
    }
};

MultimediaFileHandle openMultimediaFile(const std::string& path, MultimediaFileMode mode)
{
    // The string has to agree with the access the descriptor was opened with. For fdopen a "w"
    // mode does not truncate the file.
    const char* how = mode == MultimediaFileMode::Read ? "rb" : mode == MultimediaFileMode::ReadWrite ? "r+b" : "w+b";
    // Only a regular file, opened without blocking: a FIFO under a sound's
    // name would hold the caller for ever.
    FileHandle fd = kNoFile;
    const int refused = mode == MultimediaFileMode::Create ? createFile(path, fd)
        : openFile(path, mode == MultimediaFileMode::Read ? FileAccess::Read : FileAccess::ReadWrite, fd);
    if (refused != 0)
        return nullptr;
    FILE* f = ::fdopen(fd, how);
    if (!f) {
        // Until fdopen succeeds the descriptor is still ours to close; afterwards fclose closes it
        // together with the stream.
        closeFile(fd);
        return nullptr;
    }
    auto* r = new MultimediaFileRecord;
    r->file = f;
    r->writable = mode != MultimediaFileMode::Read;
    // Loads the first window, so that getMultimediaFileInfo has bytes to show before any read.
    r->moveTo(0);
    return r;
}

// Copies the bytes, so the caller's block may go away once this returns. Null is accepted with a
// size of 0 and gives an empty, read-only record.
MultimediaFileHandle openMultimediaMemory(const uint8_t* bytes, uint32_t size)
{
    if (!bytes && size > 0)
        return nullptr;
    auto* r = new MultimediaFileRecord;
    r->inMemory = true;
    r->memory.assign(bytes, bytes + size);
    r->moveTo(0);
    return r;
}

// The record is gone afterwards whatever the answer. False can mean that the last changed bytes
// did not reach the file.
bool closeMultimediaFile(MultimediaFileHandle file)
{
    if (!file)
        return false;
    bool ok = file->flush();
    if (file->file && std::fclose(file->file) != 0)
        ok = false;
    delete file;
    return ok;
}

// Returns fewer bytes than asked at the end of the file, and -1 when the window could not be
// moved. With 2 bytes left in the window, a read of 4 copies 2, moves the window and copies 2
// more.
int32_t readMultimediaFile(MultimediaFileHandle file, void* data, int32_t count)
{
    if (!file || count < 0 || (!data && count > 0))
        return -1;
    auto* to = static_cast<uint8_t*>(data);
    int32_t done = 0;
    while (done < count) {
        if (file->next == file->valid) {
            if (!file->moveTo(file->position()))
                return -1;
            if (file->valid == 0)
                break;
        }
        size_t n = std::min(static_cast<size_t>(count - done), file->valid - file->next);
        std::memcpy(to + done, file->buffer.data() + file->next, n);
        file->next += n;
        done += static_cast<int32_t>(n);
    }
    return done;
}

// Changed bytes stay in the window until it moves, so a full disk may show up in a later call or
// on closing.
int32_t writeMultimediaFile(MultimediaFileHandle file, const void* data, int32_t count)
{
    if (!file || !file->writable || count < 0 || (!data && count > 0))
        return -1;
    auto* from = static_cast<const uint8_t*>(data);
    int32_t done = 0;
    while (done < count) {
        // Moving reads what the file already holds there, so overwriting a few bytes keeps their
        // neighbours when the window is written back.
        if (file->next == file->buffer.size() && !file->moveTo(file->position()))
            return -1;
        size_t n = std::min(static_cast<size_t>(count - done), file->buffer.size() - file->next);
        std::memcpy(file->buffer.data() + file->next, from + done, n);
        file->next += n;
        // Overwriting inside the loaded bytes leaves valid alone; writing past them extends it.
        file->valid = std::max(file->valid, file->next);
        file->dirty = true;
        done += static_cast<int32_t>(n);
    }
    return done;
}

// Returns the new absolute position or -1. An origin other than SEEK_SET and SEEK_CUR counts from
// the end.
int64_t seekMultimediaFile(MultimediaFileHandle file, int64_t offset, int origin)
{
    if (!file)
        return -1;
    int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? file->position() : file->size();
    if (base < 0 || base + offset < 0)
        return -1;
    int64_t target = base + offset;
    // Inside the buffer: no I/O.
    if (target >= file->at && target <= file->at + static_cast<int64_t>(file->valid)) {
        // The target may equal the end of the valid bytes; the next read then finds the window
        // used up and moves it.
        file->next = static_cast<size_t>(target - file->at);
        return target;
    }
    if (!file->moveTo(target))
        return -1;
    return target;
}

namespace {

// Puts the number together from its lowest byte up, whatever the byte order of the machine: bytes
// 10 01 00 00 in hex give 0x110, or 272.
bool read32(MultimediaFileHandle file, uint32_t& v)
{
    uint8_t b[4];
    if (readMultimediaFile(file, b, 4) != 4)
        return false;
    v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
        | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool write32(MultimediaFileHandle file, uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return writeMultimediaFile(file, b, 4) == 4;
}

}

// On success the position is just past the header: 8 bytes after the chunk's start, or 12 for RIFF
// and LIST, whose form type is read too. dataOffset is start + 8 in both cases, because the form
// type counts as part of the chunk's size.
MultimediaFileResult descendChunk(MultimediaFileHandle file, MultimediaChunk& chunk, const MultimediaChunk* parent,
                                  ChunkSearch search)
{
    if (!file)
        return MultimediaFileResult::InvalidArgument;
    int64_t end = file->size();
    // A parent may claim more bytes than the file has, so the nearer end wins.
    if (parent)
        end = std::min<int64_t>(end, static_cast<int64_t>(parent->dataOffset) + parent->size);
    for (;;) {
        int64_t start = file->position();
        if (start + 8 > end)
            return MultimediaFileResult::ChunkNotFound;
        uint32_t id, size, form = 0;
        if (!read32(file, id) || !read32(file, size))
            return MultimediaFileResult::ChunkNotFound;
        bool hasForm = id == kRiff || id == kList;
        if (hasForm && !read32(file, form))
            return MultimediaFileResult::CannotRead;
        bool match = search == ChunkSearch::Next || (search == ChunkSearch::FindChunk && id == chunk.id)
            || (search == ChunkSearch::FindRiff && id == kRiff && form == chunk.formType)
            || (search == ChunkSearch::FindList && id == kList && form == chunk.formType);
        if (match) {
            chunk.id = id;
            chunk.size = size;
            chunk.formType = form;
            chunk.dataOffset = static_cast<uint32_t>(start + 8);
            chunk.dirty = false;
            return MultimediaFileResult::Ok;
        }
        // Chunks are padded to an even length that their size leaves out: one at 12 with size 5 is
        // followed by the next at 12 + 8 + 5 + 1 = 26.
        int64_t after = start + 8 + static_cast<int64_t>(size) + (size & 1);
        if (after > end || seekMultimediaFile(file, after, SEEK_SET) < 0)
            return MultimediaFileResult::ChunkNotFound;
    }
}

// For a chunk from createChunk the current position marks the end of its data, so call this right
// after the last byte is written. Otherwise the position does not matter.
MultimediaFileResult ascendChunk(MultimediaFileHandle file, MultimediaChunk& chunk)
{
    if (!file)
        return MultimediaFileResult::InvalidArgument;
    if (chunk.dirty) {
        int64_t here = file->position();
        if (here < chunk.dataOffset)
            return MultimediaFileResult::CannotSeek;
        uint32_t size = static_cast<uint32_t>(here - chunk.dataOffset);
        if (size != chunk.size) {
            // The size field is the 4 bytes before the data. The position then returns to the
            // data's end, where the pad byte belongs.
            if (seekMultimediaFile(file, chunk.dataOffset - 4, SEEK_SET) < 0 || !write32(file, size)
                || seekMultimediaFile(file, here, SEEK_SET) < 0)
                return MultimediaFileResult::CannotWrite;
        }
        if (size & 1) {
            uint8_t pad = 0;
            if (writeMultimediaFile(file, &pad, 1) != 1)
                return MultimediaFileResult::CannotWrite;
        }
        chunk.size = size;
        chunk.dirty = false;
    }
    int64_t after = static_cast<int64_t>(chunk.dataOffset) + chunk.size + (chunk.size & 1);
    if (seekMultimediaFile(file, after, SEEK_SET) < 0)
        return MultimediaFileResult::CannotSeek;
    return MultimediaFileResult::Ok;
}

// Writes the caller's chunk.size as a first guess; ascendChunk replaces it if the data turns out
// different. If both riff and list are set, riff wins.
MultimediaFileResult createChunk(MultimediaFileHandle file, MultimediaChunk& chunk, bool riff, bool list)
{
    if (!file)
        return MultimediaFileResult::InvalidArgument;
    int64_t start = file->position();
    if (riff)
        chunk.id = kRiff;
    else if (list)
        chunk.id = kList;
    if (!write32(file, chunk.id) || !write32(file, chunk.size) || ((riff || list) && !write32(file, chunk.formType)))
        return MultimediaFileResult::CannotWrite;
    chunk.dataOffset = static_cast<uint32_t>(start + 8);
    chunk.dirty = true;
    return MultimediaFileResult::Ok;
}

// Hands out pointers into the record's own buffer. They go with the handle and are lost when it
// closes; a read-only file gets endWrite equal to the start, which leaves no room to write.
MultimediaFileResult getMultimediaFileInfo(MultimediaFileHandle file, MultimediaFileInfo& info)
{
    if (!file)
        return MultimediaFileResult::InvalidArgument;
    uint8_t* b = file->buffer.data();
    info.buffer = b;
    info.next = b + file->next;
    info.endRead = b + file->valid;
    info.endWrite = file->writable ? b + file->buffer.size() : b;
    info.dirty = file->dirty;
    return MultimediaFileResult::Ok;
}

MultimediaFileResult setMultimediaFileInfo(MultimediaFileHandle file, const MultimediaFileInfo& info)
{
    // Refuses pointers that do not belong to this handle's buffer before turning them into an
    // index.
    if (!file || info.buffer != file->buffer.data() || info.next < info.buffer
        || info.next > info.buffer + file->buffer.size())
        return MultimediaFileResult::InvalidArgument;
    file->next = static_cast<size_t>(info.next - info.buffer);
    if (info.dirty) {
        if (!file->writable)
            return MultimediaFileResult::CannotWrite;
        file->dirty = true;
        file->valid = std::max(file->valid, file->next);
    }
    return MultimediaFileResult::Ok;
}

MultimediaFileResult advanceMultimediaFile(MultimediaFileHandle file, MultimediaFileInfo& info, bool forWriting)
{
    MultimediaFileResult r = setMultimediaFileInfo(file, info);
    if (r != MultimediaFileResult::Ok)
        return r;
    // Writing goes on where the caller stopped; reading goes on after the loaded bytes, even if
    // the caller left some unread.
    int64_t to = forWriting ? file->position() : file->at + static_cast<int64_t>(file->valid);
    if (!file->moveTo(to))
        return forWriting ? MultimediaFileResult::CannotWrite : MultimediaFileResult::CannotRead;
    return getMultimediaFileInfo(file, info);
}

}
