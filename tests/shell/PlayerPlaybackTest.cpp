#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path playerPath()
{
    return std::filesystem::current_path().parent_path() / "bin" / "Player";
}

// Runs the player on the file with the given sound driver; its exit code,
// or -1 when it did not end by itself.
int runPlayer(const std::string& file, const std::string& driver, const std::string& output)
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
        return -2;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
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

}
