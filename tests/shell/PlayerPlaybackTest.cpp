#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/MovieFixtures.h"

#include <chrono>
#include <csignal>
#include <future>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The sanitizers' shadow memory (and the address sanitizer's quarantine)
// take several times what the program itself holds; the gigabytes a fault
// gathers stay far above.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kSanitizedMemory = 4;
#else
constexpr long kSanitizedMemory = 1;
#endif

using Bytes = std::vector<uint8_t>;

std::filesystem::path playerPath()
{
    return std::filesystem::current_path().parent_path() / "bin" / "Player";
}

// Runs the player on the file with the given sound driver; its exit code,
// or -1 when it did not end by itself.
// How a run ended: the exit code (-1 when killed at the deadline) and the
// most memory it held.
struct PlayerRun {
    int code = -1;
    long peakKilobytes = 0;
};

PlayerRun runPlayerBefore(const std::string& file, const std::string& driver, const std::string& output,
    std::chrono::seconds deadline);

int runPlayer(const std::string& file, const std::string& driver, const std::string& output)
{
    return runPlayerBefore(file, driver, output, std::chrono::seconds(120)).code;
}

// A player blocked in a system call never reaches its own cut-off: the run
// is killed at the deadline instead, so that the test cannot hang.
PlayerRun runPlayerBefore(const std::string& file, const std::string& driver, const std::string& output,
    std::chrono::seconds deadline)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("SDL_AUDIODRIVER=", 0) != 0 && v.rfind("SDL_DISKAUDIOFILE=", 0) != 0
            && v.rfind("KELVARO_TEST_QUIT=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("SDL_AUDIODRIVER=" + driver);
    env.push_back("SDL_DISKAUDIOFILE=" + output);
    // A run that never ends is cut off by the program itself.
    env.push_back("KELVARO_TEST_QUIT=20000,9");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = playerPath().string();
    std::vector<char*> argv = {program.data(), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return { -2, 0 };
    auto ended = std::async(std::launch::async, [pid] {
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        return PlayerRun { WIFEXITED(status) ? WEXITSTATUS(status) : -3, usage.ru_maxrss };
    });
    if (ended.wait_for(deadline) != std::future_status::ready) {
        ::kill(pid, SIGKILL);
        ended.get();
        return { -1, 0 };
    }
    return ended.get();
}

Bytes readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PlayerPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kelvaro-player-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(PlayerPlaybackTest, PlaysTheFileNamedOnItsCommandLineAndQuitsAtItsEnd)
{
    // A quarter second of stereo samples, none of them silent.
    Bytes samples;
    for (int i = 0; i < 44100 / 4; ++i)
        for (int c = 0; c < 2; ++c) {
            int16_t v = static_cast<int16_t>(500 + (i * (c ? 13 : 7)) % 9000);
            samples.push_back(static_cast<uint8_t>(v));
            samples.push_back(static_cast<uint8_t>(v >> 8));
        }
    Bytes wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
                 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a'};
    uint32_t n = static_cast<uint32_t>(samples.size());
    for (int i = 0; i < 4; ++i)
        wav.push_back(static_cast<uint8_t>(n >> (8 * i)));
    uint32_t riff = n + 36;
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    wav.insert(wav.end(), samples.begin(), samples.end());
    const auto file = folder_ / "tone.wav";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                static_cast<std::streamsize>(wav.size()));
    const auto out = folder_ / "out.raw";
    ASSERT_EQ(runPlayer(file.string(), "disk", out.string()), 0);
    Bytes heard = readAll(out);
    size_t start = 0;
    while (start + 4 <= heard.size() && heard[start] == 0 && heard[start + 1] == 0 && heard[start + 2] == 0
           && heard[start + 3] == 0)
        start += 4;
    ASSERT_GE(heard.size() - start, samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), heard.begin() + static_cast<long>(start)))
        << "the samples written are the file's";
}

TEST_F(PlayerPlaybackTest, PlaysAMovieInItsWindowToItsEnd)
{
    const auto file = folder_ / "movie.avi";
    ASSERT_TRUE(moviefixtures::writeMovie(file.string(), moviefixtures::colours("ffv1", "pcm_s16le", 10, 10)));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runPlayer(file.string(), "dummy", (folder_ / "none.raw").string()), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(seconds, 0.9) << "it ran as long as the movie";
    std::ofstream(folder_ / "text.avi") << "no movie";
    EXPECT_EQ(runPlayer((folder_ / "text.avi").string(), "dummy", (folder_ / "none.raw").string()), 2);
}

TEST_F(PlayerPlaybackTest, AFileThatIsNoSoundEndsTheRunAtOnce)
{
    const auto file = folder_ / "text.mp3";
    std::ofstream(file) << "not a sound\n";
    EXPECT_EQ(runPlayer(file.string(), "dummy", (folder_ / "none.raw").string()), 2);
    EXPECT_EQ(runPlayer((folder_ / "missing.wav").string(), "dummy", (folder_ / "none.raw").string()), 2);
}

TEST_F(PlayerPlaybackTest, RunsWithoutASoundDevice)
{
    const auto file = folder_ / "text.wav";
    std::ofstream(file) << "x";
    // No driver: the supports still open and close; the file cannot play.
    EXPECT_EQ(runPlayer(file.string(), "no-such-driver", (folder_ / "none.raw").string()), 2);
}

// A FIFO under a media file's name, and sparse 10 GB files behind a small
// picture's or a few sound frames' bytes: each run ends by itself, soon and
// small, instead of waiting on the FIFO or reading the file into memory.
TEST_F(PlayerPlaybackTest, FifosAndHugeSparseFilesEndTheRunSoonAndSmall)
{
    for (const char* name : { "fifo.wav", "fifo.mp4", "fifo.png", "fifo.tif", "fifo.bmp" })
        ASSERT_EQ(::mkfifo((folder_ / name).c_str(), 0600), 0);
    {
        std::ofstream bmp(folder_ / "sparse.bmp", std::ios::binary);
        const char header[54] = { 'B', 'M', 0x36, 0x30, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 64, 0, 0, 0,
            64, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0x30, 0, 0 };
        bmp.write(header, sizeof header);
        // RIFF and data sizes of 4 GB: the header's walk runs on into zeros.
        std::ofstream wav(folder_ / "sparse.wav", std::ios::binary);
        const char wave[44] = { 'R', 'I', 'F', 'F', char(0xF0), char(0xFF), char(0xFF), char(0xFF), 'W', 'A', 'V',
            'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, char(0xAC), 0, 0, 2, 0, 16, 0,
            'd', 'a', 't', 'a', char(0xC0), char(0xFF), char(0xFF), char(0xFF) };
        wav.write(wave, sizeof wave);
        std::ofstream mp3(folder_ / "sparse.mp3", std::ios::binary);
        for (int i = 0; i < 20; ++i) {
            mp3.write("\xFF\xFB\x90\x64", 4);
            mp3.write(std::string(413, '\0').data(), 413);
        }
    }
    for (const char* name : { "sparse.bmp", "sparse.mp3", "sparse.wav" })
        std::filesystem::resize_file(folder_ / name, uintmax_t(10) << 30);
    enum Outcome { Refused, Ends, Streams };
    struct Case {
        const char* name;
        Outcome outcome; // Streams: 4 GB of silence, ended by the run's own cut-off (9)
    };
    for (const Case& c : { Case { "fifo.wav", Refused }, Case { "fifo.mp4", Refused }, Case { "fifo.png", Refused },
             Case { "fifo.tif", Refused }, Case { "fifo.bmp", Refused }, Case { "sparse.bmp", Refused },
             Case { "sparse.mp3", Ends }, Case { "sparse.wav", Streams } }) {
        SCOPED_TRACE(c.name);
        const PlayerRun run = runPlayerBefore(
            (folder_ / c.name).string(), "dummy", (folder_ / "none.raw").string(), std::chrono::seconds(30));
        ASSERT_NE(run.code, -1) << "the run did not end";
        if (c.outcome == Refused)
            EXPECT_EQ(run.code, 2);
        else
            EXPECT_TRUE(run.code == 0 || run.code == 2 || (c.outcome == Streams && run.code == 9)) << run.code;
        EXPECT_LT(run.peakKilobytes, 300 * 1024 * kSanitizedMemory);
    }
}

}
