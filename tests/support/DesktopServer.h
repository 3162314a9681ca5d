#pragma once

// A real X display for tests that need one: a virtual X server and, when
// asked, a small window manager on it. Tests skip when the programs are
// missing.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktoptest {

inline bool haveProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The environment with the given settings replacing those of the same names.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& s : settings)
            replaced = replaced || entry.rfind(s.substr(0, s.find('=') + 1), 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

inline pid_t spawn(const std::vector<std::string>& words, const std::vector<std::string>& env,
    const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<std::string> w(words), e(env);
    std::vector<char*> argv, envp;
    for (std::string& s : w)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Waits for the process to end within the time; -1 when it did not (it is
// killed then), else its exit code (-3 for a signal).
inline int waitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// Reads one line from the descriptor within the time; empty on time-out.
inline std::string readLine(int fd, std::chrono::milliseconds limit);

// Runs the command to its end within the time and answers the first line
// it printed; empty when it printed none or did not end.
inline std::string firstLineOf(
    const std::vector<std::string>& words, const std::vector<std::string>& env, std::chrono::seconds limit)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    const pid_t pid = spawn(words, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string line = pid > 0 ? readLine(pipeFds[0], limit) : std::string();
    ::close(pipeFds[0]);
    if (pid > 0 && waitForExit(pid, limit) != 0)
        line.clear();
    return line;
}

inline std::string readLine(int fd, std::chrono::milliseconds limit)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            return line.empty() ? std::string() : line;
        if (c == '\n')
            return line;
        line += c;
    }
}

class DesktopServer {
public:
    explicit DesktopServer(bool withWindowManager)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 9);
        // The server names its display on descriptor 9 once it is ready.
        server = spawn({ "Xvfb", "-displayfd", "9", "-screen", "0", "1280x1024x24", "-nolisten", "tcp" },
            environmentWith({}), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        const std::string number = server > 0 ? readLine(pipeFds[0], std::chrono::seconds(20)) : std::string();
        ::close(pipeFds[0]);
        if (number.empty())
            return;
        name = ":" + number;
        if (!withWindowManager) {
            ready = true;
            return;
        }
        // The manager runs its start-up command once it manages the screen.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-wm-" + std::to_string(::getpid()) + name.substr(1));
        std::filesystem::create_directories(folder);
        const std::filesystem::path fifo = folder / "ready";
        ::mkfifo(fifo.c_str(), 0600);
        const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        manager = spawn({ "openbox", "--startup", "sh -c 'echo ready > " + fifo.string() + "'" },
            environmentWith({ "DISPLAY=" + name }));
        ready = manager > 0 && readEnd >= 0 && readLine(readEnd, std::chrono::seconds(20)) == "ready";
        if (readEnd >= 0)
            ::close(readEnd);
    }
    ~DesktopServer()
    {
        for (pid_t pid : { manager, server })
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitForExit(pid, std::chrono::seconds(10));
            }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    bool isReady() const { return ready; }
    const std::string& display() const { return name; }

private:
    pid_t server = -1;
    pid_t manager = -1;
    std::string name;
    std::filesystem::path folder;
    bool ready = false;
};

}
