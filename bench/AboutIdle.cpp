// Processor time and wake-ups of the editor's loop resting in its blocking
// wait: with the main window alone, while an about box is open (the banner
// box sliding its strip, the framework's box scrolling its credits), and
// after each box was closed. The figures after a close are held against the
// idle target (under 1 % of one core), beside the main window's own; not a
// test.
//
//   bench_AboutIdle [seconds]
#include "EditorBenchApplication.h"
#include "app/dialogs/TumbalAboutDialog.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "kernel/win32/KEntryPointWin32.h"
#include "widgets/KAboutDialog.h"
#include "widgets/KToolsLibrary.h"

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

// The loop's blocking wait for Seconds, half a second after it starts.
Figures measure(TumbalApplication& Application, int Seconds)
{
    Figures f;
    double cpuStart = 0;
    Clock::time_point start;
    long wakeUpsStart = 0;
    bool done = false;
    KThingPtr settleHolder(new Target());
    KThingPtr endHolder(new Target());
    KTimerPtr settle(new KTimer());
    KTimerPtr finish(new KTimer());
    static_cast<Target&>(*settleHolder).action = [&] {
        start = Clock::now();
        cpuStart = cpuSeconds();
        wakeUpsStart = wakeUps();
    };
    static_cast<Target&>(*endHolder).action = [&] {
        f.cpuMs = (cpuSeconds() - cpuStart) * 1000;
        f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        f.wakeUps = wakeUps() - wakeUpsStart;
        done = true;
    };
    settle->setTarget(*settleHolder);
    settle->setPeriod(500);
    settle->start();
    finish->setTarget(*endHolder);
    finish->setPeriod(500 + Seconds * 1000);
    finish->start();
    while (!done && Application.waitAndPollEvents()) { }
    settle->stop();
    finish->stop();
    return f;
}

void print(const char* What, const Figures& F, bool Target)
{
    std::printf("%-34s %6.0f ms: processor %.2f ms (%.3f %% of one core%s), %.1f wake-ups/s\n", What, F.wallMs,
        F.cpuMs, F.wallMs > 0 ? F.cpuMs / F.wallMs * 100 : 0.0, Target ? "; target under 1 %" : "",
        F.wallMs > 0 ? F.wakeUps * 1000.0 / F.wallMs : 0.0);
    std::fflush(stdout);
}

template <class T> KPtrOf<T, KDialogPtr> madeByName(const char* Name)
{
    KThingPtr thing(KClass::findClass(Name)->createObject());
    return KPtrOf<T, KDialogPtr>(dynamic_cast<T*>(thing.getObjectPointer()));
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
        if (!KClass::isRegistered("KAboutDialog"))
            KToolsLibrary::createToolsLibrary();
        print("main window alone", measure(*application, seconds), false);

        {
            auto banner = madeByName<TumbalAboutDialog>("TumbalAboutDialog");
            banner->open(true);
            const Figures open = measure(*application, seconds);
            print(banner->isVisible() ? "banner box sliding" : "banner box (not shown!)", open, false);
            banner->close();
        }
        print("after the banner box closed", measure(*application, seconds), true);

        {
            auto about = madeByName<KAboutDialog>("KAboutDialog");
            about->setTitle(KString("About"));
            about->setPictureNumber(257);
            for (const char* line : { "", "", "Kelvaro", "", "credits", "thanks" })
                about->addCreditLine(KString(line));
            about->open(OpenAndShow);
            const Figures open = measure(*application, seconds);
            print(about->isVisible() ? "framework box scrolling" : "framework box (not shown!)", open, false);
            about->close();
        }
        print("after the framework box closed", measure(*application, seconds), true);
    };
    application->run("TumbalWindow");
    KToolsLibrary::destroyToolsLibrary();
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
}

int main(int argc, char** argv)
{
    seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return runEntryPointWin32(1, argv);
}
