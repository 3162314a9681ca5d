#pragma once

// What the benches measure with: wall times in milliseconds and the median
// of runs, the process's processor time and wake-ups, the figures of a wait
// in the loop, and the entry of a bench that runs as the framework's own
// application.
#include "core/KThing.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KTimer.h"
#include "widgets/KFrameworkBinding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace benchmeasure {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// 0 for no runs.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of the whole process, all its threads.
inline double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Voluntary context switches of the process: how often it slept and woke.
inline long wakeUps()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

struct WaitFigures {
    double cpuMs = 0;
    double wallMs = 0;
    long wakeUps = 0;
};

// A timer's target that stops it and runs the action once.
class OnceTarget : public KThing {
public:
    void handleTimer(KTimer& T) override
    {
        T.stop();
        action();
    }
    std::function<void()> action;
};

// Half a second after Wait starts, for Seconds: the figures of the wait,
// which Wait runs until the Stop it sets is called. The timers that mark
// both ends are the loop's own, so the wait is the program's real one.
inline WaitFigures measureWait(int Seconds, const std::function<void(std::function<void()>& Stop)>& Wait)
{
    WaitFigures f;
    double cpuStart = 0;
    Clock::time_point start;
    long wakeUpsStart = 0;
    KThingPtr settleHolder(new OnceTarget());
    KThingPtr endHolder(new OnceTarget());
    KTimerPtr settle(new KTimer());
    KTimerPtr finish(new KTimer());
    std::function<void()> stop;
    static_cast<OnceTarget&>(*settleHolder).action = [&] {
        start = Clock::now();
        cpuStart = cpuSeconds();
        wakeUpsStart = wakeUps();
    };
    static_cast<OnceTarget&>(*endHolder).action = [&] {
        f.cpuMs = (cpuSeconds() - cpuStart) * 1000;
        f.wallMs = ms(Clock::now() - start);
        f.wakeUps = wakeUps() - wakeUpsStart;
        stop();
    };
    settle->setTarget(*settleHolder);
    settle->setPeriod(500);
    settle->start();
    finish->setTarget(*endHolder);
    finish->setPeriod(500 + Seconds * 1000);
    finish->start();
    Wait(stop);
    settle->stop();
    finish->stop();
    return f;
}

// The main loop resting in its blocking wait, with nothing but what is open.
inline WaitFigures measureLoopWait(KApplication& Application, int Seconds)
{
    return measureWait(Seconds, [&](std::function<void()>& Stop) {
        bool done = false;
        Stop = [&] { done = true; };
        while (!done && Application.waitAndPollEvents()) { }
    });
}

// One line of a wait's figures; Target adds the idle target the share of a
// core is held against.
inline void printWait(const char* What, const WaitFigures& F, bool Target)
{
    std::printf("%-34s %6.0f ms: processor %.2f ms (%.3f %% of one core%s), %.1f wake-ups/s\n", What,
        F.wallMs, F.cpuMs, F.wallMs > 0 ? F.cpuMs / F.wallMs * 100 : 0.0, Target ? "; target under 1 %" : "",
        F.wallMs > 0 ? F.wakeUps * 1000.0 / F.wallMs : 0.0);
    std::fflush(stdout);
}

// The whole program of a bench whose application's startUp does the work
// and asks to quit: offscreen unless told otherwise, inside the kernel, the
// framework's classes bound.
template <class Bench> int runFrameworkBench()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    knsEnterKernel();
    bindFrameworkLayers();
    auto* application = new Bench();
    application->run("KWindow");
    KApplication::releaseApplication();
    knsExitKernel();
    return 0;
}

}
