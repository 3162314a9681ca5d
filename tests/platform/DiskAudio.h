#pragma once

// The sound device on SDL's disk driver for one test, so that what was
// played can be read back sample for sample.

#include "platform/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

class DiskAudio {
public:
    // The output file is named after the running test, under Prefix.
    explicit DiskAudio(const std::string& Prefix)
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = std::filesystem::temp_directory_path() / (Prefix + std::to_string(::getpid()) + "-" + name + ".raw");
        const char* old = std::getenv("SDL_AUDIODRIVER");
        oldDriver_ = old ? old : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;
    ~DiskAudio()
    {
        if (platform::isSoundOutputOpen())
            platform::closeSoundOutput();
        setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        std::filesystem::remove(path_);
    }

    // Closes the device (which waits for its thread) and answers every
    // interleaved stereo frame it wrote.
    std::vector<int16_t> closeAndRead() const
    {
        platform::closeSoundOutput();
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> all(raw.size() / 2);
        std::memcpy(all.data(), raw.data(), all.size() * 2);
        return all;
    }

private:
    std::filesystem::path path_;
    std::string oldDriver_;
};
