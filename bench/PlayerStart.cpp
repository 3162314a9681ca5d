// Figures of the player's start: the real program is started on a story of
// one pause, in a window, as a user starts it (offscreen here), and tells
// when the story's first page has been painted. Printed beside the 2000 ms
// the start-up lasts at least; not a test.
#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalPause.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "widgets/KFrameworkBinding.h"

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

void writeStory(const fs::path& Document)
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplicationPtr application(new KApplication());
    registerMediaClasses();
    registerTapeClasses();
    TumbalProjectPtr project(new TumbalProject());
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(5000);
    project->getTape().insertTapeObject(*pause);
    KPath path;
    path.setFromNativeString(KString(Document.string().c_str()));
    KFileReferencePtr file(new KFileReference(path));
    project->save(*file);
    application.releaseObject();
    KApplication::releaseApplication();
}

// Exec to the first page in milliseconds; negative when it was not told.
double runOnce(const fs::path& Program, const fs::path& Home, const fs::path& Story)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        if (s.rfind("HOME=", 0) != 0 && s.rfind("XDG_CONFIG_HOME=", 0) != 0 && s.rfind("KELVARO_", 0) != 0)
            env.push_back(s);
    }
    env.push_back("HOME=" + Home.string());
    env.push_back("XDG_CONFIG_HOME=" + (Home / ".config").string());
    env.push_back("KELVARO_BENCH_PLAYER=1");
    env.push_back("KELVARO_TEST_QUIT=20000,9");
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER"))
        env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = Program.string(), story = Story.string(), window = "/W";
    char* argv[] = { path.data(), story.data(), window.data(), nullptr };

    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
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
        return -1;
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
    const size_t at = output.find("first page ns ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "exit status %d, the program told:\n%s\n", status, output.c_str());
        return -1;
    }
    const double pageNs = std::atof(output.c_str() + at + 14);
    const double beginNs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(begin.time_since_epoch()).count());
    return (pageNs - beginNs) / 1e6;
}

}

int main(int argc, char** argv)
{
    const fs::path program = argc > 1 ? fs::path(argv[1])
                                      : fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Player";
    if (!fs::exists(program)) {
        std::fprintf(stderr, "%s is not built\n", program.c_str());
        return 1;
    }
    char pattern[] = "/tmp/kelvaro-bench-player-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path home = pattern;
    const fs::path story = home / "Story" / "Story.TPD";
    fs::create_directories(story.parent_path());
    writeStory(story);
    std::vector<double> page;
    for (int i = 0; i < kRuns; ++i) {
        const double ms = runOnce(program, home, story);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: the player did not report its first page\n", i + 1);
            continue;
        }
        std::printf("run %d: exec to the first page %.1f ms\n", i + 1, ms);
        page.push_back(ms);
    }
    fs::remove_all(home);
    if (page.empty())
        return 1;
    std::sort(page.begin(), page.end());
    const double median = page[page.size() / 2];
    std::printf("exec to the first page: median %.1f ms, worst %.1f ms (%.3f x the %.0f ms minimum; target 1.1)\n",
        median, page.back(), median / kSplashMs, kSplashMs);
    return 0;
}
