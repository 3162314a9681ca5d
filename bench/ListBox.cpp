// Figures of the list box: one redraw of a 300 by 400 box scrolled to the
// middle of 10,000 text rows against the same box holding only the rows
// that show, and 10,000 text rows added in one update against making and
// sizing the same text objects alone. Prints them; not a test.
#include "Measure.h"
#include "controls/KControlsLayer.h"
#include "core/KClass.h"
#include "kernel/KApplication.h"
#include "ui/KWindow.h"
#include "widgets/KListBoxControl.h"
#include "widgets/KStaticTextIGO.h"
#include "widgets/KToolsLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace benchmeasure;

namespace {

constexpr int kRows = 10000;
constexpr int kPasses = 200;

KString rowText(int i) { return KString(("Row " + std::to_string(i) + " of the sound list").c_str()); }

// The local pointer holds the new box until the controls layer has it; the reference returned
// relies on the layer from then on.
KListBoxControl& place(KWindow& window, const KGraphicRectangle& frame)
{
    auto* box = new KListBoxControl();
    KControlPtr hold(*box);
    box->setFrame(frame);
    static_cast<KControlsLayer&>(window.getControlsLayer()).addControl(*box);
    return *box;
}

// Calls draw directly, so each time covers the box alone and no waiting for the event loop.
double redrawMedian(KListBoxControl& box)
{
    std::vector<double> times;
    for (int pass = 0; pass < kPasses; ++pass) {
        const Clock::time_point start = Clock::now();
        box.draw();
        times.push_back(ms(Clock::now() - start));
    }
    return median(times);
}

class Bench : public KApplication {
public:
    void startUp() override;
};

// Does the whole bench while the application starts and asks it to quit at the end.
void Bench::startUp()
{
    KToolsLibrary::createToolsLibrary();
    auto* window = new KWindow();
    KWindowPtr hold(*window);
    window->setFrame(KGraphicRectangle(20, 20, 700, 440));
    window->open(OpenAndShow);

    // 1. The redraw.
    KListBoxControl& full = place(*window, KGraphicRectangle(10, 10, 300, 400));
    // One update brackets all the additions, here as in the timed part below.
    full.beginUpdate();
    for (int i = 0; i < kRows; ++i)
        full.addTextItem(rowText(i));
    full.endUpdate();
    full.scrollToItem(kRows / 2);
    const int32_t rowHeight = full.getListArrangement().getIGO(0).getSize().getHeight();
    // Whole rows that fit, plus two for rows cut off at the top and bottom: a height of 16 gives
    // 24 + 2 = 26. The max keeps a zero height from dividing.
    const int shown = 396 / std::max(1, rowHeight) + 2;
    KListBoxControl& few = place(*window, KGraphicRectangle(350, 10, 300, 400));
    few.beginUpdate();
    // The same texts that show in the full box, so both redraws draw like rows and differ in the
    // number held.
    for (int i = kRows / 2; i < kRows / 2 + shown; ++i)
        few.addTextItem(rowText(i));
    few.endUpdate();
    const double inFull = redrawMedian(full);
    const double inFew = redrawMedian(few);
    std::printf("redraw of a 300 x 400 list box, %d passes: in the middle of %d text rows median %.3f ms, "
                "holding only the %d rows that show %.3f ms: %.2f times; target within 1.5\n",
        kPasses, kRows, inFull, shown, inFew, inFull / inFew);

    // 2. Adding rows in one update against the text objects alone.
    std::vector<double> alone, added;
    // Both ways are timed in turn within each run, so a slow spell of the machine touches both.
    for (int run = 0; run < 5; ++run) {
        {
            std::vector<KStaticTextIGOPtr> made;
            // Reserved before the clock starts, so that growing the vector does not count.
            made.reserve(kRows);
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kRows; ++i) {
                KStaticTextIGOPtr item(new KStaticTextIGO());
                item->setText(rowText(i));
                const KGraphicSize& S = item->getTextObject().getSize();
                item->setSize(KWideSize(S.getWidth(), S.getHeight()));
                made.push_back(item);
            }
            // Taken while the vector still holds the items, so releasing them is not counted.
            alone.push_back(ms(Clock::now() - start));
        }
        {
            // Clears the rows of the run before, or of the redraw part, outside the timed stretch.
            few.removeAllItems();
            const Clock::time_point start = Clock::now();
            few.beginUpdate();
            for (int i = 0; i < kRows; ++i)
                few.addTextItem(rowText(i));
            // Inside the timed stretch, so that work put off until the end of the update counts as
            // well.
            few.endUpdate();
            added.push_back(ms(Clock::now() - start));
        }
    }
    const double a = median(alone), b = median(added);
    // 100 ms alone and 120 ms added print 1.20 times.
    std::printf("%d text rows, median of 5 runs: made and sized alone %.1f ms, added to a list box in one update "
                "%.1f ms: %.2f times; target within 1.3\n",
        kRows, a, b, b / a);

    // The boxes are emptied while the window still has them; the tools library goes only after the
    // window is closed.
    few.removeAllItems();
    full.removeAllItems();
    window->close();
    KToolsLibrary::destroyToolsLibrary();
    requestQuit();
}

}

int main() { return runFrameworkBench<Bench>(); }
