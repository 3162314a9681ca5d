// Processor time and wake-ups of the editor's loop resting in its blocking
// wait: with the main window alone, while an about box is open (the banner
// box sliding its strip, the framework's box scrolling its credits), and
// after each box was closed. The figures after a close are held against the
// idle target (under 1 % of one core), beside the main window's own; not a
// test.
//
//   bench_AboutIdle [seconds]
#include "EditorBenchApplication.h"
#include "Measure.h"
#include "app/dialogs/TumbalAboutDialog.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "kernel/KApplication.h"
#include "kernel/win32/KEntryPointWin32.h"
#include "widgets/KAboutDialog.h"
#include "widgets/KToolsLibrary.h"

#include <cstdlib>

using namespace benchmeasure;

namespace {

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
    EditorBenchApplication::runOverMainWindow([](EditorBenchApplication& application) {
        if (!KClass::isRegistered("KAboutDialog"))
            KToolsLibrary::createToolsLibrary();
        printWait("main window alone", measureLoopWait(application, seconds), false);

        {
            auto banner = madeByName<TumbalAboutDialog>("TumbalAboutDialog");
            banner->open(true);
            const WaitFigures open = measureLoopWait(application, seconds);
            printWait(banner->isVisible() ? "banner box sliding" : "banner box (not shown!)", open, false);
            banner->close();
        }
        printWait("after the banner box closed", measureLoopWait(application, seconds), true);

        {
            auto about = madeByName<KAboutDialog>("KAboutDialog");
            about->setTitle(KString("About"));
            about->setPictureNumber(257);
            for (const char* line : { "", "", "Kelvaro", "", "credits", "thanks" })
                about->addCreditLine(KString(line));
            about->open(OpenAndShow);
            const WaitFigures open = measureLoopWait(application, seconds);
            printWait(
                about->isVisible() ? "framework box scrolling" : "framework box (not shown!)", open, false);
            about->close();
        }
        printWait("after the framework box closed", measureLoopWait(application, seconds), true);
    });
    KToolsLibrary::destroyToolsLibrary();
}

int main(int argc, char** argv)
{
    seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return runEntryPointWin32(1, argv);
}
