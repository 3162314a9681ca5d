#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The programs are built beside the tests: <build>/bin, the tests run in
// <build>/tests.
std::filesystem::path programPath(const char* name)
{
    return std::filesystem::current_path().parent_path() / "bin" / name;
}

// Runs the program with the quit setting and answers its exit code; -1 when
// it did not end by itself within the time. With Signal, the program is sent
// it after SignalAfter and the answer is 128 plus the signal that ended it.
int runProgram(const std::filesystem::path& program, const std::string& quit,
    const std::vector<std::string>& args, int Signal = 0,
    std::chrono::milliseconds SignalAfter = std::chrono::milliseconds(0))
{
    // The programs store their settings at the quit: in a folder of the
    // test's, never the user's own.
    const std::filesystem::path config
        = std::filesystem::temp_directory_path() / ("kelvaro-run-config-" + std::to_string(::getpid()));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KELVARO_TEST_QUIT=", 0) != 0 && std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("KELVARO_TEST_QUIT=" + quit);
    env.push_back("XDG_CONFIG_HOME=" + config.string());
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

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -2;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(60);
    bool signalled = false;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Signal != 0 && !signalled && std::chrono::steady_clock::now() > start + SignalAfter) {
            kill(pid, Signal);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::filesystem::remove_all(config);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST(ProgramRunTest, BothProgramsStartRunTheirLoopAndQuitWithTheRequestedCode)
{
    struct Case {
        const char* program;
        const char* quit;
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        { "Kelvaro", "200,7", {}, 7 },
        // Without a code the quit goes through the application's request.
        { "Kelvaro", "200", { "story.tpd", "/P" }, 0 },
        { "Player", "150,3", { "/S" }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.quit);
        const std::filesystem::path program = programPath(c.program);
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << program << " is not built";
        EXPECT_EQ(runProgram(program, c.quit, c.args), c.exitCode);
    }
}

// The sound layer must not take the termination signals for itself: a
// program started with its media open still ends on them.
TEST(ProgramRunTest, BothProgramsEndOnTheTerminationSignals)
{
    for (const char* name : { "Kelvaro", "Player" })
        for (int signal : { SIGTERM, SIGINT }) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(signal));
            const std::filesystem::path program = programPath(name);
            if (!std::filesystem::exists(program))
                GTEST_SKIP() << program << " is not built";
            EXPECT_EQ(runProgram(program, "30000,9", {}, signal, std::chrono::milliseconds(1500)), 128 + signal);
        }
}

}
