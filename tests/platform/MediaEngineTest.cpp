#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/MediaSession.h"
#include "platform/MovieStream.h"
#include "platform/MovieWriter.h"
#include "platform/QuickDrawPicture.h"
#include "platform/SoundOutput.h"
#include "platform/linux/MediaEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A program started from this folder has no media module beside it.
constexpr const char* kBareFolder = "no-media-module";

fs::path self() { return fs::read_symlink("/proc/self/exe"); }

bool runningBare() { return self().parent_path().filename() == kBareFolder; }

// A bare run looks for the module in its own folder, which has none, from
// before anything plays.
[[maybe_unused]] const bool bareEngineFolder
    = runningBare() && (platform::setMediaEngineFolderForTest(self().parent_path().string()), true);

// A short silent sound any engine plays: 16-bit stereo at 44100 Hz.
void writeWave(const fs::path& path)
{
    const uint32_t frames = 4410;
    const uint32_t data = frames * 4;
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    u32(36 + data);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    put("data", 4);
    u32(data);
    b.resize(b.size() + data, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}

TEST(MediaEngine, LoadsFromTheBuildsFolderWithEveryCall)
{
    if (runningBare())
        GTEST_SKIP() << "the module is left out of this run";
    EXPECT_FALSE(mediaEngineCandidates(0).empty());
    ASSERT_NE(mediaEngine(), nullptr);
    EXPECT_EQ(mediaEngine(), mediaEngine());
    EXPECT_TRUE(canOpenMovieStreams());
}

TEST(MediaEngine, AModuleThatCannotServeIsRefusedWithItsReason)
{
    const fs::path dir = fs::temp_directory_path() / ("kelvaro-engine-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.so") << "not a shared object\n";
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        { "missing", (dir / "missing.so").string() },
        { "relative", "lib/libkelvaro-media.so" },
        { "not a shared object", (dir / "text.so").string() },
        // A program, not a library: cannot be loaded, or has no entry.
        { "no entry", self().string() },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(loadMediaEngine(c.path, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    fs::remove_all(dir);
}

// Run only by the next test, from a folder with no module beside it.
TEST(MediaEngine, DISABLED_WithoutTheModuleEveryMediaCallFailsCleanly)
{
    ASSERT_TRUE(runningBare());
    const fs::path wave = self().parent_path() / "sound.wav";
    writeWave(wave);
    EXPECT_EQ(openMediaSession(wave.string()), nullptr);
    // Movies cannot play at all: what the movie editor tells the user.
    EXPECT_FALSE(canOpenMovieStreams());
    EXPECT_EQ(openMovieStream(wave.string()), nullptr);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    const uint8_t picture[16] = {};
    EXPECT_FALSE(decodeQuickDrawPicture(picture, sizeof picture, w, h, pixels));

    // The writer takes the file over, so it is closed even so.
    FileHandle file = kNoFile;
    ASSERT_EQ(createFile((self().parent_path() / "movie.mov").string(), file), 0);
    EXPECT_EQ(createMovieWriter(file, 16, 16, MovieCompression {}), nullptr);
    EXPECT_EQ(::fcntl(file, F_GETFD), -1);

    // Sound at the device's rate needs no engine; other rates do.
    ASSERT_TRUE(openSoundOutput());
    SoundBufferHandle own = createSoundBuffer(SoundFormat { 2, 44100, 16 }, 4410 * 4);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(createSoundBuffer(SoundFormat { 1, 22050, 16 }, 2205 * 2), nullptr);
    releaseSoundBuffer(own);
    closeSoundOutput();
}

TEST(MediaEngine, AMissingModuleIsToldOnceAndNothingCrashes)
{
    if (runningBare())
        GTEST_SKIP();
    // A hard link keeps /proc/self/exe in the bare folder (a symbolic one
    // would be resolved back to here).
    const fs::path parent = fs::current_path() / ("bare-" + std::to_string(::getpid()));
    const fs::path bare = parent / kBareFolder;
    fs::remove_all(parent);
    fs::create_directories(bare);
    const fs::path program = bare / self().filename();
    std::error_code failed;
    fs::create_hard_link(self(), program, failed);
    if (failed)
        GTEST_SKIP() << "no hard link here: " << failed.message();
    const std::string command = program.string()
        + " --gtest_also_run_disabled_tests"
          " --gtest_filter=MediaEngine.DISABLED_WithoutTheModuleEveryMediaCallFailsCleanly 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, child))
        output.append(chunk, n);
    const int status = ::pclose(child);
    fs::remove_all(parent);

    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    size_t told = 0;
    for (size_t at = output.find(kMediaEngineFile); at != std::string::npos;
         at = output.find(kMediaEngineFile, at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << output;
}
