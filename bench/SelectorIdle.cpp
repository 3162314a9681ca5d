// Processor time and loop passes while the actor selector (a string
// selector run by selectString) waits for the user, beside the editor's
// main window resting in the same blocking wait without it. Prints both
// against the idle target (under 1 % of one core) with the wake-ups a
// second; not a test.
//
//   bench_SelectorIdle [seconds]
#include "EditorBenchApplication.h"
#include "app/dialogs/StringSelectorDialog.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "core/KStringBag.h"
#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "kernel/win32/KEntryPointWin32.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Target : public KThing {
public:
    void handleTimer(KTimer& T) override
    {
        T.stop();
        action();
    }
    std::function<void()> action;
};

// Voluntary context switches of the process: how often it slept and woke.
long wakeUps()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

struct Figures {
    double cpuMs = 0;
    double wallMs = 0;
    long wakeUps = 0;
};

// Half a second after Wait starts, for Seconds: the figures of the wait,
// which Wait runs until the Stop it sets is called.
Figures measure(int Seconds, const std::function<void(std::function<void()>& Stop)>& Wait)
{
    Figures f;
    double cpuStart = 0;
    Clock::time_point start;
    long wakeUpsStart = 0;
    KThingPtr settleHolder(new Target());
    KThingPtr endHolder(new Target());
    KTimerPtr settle(new KTimer());
    KTimerPtr finish(new KTimer());
    std::function<void()> stop;
    static_cast<Target&>(*settleHolder).action = [&] {
        start = Clock::now();
        cpuStart = cpuSeconds();
        wakeUpsStart = wakeUps();
    };
    static_cast<Target&>(*endHolder).action = [&] {
        f.cpuMs = (cpuSeconds() - cpuStart) * 1000;
        f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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

void print(const char* What, const Figures& F)
{
    std::printf(
        "%-26s %6.0f ms: processor %.2f ms (%.3f %% of one core; target under 1 %%), %.1f wake-ups/s\n", What,
        F.wallMs, F.cpuMs, F.wallMs > 0 ? F.cpuMs / F.wallMs * 100 : 0.0,
        F.wallMs > 0 ? F.wakeUps * 1000.0 / F.wallMs : 0.0);
    std::fflush(stdout);
}

}

static int seconds = 5;

// The program's own entry calls this, with the kernel entered.
void applicationMain()
{
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    if (!KClass::isRegistered("TumbalWindow"))
        TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    application->onStartUp = [application] {
        const Figures resting = measure(seconds, [&](std::function<void()>& Stop) {
            bool done = false;
            Stop = [&] { done = true; };
            while (!done && application->waitAndPollEvents()) { }
        });
        print("main window alone", resting);

        bool wasOpen = false;
        StringSelectorDialogPtr selector(new StringSelectorDialog());
        KStringBag names;
        for (const char* n : { "Ann", "Bob", "Cat", "Dog" })
            names.append(n);
        selector->setStrings(names);
        selector->setTitle(KString("Edit Actor"));
        selector->setLabel(KString("Select Actor:"));
        const Figures open = measure(seconds, [&](std::function<void()>& Stop) {
            Stop = [&] {
                wasOpen = selector->isOpen() && selector->isVisible();
                selector->close();
            };
            KString chosen("Bob");
            selector->selectString(chosen);
        });
        print(wasOpen ? "string selector waiting" : "string selector (not shown!)", open);
    };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
}

int main(int argc, char** argv)
{
    seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return runEntryPointWin32(1, argv);
}
