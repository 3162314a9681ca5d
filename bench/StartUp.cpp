// Figures of the editor's start: the real program is started as its user
// starts it (offscreen here) and tells when its main window has finished
// its first paint and how long its start-up worked before the splash wait.
// Printed beside the 2000 ms the start-up lasts at least; not a test.
#include "Measure.h"
#include "ProgramRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    const benchrun::ProgramRun started = benchrun::runProgram(Program, {}, Home, "KELVARO_BENCH_STARTUP=1");
    run.toExitMs = started.toExitMs;
    double paintNs = 0;
    if (!started.value("start-up work ms ", run.workMs) || !started.value("first paint ns ", paintNs)) {
        std::fprintf(stderr, "exit status %d, the program told:\n%s\n", started.status, started.told.c_str());
        return run;
    }
    run.toFirstPaintMs = started.msSinceBegin(paintNs);
    run.ok = started.exitedCleanly();
    return run;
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
    const double p = benchmeasure::median(paint);
    std::printf("exec to first paint: median %.1f ms, worst %.1f ms (%.3f x the %.0f ms minimum; target 1.15)\n", p,
        *std::max_element(paint.begin(), paint.end()), p / kSplashMs, kSplashMs);
    std::printf("start-up work before the wait: median %.0f ms, worst %.0f ms (target under 1000 ms)\n",
        benchmeasure::median(work), *std::max_element(work.begin(), work.end()));
    return 0;
}
