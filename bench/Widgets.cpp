// Figures of the drawn widgets: one scrolling tick of a 400 by 100 text
// display of 40 lines against its 70 ms period, the processor time of 5 s
// of scrolling through the real main loop, and one redraw of 40 image
// buttons of 62 by 62 against the 20 ms animation tick. Prints them; not a
// test.
#include "Measure.h"
#include "controls/KControlsLayer.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "ui/KWindow.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KTextDisplayControl.h"
#include "widgets/KToolsLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace benchmeasure;

namespace {

constexpr int kButtons = 40;
constexpr int16_t kButtonSide = 62;
constexpr int kScrollSeconds = 5;

// A tool-palette picture: a coloured disc on a clear ground.
KAlphaImagePtr buttonPicture(int i)
{
    KAlphaImagePtr picture(new KAlphaImage());
    picture->create(KGraphicSize(kButtonSide, kButtonSide));
    // Red climbs and blue falls by 1500 a button, so the pictures differ; button 39 gets 58500 and
    // 7035, still inside 16 bits. An index above 43 would wrap.
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kButtonSide, kButtonSide),
        KColor(uint16_t(i * 1500), 0x6000, uint16_t(0xFFFF - i * 1500)));
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(kButtonSide, kButtonSide));
    KGraphicDevice& M = mask->getGraphicDevice();
    M.paintRectangle(KGraphicRectangle(0, 0, kButtonSide, kButtonSide), KColor(kColorWhite));
    M.setForeColor(KColor(kColorBlack));
    // The oval runs from 6 to 56 of the 62 pixels, which leaves a margin of 6 on each side.
    M.paintOval(KGraphicRectangle(6, 6, 50, 50));
    picture->setMaskImage(*mask);
    picture->setAlphaMode(2);
    return picture;
}

// The local hold owns the new control while it is framed and added. Once it goes, the returned
// reference is good only as long as the layer keeps the control.
template <class T> T& place(KWindow& window, T* control, const KGraphicRectangle& frame)
{
    KControlPtr hold(*control);
    control->setFrame(frame);
    static_cast<KControlsLayer&>(window.getControlsLayer()).addControl(*control);
    return *control;
}

// The display, timing its own ticks.
class TimedDisplay : public KTextDisplayControl {
public:
    // Counts a tick whether the timer or measureTicks calls it, so the totals must be zeroed
    // before the run through the main loop.
    void handleTimer(KTimer& timer) override
    {
        const Clock::time_point start = Clock::now();
        KTextDisplayControl::handleTimer(timer);
        inTicks += Clock::now() - start;
        ++ticks;
    }
    Clock::duration inTicks {};
    int ticks = 0;
};

class Bench;

// Ends the scrolling run after its time.
class QuitTimer : public KThing {
public:
    void handleTimer(KTimer&) override;
    Bench* bench = nullptr;
};

// Measures in two parts. startUp takes the figures made by hand and arms quitTimer; the main loop
// then calls finish twice, first to close the idle phase and start the scrolling one, then to
// print and quit.
class Bench : public KApplication {
public:
    void startUp() override;
    void finish();

private:
    void measureTicks(KTextDisplayControl& display);
    void measureButtons(KWindow& window);

    KWindowPtr benchWindow;
    KTextDisplayControlPtr display;
    // The same object as display, kept under its own type to reach the counters; display is what
    // holds it.
    TimedDisplay* timed = nullptr;
    bool idlePhase = true;
    double idleCpu = 0;
    KTimerPtr quitTimer;
    // Holds the QuitTimer for the whole run, since startUp keeps only a plain pointer to it.
    KThingPtr quitTarget;
    double cpuStart = 0;
    Clock::time_point wallStart;
};

void QuitTimer::handleTimer(KTimer&) { bench->finish(); }

void Bench::measureTicks(KTextDisplayControl& D)
{
    D.setScrolling(true);
    // Drawn once before the loop, so that this drawing is not counted in the first tick.
    D.draw();
    // The ticks are called by hand here: one tick is one offset step and one redraw.
    std::vector<double> times;
    for (int t = 0; t < 300; ++t) {
        const Clock::time_point start = Clock::now();
        D.handleTimer(D.getScrollTimer());
        times.push_back(ms(Clock::now() - start));
    }
    const double m = median(times);
    const double worst = *std::max_element(times.begin(), times.end());
    std::printf("scrolling tick, 400 x 100 display of 40 lines, 300 ticks: median %.3f ms (%.2f%% of the 70 ms "
                "period), worst %.3f ms (%.2f%%); target under 5%%\n",
        m, m / 70.0 * 100, worst, worst / 70.0 * 100);
}

void Bench::measureButtons(KWindow& window)
{
    std::vector<KSimpleImageControl*> buttons;
    for (int i = 0; i < kButtons; ++i) {
        // Ten to a row at a pitch of 66, which leaves gaps of 4 pixels: button 13 is in column 3
        // of row 1, at 208, 196. The last one ends at 666, 390, inside the 700 by 420 window and
        // below the display.
        auto& B = place(window, new KSimpleImageControl(),
            KGraphicRectangle(int16_t(10 + (i % 10) * 66), int16_t(130 + (i / 10) * 66), kButtonSide, kButtonSide));
        B.setAlphaImage(*buttonPicture(i));
        // Mixes the states a redraw can meet: ten buttons rolled over, ten selected and twenty
        // plain.
        if (i % 4 == 1)
            B.setDrawState(KInteractiveElement::Rollover);
        if (i % 4 == 2)
            B.setSelected(true);
        buttons.push_back(&B);
    }
    std::vector<double> times;
    for (int pass = 0; pass < 200; ++pass) {
        const Clock::time_point start = Clock::now();
        for (KSimpleImageControl* B : buttons)
            B->draw();
        // One entry is a whole pass over the 40 buttons, the figure to hold against a tick, not
        // the time of a single button.
        times.push_back(ms(Clock::now() - start));
    }
    const double m = median(times);
    const double worst = *std::max_element(times.begin(), times.end());
    std::printf("redraw of %d image buttons of 62 x 62, 200 passes: median %.3f ms (%.1f%% of the 20 ms tick), "
                "worst %.3f ms (%.1f%%); target under 25%%\n",
        kButtons, m, m / 20.0 * 100, worst, worst / 20.0 * 100);
}

void Bench::startUp()
{
    KToolsLibrary::createToolsLibrary();
    auto* window = new KWindow();
    benchWindow = KWindowPtr(*window);
    window->setFrame(KGraphicRectangle(20, 20, 700, 420));
    window->open(OpenAndShow);

    timed = new TimedDisplay();
    KTextDisplayControl& D = place(*window, timed, KGraphicRectangle(10, 10, 400, 100));
    // Without a native control the figures would time no drawing, so the run ends before a timer
    // is armed.
    if (!D.hasNativeControl()) {
        std::printf("the display has no window to draw in\n");
        requestQuit();
        return;
    }
    display = KTextDisplayControlPtr(D);
    for (int i = 0; i < 40; ++i)
        D.appendLine(KString(("Line " + std::to_string(i + 1) + " of the credits, long enough to wrap once in the "
                                                                 "display's width if the font is wide")
                                 .c_str()));
    // Goes before measureButtons, so the ticks timed by hand run in a window that has no buttons
    // yet.
    measureTicks(D);
    measureButtons(*window);
    // First the loop alone for as long, then with the display scrolling.
    D.stopScrolling();

    // Then the real thing: the main loop, its timer manager and the 70 ms timer.
    auto* target = new QuitTimer();
    target->bench = this;
    quitTarget.setObject(*target);
    KTimerPtr timer(new KTimer());
    quitTimer = timer;
    timer->setPeriod(kScrollSeconds * 1000);
    // finish has to be reached once for each phase, so the timer must go on firing until finish
    // stops it.
    timer->setRepeat(1);
    timer->setTarget(*target);
    // Both clocks are read last, which keeps the set-up above out of the idle figure.
    cpuStart = cpuSeconds();
    wallStart = Clock::now();
    timer->start();
}

void Bench::finish()
{
    // Read before anything is printed, so the printing is not charged to the phase that has just
    // ended.
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = ms(Clock::now() - wallStart) / 1000.0;
    KTextDisplayControl& D = display.getObject();
    if (idlePhase) {
        idlePhase = false;
        // Kept as a percentage of a core, not in seconds, so it can be subtracted from the
        // scrolling figure even if the two phases differ in length: 0.10 s in 5 s is 2%.
        idleCpu = cpu / wall * 100;
        std::printf("%.2f s of the main loop with nothing to do: %.3f s of processor time (%.2f%% of a core)\n",
            wall, cpu, idleCpu);
        // Drops the 300 ticks measureTicks made by hand; 5 s at 70 ms should then count about 71.
        timed->ticks = 0;
        timed->inTicks = {};
        D.setScrolling(true);
        cpuStart = cpuSeconds();
        wallStart = Clock::now();
        return;
    }
    std::printf("%.2f s of scrolling through the main loop: %d ticks, %.3f s of processor time (%.2f%% of a "
                "core, %.2f%% above the idle loop; %.3f s inside the ticks); target under 3%%\n",
        wall, timed->ticks, cpu, cpu / wall * 100, cpu / wall * 100 - idleCpu, ms(timed->inTicks) / 1000.0);
    D.stopScrolling();
    quitTimer->stop();
    quitTimer->resetTarget();
    // The window goes before the tools library, the reverse of the order in which startUp made
    // them.
    benchWindow->close();
    KToolsLibrary::destroyToolsLibrary();
    requestQuit();
}

}

int main() { return runFrameworkBench<Bench>(); }
