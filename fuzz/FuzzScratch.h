#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzzscratch {

// A folder of this process's own, memory-backed when the machine has it so
// that every save's sync stays cheap; it goes at exit.
inline std::string makeFolder(const std::string& Prefix)
{
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    const std::string folder = (base / (Prefix + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder, ignored);
    static std::string scratch = folder;
    std::atexit([] {
        std::error_code ignoredAtExit;
        std::filesystem::remove_all(scratch, ignoredAtExit);
    });
    return folder;
}

// The fuzzer's bytes as the file at Path; a failing write is the harness's
// fault, not the reader's.
inline void writeInput(const std::string& Path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

}
