// Processor time and loop passes while the actor selector (a string
// selector run by selectString) waits for the user, beside the editor's
// main window resting in the same blocking wait without it. Prints both
// against the idle target (under 1 % of one core) with the wake-ups a
// second; not a test.
//
//   bench_SelectorIdle [seconds]
#include "EditorBenchApplication.h"
#include "Measure.h"
#include "app/dialogs/StringSelectorDialog.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "core/KStringBag.h"
#include "kernel/KApplication.h"
#include "kernel/win32/KEntryPointWin32.h"

#include <cstdlib>
#include <functional>

using namespace benchmeasure;

static int seconds = 5;

// The program's own entry calls this, with the kernel entered.
void applicationMain()
{
    EditorBenchApplication::runOverMainWindow([](EditorBenchApplication& application) {
        printWait("main window alone", measureLoopWait(application, seconds), true);

        bool wasOpen = false;
        StringSelectorDialogPtr selector(new StringSelectorDialog());
        KStringBag names;
        for (const char* n : { "Ann", "Bob", "Cat", "Dog" })
            names.append(n);
        selector->setStrings(names);
        selector->setTitle(KString("Edit Actor"));
        selector->setLabel(KString("Select Actor:"));
        const WaitFigures open = measureWait(seconds, [&](std::function<void()>& Stop) {
            Stop = [&] {
                wasOpen = selector->isOpen() && selector->isVisible();
                selector->close();
            };
            KString chosen("Bob");
            selector->selectString(chosen);
        });
        printWait(wasOpen ? "string selector waiting" : "string selector (not shown!)", open, true);
    });
}

int main(int argc, char** argv)
{
    seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return runEntryPointWin32(1, argv);
}
