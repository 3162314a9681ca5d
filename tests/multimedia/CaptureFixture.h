#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "WaveBytes.h"
#include "multimedia/win32/CaptureEngine.h"
#include "multimedia/win32/RecordingFile.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/SoundCapture.h"

// Recording from SDL's disk driver: the input is a file the test writes, a
// 16-bit ramp whose every sample is its own index, so that captured bytes
// can be checked sample for sample. The output goes nowhere.
class CaptureFixture {
public:
    // Milliseconds the driver waits per 512-sample block; 23 is real time.
    explicit CaptureFixture(int blockDelayMs = 4)
    {
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-capture-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        input = (folder / "input.raw").string();
        wavebytes::Bytes ramp;
        for (uint32_t i = 0; i < 22050 * 20; ++i)
            wavebytes::add16(ramp, i & 0xFFFF);
        wavebytes::writeFile(input, ramp);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ::setenv("SDL_DISKAUDIODELAY", std::to_string(blockDelayMs).c_str(), 1);
    }
    ~CaptureFixture()
    {
        captureEngineStop();
        captureEngineClose();
        captureEngineResetFormat();
        platform::setSoundCaptureRefusal(platform::SoundCaptureRefusal::None);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_DISKAUDIOFILEIN");
        ::unsetenv("SDL_DISKAUDIODELAY");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string path(const char* name) const { return (folder / name).string(); }

    // Runs the native loop (the polling timer among it) for the time.
    static void run(uint32_t milliseconds)
    {
        const uint32_t start = platform::tickCount();
        for (;;) {
            const uint32_t passed = platform::tickCount() - start;
            if (passed >= milliseconds)
                return;
            platform::waitMessage(milliseconds - passed);
            platform::NativeMessage m;
            while (platform::peekMessage(m, nullptr, true))
                platform::dispatchMessage(m);
        }
    }

    struct Recording {
        uint32_t code = 0;
        WaveFormatEx format{};
        wavebytes::Bytes data;
    };
    static Recording load(const std::string& file)
    {
        Recording r;
        WaveFormatEx* format = nullptr;
        uint8_t* data = nullptr;
        uint32_t size = 0;
        r.code = recordingFileLoadWhole(file, &size, &format, &data);
        if (r.code == 0) {
            r.format = *format;
            r.data.assign(data, data + size);
        }
        std::free(format);
        std::free(data);
        return r;
    }
    // The 16-bit samples of the data.
    static std::vector<uint16_t> samples(const wavebytes::Bytes& data)
    {
        std::vector<uint16_t> s(data.size() / 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
        return s;
    }
    // Where consecutive samples do not follow each other.
    static std::vector<size_t> breaks(const std::vector<uint16_t>& s)
    {
        std::vector<size_t> at;
        for (size_t i = 1; i < s.size(); ++i)
            if (static_cast<uint16_t>(s[i - 1] + 1) != s[i])
                at.push_back(i);
        return at;
    }

    std::filesystem::path folder;
    std::string input;
};
