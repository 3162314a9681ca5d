#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Open files. Paths are UTF-8. Every call answers 0 on success or an errno
// value; systemErrorCode turns that value into the numbering the
// framework's error mapping expects.
namespace platform {

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

enum class FileAccess {
    Read,
    ReadWrite,
};

// Opens an existing file; never creates one.
int openFile(const std::string& path, FileAccess access, FileHandle& handle);
// Makes the file, or empties an existing one, open for reading and writing.
int createFile(const std::string& path, FileHandle& handle);
// For a file of the user's own in a private folder: makes a new file (mode
// 0600) only when nothing, not even a dangling link, has the name (EEXIST).
int createNewFile(const std::string& path, FileHandle& handle);
// As openFile, but a link at the name is refused (ELOOP), never followed.
int openFileNoLink(const std::string& path, FileAccess access, FileHandle& handle);
int closeFile(FileHandle handle);

// Transfers until count bytes are done, the end of the file is met (reading)
// or an error occurs; done tells how many bytes went either way. A short read
// at the end of the file is not an error.
int readFile(FileHandle handle, void* buffer, std::size_t count, std::size_t& done);
int writeFile(FileHandle handle, const void* buffer, std::size_t count, std::size_t& done);

// Positions count from the start of the file.
int seekFile(FileHandle handle, int64_t position);
int getFilePosition(FileHandle handle, int64_t& position);
int getFileSize(FileHandle handle, int64_t& size);
// Waits until the file's data are on the disk.
int syncFile(FileHandle handle);

// The system error number of the original platform for an errno value, as
// the framework's error table maps it (2 not found, 3 no such folder,
// 5 access denied, 29 write fault, 30 read fault, 112 disk full, ...).
// writing tells whether an input/output error happened while writing.
int32_t systemErrorCode(int errnoValue, bool writing = false);

}
