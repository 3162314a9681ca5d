#pragma once

// One start of a real program for the start benchmarks: spawned with a
// fresh home, its report switched on by a KELVARO_BENCH_ setting, what it
// tells on its standard error collected until it exits.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace benchrun {

using Clock = std::chrono::steady_clock;

struct ProgramRun {
    bool spawned = false;
    int status = 0;
    std::string told;
    Clock::time_point begin;
    double toExitMs = 0;

    bool exitedCleanly() const { return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    // The number told after Key; false when it was not told.
    bool value(const char* Key, double& Out) const
    {
        const size_t at = told.find(Key);
        if (at == std::string::npos)
            return false;
        Out = std::atof(told.c_str() + at + std::char_traits<char>::length(Key));
        return true;
    }
    // Milliseconds from the spawn to a steady-clock time told in ns.
    double msSinceBegin(double Ns) const
    {
        const double beginNs = static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(begin.time_since_epoch()).count());
        return (Ns - beginNs) / 1e6;
    }
};

// Report is the environment setting that switches the program's report on,
// e.g. "KELVARO_BENCH_STARTUP=1".
inline ProgramRun runProgram(const std::filesystem::path& Program, std::vector<std::string> Args,
    const std::filesystem::path& Home, const char* Report)
{
    ProgramRun run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        if (s.rfind("HOME=", 0) != 0 && s.rfind("XDG_CONFIG_HOME=", 0) != 0 && s.rfind("KELVARO_", 0) != 0)
            env.push_back(s);
    }
    env.push_back("HOME=" + Home.string());
    env.push_back("XDG_CONFIG_HOME=" + (Home / ".config").string());
    env.push_back(Report);
    env.push_back("KELVARO_TEST_QUIT=20000,9");
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER"))
        env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = Program.string();
    std::vector<char*> argv { path.data() };
    for (std::string& a : Args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    run.begin = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return run;
    }
    run.spawned = true;
    char buffer[4096];
    for (;;) {
        pollfd p { fds[0], POLLIN, 0 };
        if (::poll(&p, 1, 30000) <= 0)
            break;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.told.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    waitpid(pid, &run.status, 0);
    run.toExitMs = std::chrono::duration<double, std::milli>(Clock::now() - run.begin).count();
    return run;
}

}
