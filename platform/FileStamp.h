#pragma once

#include <cstdint>
#include <string>

// What tells one state of a file from another: which file it is (device and
// inode, so that a file renamed over it counts), its size and its
// modification time to the nanosecond. A link is followed, as saving
// through it replaces the file it names.
namespace platform {

struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// 0, or an errno value (ENOENT when nothing is there).
int getFileStamp(const std::string& path, FileStamp& stamp);

}
