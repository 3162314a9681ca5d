// Figures of the editor's start: the real program is started as its user
// starts it (offscreen here) and tells when its main window has finished
// its first paint and how long its start-up worked before the splash wait.
// Printed beside the 2000 ms the start-up lasts at least; not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr double kSplashMs = 2000.0;

struct Run {
    bool ok = false;
    double toFirstPaintMs = 0;
    double workMs = 0;
    double toExitMs = 0;
};

Run runOnce(const fs::path& Program, const fs::path& Home)
{
    Run run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        if (s.rfind("HOME=", 0) != 0 && s.rfind("XDG_CONFIG_HOME=", 0) != 0 && s.rfind("KELVARO_", 0) != 0)
            env.push_back(s);
    }
    env.push_back("HOME=" + Home.string());
    env.push_back("XDG_CONFIG_HOME=" + (Home / ".config").string());
    env.push_back("KELVARO_BENCH_STARTUP=1");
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
    char* argv[] = { path.data(), nullptr };

    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    const Clock::time_point begin = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return run;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        pollfd p { fds[0], POLLIN, 0 };
        if (::poll(&p, 1, 30000) <= 0)
            break;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.toExitMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();

    const auto value = [&](const char* Key, double& Out) {
        const size_t at = output.find(Key);
        if (at == std::string::npos)
            return false;
        Out = std::atof(output.c_str() + at + std::char_traits<char>::length(Key));
        return true;
    };
    double paintNs = 0;
    if (!value("start-up work ms ", run.workMs) || !value("first paint ns ", paintNs)) {
        std::fprintf(stderr, "exit status %d, the program told:\n%s\n", status, output.c_str());
        return run;
    }
    const double beginNs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(begin.time_since_epoch()).count());
    run.toFirstPaintMs = (paintNs - beginNs) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    const fs::path program = argc > 1 ? fs::path(argv[1]) : fs::canonical("/proc/self/exe").parent_path().parent_path()
            / "bin" / "Kelvaro";
    if (!fs::exists(program)) {
        std::fprintf(stderr, "%s is not built\n", program.c_str());
        return 1;
    }
    char pattern[] = "/tmp/kelvaro-bench-startup-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path home = pattern;
    std::vector<double> paint, work, exit;
    for (int i = 0; i < kRuns; ++i) {
        // The first run writes the preferences; every later one reads them.
        const Run r = runOnce(program, home);
        if (!r.ok) {
            std::fprintf(stderr, "run %d: the program did not report its start\n", i + 1);
            continue;
        }
        std::printf("run %d: exec to first paint %.1f ms, start-up work %.0f ms, exec to exit %.1f ms\n", i + 1,
            r.toFirstPaintMs, r.workMs, r.toExitMs);
        paint.push_back(r.toFirstPaintMs);
        work.push_back(r.workMs);
        exit.push_back(r.toExitMs);
    }
    fs::remove_all(home);
    if (paint.empty())
        return 1;
    const double p = median(paint);
    std::printf("exec to first paint: median %.1f ms, worst %.1f ms (%.3f x the %.0f ms minimum; target 1.15)\n", p,
        *std::max_element(paint.begin(), paint.end()), p / kSplashMs, kSplashMs);
    std::printf("start-up work before the wait: median %.0f ms, worst %.0f ms (target under 1000 ms)\n",
        median(work), *std::max_element(work.begin(), work.end()));
    return 0;
}
