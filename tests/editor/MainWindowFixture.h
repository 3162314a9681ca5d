#pragma once

// The editor's main window as the program starts it: the kernel entered,
// the program's classes bound and registered, an editor application whose
// main window class is TumbalWindow, the window made hidden by the start,
// then shown and given its page over an empty tape. Input reaches it as
// real platform mouse messages.

#include "ProgramBinding.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ColorPaletteFile.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKernel.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/WindowTesting.h"
#include "support/EventPump.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace mainwindowtest {

// The editor's application with the start-up and quit of the program left
// out: the test drives what they would do.
class EditorTestApplication : public TumbalApplication {
public:
    EditorTestApplication() { registerProgramClasses(); }
    void startUp() override { }
    void quit() override { }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 0; }
    void start()
    {
        init("TumbalWindow");
        setState(Starting);
        setState(Running);
    }
    void end()
    {
        if (getState() < Quitting)
            shutdown();
    }
};

// A colour as the screen holds it: the brush's colour is read back from its
// swatch's pixels, so only the high byte of each component is kept.
inline std::array<int, 3> screenColor(const KColor& C)
{
    uint16_t r, g, b;
    C.getRGB(r, g, b);
    return { r >> 8, g >> 8, b >> 8 };
}

inline std::string text(const KString& S) { return S.getText() ? S.getText() : ""; }

struct Point {
    int16_t x, y;
    bool operator==(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << "(" << p.x << "," << p.y << ")";
}

inline std::vector<Point> pointsOf(const Stroke& S)
{
    std::vector<Point> out;
    for (int32_t k = 0; k < S.getPointCount(); ++k)
        out.push_back({ S.getPoint(k).getX(), S.getPoint(k).getY() });
    return out;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KClass::unregisterAll();
        errorModeBefore = getErrorMode();
        knsEnterKernel();
        bindProgramForTest();
        application = new EditorTestApplication();
        KApplicationPtr hold(*application);
        if (!KClass::isRegistered("TumbalWindow"))
            TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
        TumbalActions::createTumbalActions();
        application->start();
        ASSERT_TRUE(TumbalWindow::existsTumbalWindow());
        window().show(true);
        TapePtr empty(new Tape());
        window().setTape(*empty);
        window().setUpPage();
        pump();
    }
    void TearDown() override
    {
        pump();
        if (ToolPalette::existsToolPalette()) {
            if (ToolPalette::getToolPalette().isOpen())
                ToolPalette::getToolPalette().close();
            ToolPalette::releaseToolPalette();
        }
        application->end();
        TumbalWindow::releaseTumbalWindow();
        TumbalActions::destroyTumbalActions();
        KApplication::releaseApplication();
        setInputRouting(nullptr);
        setWindowServicesWin32(nullptr);
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) { }
        knsExitKernel();
        setErrorMode(errorModeBefore);
        KClass::unregisterAll();
        platform::setScreenSizeForTest(0, 0);
        platform::removeTestPictureResources();
    }

    static void pump() { pumpUntilQuiet(); }
    static TumbalWindow& window() { return TumbalWindow::getTumbalWindow(); }
    static Tape& tape() { return window().getTape(); }
    static KImage& page() { return window().getSpriteSystem().getSpriteSystem().getBackground(); }
    EditorTestApplication& app() { return *application; }

    // The tool palette's brush: its size and colour.
    static void useBrush(int16_t Size, const KColor& Color)
    {
        if (!ToolPalette::existsToolPalette())
            ToolPalette::createToolPalette();
        ToolPalette& palette = ToolPalette::getToolPalette();
        if (!palette.isOpen())
            palette.open(OpenHidden);
        // The brush takes the selected swatch's colour, so every swatch is
        // given it through a palette file, as a user would load one.
        std::array<KColor, ColorPaletteFile::SwatchCount> colors;
        colors.fill(Color);
        const std::string file = std::filesystem::temp_directory_path()
            / ("kelvaro-brush-" + std::to_string(::getpid()) + ".TUC");
        KPath path;
        path.setFromNativeString(KString(file.c_str()));
        KFileReferencePtr ref(new KFileReference(path));
        ASSERT_TRUE(ColorPaletteFile::write(*ref, colors));
        ASSERT_TRUE(palette.loadColors(*ref));
        std::filesystem::remove(file);
        palette.selectColor(0);
        palette.setBrushSize(Size);
    }

    // A drag through the points (window coordinates) with the left button
    // and the modifiers held, through the window's native input.
    static void drag(const std::vector<Point>& Points, uint32_t Modifiers = 0,
        platform::synthetic::MouseButton Button = platform::synthetic::MouseButton::Left)
    {
        using namespace platform::synthetic;
        const uint32_t held = Button == MouseButton::Left ? platform::MK_LBUTTON : platform::MK_RBUTTON;
        const platform::WindowHandle h = window().getNativeWindow();
        sendMouse(h, MouseAction::Press, Button, Points.front().x, Points.front().y, held, Modifiers);
        pump();
        for (size_t i = 1; i + 1 < Points.size(); ++i) {
            sendMouse(h, MouseAction::Move, MouseButton::None, Points[i].x, Points[i].y, held, Modifiers);
            pump();
        }
        sendMouse(h, MouseAction::Release, Button, Points.back().x, Points.back().y, 0, Modifiers);
        pump();
    }

    static Stroke& onlyStroke()
    {
        EXPECT_EQ(tape().getSize(), 1);
        return static_cast<Stroke&>(tape().getTapeObjectAt(0));
    }

    static uint32_t pixel(int16_t X, int16_t Y)
    {
        uint16_t r = 0, g = 0, b = 0;
        page().getGraphicDevice().getPixel(X, Y).getRGB(r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    }

    EditorTestApplication* application = nullptr;
    int32_t errorModeBefore = 0;
};

}
