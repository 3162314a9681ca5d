// Both programs, run as their users run them, make the libraries at
// start-up and release them at quit in their fixed order.
#include "support/DesktopServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace desktoptest;

namespace {

// The path is worked out from the working directory, so the tests must run in a folder beside bin:
// started in /b/tests, the name Player gives /b/bin/Player.
std::filesystem::path programPath(const char* name)
{
    return std::filesystem::current_path().parent_path() / "bin" / name;
}

// Runs the program to its end and answers the library steps it told on its
// standard error; its exit code goes to Code.
std::vector<std::string> libraryStepsOf(const char* program, const std::vector<std::string>& settings, int& Code)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's settings. The folder is removed only after the wait for the program.
    const std::filesystem::path config
        = std::filesystem::temp_directory_path() / ("kelvaro-libraries-" + std::to_string(::getpid()));
    std::vector<std::string> env = settings;
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    env.push_back("KELVARO_TEST_LIBRARIES=1");
    env.push_back("KELVARO_TEST_QUIT=300,0");
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error becomes the pipe's write end. The parent closes its own copy
    // after the spawn, since read could not report the end of the output while that copy stayed
    // open.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    const pid_t pid = spawn({ programPath(program).string() }, environmentWith(env), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
        // Waiting in slices of one second brings the loop back to its deadline even when the
        // program stays silent.
        pollfd p { pipeFds[0], POLLIN, 0 };
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    Code = pid > 0 ? waitForExit(pid, std::chrono::seconds(10)) : -2;
    std::filesystem::remove_all(config);
    std::vector<std::string> steps;
    size_t start = 0;
    while (start < output.size()) {
        size_t stop = output.find('\n', start);
        if (stop == std::string::npos)
            stop = output.size();
        const std::string line = output.substr(start, stop - start);
        // Only lines that begin with the prefix count, and its 8 characters are cut off: "library
        // make KToolsLibrary" becomes "make KToolsLibrary". Other output on standard error is
        // passed over.
        if (line.rfind("library ", 0) == 0)
            steps.push_back(line.substr(8));
        start = stop + 1;
    }
    return steps;
}

// The release order is not the making order reversed: KMultiMediaLibrary goes first, then
// KToolsLibrary. The whole list is compared, so a missing, extra or repeated step fails too.
const std::vector<std::string> expectedSteps = {
    "register KToolsLibrary",
    "register KMultiMediaLibrary",
    "register KSpeechExtrasLibrary",
    "make KToolsLibrary",
    "make KMultiMediaLibrary",
    "make KSpeechExtrasLibrary",
    "release KMultiMediaLibrary",
    "release KToolsLibrary",
    "release KSpeechExtrasLibrary",
};

TEST(LibraryOrderRunTest, BothProgramsMakeAndReleaseTheLibrariesInOrderOffscreen)
{
    for (const char* program : { "Kelvaro", "Player" }) {
        SCOPED_TRACE(program);
        if (!std::filesystem::exists(programPath(program)))
            GTEST_SKIP() << programPath(program) << " is not built";
        // Stays -1 if the pipe cannot be made, so the exit code check fails as well.
        int code = -1;
        EXPECT_EQ(libraryStepsOf(program, { "QT_QPA_PLATFORM=offscreen" }, code), expectedSteps);
        EXPECT_EQ(code, 0);
    }
}

TEST(LibraryOrderRunTest, BothProgramsMakeAndReleaseTheLibrariesInOrderOnADisplay)
{
    if (!haveProgram("Xvfb") || !haveProgram("openbox"))
        GTEST_SKIP() << "no X server or window manager here";
    // Lives until the test ends, so both programs run on this one display.
    DesktopServer desktop(true);
    ASSERT_TRUE(desktop.isReady());
    for (const char* program : { "Kelvaro", "Player" }) {
        SCOPED_TRACE(program);
        if (!std::filesystem::exists(programPath(program)))
            GTEST_SKIP() << programPath(program) << " is not built";
        int code = -1;
        EXPECT_EQ(libraryStepsOf(program, { "QT_QPA_PLATFORM=xcb", "DISPLAY=" + desktop.display() }, code),
            expectedSteps);
        EXPECT_EQ(code, 0);
    }
}

}
