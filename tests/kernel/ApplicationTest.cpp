/*
 * Drives a TestApplication through command line parsing, single event passes and complete runs.
 * Passes are made with pollEvents, while run tests hook onStartUp and must ask for the end
 * themselves, or run would not return. Task and TimerAction count their calls and can call back
 * into the application, which is how nested passes are produced. Time-dependent checks replace the
 * tick source with a counter, and the fixture puts back the process-wide state that the tests
 * change.
 */
#include "TestApplication.h"
#include "TestMainWindow.h"

#include "core/KFileSystem.h"
#include "core/KString.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Items are cast to KString without a check, so this suits just bags that hold strings, like the
// argument lists.
std::vector<std::string> texts(const KBag& bag)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < bag.getSize(); ++i)
        out.push_back(textOf(static_cast<const KString&>(bag[i])));
    return out;
}

// A task that counts its idle calls and may act from inside them.
class Task : public KThing {
public:
    void idle() override
    {
        // The call is counted before the action runs, so a nested pass started by the action
        // already finds it counted.
        ++calls;
        if (action)
            action();
    }
    int calls = 0;
    std::function<void()> action;
};

// The timer counterpart of Task: it counts how often it fired, then runs an optional action.
class TimerAction : public KThing {
public:
    void handleTimer(KTimer&) override
    {
        ++fired;
        if (action)
            action();
    }
    int fired = 0;
    std::function<void()> action;
};

// Once fakeTicks is installed, time stands still until a test changes this value, so wait times
// can be compared exactly.
uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

class ApplicationTest : public testing::Test, public ApplicationFixture {
protected:
    void SetUp() override
    {
        // The current folder belongs to the whole process and a run changes it, so it is noted
        // here and put back in TearDown.
        std::string folder;
        platform::getCurrentFolder(folder);
        startFolder = folder;
    }
    void TearDown() override
    {
        // The tick source and the timer manager are global and would carry over into the next
        // test. The manager is checked for first, because not every test creates one and a run
        // removes its own.
        platform::setTickSource(nullptr);
        if (KTimerManager::hasTimerManager())
            KTimerManager::destroyTimerManager();
        platform::setCurrentFolder(startFolder);
    }
    std::string startFolder;
};

TEST_F(ApplicationTest, CommandLineSplitsIntoFilesAndSwitches)
{
    struct Case {
        const char* line;
        std::vector<std::string> files;
        std::vector<std::string> switches;
    };
    // File words that are not absolute are expected with the starting folder in front, so
    // "story.tpd" becomes here + "story.tpd", while "/tmp/a.tpd" stays as it is.
    const std::string here = startFolder + "/";
    // A quote groups words only at the start of a word: in a"b c/d it is an ordinary character and
    // the space still splits. An unclosed quote runs to the end of the line. A quoted "--" is a
    // file name and does not end the switches, so the -x after it is still one.
    const Case cases[] = {
        { "", {}, {} },
        { "   ", {}, {} },
        { "story.tpd /S /Q", { here + "story.tpd" }, { "S", "Q" } },
        { "\"/tmp/my story.tpd\" /P", { "/tmp/my story.tpd" }, { "P" } },
        { "  /tmp/a.tpd   -p  ", { "/tmp/a.tpd" }, { "p" } },
        // Only "/" or "-" and one letter makes a switch, so absolute paths
        // stay files.
        { "/P /PQ /1 /home/x -", { "/PQ", "/1", "/home/x", here + "-" }, { "P" } },
        { "\"/tmp/unclosed name /S", { "/tmp/unclosed name /S" }, {} },
        { "a\"b c/d", { here + "a\"b", here + "c/d" }, {} },
        // After "--" every word is a file, switch-like or not.
        { "/S -- -x /a \"/tmp/b c\" -- /Q", { here + "-x", "/a", "/tmp/b c", here + "--", "/Q" }, { "S" } },
        { "\"--\" -x", { here + "--" }, { "x" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All cases share one application, so parsing has to replace the files and switches of the
        // case before.
        app().setCommandLine(c.line);
        app().parseCommandLine();
        EXPECT_EQ(texts(app().getFileArguments()), c.files);
        EXPECT_EQ(texts(app().getSwitchArguments()), c.switches);
    }
}

TEST_F(ApplicationTest, WaitTimeFollowsTasksEventsAndTheNextTimer)
{
    fakeNow = 10000;
    platform::setTickSource(&fakeTicks);
    KTimerManager::createTimerManager();
    // Starting at -1 shows that the call writes the limit. With no timer running, the answer is
    // true with a limit of 0, which means waiting without an end; false means not waiting at all.
    int32_t limit = -1;
    EXPECT_TRUE(app().getWaitTime(limit));
    EXPECT_EQ(limit, 0);

    // Due one tick after its period has passed: the wait ends then, never
    // earlier, and a timer already due is not waited for.
    struct Case {
        int32_t period;
        uint32_t elapsed;
        bool wait;
        int32_t limit;
    };
    // The limit is period + 1 - elapsed. A period of 5 with 5 ticks gone leaves 1, and with 6 gone
    // it leaves nothing, so the pass must not wait.
    const Case cases[] = {
        { 20, 0, true, 21 },
        { 6, 0, true, 7 },
        { 5, 0, true, 6 },
        { 5, 5, true, 1 },
        { 5, 6, false, 0 },
        { 5, 500, false, 0 },
    };
    for (const Case& c : cases) {
        // Period and elapsed time are packed into one number for the failure message: 5 and 500
        // show as 5500.
        SCOPED_TRACE(c.period * 1000 + static_cast<int32_t>(c.elapsed));
        fakeNow = 10000;
        KTimerPtr timer(new KTimer());
        timer->setPeriod(c.period);
        timer->start();
        fakeNow += c.elapsed;
        EXPECT_EQ(app().getWaitTime(limit), c.wait);
        EXPECT_EQ(limit, c.limit);
        // A timer left running would set the limit in the next case.
        timer->stop();
    }

    KThingPtr task(new Task());
    // An idle task wants to be called on each pass, so its presence alone rules out waiting. It is
    // removed again so that the event below is tested by itself.
    app().addIdleTask(*task);
    EXPECT_FALSE(app().getWaitTime(limit));
    app().removeIdleTask(*task);
    postEvent(*new KEvent());
    EXPECT_FALSE(app().getWaitTime(limit));
    // Held back by a system dialog, the event cannot be delivered, so the
    // wait for the next timer goes on.
    setNativeDialogTest([] { return true; });
    KTimerPtr timer(new KTimer());
    timer->setPeriod(30);
    timer->start();
    EXPECT_TRUE(app().getWaitTime(limit));
    EXPECT_EQ(limit, 31);
    timer->stop();
    // The dialog test has to go before processEvents, since the event would otherwise still be
    // held back. With the event delivered and the timer stopped, waiting is allowed again.
    setNativeDialogTest(nullptr);
    processEvents();
    EXPECT_TRUE(app().getWaitTime(limit));
}

TEST_F(ApplicationTest, PollingPassNeverBlocks)
{
    // Nothing is queued and no timer exists, so a pass allowed to block
    // would wait until the guard message arrives.
    std::atomic<bool> done { false };
    // The guard keeps a failing test from hanging: after 3 seconds it posts a message that would
    // wake a blocked pass. It looks at the flag every 5 ms, so it ends soon after the passes
    // return.
    std::thread guard([&done] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done && std::chrono::steady_clock::now() < end)
            platform::sleepMilliseconds(5);
        if (!done)
            platform::postThreadMessage(platform::WM_NULL, 0, 0);
    });
    const auto start = std::chrono::steady_clock::now();
    app().pollEvents();
    app().pollEvents();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Set before the join, or the join would sit out the guard's full 3 seconds.
    done = true;
    guard.join();
    // The bound lies below the guard's 3 seconds, so a pass that returned just because the guard
    // woke it still fails.
    EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
    EXPECT_FALSE(app().getFlags().isSet(KApplication::PollingFlag));
}

TEST_F(ApplicationTest, IdleTasksListedOnceAndNotReenteredByANestedPass)
{
    KThingPtr outerHolder(new Task());
    KThingPtr otherHolder(new Task());
    Task& outer = static_cast<Task&>(*outerHolder);
    Task& other = static_cast<Task&>(*otherHolder);
    // addIdleTask returns the task's position. Adding a listed task again gives its old position
    // and leaves the list at its size.
    EXPECT_EQ(app().addIdleTask(outer), 0);
    EXPECT_EQ(app().addIdleTask(outer), 0);
    EXPECT_EQ(app().addIdleTask(other), 1);
    EXPECT_EQ(app().getIdleTasks().getSize(), 2);

    int nested = 0;
    // Polling just on the first call keeps the test finite even if the busy task were entered
    // again.
    outer.action = [&] {
        if (nested++ == 0)
            app().pollEvents();
    };
    app().pollEvents();
    // The nested pass skipped the busy task and called the other one.
    EXPECT_EQ(outer.calls, 1);
    // One call comes from the nested pass and one from the outer pass, which goes on to this task
    // afterwards.
    EXPECT_EQ(other.calls, 2);
    EXPECT_EQ(app().removeIdleTask(outer), 0);
    // A task that is no longer listed gives -1, not an error.
    EXPECT_EQ(app().removeIdleTask(outer), -1);
}

TEST_F(ApplicationTest, IdleTasksChangedDuringAPass)
{
    // These pointers keep the tasks alive, so the first one can be taken off the list while its
    // own idle call is still running.
    KThingPtr a(new Task()), b(new Task()), c(new Task()), late(new Task());
    Task& first = static_cast<Task&>(*a);
    Task& second = static_cast<Task&>(*b);
    Task& third = static_cast<Task&>(*c);
    Task& added = static_cast<Task&>(*late);
    app().addIdleTask(first);
    app().addIdleTask(second);
    app().addIdleTask(third);
    // Removing itself moves the next task into its place, which the pass
    // then skips; a task added behind the position is called the same pass.
    first.action = [&] {
        // The list goes from first, second, third to second, third, and then added joins at the
        // end. The pass moves on from position 0 to position 1, which now holds third, and then
        // reaches added at position 2.
        app().removeIdleTask(first);
        app().addIdleTask(added);
    };
    app().pollEvents();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(added.calls, 1);
}

TEST_F(ApplicationTest, TimerFiringInANestedPassIsNotReentered)
{
    KTimerManager::createTimerManager();
    KTimerPtr timer(new KTimer());
    KThingPtr targetHolder(new TimerAction());
    TimerAction& target = static_cast<TimerAction&>(*targetHolder);
    KThingPtr countHolder(new Task());
    Task& counter = static_cast<Task&>(*countHolder);
    app().addIdleTask(counter);
    // Unlike the idle task test, nothing here limits the nesting. It stops because the nested pass
    // leaves the busy timer manager alone.
    target.action = [&] { app().pollEvents(); };
    timer->setTarget(target);
    timer->setPeriod(0);
    timer->setRepeat(1);
    timer->start();
    // A period of 0 is due one tick after the start, so 2 ms are enough for the timer to fire in
    // the next pass.
    platform::sleepMilliseconds(2);
    app().pollEvents();
    // The nested pass ran the idle tasks but not the busy timer manager.
    EXPECT_EQ(target.fired, 1);
    // One call belongs to the nested pass and one to the outer pass.
    EXPECT_EQ(counter.calls, 2);
    timer->stop();
}

TEST_F(ApplicationTest, SecondMainWindowIsReported)
{
    app().createMainWindow(testMainWindowClass());
    ASSERT_TRUE(app().hasMainWindow());
    // The handle is kept as a number so that it can be looked up after the window is gone.
    const uintptr_t first = app().getMainNativeWindow();
    ErrorRecorder errors;
    // The second call reports code 92 but still leaves a main window. The first native window no
    // longer exists afterwards, so the handle saved above must not be used for anything but the
    // check.
    app().createMainWindow(testMainWindowClass());
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 92 });
    EXPECT_TRUE(app().hasMainWindow());
    EXPECT_FALSE(platform::isWindow(reinterpret_cast<platform::WindowHandle>(first)));
    app().closeMainWindow();
    EXPECT_FALSE(app().hasMainWindow());
    // Without one its native window is reported and null.
    errors.clear();
    EXPECT_EQ(app().getMainNativeWindow(), 0u);
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
}

TEST_F(ApplicationTest, AMainWindowClassThatIsNotRegisteredIsReportedAndTheRunGoesOn)
{
    ErrorRecorder errors;
    // Starts as true, so finding it false at the end also proves that the start-up hook ran.
    bool mainWindowAtStartUp = true;
    app().onStartUp = [&] {
        mainWindowAtStartUp = app().hasMainWindow();
        // The run goes on without a main window, so the hook has to end it.
        app().postQuitMessage(0);
    };
    app().run("NoSuchWindow");
    EXPECT_EQ(
        errors.reports(), (std::vector<ErrorRecorder::Report> { { 28, "KClass::findClass(NoSuchWindow)" } }));
    EXPECT_FALSE(mainWindowAtStartUp);
    EXPECT_EQ(app().getState(), KApplication::Ended);
}

TEST_F(ApplicationTest, RunGoesThroughItsStatesAndEndsWithTheQuitMessage)
{
    // The program is started from a folder of its own; its file argument is
    // taken from there even though the program's folder becomes current.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    platform::setCurrentFolder(folder.string());
    // The name is relative on purpose: it has to be resolved against the folder set above, before
    // the run makes another folder current.
    app().setCommandLine("notes.tpd /Q");
    std::string currentAtStartUp;
    app().onStartUp = [&] {
        EXPECT_TRUE(app().hasLocalizer());
        EXPECT_TRUE(app().hasMainWindow());
        EXPECT_TRUE(KTimerManager::hasTimerManager());
        EXPECT_TRUE(KFileSystem::hasFileSystem());
        EXPECT_TRUE(KClipboardManager::hasClipboardManager());
        EXPECT_TRUE(KCursorManager::hasCursorManager());
        EXPECT_TRUE(hasKeyboardManager());
        platform::getCurrentFolder(currentAtStartUp);
        // The 7 travels with the quit message and must come out as the process exit code, which is
        // set to 0 before the run so that the change is visible.
        app().postQuitMessage(7);
    };
    setExitCodeWin32(0);
    app().run(testMainWindowName());
    // The hooks see Starting and Quitting. Ended is reached after them and is therefore read from
    // the application once run has returned.
    EXPECT_EQ(app().statesSeen, (std::vector<int32_t> { KApplication::Starting, KApplication::Quitting }));
    EXPECT_EQ(app().getState(), KApplication::Ended);
    EXPECT_EQ(getExitCodeWin32(), 7);
    EXPECT_EQ(texts(app().getFileArguments()), std::vector<std::string> { folder.string() + "/notes.tpd" });
    EXPECT_NE(currentAtStartUp, folder.string());
    // Everything made for the run is gone again.
    EXPECT_FALSE(app().hasMainWindow());
    EXPECT_FALSE(KTimerManager::hasTimerManager());
    EXPECT_FALSE(KFileSystem::hasFileSystem());
    EXPECT_FALSE(KClipboardManager::hasClipboardManager());
    EXPECT_FALSE(KCursorManager::hasCursorManager());
    EXPECT_FALSE(hasKeyboardManager());
    EXPECT_EQ(app().getLocalizer().getLanguageCount(), 0);
    std::filesystem::remove_all(folder);
}

TEST_F(ApplicationTest, QuitRequestAndMainWindowCloseEndTheRunOnlyOnAnswerTwo)
{
    struct Case {
        const char* label;
        bool closeWindow;
    };
    for (const Case c : { Case { "quit request", false }, Case { "main window closed", true } }) {
        SCOPED_TRACE(c.label);
        // A run leaves its application in the Ended state, so each case gets a new one.
        ApplicationFixture fresh;
        TestApplication& a = fresh.app();
        int asked = 0;
        // An answer of 0 refuses to quit and 2 accepts.
        a.quitAnswer = 0;
        // Closing the window posts WM_CLOSE to it, while the other case asks the application
        // directly. Both must arrive at doQuitRequest.
        auto ask = [&] {
            if (c.closeWindow)
                platform::postMessage(reinterpret_cast<platform::WindowHandle>(a.getMainNativeWindow()),
                    platform::WM_CLOSE, 0, 0);
            else
                a.requestQuit();
        };
        // The first request is refused; a timer asks again, and that one is
        // accepted.
        KTimerPtr timer;
        KThingPtr targetHolder(new TimerAction());
        TimerAction& target = static_cast<TimerAction&>(*targetHolder);
        target.action = [&] {
            // Still being in the Running state shows that the refused request left the run
            // untouched.
            EXPECT_EQ(a.getState(), KApplication::Running);
            a.quitAnswer = 2;
            ask();
        };
        // The timer is made inside the hook because the timer manager exists just for the length
        // of the run. If the refusal were ignored, the run would end before the 30 ms are over and
        // the second request would be missing.
        a.onStartUp = [&] {
            ask();
            timer = new KTimer();
            timer->setTarget(target);
            timer->setPeriod(30);
            timer->start();
            asked = 1;
        };
        // Set to -1 so that the 0 expected below must come from the run.
        setExitCodeWin32(-1);
        a.run(testMainWindowName());
        EXPECT_EQ(asked, 1);
        size_t quits = 0;
        // A comparison adds 1 when it is true, so this counts the calls. Two are expected: the
        // refused one and the accepted one.
        for (const std::string& call : a.calls)
            quits += call == "doQuitRequest";
        EXPECT_EQ(quits, 2u);
        EXPECT_EQ(getExitCodeWin32(), 0);
    }
}

}

namespace {

// Writes to stderr because that is the output EXPECT_EXIT matches its pattern against.
class FatalHookApplication : public KApplication {
public:
    bool handleFatalError(const char* caption, const char* text) override
    {
        std::fprintf(stderr, "hook saw %s: %s\n", caption, text);
        return true;
    }
};

TEST(ApplicationFatalTest, FatalStopOffersTheApplicationItsHookFirst)
{
    // The statement runs in a child process, so unregistering all classes and ending the program
    // do not touch the other tests. The application is not handed to knsFatalError, which has to
    // find it by itself, and the process must then exit with code 1.
    EXPECT_EXIT(
        {
            KClass::unregisterAll();
            new FatalHookApplication();
            knsFatalError("Caption", "Text");
        },
        testing::ExitedWithCode(1), "hook saw Caption: Text");
}

}

namespace {

// A pass that only woke up does nothing of the program's; one that handled
// a message, an event or ran an idle task did, and wakes a parked timer.
TEST_F(ApplicationTest, WhatAPassHandledDecidesWhetherItWasActivity)
{
    // Each arrangement is handed the task, but just the idle case adds it to the application.
    struct Case {
        const char* name;
        std::function<void(KThing& task)> arrange;
        bool activity;
    };
    const Case cases[] = {
        { "nothing", [](KThing&) { }, false },
        { "a wake-up", [](KThing&) { platform::postThreadMessage(platform::WM_NULL, 0, 0); }, false },
        { "a thread message", [](KThing&) { platform::postThreadMessage(platform::WM_APP + 7, 0, 0); }, true },
        { "a posted event",
            [](KThing&) { postEvent(*new KApplicationEvent(KApplicationEvent::ClipboardChanged)); }, true },
        { "an idle task", [this](KThing& task) { app().addIdleTask(task); }, true },
    };
    KTimerManager::createTimerManager();
    KTimerManager& manager = KTimerManager::getTimerManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KThingPtr task(new Task());
        KTimerPtr timer(new KTimer());
        // With 1000 ms the timer does not come due during the pass, so its own firing cannot pass
        // for activity.
        timer->setPeriod(1000);
        timer->setRepeat(1);
        timer->setQuiet(true);
        timer->start();
        // Parking needs a started timer. It then counts as not running until a pass with activity
        // wakes it, which is why isRunning must match the expected activity below.
        timer->park();
        c.arrange(*task);
        // Read after the arrangement, so that just what the pass itself does can change the count.
        const uint32_t before = manager.getActivityCount();
        app().pollEvents();
        EXPECT_EQ(manager.getActivityCount() != before, c.activity);
        EXPECT_EQ(timer->isRunning(), c.activity);
        // In the other cases the task was not listed, and removing it has no effect.
        app().removeIdleTask(*task);
        timer->stop();
    }
}

}
