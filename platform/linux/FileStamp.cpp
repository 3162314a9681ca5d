/*
 * Fills a stamp with a file's identity, size and modification time, following links; on failure it
 * returns an errno value and leaves the stamp at its defaults.
 */
#include "platform/FileStamp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

int getFileStamp(const std::string& path, FileStamp& stamp)
{
    stamp = FileStamp();
    if (path.empty())
        return ENOENT;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = uint64_t(st.st_size);
    stamp.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    return 0;
}

}
