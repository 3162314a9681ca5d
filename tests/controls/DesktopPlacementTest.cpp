// Where new windows land on a real X display, with and without a window
// manager adding its borders. The test starts the display and runs its own
// program again on it for the part that opens the windows.
#include "support/DesktopServer.h"
#include "support/ProgramFixture.h"

#include "ui/KAlert.h"
#include "ui/KDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace desktoptest;
using namespace programtest;

namespace {

constexpr const char* kChildSetting = "KELVARO_DESKTOP_CHILD";
constexpr const char* kManagedSetting = "KELVARO_DESKTOP_MANAGED";

KGraphicRectangle clientOnScreen(const KWindow& W)
{
    platform::NativePoint origin;
    platform::clientToScreen(W.getNativeWindow(), origin);
    const platform::NativeRect client = platform::getClientRect(W.getNativeWindow());
    return KGraphicRectangle(static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y),
        static_cast<int16_t>(client.width()), static_cast<int16_t>(client.height()));
}

// The desktop has framed the window: its outer rectangle is larger than
// its client area.
bool isFramed(const KWindow& W)
{
    const platform::NativeRect outer = platform::getWindowRect(W.getNativeWindow());
    return outer.width() > W.getFrameRectangle().getWidth() || outer.height() > W.getFrameRectangle().getHeight();
}

// Delivers what the display sends until the condition holds or the time is
// up; answers the condition.
template <class Condition> bool deliverUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        platform::waitMessage(static_cast<uint32_t>(left.count()));
        pumpUntilQuiet();
    }
    return true;
}

}

TEST(DesktopPlacementTest, ClientAreasOfNewWindowsAreAtTheirFramesOnARealDisplay)
{
    if (!haveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    for (bool managed : { false, true }) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        if (managed && !haveProgram("openbox"))
            GTEST_SKIP() << "openbox is not installed";
        DesktopServer desktop(managed);
        ASSERT_TRUE(desktop.isReady());
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const pid_t child = spawn({ self, "--gtest_filter=DesktopPlacementChild.WindowDialogAndAlert*" },
            environmentWith({ "DISPLAY=" + desktop.display(), "QT_QPA_PLATFORM=xcb",
                std::string(kChildSetting) + "=1", std::string(kManagedSetting) + "=" + (managed ? "1" : "0") }));
        ASSERT_GT(child, 0);
        EXPECT_EQ(waitForExit(child, std::chrono::seconds(60)), 0);
    }
}

// Runs only inside the test above, on its display.
TEST(DesktopPlacementChild, WindowDialogAndAlertOpenWithTheirClientAreaAtTheirFrame)
{
    const char* child = std::getenv(kChildSetting);
    if (!child || std::string(child) != "1")
        GTEST_SKIP() << "runs on the display the placement test starts";
    const char* managedSetting = std::getenv(kManagedSetting);
    const bool managed = managedSetting && std::string(managedSetting) == "1";
    ProgramFixture program;
    const KGraphicRectangle frame(150, 120, 320, 180);
    KWindowPtr window(new KWindow());
    window->setFrame(frame);
    window->open(OpenAndShow);
    KDialogPtr dialog(new KDialog());
    dialog->setFrame(KGraphicRectangle(300, 260, 360, 200));
    dialog->open(OpenAndShow);
    KDialogPtr alert(new KAlert());
    alert->open(OpenAndShow);
    KWindow* opened[] = { &program.mainWindow(), &window.getObject(), &dialog.getObject(), &alert.getObject() };
    // A window manager frames each window some time after it is shown.
    if (managed) {
        EXPECT_TRUE(deliverUntil(
            [&] {
                for (KWindow* W : opened)
                    if (!isFramed(*W))
                        return false;
                return true;
            },
            std::chrono::seconds(10)));
    }
    pumpUntilQuiet();
    EXPECT_EQ(window->getFrameRectangle(), frame);
    EXPECT_EQ(dialog->getFrameRectangle(), KGraphicRectangle(300, 260, 360, 200));
    for (KWindow* W : opened) {
        SCOPED_TRACE(W->getTitle().getText());
        EXPECT_EQ(clientOnScreen(*W), W->getFrameRectangle());
    }
    // Moved and resized by the program once framed: the client area goes
    // where the frame says.
    const KGraphicRectangle moved(200, 150, 300, 160);
    window->setFrame(moved);
    EXPECT_TRUE(deliverUntil([&] { return clientOnScreen(*window) == moved; }, std::chrono::seconds(10)));
    pumpUntilQuiet();
    EXPECT_EQ(window->getFrameRectangle(), moved);
    alert->close();
    dialog->close();
    window->close();
    pumpUntilQuiet();
}
