#include "document/ProjectBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace tapebytes;

// Runs the program on the arguments with a fallback quit after QuitMs (with
// FallbackCode as its exit code when one is given); the exit code and how
// long it ran.
int runProgram(const char* name, const std::vector<std::string>& args, int quitMs, double& seconds,
    int fallbackCode = -1)
{
    const std::filesystem::path program = std::filesystem::current_path().parent_path() / "bin" / name;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KELVARO_TEST_QUIT=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("KELVARO_TEST_QUIT=" + std::to_string(quitMs)
        + (fallbackCode >= 0 ? "," + std::to_string(fallbackCode) : std::string()));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words { program.string() };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -2;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

int runEditor(const std::vector<std::string>& args, int quitMs, double& seconds)
{
    return runProgram("Kelvaro", args, quitMs, seconds);
}

std::filesystem::path storyOf(const char* name, const std::vector<Element>& elements)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-story-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "Story.TPD";
    const Bytes bytes = projectDocument(tapeBlock(elements, elements.empty() ? 0 : 1, 20), 3, true, 640, 480);
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return document;
}

std::filesystem::path twoPauses(const char* name)
{
    return storyOf(name, { { "TumbalPause", pauseBlock(300) }, { "TumbalPause", pauseBlock(300) } });
}

// Two pauses of 300 ms: "S" plays the story, "Q" quits at its end, long
// before the fallback; without "Q" the editor stays open.
TEST(StoryRunTest, TheEditorPlaysTheProjectOnItsCommandLineAndQuitsAtItsEnd)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-story-" + std::to_string(::getpid())) / "Story";
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "Story.TPD";
    const Bytes bytes = projectDocument(
        tapeBlock({ { "TumbalPause", pauseBlock(300) }, { "TumbalPause", pauseBlock(300) } }, 1, 20), 3, true, 640,
        480);
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));

    double seconds = 0;
    // The fallback's own exit code tells a quit at the story's end from it.
    EXPECT_EQ(runProgram("Kelvaro", { document.string(), "/S", "/Q" }, 30000, seconds, 99), 0);
    EXPECT_EQ(runEditor({ document.string(), "/S" }, 2000, seconds), 0);
    EXPECT_GE(seconds, 1.9);
    std::filesystem::remove_all(folder.parent_path());
}

// The player plays the project it was started with and quits at its end,
// with or without "Q"; a document it cannot read leaves it open on an
// empty page, so the fallback's own code ends it.
TEST(StoryRunTest, ThePlayerPlaysAProject)
{
    const std::filesystem::path document = twoPauses("Player");
    double seconds = 0;
    EXPECT_EQ(runProgram("Player", { document.string(), "/Q" }, 30000, seconds, 99), 0);
    EXPECT_EQ(runProgram("Player", { document.string() }, 30000, seconds, 99), 0);
    const std::filesystem::path broken = document.parent_path() / "Broken.TPD";
    std::ofstream(broken, std::ios::binary) << "TUDF and nothing else";
    EXPECT_EQ(runProgram("Player", { broken.string(), "/Q" }, 8000, seconds, 99), 99);
    std::filesystem::remove_all(document.parent_path().parent_path());
}

// A story with nothing in it has ended as soon as it is played: "Q" quits
// then, in both programs, instead of waiting for the fallback's code.
TEST(StoryRunTest, AnEmptyStoryPlayedWithQuitEndsTheProgram)
{
    const std::filesystem::path document = storyOf("Empty", {});
    struct Case {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        { "Kelvaro", { document.string(), "/S", "/Q" } },
        { "Player", { document.string(), "/Q" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        double seconds = 0;
        EXPECT_EQ(runProgram(c.program, c.args, 20000, seconds, 9), 0);
    }
    std::filesystem::remove_all(document.parent_path().parent_path());
}

}
