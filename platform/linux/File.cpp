/*
 * Wraps descriptor calls for regular files, with 0 or an errno value as the result and data handed
 * back through parameters. The opening functions share one helper and differ in flags and creation
 * mode. Reads and writes go on over partial transfers and interrupted calls. The caller owns an
 * opened handle until closeFile.
 */
#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

    int openWith(const std::string& path, int flags, FileHandle& handle, mode_t mode = 0666)
    {
        // Set first, so that each failing path leaves the caller with no handle.
        handle = kNoFile;
        int fd;
        // Opened without blocking, so that a FIFO or a device cannot hold
        // the program before its type is known.
        do {
            fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return errno;
        // Only regular files are files here; a folder opens read-only on
        // this system and is refused too.
        struct stat st {};
        // Saved now, because the close below may overwrite errno.
        const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
        if (statError || !S_ISREG(st.st_mode)) {
            const int refusal = statError ? statError : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
            ::close(fd);
            return refusal;
        }
        // The non-blocking flag served the open alone, so it is taken off again for later reads
        // and writes.
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        handle = fd;
        return 0;
    }

}

int openFile(const std::string& path, FileAccess access, FileHandle& handle)
{
    return openWith(path, access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY, handle);
}

// Empties a file that already exists; a new one gets 0666 less the umask.
int createFile(const std::string& path, FileHandle& handle)
{
    return openWith(path, O_RDWR | O_CREAT | O_TRUNC, handle);
}

// Fails with EEXIST when the name is taken, even by a dangling link. The new file is readable and
// writable by its owner alone.
int createNewFile(const std::string& path, FileHandle& handle)
{
    return openWith(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, handle, 0600);
}

// A link as the last name fails with ELOOP; links earlier in the path are still followed.
int openFileNoLink(const std::string& path, FileAccess access, FileHandle& handle)
{
    return openWith(path, (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_NOFOLLOW, handle);
}

int closeFile(FileHandle handle)
{
    if (handle < 0)
        return EBADF;
    // The descriptor is gone even when close reports an error; never retry.
    return ::close(handle) == 0 ? 0 : errno;
}

// On success a count below the request means end of file: asking 100 bytes of a 60-byte file reads
// 60, then 0, and leaves done at 60. On an error done still holds what was read before it.
int readFile(FileHandle handle, void* buffer, std::size_t count, std::size_t& done)
{
    done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(handle, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeFile(FileHandle handle, const void* buffer, std::size_t count, std::size_t& done)
{
    done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(handle, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without progress the loop would not end, so this counts as a write error.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A position beyond the end is accepted; the file grows only when something is written there.
int seekFile(FileHandle handle, int64_t position)
{
    if (position < 0)
        return EINVAL;
    return ::lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0 ? errno : 0;
}

int getFilePosition(FileHandle handle, int64_t& position)
{
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    if (at < 0) {
        position = -1;
        return errno;
    }
    position = at;
    return 0;
}

// Size is 0 on failure as well as for an empty file, so go by the result.
int getFileSize(FileHandle handle, int64_t& size)
{
    struct stat st;
    if (::fstat(handle, &st) != 0) {
        size = 0;
        return errno;
    }
    size = st.st_size;
    return 0;
}

int syncFile(FileHandle handle)
{
    int r;
    do {
        r = ::fsync(handle);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

// The direction matters for EIO alone; values without a case of their own become 31.
int32_t systemErrorCode(int errnoValue, bool writing)
{
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT:
        return 2; // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3; // path not found
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5; // access denied
    case EBADF:
        return 6; // invalid handle
    case ENOMEM:
        return 8; // not enough memory
    case EROFS:
        return 19; // write protected
    case EIO:
        return writing ? 29 : 30; // write fault, read fault
    case EBUSY:
    case ETXTBSY:
        return 32; // in use
    case EEXIST:
    case ENOTEMPTY:
        return 80; // exists
    case EINVAL:
        return 87; // invalid parameter
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 112; // disk full
    default:
        return 31; // general failure
    }
}

}
