// What the programs cost while nothing plays or moves: processor time and
// wake-ups (voluntary context switches over all threads) over a stretch of
// rest, for the editor (at its start-up dialog and on a new page), the
// player and a minimal Qt window started the same way, each in a real X
// session. Prints min/median/max over several runs; it is not a test.
//
//   bench_Idle [--runs N] [--seconds S]
//
// The programs are taken from ../bin next to this one. Without DISPLAY it
// starts its own Xvfb (and openbox when there is one). Without a driver
// set, the sound device runs on SDL's dummy driver, which plays at the
// pace of a real card.
#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int peerMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window("A minimal Qt window");
    window.resize(640, 480);
    window.show();
    return app.exec();
}

bool onPath(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Starts a program with its output dropped; answers its process id.
pid_t spawn(const std::vector<std::string>& args, const std::function<void()>& inChild = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (inChild)
            inChild();
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Processor time in clock ticks and voluntary switches summed over threads.
struct Usage {
    double cpuSeconds = 0;
    long long wakeUps = 0;
};

bool readUsage(pid_t pid, Usage& usage)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;)
        f.push_back(s);
    // Fields 14 and 15 of the whole line are the 12th and 13th after the name.
    if (f.size() < 13)
        return false;
    usage.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    usage.wakeUps = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tasks, error)) {
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                usage.wakeUps += std::stoll(line.substr(line.find(':') + 1));
    }
    return true;
}

struct Figures {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
};

struct Session {
    std::string display;
    pid_t server = 0;
    pid_t windowManager = 0;
};

Session startSession()
{
    Session s;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        s.display = d;
        return s;
    }
    int n = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        ++n;
    s.display = ":" + std::to_string(n);
    s.server = spawn({ "Xvfb", s.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });
    for (int i = 0; i < 250 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setenv("DISPLAY", s.display.c_str(), 1);
    if (onPath("openbox")) {
        s.windowManager = spawn({ "openbox" });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return s;
}

bool hasXdotool()
{
    static const bool has = onPath("xdotool");
    return has;
}

// Waits until the process shows a window; without xdotool, a few seconds.
void waitForWindow(pid_t pid)
{
    if (!hasXdotool()) {
        std::this_thread::sleep_for(std::chrono::seconds(6));
        return;
    }
    const std::string command
        = "timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "no window seen for process %d\n", pid);
}

void pressReturn()
{
    if (std::system("xdotool key Return >/dev/null 2>&1") != 0)
        std::fprintf(stderr, "xdotool key failed\n");
}

struct Subject {
    std::string name;
    std::vector<std::string> command;
    // Brings the program to the state measured once its first window shows.
    std::function<void()> prepare;
};

Figures measureOnce(const Subject& subject, int seconds)
{
    char home[] = "/tmp/kelvaro-idle-XXXXXX";
    if (!mkdtemp(home))
        return {};
    const pid_t pid = spawn(subject.command, [&] {
        setenv("HOME", home, 1);
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home, 1);
    });
    waitForWindow(pid);
    if (subject.prepare)
        subject.prepare();
    // Start-up work (fonts, first paints) settles first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Usage before, after;
    const bool started = readUsage(pid, before);
    const auto from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const bool ended = readUsage(pid, after);
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    end(pid);
    std::error_code error;
    fs::remove_all(home, error);
    if (!started || !ended) {
        std::fprintf(stderr, "%s ended before its measurement\n", subject.name.c_str());
        return {};
    }
    return { (after.cpuSeconds - before.cpuSeconds) / wall * 100.0,
        static_cast<double>(after.wakeUps - before.wakeUps) / wall };
}

std::string spread(std::vector<double> v, const char* format)
{
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, format, v.front(), v[v.size() / 2], v.back());
    return text;
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return peerMain(argc, argv);
    int runs = 3;
    int seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path bin = self.parent_path().parent_path() / "bin";
    // The programs show real windows; a headless platform would measure
    // something else.
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); p && std::strcmp(p, "xcb") != 0)
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    Session session = startSession();

    std::vector<Subject> subjects = {
        { "minimal Qt window", { self.string(), "--peer" }, {} },
        { "Kelvaro, start-up dialog", { (bin / "Kelvaro").string() }, {} },
        { "Player", { (bin / "Player").string() }, {} },
    };
    if (hasXdotool())
        subjects.insert(subjects.begin() + 2,
            Subject { "Kelvaro, new page", { (bin / "Kelvaro").string() }, [] {
                         // Start a new project, keep its name: an empty page.
                         pressReturn();
                         std::this_thread::sleep_for(std::chrono::seconds(1));
                         pressReturn();
                     } });

    std::printf("rest over %d s after the first window maps, %d runs, display %s, SDL_AUDIODRIVER=%s\n", seconds,
        runs, session.display.c_str(), std::getenv("SDL_AUDIODRIVER"));
    std::printf("%-26s  %-30s  %-30s\n", "program", "cpu % of a core min/med/max", "wake-ups/s min/med/max");
    for (const Subject& subject : subjects) {
        if (subject.command[0] != self.string() && !fs::exists(subject.command[0])) {
            std::printf("%-26s  (not built: %s)\n", subject.name.c_str(), subject.command[0].c_str());
            continue;
        }
        std::vector<double> cpu, wakeUps;
        for (int r = 0; r < runs; ++r) {
            const Figures f = measureOnce(subject, seconds);
            cpu.push_back(f.cpuPercent);
            wakeUps.push_back(f.wakeUpsPerSecond);
        }
        std::printf("%-26s  %-30s  %-30s\n", subject.name.c_str(), spread(cpu, "%.3f / %.3f / %.3f").c_str(),
            spread(wakeUps, "%.1f / %.1f / %.1f").c_str());
        std::fflush(stdout);
    }
    std::printf("goal: at most 0.2 %% of a core and 60 wake-ups a second\n");
    end(session.windowManager);
    end(session.server);
    return 0;
}
