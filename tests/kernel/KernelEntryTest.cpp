/*
 * Checks entering and leaving the kernel, its reserve, the startup values, the rebuilt command
 * line, raw memory and the fatal stop. The fixture puts process-wide state back after each test.
 * knsFatalError ends the process, so its tests run it in a child through EXPECT_EXIT and match the
 * exit status and what the child wrote to standard error. Hooks and observers installed inside
 * those statements therefore stay in the child.
 */
#include "core/KError.h"
#include "core/KString.h"
#include "kernel/KKernel.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeStartupWin32.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Kept outside the fixture because the lambda that counts captures nothing and cannot reach a
// member.
int screenRestores = 0;

class KernelEntryTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedMode = getErrorMode();
        screenRestores = 0;
        knsSetScreenRestorer([] { ++screenRestores; });
    }
    // The restorer, the hooks, the reserve and the error mode belong to the process, so whatever a
    // test left there would carry over into the next one.
    void TearDown() override
    {
        knsSetScreenRestorer(nullptr);
        knsSetApplicationHooks(nullptr);
        knsFreeReserve();
        setErrorMode(savedMode);
    }

    int32_t savedMode = 0;
};

using KernelEntryDeathTest = KernelEntryTest;

// Hooks whose traces the parent reads from the child's standard error.
bool hookDealsWithIt(const char* caption, const char* text)
{
    // Printing the reserve's state lets the parent check that it was already given up when the
    // hook ran.
    std::fprintf(stderr, "hook saw %s/%s reserve %d\n", caption, text, knsHasReserve() ? 1 : 0);
    return true;
}

bool hookLeavesIt(const char* caption, const char* text)
{
    std::fprintf(stderr, "hook saw %s/%s\n", caption, text);
    return false;
}

bool hookFailsItself(const char*, const char*)
{
    // Starts a second fatal stop while the first is still being handled. No return value follows,
    // because knsFatalError does not come back.
    std::fprintf(stderr, "hook entered\n");
    knsFatalError("inner", "second stop");
}

// Called inside the EXPECT_EXIT statements, so the hook is installed in the child and the parent
// keeps its own state.
void installFatalHook(bool (*hook)(const char*, const char*))
{
    KApplicationHooks hooks;
    hooks.handleFatalError = hook;
    knsSetApplicationHooks(&hooks);
}

}

TEST_F(KernelEntryTest, EnteringAndLeavingTheKernel)
{
    knsEnterKernel();
    EXPECT_EQ(getErrorMode(), kErrorModeTable);
    EXPECT_TRUE(knsHasReserve());
    ASSERT_NE(knsGetWindowManagerClassName(), nullptr);
    EXPECT_STREQ(knsGetWindowManagerClassName(), "KWindowManager");
    EXPECT_NE(findErrorRecord(105), nullptr);

    knsExitKernel();
    EXPECT_FALSE(knsHasReserve());
    EXPECT_EQ(screenRestores, 1);
    // The reporter keeps acting on the table after the exit.
    EXPECT_EQ(getErrorMode(), kErrorModeTable);
}

// Two allocations are undone by one free, so the reserve is held or not held rather than counted.
// Freeing with none held changes nothing.
TEST_F(KernelEntryTest, ReserveIsHeldOnce)
{
    knsFreeReserve();
    EXPECT_FALSE(knsHasReserve());
    knsFreeReserve();
    EXPECT_FALSE(knsHasReserve());
    knsAllocateReserve();
    knsAllocateReserve();
    EXPECT_TRUE(knsHasReserve());
    knsFreeReserve();
    EXPECT_FALSE(knsHasReserve());
}

TEST_F(KernelEntryTest, StartupStateIsKept)
{
    setNativeStartupWin32(nullptr, nullptr, "/splash \"My Story.tpd\"", kShowNormal, kApplicationIconID);
    EXPECT_STREQ(getCommandLineWin32(), "/splash \"My Story.tpd\"");
    EXPECT_TRUE(knsGetCommandLine() == "/splash \"My Story.tpd\"");
    EXPECT_EQ(getIconIDWin32(), 256);
    EXPECT_EQ(getShowModeWin32(), kShowNormal);
    // A null command line must read back as an empty string, not as null.
    setNativeStartupWin32(nullptr, nullptr, nullptr, kShowNormal, kApplicationIconID);
    EXPECT_STREQ(getCommandLineWin32(), "");
}

TEST_F(KernelEntryTest, ExitCodeIsZeroUntilSet)
{
    EXPECT_EQ(getExitCodeWin32(), 0);
    setExitCodeWin32(3);
    EXPECT_EQ(getExitCodeWin32(), 3);
    // The code is kept for the whole process, so it goes back to 0 for the first expectation to
    // hold if the test runs again.
    setExitCodeWin32(0);
}

// The program name is dropped, empty arguments are skipped, and one with a space is put in quotes.
// The two UTF-8 bytes C3 A9 become the single byte E9. In the row with double quotes, the argument
// with a space and the one starting with a quote are left out, which leaves a"b and c.
TEST_F(KernelEntryTest, CommandLineIsRebuiltFromTheArguments)
{
    struct Case {
        std::vector<const char*> argv;
        std::string commandLine;
    };
    // clang-format off
    const Case cases[] = {
        {{"prog"}, ""},
        {{"prog", "a.tpd"}, "a.tpd"},
        {{"prog", "/splash", "My Story.tpd"}, "/splash \"My Story.tpd\""},
        {{"prog", "caf\xC3\xA9.tpd"}, "caf\xE9.tpd"},
        {{"prog", "", "b"}, "b"},
        // A double quote the line cannot carry leaves its argument out;
        // one inside a word without spaces passes as it is.
        {{"prog", "say \"hi\".tpd", "\"x", "a\"b", "c"}, "a\"b c"},
        {{"prog", "--", "-x"}, "-- -x"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(knsMakeCommandLine(int(c.argv.size()), c.argv.data()), c.commandLine) << c.commandLine;
}

TEST_F(KernelEntryTest, RawMemoryFunctions)
{
    auto* block = static_cast<unsigned char*>(knsAllocateMemory(16, true));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], 0);
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(i);
    // Source and target overlap: bytes 0 to 9 move to 2 to 11. A plain forward copy would read
    // bytes it had already overwritten and leave 1 in block[11], so the expected 9 shows that the
    // overlap is handled.
    knsCopyMemory(block, block + 2, 10);
    EXPECT_EQ(block[2], 0);
    EXPECT_EQ(block[11], 9);
    knsFreeMemory(block);
    // A request for zero bytes still gives a pointer that is not null and is freed like the
    // others.
    void* empty = knsAllocateMemory(0, false);
    EXPECT_NE(empty, nullptr);
    knsFreeMemory(empty);
    EXPECT_GT(knsGetFreeMemory(), 0ull);
}

TEST_F(KernelEntryDeathTest, FatalStopShowsItsBoxAndEndsWithFailure)
{
    EXPECT_EXIT(knsFatalError("knsInitOS", "CoInitialize error"), testing::ExitedWithCode(1),
        "stop.*knsInitOS: CoInitialize error");
}

// A fuzz run aborts in the observer, so that the input is kept.
TEST_F(KernelEntryDeathTest, TheFatalStopObserverIsCalledLast)
{
    // The abort shows up as a signal instead of exit code 1, and the pattern requires "observed"
    // to come after the message box text.
    EXPECT_EXIT(
        {
            knsSetFatalStopObserver([] {
                std::fputs("observed\n", stderr);
                std::abort();
            });
            knsFatalError("Cap", "Txt");
        },
        testing::KilledBySignal(SIGABRT), "message box.*Cap: Txt.*observed");
}

TEST_F(KernelEntryDeathTest, HookThatDealsWithItLeavesNoBox)
{
    // The anchors at both ends allow no output besides the hook's line, so a box would fail the
    // match. The reserve is allocated first so that "reserve 0" proves it was freed before the
    // hook ran.
    EXPECT_EXIT(
        {
            knsAllocateReserve();
            installFatalHook(hookDealsWithIt);
            knsFatalError("Cap", "Txt");
        },
        testing::ExitedWithCode(1), "^hook saw Cap/Txt reserve 0[[:space:]]*$");
}

TEST_F(KernelEntryDeathTest, HookThatLeavesItGetsTheBoxShown)
{
    // The pattern fixes the order: the hook is asked first, and the box follows once it has
    // returned false.
    EXPECT_EXIT(
        {
            installFatalHook(hookLeavesIt);
            knsFatalError("Cap", "Txt");
        },
        testing::ExitedWithCode(1), "hook saw Cap/Txt.*message box.*Cap: Txt");
}

TEST_F(KernelEntryDeathTest, StopInsideTheHookShowsItsBoxAndEnds)
{
    // Just the inner stop may show a box, and the hook must be entered once: the anchored pattern
    // leaves no room for the outer text or for a second round.
    EXPECT_EXIT(
        {
            installFatalHook(hookFailsItself);
            knsFatalError("outer", "first stop");
        },
        testing::ExitedWithCode(1),
        "^hook entered[[:space:]]+message box [^\n]*inner: second stop[[:space:]]*$");
}

TEST_F(KernelEntryDeathTest, FatalStopRestoresTheDisplayMode)
{
    // Replaces the counting restorer from SetUp with one that prints, because a count raised in
    // the child cannot be seen by the parent.
    EXPECT_EXIT(
        {
            knsSetScreenRestorer([] { std::fprintf(stderr, "display restored\n"); });
            knsFatalError("Cap", "Txt");
        },
        testing::ExitedWithCode(1), "Cap: Txt.*display restored");
}
