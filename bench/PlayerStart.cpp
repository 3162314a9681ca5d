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

#include "ProgramRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    const benchrun::ProgramRun run
        = benchrun::runProgram(Program, { Story.string(), "/W" }, Home, "KELVARO_BENCH_PLAYER=1");
    double pageNs = 0;
    if (!run.value("first page ns ", pageNs) || !run.exitedCleanly()) {
        std::fprintf(stderr, "exit status %d, the program told:\n%s\n", run.status, run.told.c_str());
        return -1;
    }
    return run.msSinceBegin(pageNs);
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
