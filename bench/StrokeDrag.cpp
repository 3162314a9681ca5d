// Figures of drawing with the mouse on the editor's main window: one move
// of a 1,000-move drag with a 16-pixel brush (the window's mouse-moved hook:
// the point kept, the new piece of line drawn into the page and
// invalidated, the brush sprite moved), alone and with the compositor's
// repair that the next tick makes of it, against one plain memcpy of the
// page in the same run. Prints them; not a test.
#include "EditorBenchApplication.h"
#include "animation/KSpriteSystem.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "graphics/KColor.h"
#include "kernel/KMouseEvent.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMoves = 1000;
constexpr int kDrags = 5;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v[v.size() * 99 / 100], v.back() };
}

double memcpyPage(const KGraphicSize& Page)
{
    const size_t bytes = size_t(Page.getWidth()) * size_t(Page.getHeight()) * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        const Clock::time_point start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        times.push_back(ms(Clock::now() - start));
        if (to[bytes / 2] != 0x5A)
            std::abort();
    }
    return figuresOf(times).median;
}

// A wavy drag to and fro across the page, 3 pixels a move, so that every
// move keeps a point (the brush's spacing is 2).
KWidePoint pointOf(int Move)
{
    const int32_t leg = Move % 440;
    const int32_t x = 60 + 3 * (leg < 220 ? leg : 440 - leg);
    const int32_t y = 300 + static_cast<int32_t>(std::lround(120.0 * std::sin(Move / 25.0)));
    return KWidePoint(x, y);
}

std::vector<double> drag(TumbalWindow& Window, bool WithRepair)
{
    KSpriteSystem& system = Window.getSpriteSystem().getSpriteSystem();
    const int32_t before = Window.getTape().getSize();
    std::vector<double> times;
    for (int d = 0; d < kDrags; ++d) {
        KMouseEventPtr press(new KMouseEvent());
        press->setPosition(pointOf(0));
        press->setButtonDown(true);
        if (const int32_t r = Window.doMouseDown(*press); r != 4) {
            const KGraphicRectangle& shown = system.getRectangle();
            std::fprintf(stderr, "press answered %d; page at %d,%d %dx%d\n", r, shown.getX(), shown.getY(),
                shown.getWidth(), shown.getHeight());
            std::abort();
        }
        for (int m = 1; m <= kMoves; ++m) {
            KMouseEventPtr move(new KMouseEvent());
            move->setPosition(pointOf(m));
            move->setButtonDown(true);
            const Clock::time_point start = Clock::now();
            Window.doMouseMoved(*move);
            if (WithRepair)
                system.redraw();
            times.push_back(ms(Clock::now() - start));
        }
        KMouseEventPtr release(new KMouseEvent());
        release->setPosition(pointOf(kMoves));
        Window.doMouseUp(*release);
        system.redraw();
    }
    // Each drag is one stroke: the press, every move and the release.
    if (Window.getTape().getSize() != before + kDrags
        || static_cast<Stroke&>(Window.getTape().getTapeObjectAt(before)).getPointCount() != kMoves + 2)
        std::abort();
    return times;
}

void run(TumbalWindow& Window)
{
    Window.show(true);
    TapePtr story(new Tape());
    Window.setTape(*story);
    // A story being edited: with no project shown the page takes no strokes.
    Window.setWindowMode(TumbalWindow::StoryEditing);
    ToolPalette::createToolPalette();
    ToolPalette::getToolPalette().open(OpenAndShow);
    ToolPalette::getToolPalette().setBrushSize(16);
    ToolPalette::getToolPalette().setBrushColor(KColor(kColorRed));
    Window.setUpPage();
    KSpriteSystem& system = Window.getSpriteSystem().getSpriteSystem();
    // Repairs are made by hand here, never by the clock's own timer.
    system.pause();
    system.redrawAll();
    const KGraphicSize page = system.getBackground().getSize();

    drag(Window, false);
    const double copy = memcpyPage(page);
    const Figures alone = figuresOf(drag(Window, false));
    const Figures repaired = figuresOf(drag(Window, true));
    std::printf(
        "one full-page memcpy (%d x %d x 4 bytes): %.4f ms\n", page.getWidth(), page.getHeight(), copy);
    std::printf("one move of a %d-move drag, 16-pixel brush, %d drags: median %.4f ms (%.2f memcpys), 99th "
                "percentile %.4f ms (%.2f), worst %.4f ms (%.2f); target below one memcpy\n",
        kMoves, kDrags, alone.median, alone.median / copy, alone.p99, alone.p99 / copy, alone.worst,
        alone.worst / copy);
    std::printf("the same with the compositor's repair of it: median %.4f ms (%.2f memcpys), 99th percentile "
                "%.4f ms (%.2f), worst %.4f ms (%.2f)\n",
        repaired.median, repaired.median / copy, repaired.p99, repaired.p99 / copy, repaired.worst,
        repaired.worst / copy);
    Window.close();
    ToolPalette::releaseToolPalette();
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    application->onStartUp = [application] {
        if (auto* window = application->hasMainWindow()
                ? dynamic_cast<TumbalWindow*>(&application->getMainWindow())
                : nullptr)
            run(*window);
        else
            std::printf("no main window\n");
    };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
    return 0;
}
