/*
 * Reads and writes one file in one of four modes: directly, from a copy of the whole file in
 * memory, through a write buffer, or built in memory and written at close. In the direct mode a
 * read-ahead block and a write-behind block stand between caller and handle; writing drops the
 * first and reading flushes the second. handleAt remembers where the handle stands, with -1 for
 * unknown, and the caller's position is worked out from it. System failures go to lastError, while
 * a wrong mode or a missing name goes to reportError. Set the mode before opening, and close the
 * file to get the last held bytes written.
 */
#include "core/KFile.h"

#include "core/KError.h"
#include "core/KMemory.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <limits>
#include <new>
#include <string>

K_DEFINE_CLASS_CREATE(KFile, createInstance)

namespace {

// Codes of the table in KError.cpp, put straight into lastError without a report.
constexpr int32_t kEndOfFile = 40;
constexpr int32_t kParameterError = 6;

// Positions and sizes are 64 bits wide on the platform side but 32 for callers; 5000000000 becomes
// 2147483647 instead of wrapping to a wrong value.
int32_t clampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}

KFile::KFile() { setKind(KPath::KindFile); }

KFile::KFile(const KFileReference& Reference)
    : KFileReference(Reference)
{
    setKind(KPath::KindFile);
}

KFile::KFile(const KPath& Path)
    : KFileReference(Path)
{
    setKind(KPath::KindFile);
}

KFile::KFile(const KFile& Other)
    : KFileReference(Other)
{
    // The remaining state is left to the assignment, which refuses an open Other with error 43.
    operator=(Other);
}

KFile::~KFile()
{
    // Closing writes out what is still held and settles a pending replacement. The buffer is freed
    // separately below because writeAny can create one without the file being open.
    if (isOpen() || replacing)
        close();
    freeBuffer();
    delete[] ahead;
    delete[] behind;
}

// Takes over the path, mode and status but no handle, buffer or position. Either side being open
// is refused, since a handle and its held bytes can have one owner only.
KFile& KFile::operator=(const KFile& Other)
{
    if (&Other == this)
        return *this;
    if (isOpen() || Other.isOpen()) {
        reportError(43, "KFile::operator=(const KFile& F)");
        return *this;
    }
    KFileReference::operator=(Other);
    mode = Other.mode;
    status = Other.status;
    freeBuffer();
    handle = platform::kNoFile;
    bufferSize = 0;
    position = 0;
    highWater = 0;
    lastError = 0;
    setKind(KPath::KindFile);
    return *this;
}

void KFile::setMode(KFileMode M)
{
    // The mode decides what buffer and position mean, so it is fixed from open to close.
    if (isOpen()) {
        reportError(45, "KFile::setMode(KFileMode M)");
        return;
    }
    if (M < kFileModeDirect || M > kFileModeWriteToMemory) {
        reportError(58, "KFile::setMode(KFileMode M)");
        return;
    }
    mode = M;
}

bool KFile::hasHandle() const { return handle != platform::kNoFile; }

// Converts a platform error into a code of the error table and stores it without any box or
// callback; the caller has to look at lastError.
void KFile::setNativeError(int err, bool writing)
{
    lastError = mapNativeError(platform::systemErrorCode(err, writing));
}

// Resets the bookkeeping of both blocks but keeps their memory. Bytes still held for writing are
// discarded, so flushBehind has to run first if they matter.
void KFile::forgetHandlePosition()
{
    behindOn = false;
    behindFill = 0;
    behindAt = 0;
    handleAt = -1;
    aheadFill = 0;
    aheadAt = 0;
    aheadFileSize = -1;
}

// Puts the handle back where the caller believes it is, since reading ahead left it at the end of
// the block. With handleAt 4096, aheadFill 4096 and aheadAt 10 it seeks to 10. If the seek fails
// the block is kept, so the position still holds.
bool KFile::dropReadAhead()
{
    if (aheadFill > 0) {
        const int64_t at = handleAt - aheadFill + aheadAt;
        if (at != handleAt) {
            if (int r = platform::seekFile(handle, at); r != 0) {
                setNativeError(r, false);
                return false;
            }
            handleAt = at;
        }
    }
    aheadFill = 0;
    aheadAt = 0;
    aheadFileSize = -1;
    return true;
}

void KFile::freeBuffer()
{
    if (buffer) {
        KMemory::dispose(buffer);
        buffer = nullptr;
    }
    bufferSize = 0;
}

// Whether positions are those of memory rather than of the disk: in mode 3
// the file's contents are the buffer from the open on, and a file opened on
// memory has nothing else.
bool KFile::positionInMemory() const
{
    if (buffer)
        return true;
    if (!isOpen())
        return false;
    // No buffer yet: writing to memory still counts in memory, while read-all counts there only
    // without a handle. A file that was empty or too large to load is thus read from the disk.
    return mode == kFileModeWriteToMemory || (mode == kFileModeReadAll && !hasHandle());
}

// Creates the file on disk and closes it again at once. The object stays closed, so writing needs
// an open afterwards.
void KFile::create()
{
    if (isOpen())
        close();
    std::string text = getNativeText();
    if (text.empty()) {
        reportError(47, "void KFile::create()");
        return;
    }
    platform::FileHandle h = platform::kNoFile;
    int r = platform::createFile(text, h);
    if (r != 0) {
        setNativeError(r, true);
        return;
    }
    (void)platform::closeFile(h);
}

void KFile::open() { openFollowing(true); }

void KFile::openNoLink() { openFollowing(false); }

void KFile::createNew()
{
    if (isOpen())
        close();
    std::string text = getNativeText();
    if (text.empty()) {
        reportError(47, "void KFile::createNew()");
        return;
    }
    platform::FileHandle h = platform::kNoFile;
    int r = platform::createNewFile(text, h);
    if (r != 0) {
        setNativeError(r, true);
        return;
    }
    (void)platform::closeFile(h);
}

// Opens for reading and writing, and if that fails for reading only; lastError is set only when
// both fail. In the read-all mode the contents are loaded here.
void KFile::openFollowing(bool FollowLinks)
{
    std::string text = getNativeText();
    if (text.empty()) {
        reportError(47, "void  KFile::open()");
        return;
    }
    if (isOpen())
        close();
    // Has to follow the close above, which still needs the write-behind state to write out held
    // bytes.
    forgetHandlePosition();
    platform::FileHandle h = platform::kNoFile;
    auto openAs = FollowLinks ? &platform::openFile : &platform::openFileNoLink;
    int r = openAs(text, platform::FileAccess::ReadWrite, h);
    readOnly = r != 0;
    if (r != 0)
        r = openAs(text, platform::FileAccess::Read, h);
    if (r != 0) {
        setNativeError(r, false);
    } else {
        handle = h;
        status.set(kOpenFlag);
        lastError = 0;
    }
    if (mode == kFileModeReadAll) {
        freeBuffer();
        if (hasHandle()) {
            uint32_t size = getSize();
            // Outside this range the buffer stays null and readAny reads from the handle instead,
            // because buffer sizes and positions are signed 32-bit values.
            if (size > 0 && size <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
                // Not zero-filled: the read fills it, and clearing a block
                // of the file's size first costs a page fault per page.
                buffer = static_cast<char*>(KMemory::allocate(size, false));
                if (buffer) {
                    // A file that shrank meanwhile holds only what was read.
                    bufferSize = directRead(buffer, static_cast<int32_t>(size));
                }
            }
        }
        position = 0;
    }
    if (mode == kFileModeWriteToMemory) {
        freeBuffer();
        highWater = 0;
        position = 0;
    }
}

void KFile::openReplacing() { openReplacingAs(false); }

void KFile::openReplacingShared() { openReplacingAs(true); }

// Directs all writing to the handle of a SafeSave; the old file is replaced in close, and only if
// no write failed. The read-all mode is refused, as it cannot write. If begin fails the object
// stays closed with lastError set.
void KFile::openReplacingAs(bool Shared)
{
    std::string text = getNativeText();
    if (text.empty()) {
        reportError(47, "void  KFile::open()");
        return;
    }
    if (mode == kFileModeReadAll) {
        reportError(46, "void KFile::openReplacing()");
        return;
    }
    if (isOpen())
        close();
    auto* save = new platform::SafeSave();
    int r = save->begin(text, Shared ? platform::SafeSave::Target::SharedFile : platform::SafeSave::Target::OwnFile);
    if (r != 0) {
        delete save;
        setNativeError(r, true);
        return;
    }
    replacing = save;
    replaceFailed = false;
    readOnly = false;
    forgetHandlePosition();
    // Borrowed: the handle belongs to the SafeSave, which is why close does not pass it to
    // closeFile.
    handle = save->handle();
    status.set(kOpenFlag);
    lastError = 0;
    freeBuffer();
    position = 0;
    highWater = 0;
}

// Opens a block of memory as a file for reading, with no handle behind it. A null Address is
// accepted only with DataSize 0.
void KFile::openFromRAM(void* Address, int32_t DataSize)
{
    const char* signature = "void KFile::openFromRAM(void* Address, long DataSize)";
    if (mode != kFileModeReadAll) {
        reportError(46, signature);
        return;
    }
    if (DataSize < 0 || (!Address && DataSize > 0)) {
        reportError(kParameterError, signature);
        return;
    }
    if (isOpen())
        close();
    freeBuffer();
    // The file owns the block from here on: close gives it to KMemory::dispose, so it must be one
    // that KMemory can release. The earlier close and freeBuffer must come first, or they would
    // dispose of the new block.
    buffer = static_cast<char*>(Address);
    bufferSize = DataSize;
    position = 0;
    handle = platform::kNoFile;
    status.set(kOpenFlag);
    lastError = 0;
}

// Held bytes go out first, while the handle is still valid, and only then is the file replaced or
// closed. An earlier lastError is not cleared, so a caller can check it after closing.
void KFile::close()
{
    flushBehind();
    writeHolds = 0;
    // Full blocks were written on the way, so only the started one is left. Writing to memory uses
    // highWater instead, because the position may have been moved back before the end of the data.
    if (mode == kFileModeBufferedWrite && position > 0 && buffer)
        directWrite(buffer, position);
    else if (mode == kFileModeWriteToMemory && highWater > 0 && buffer)
        directWrite(buffer, highWater);

    if (replacing) {
        // The old file is replaced only by a complete new one.
        if (replaceFailed) {
            replacing->abandon();
        } else if (int r = replacing->commit(); r != 0) {
            setNativeError(r, true);
        }
        delete replacing;
        replacing = nullptr;
        handle = platform::kNoFile;
    } else if (hasHandle()) {
        // The handle is gone even when closing reports an error, so it is
        // never used again.
        int r = platform::closeFile(handle);
        handle = platform::kNoFile;
        if (r != 0)
            setNativeError(r, true);
    }
    status.reset(kOpenFlag);
    freeBuffer();
    forgetHandlePosition();
    delete[] ahead;
    ahead = nullptr;
    delete[] behind;
    behind = nullptr;
    position = 0;
    highWater = 0;
}

// Works out the position without a system call where it can. A collection starting at 100 with
// behindAt 5 gives 105; handleAt 8192 with aheadFill 4096 and aheadAt 100 gives 4196. Returns -1
// if the system has to be asked and fails.
int32_t KFile::diskPosition()
{
    if (positionInMemory())
        return position;
    if (behindOn)
        return clampToInt32(behindStart + behindAt);
    if (handleAt >= 0)
        return clampToInt32(handleAt - aheadFill + aheadAt);
    int64_t at = -1;
    int r = platform::getFilePosition(handle, at);
    if (r != 0) {
        setNativeError(r, false);
        return -1;
    }
    if (hasHandle())
        handleAt = at;
    return clampToInt32(at);
}

void KFile::moveTo(int32_t Pos)
{
    if (mode == kFileModeBufferedWrite) {
        reportError(46, "void KFile::setPosition(long Pos)");
        return;
    }
    if (positionInMemory()) {
        if (Pos >= 0)
            position = Pos;
        return;
    }
    if (behindOn) {
        // Moving within the collected bytes, their end included, changes only the offset and
        // writes nothing.
        if (Pos >= behindStart && Pos <= behindStart + behindFill) {
            behindAt = static_cast<int32_t>(Pos - behindStart);
            return;
        }
        flushBehind();
    }
    // Inside what was read ahead the handle need not move.
    if (aheadFill > 0 && Pos >= handleAt - aheadFill && Pos <= handleAt) {
        aheadAt = static_cast<int32_t>(Pos - (handleAt - aheadFill));
        return;
    }
    int r = platform::seekFile(handle, Pos);
    if (r != 0) {
        // The handle did not move, so reading stands where it stood.
        setNativeError(r, false);
        return;
    }
    aheadFill = 0;
    aheadAt = 0;
    aheadFileSize = -1;
    if (hasHandle())
        handleAt = Pos;
}

// Size in bytes, 0 when it cannot be measured and at most 0xFFFFFFFF. A closed file is opened for
// the measurement and closed again, which can change lastError.
uint32_t KFile::getSize()
{
    auto measure = [this]() -> uint32_t {
        int64_t size = 0;
        if (platform::getFileSize(handle, size) != 0 || size < 0)
            return 0;
        return size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    };
    if (hasHandle()) {
        // Collected bytes may extend the file, so they have to be on disk before it is measured.
        flushBehind();
        return measure();
    }
    if (isOpen())
        return static_cast<uint32_t>(bufferSize); // opened on memory
    open();
    uint32_t size = hasHandle() ? measure() : 0;
    if (isOpen())
        close();
    return size;
}

int32_t KFile::diskRemaining()
{
    if (!isOpen())
        return 0;
    switch (mode) {
    case kFileModeReadAll:
        if (positionInMemory())
            return position < bufferSize ? bufferSize - position : 0;
        break;
    case kFileModeDirect:
        break;
    default:
        return 0; // these modes deliver nothing to read
    }
    flushBehind();
    int64_t at = 0, size = 0;
    if (handleAt >= 0)
        at = handleAt - aheadFill + aheadAt;
    else if (platform::getFilePosition(handle, at) != 0)
        return 0;
    // The size is measured once and kept while reading goes on through the block, so asking before
    // each small read costs no system call. A seek outside the block or dropping it makes it
    // unknown again.
    if (aheadFill > 0 && aheadFileSize >= 0) {
        size = aheadFileSize;
    } else {
        if (platform::getFileSize(handle, size) != 0)
            return 0;
        if (aheadFill > 0)
            aheadFileSize = size;
    }
    return at < size ? clampToInt32(size - at) : 0;
}

// Writes at the caller's position and returns the number of bytes that got out. Any failure sets
// replaceFailed, so that close abandons an incomplete replacement.
int32_t KFile::directWrite(const void* Buff, int32_t Size)
{
    // Writing goes on where reading stands.
    if (!dropReadAhead())
        return 0;
    size_t done = 0;
    int r = hasHandle() ? platform::writeFile(handle, Buff, static_cast<size_t>(Size), done) : EBADF;
    // Counted even after an error, because a partial write has moved the handle by that much.
    if (handleAt >= 0)
        handleAt += static_cast<int64_t>(done);
    if (r != 0) {
        setNativeError(r, true);
        replaceFailed = true;
    }
    return static_cast<int32_t>(done);
}

// A short read without a system error counts as end of file: 10 bytes asked and 4 delivered
// returns 4 with lastError 40.
int32_t KFile::directRead(void* Buff, int32_t Size)
{
    size_t done = 0;
    int r = hasHandle() ? platform::readFile(handle, Buff, static_cast<size_t>(Size), done) : EBADF;
    if (handleAt >= 0)
        handleAt += static_cast<int64_t>(done);
    if (r != 0)
        setNativeError(r, false);
    else if (done != static_cast<size_t>(Size))
        lastError = kEndOfFile;
    return static_cast<int32_t>(done);
}

// Direct reading without a system call for every value: a read the
// read-ahead cannot serve refills it with the next block of the file. The
// caller gets the bytes, the position and the error that one read of its
// own would have given.
int32_t KFile::readAhead(void* Buff, int32_t Size)
{
    if (handleAt < 0 && hasHandle()) {
        int64_t at = -1;
        if (platform::getFilePosition(handle, at) == 0)
            handleAt = at;
    }
    if (handleAt < 0)
        return directRead(Buff, Size);
    char* out = static_cast<char*>(Buff);
    // Serves what the block still has, then refills. For 8 bytes with aheadFill 100 and aheadAt
    // 97, 3 come from the old block and 5 from the new one, leaving aheadAt at 5.
    int32_t done = std::min(Size, aheadFill - aheadAt);
    if (done > 0) {
        std::memcpy(out, ahead + aheadAt, static_cast<size_t>(done));
        aheadAt += done;
        if (done == Size)
            return done;
    }
    // Everything read ahead is used up: the handle stands at the position.
    const int32_t rest = Size - done;
    if (!ahead && rest < kReadAheadSize)
        ahead = new (std::nothrow) char[kReadAheadSize];
    // A large rest goes straight into the caller's memory, saving a copy; the same path serves
    // when there is no memory for the block.
    if (!ahead || rest >= kReadAheadSize) {
        aheadFill = 0;
        aheadAt = 0;
        aheadFileSize = -1;
        return done + directRead(out + done, rest);
    }
    size_t got = 0;
    const int r = platform::readFile(handle, ahead, static_cast<size_t>(kReadAheadSize), got);
    handleAt += static_cast<int64_t>(got);
    aheadFill = static_cast<int32_t>(got);
    const int32_t taken = std::min(rest, aheadFill);
    std::memcpy(out + done, ahead, static_cast<size_t>(taken));
    aheadAt = taken;
    done += taken;
    // A failure beyond the bytes asked for is met by the read that reaches it.
    if (done < Size) {
        if (r != 0)
            setNativeError(r, false);
        else
            lastError = kEndOfFile;
    }
    return done;
}

// Direct writing while writes are held, without a system call for every
// value: the bytes are collected and reach the file, unchanged and in their
// places, when the collection is full, when the hold ends, when reading,
// measuring or moving outside it needs the file, and at close.
int32_t KFile::writeBehind(const char* Bytes, int32_t Size)
{
    if (!behindOn) {
        // A read-only file writes directly so that the failure shows at this write and not at a
        // later flush. A write as large as the collection would gain nothing from being collected.
        if (writeHolds == 0 || readOnly || !hasHandle() || Size >= kWriteBehindSize)
            return directWrite(Bytes, Size);
        // Writing goes on where reading stands.
        if (!dropReadAhead())
            return 0;
        if (handleAt < 0) {
            int64_t at = -1;
            if (platform::getFilePosition(handle, at) != 0 || at < 0)
                return directWrite(Bytes, Size);
            handleAt = at;
        }
        if (!behind)
            behind = new (std::nothrow) char[kWriteBehindSize];
        if (!behind)
            return directWrite(Bytes, Size);
        behindStart = handleAt;
        behindFill = 0;
        behindAt = 0;
        behindOn = true;
    }
    // The flush empties the collection, so the second call either starts a new one or writes
    // directly, and does not come back here.
    if (behindAt + static_cast<int64_t>(Size) > kWriteBehindSize) {
        if (!flushBehind())
            return 0;
        return writeBehind(Bytes, Size);
    }
    putBehind(Bytes, Size);
    return Size;
}

// Writes the collected bytes and leaves the handle at the caller's position. The collection is
// emptied beforehand, so a failed write is not repeated at close.
bool KFile::flushBehind()
{
    if (!behindOn)
        return true;
    behindOn = false;
    const int64_t writingAt = behindStart + behindAt;
    const int32_t fill = behindFill;
    behindFill = 0;
    behindAt = 0;
    bool whole = true;
    if (fill > 0)
        whole = directWrite(behind, fill) == fill;
    // The caller may have moved back inside the collection. With start 100, 20 bytes filled and
    // behindAt 5, the write ends at 120 and the handle must return to 105.
    if (whole && handleAt != writingAt) {
        if (int r = platform::seekFile(handle, writingAt); r != 0) {
            setNativeError(r, false);
            handleAt = -1;
            return false;
        }
        handleAt = writingAt;
    }
    return whole;
}

// Overwrites bytes at Pos and leaves the writing position where it was, as for a length known only
// later. Bytes still held in memory are changed there; otherwise the file itself is changed.
void KFile::patch(int32_t Pos, const void* Bytes, int32_t Size)
{
    if (Size <= 0 || !Bytes || Pos < 0) {
        if (Size < 0 || Pos < 0 || (!Bytes && Size > 0))
            lastError = kParameterError;
        return;
    }
    const int64_t end = static_cast<int64_t>(Pos) + Size;
    switch (mode) {
    case kFileModeReadAll:
        reportError(46, "KFile::write(void* Buff,long Size)");
        return;
    case kFileModeWriteToMemory:
        if (buffer && end <= highWater) {
            std::memcpy(buffer + Pos, Bytes, static_cast<size_t>(Size));
            return;
        }
        break;
    case kFileModeBufferedWrite:
        // bufferBase is the file position of the buffer's first byte. With base 4096 and 200 bytes
        // held, 4 bytes for position 4100 go to buffer offset 4.
        if (buffer && Pos >= bufferBase && end <= bufferBase + position) {
            std::memcpy(buffer + (Pos - bufferBase), Bytes, static_cast<size_t>(Size));
            return;
        }
        patchOnDisk(Pos, Bytes, Size);
        return;
    default:
        if (behindOn && Pos >= behindStart && end <= behindStart + behindFill) {
            std::memcpy(behind + (Pos - behindStart), Bytes, static_cast<size_t>(Size));
            return;
        }
        break;
    }
    // Not wholly in memory: go there, write in the usual way and come back.
    const int32_t here = getPosition();
    setPosition(Pos);
    write(Bytes, Size);
    setPosition(here);
}

// Buffered writing: what the buffer holds goes out first, so that the
// bytes at Pos are on the file, then the handle comes back to the end.
void KFile::patchOnDisk(int32_t Pos, const void* Bytes, int32_t Size)
{
    if (buffer && position > 0) {
        if (directWrite(buffer, position) != position)
            return;
        // The buffer starts empty again, now standing for the bytes after those just written.
        bufferBase += position;
        position = 0;
    }
    const int64_t back = buffer ? bufferBase : diskPosition();
    if (int r = platform::seekFile(handle, Pos); r != 0) {
        setNativeError(r, true);
        // A file lacking this change must not replace the old one.
        replaceFailed = true;
        return;
    }
    handleAt = Pos;
    directWrite(Bytes, Size);
    if (int r = platform::seekFile(handle, back); r != 0) {
        setNativeError(r, true);
        replaceFailed = true;
        handleAt = -1;
        return;
    }
    handleAt = back;
}

// Stores Size bytes the way the mode demands and returns how many were taken. In the buffered mode
// a failed block write shows in lastError, not in the result.
int32_t KFile::writeAny(const void* Buff, int32_t Size)
{
    if (Size <= 0 || !Buff) {
        if (Size < 0 || (!Buff && Size > 0))
            lastError = kParameterError;
        return 0;
    }
    const char* bytes = static_cast<const char*>(Buff);
    switch (mode) {
    case kFileModeDirect:
        return writeBehind(bytes, Size);

    case kFileModeReadAll:
        reportError(46, "KFile::write(void* Buff,long Size)");
        return 0;

    case kFileModeBufferedWrite: {
        if (!buffer) {
            const int32_t at = diskPosition();
            buffer = static_cast<char*>(KMemory::allocate(kBufferStep, true));
            if (!buffer)
                return directWrite(bytes, Size);
            bufferSize = kBufferStep;
            // Writing may start in the middle of a file; patch needs this base to tell buffered
            // bytes from those on disk.
            bufferBase = at < 0 ? 0 : at;
            position = 0;
        }
        if (position + static_cast<int64_t>(Size) < bufferSize) {
            std::memcpy(buffer + position, bytes, static_cast<size_t>(Size));
            position += Size;
            return Size;
        }
        // Tops up the buffer, writes it, and passes whole blocks through it. With bufferSize 100,
        // position 90 and 250 bytes, 10 fill it, two more blocks go out and 40 stay behind.
        int32_t fill = bufferSize - position;
        std::memcpy(buffer + position, bytes, static_cast<size_t>(fill));
        directWrite(buffer, bufferSize);
        bufferBase += bufferSize;
        position = 0;
        int32_t rest = Size - fill;
        bytes += fill;
        while (rest > bufferSize) {
            std::memcpy(buffer, bytes, static_cast<size_t>(bufferSize));
            directWrite(buffer, bufferSize);
            bufferBase += bufferSize;
            rest -= bufferSize;
            bytes += bufferSize;
        }
        std::memcpy(buffer, bytes, static_cast<size_t>(rest));
        position = rest;
        return Size;
    }

    case kFileModeWriteToMemory: {
        if (!buffer) {
            buffer = static_cast<char*>(KMemory::allocate(kBufferStep, true));
            if (!buffer)
                return 0;
            bufferSize = kBufferStep;
        }
        int64_t end = static_cast<int64_t>(position) + Size;
        if (end >= bufferSize) {
            // At least doubled, in whole steps: building a large file
            // copies it a few times, not once per step.
            int64_t grown = std::max<int64_t>(bufferSize, kBufferStep) * 2;
            if (grown > std::numeric_limits<int32_t>::max())
                grown = bufferSize; // near the limit: step by step
            while (end >= grown)
                grown += kBufferStep;
            // Positions could no longer be expressed. Nothing is stored, and replaceFailed keeps
            // close from replacing the old file with a shortened one.
            if (grown > std::numeric_limits<int32_t>::max()) {
                setNativeError(EFBIG, true);
                replaceFailed = true;
                return 0;
            }
            // Zero-filled, so a gap left by moving past highWater before writing ends up as zeros
            // in the file.
            auto* larger = static_cast<char*>(KMemory::allocate(static_cast<uint32_t>(grown), true));
            if (!larger) {
                setNativeError(ENOMEM, true);
                replaceFailed = true;
                return 0;
            }
            std::memcpy(larger, buffer, static_cast<size_t>(highWater));
            KMemory::dispose(buffer);
            buffer = larger;
            bufferSize = static_cast<int32_t>(grown);
        }
        std::memcpy(buffer + position, bytes, static_cast<size_t>(Size));
        position += Size;
        if (position > highWater)
            highWater = position;
        return Size;
    }

    default:
        return 0;
    }
}

int32_t KFile::readAny(void* Buff, int32_t Size)
{
    if (Size <= 0 || !Buff) {
        if (Size < 0 || (!Buff && Size > 0))
            lastError = kParameterError;
        return 0;
    }
    switch (mode) {
    case kFileModeDirect:
        // Bytes just written must be on the file before they can be read back.
        if (behindOn && !flushBehind())
            return 0;
        return readAhead(Buff, Size);

    case kFileModeReadAll:
        if (positionInMemory()) {
            // Never past the end of what was read: nothing is copied.
            if (static_cast<int64_t>(position) + Size > bufferSize) {
                lastError = kEndOfFile;
                return 0;
            }
            std::memcpy(Buff, buffer + position, static_cast<size_t>(Size));
            position += Size;
            return Size;
        }
        return directRead(Buff, Size);

    case kFileModeBufferedWrite:
        reportError(46, "long KFile::read(void* Buff,long Size)");
        return 0;

    default:
        return 0;
    }
}

// Missing bytes of a short read stay zero.
int32_t KFile::readBytes(void* Buff, int32_t Size)
{
    std::memset(Buff, 0, static_cast<size_t>(Size));
    return read(Buff, Size);
}

int32_t KFile::writeText(const KString& Text)
{
    if (Text.getLength() == 0 || !Text.getText())
        return 0;
    return write(Text.getText(), Text.getLength());
}

void KFile::writeLine(const KString& Text)
{
    writeText(Text);
    writeNewLine();
}

// Line ends are CR LF on every platform.
void KFile::writeNewLine() { write("\r\n", 2); }

void KFile::writeTab() { writeChar('\t'); }

void KFile::writeSpaces(int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i)
        writeChar(' ');
}

// Reads up to CR LF, LF or a lone CR and returns the text without it. An error still pending gives
// an empty line at once, so lastError must be cleared first. The last line of "a\r\nb" comes back
// as "b" together with lastError 40, so callers should check the text as well.
KString KFile::readLine()
{
    KString line;
    if (lastError != 0)
        return line;
    std::string bytes;
    for (;;) {
        char c = 0;
        int32_t got = read(&c, 1);
        if (lastError != 0)
            break;
        if (got != 1) {
            // A mode that delivers nothing to read: the line ends here too.
            lastError = kEndOfFile;
            break;
        }
        if (c == '\r') {
            int32_t noted = getPosition();
            char next = 0;
            // A lone CR already ended the line, so the character after it is given back to the
            // next one.
            if (read(&next, 1) == 1 && lastError == 0 && next != '\n')
                setPosition(noted);
            break;
        }
        if (c == '\n')
            break;
        bytes += c;
    }
    line.setText(bytes.data(), static_cast<int32_t>(bytes.size()));
    return line;
}

// Reads the whole file from the start, then restores position and error. Both "a\nb" and "a\nb\n"
// count 2: an unfinished last line counts, an empty rest does not.
int32_t KFile::countLines()
{
    int32_t noted = getPosition();
    int32_t earlierError = lastError;
    // readLine refuses to read while an error is pending.
    lastError = 0;
    setPosition(0);
    int32_t count = 0;
    for (;;) {
        KString line = readLine();
        if (lastError == 0) {
            ++count;
            continue;
        }
        if (!line.isEmpty())
            ++count;
        break;
    }
    lastError = 0;
    setPosition(noted);
    // The earlier error returns unless moving back failed, in which case the new one is kept.
    if (lastError == 0)
        lastError = earlierError;
    return count;
}
