// The editor as its user runs it: on a real X display with a window
// manager, answered with real pointer and key input, and started again
// with what it stored.
#include "support/DesktopServer.h"

#include "core/KString.h"
#include "kernel/KPreferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace desktoptest;

namespace {

// The programs are built beside the tests: <build>/bin, the tests run in
// <build>/tests.
std::filesystem::path editorPath() { return std::filesystem::current_path().parent_path() / "bin" / "Kelvaro"; }

// A configuration folder of the test's own, removed at the end.
class ConfigFolder {
public:
    ConfigFolder()
        : path(std::filesystem::temp_directory_path() / ("kelvaro-config-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ConfigFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Reads and writes the store the editor uses, as the editor names it.
class EditorStore {
public:
    explicit EditorStore(const std::filesystem::path& config)
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            previous = old;
        hadPrevious = old != nullptr;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        previousName = KPreferences::getApplicationName();
        KPreferences::setApplicationName(KString("Kelvaro 3"));
    }
    ~EditorStore()
    {
        KPreferences::setApplicationName(previousName);
        if (hadPrevious)
            setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string previous;
    bool hadPrevious = false;
    KString previousName;
};

int runEditor(const std::vector<std::string>& settings)
{
    const pid_t pid = spawn({ editorPath().string() }, environmentWith(settings));
    return pid > 0 ? waitForExit(pid, std::chrono::seconds(120)) : -2;
}

}

TEST(DesktopRunTest, TheEditorReadsBackTheSettingsItStoredInTheUsersConfigurationFolder)
{
    if (!std::filesystem::exists(editorPath()))
        GTEST_SKIP() << editorPath() << " is not built";
    ConfigFolder config;
    const std::vector<std::string> settings { "XDG_CONFIG_HOME=" + config.path.string(),
        "KELVARO_TEST_QUIT=200,0" };
    ASSERT_EQ(runEditor(settings), 0);
    EXPECT_TRUE(std::filesystem::exists(config.path / "kelvaro" / "registry"));
    {
        EditorStore store(config.path);
        KPreferences first;
        ASSERT_TRUE(first.exists(KString("MainPreferences")));
        first.load(KString("MainPreferences"));
        EXPECT_EQ(first.getLong(KString("NewDocW")), 800);
        EXPECT_EQ(first.getString(KString("ApplicationLanguage")), KString("English_KV"));
        // Changed between the runs: a second run that did not read the
        // group would write the first run's defaults again at its quit.
        first.setLong(KString("NewDocW"), 1024);
        first.save(KString("MainPreferences"));
    }
    ASSERT_EQ(runEditor(settings), 0);
    EditorStore store(config.path);
    KPreferences second;
    second.load(KString("MainPreferences"));
    EXPECT_EQ(second.getLong(KString("NewDocW")), 1024);
    EXPECT_EQ(second.getLong(KString("NewDocH")), 600);
}

TEST(DesktopRunTest, AnAlertOverTheEditorsMainWindowAnswersARealClickAndARealKey)
{
    for (const char* program : { "Xvfb", "openbox", "xdotool" })
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    if (!std::filesystem::exists(editorPath()))
        GTEST_SKIP() << editorPath() << " is not built";
    DesktopServer desktop(true);
    ASSERT_TRUE(desktop.isReady());
    ConfigFolder config;
    const std::vector<std::string> display { "DISPLAY=" + desktop.display() };
    struct Case {
        const char* how;
        int exitCode;
    };
    // The alert's OK button stands at (200, 100) in its client area, 90 by
    // 20; Escape presses its cancel button.
    const Case cases[] = { { "click", 11 }, { "key", 12 } };
    // A start on a loaded machine beside other work takes many times its
    // usual second: each deadline only ends a run whose event never comes.
    const auto generous = std::chrono::seconds(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const pid_t editor = spawn({ editorPath().string() },
            environmentWith({ "DISPLAY=" + desktop.display(), "QT_QPA_PLATFORM=xcb",
                "XDG_CONFIG_HOME=" + config.path.string(), "KELVARO_TEST_ALERT=1",
                "KELVARO_TEST_QUIT=" + std::to_string(std::chrono::milliseconds(2 * generous).count()) + ",99" }));
        ASSERT_GT(editor, 0);
        // A search walking the windows while the splash goes away stops on
        // X's BadWindow; it is asked again until the alert shows.
        std::string alert;
        const auto until = std::chrono::steady_clock::now() + generous;
        while (alert.empty() && std::chrono::steady_clock::now() < until)
            alert = firstLineOf({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Alert$" },
                environmentWith(display), generous);
        if (alert.empty())
            kill(editor, SIGKILL); // not left to lose its display at the server's end
        ASSERT_FALSE(alert.empty());
        if (std::string(c.how) == "click")
            EXPECT_EQ(waitForExit(spawn({ "xdotool", "mousemove", "--sync", "--window", alert, "245", "110", "click",
                                            "1" },
                                      environmentWith(display)),
                          generous),
                0);
        else
            EXPECT_EQ(
                waitForExit(spawn({ "xdotool", "key", "Escape" }, environmentWith(display)), generous),
                0);
        EXPECT_EQ(waitForExit(editor, 3 * generous), c.exitCode);
    }
}
