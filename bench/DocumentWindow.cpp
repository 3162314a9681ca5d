// Figures of the document window: one redraw of a 1024 by 768 window
// showing a 4000 by 3000 picture at zoom 100, scrolled to its middle,
// against copying the shown pixels with memcpy. Prints them; not a test.
#include "Measure.h"
#include "core/KClass.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "ui/KWindowEvent.h"
#include "widgets/KDocumentWindow.h"
#include "widgets/KToolsLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace benchmeasure;

namespace {

constexpr int kPasses = 100;

class Bench : public KApplication {
public:
    void startUp() override;
};

void Bench::startUp()
{
    // Comes before the window is made; the matching destroy below comes after the window is
    // closed.
    KToolsLibrary::createToolsLibrary();
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(4000, 3000));
    KGraphicDevice& D = picture->getGraphicDevice();
    // Paints 40 by 30 tiles. The factors keep each channel within 16 bits: at the last tile, x
    // 3900 and y 2900, they give 62400, 58000 and 54400.
    for (int16_t y = 0; y < 3000; y += 100)
        for (int16_t x = 0; x < 4000; x += 100)
            D.paintRectangle(KGraphicRectangle(x, y, 100, 100),
                KColor(uint16_t(x * 16), uint16_t(y * 20), uint16_t((x + y) * 8)));

    auto* window = new KDocumentWindow();
    KWindowPtr hold(*window);
    KScrollViewControl& view = window->getScrollViewControl();
    view.getView().setGraphicObject(*picture);
    // The memcpy below uses the same 1500 and 1100 for its offset; change them together.
    view.getView().setOrigin(KGraphicPoint(1500, 1100));
    window->setFrame(KGraphicRectangle(0, 0, 1024, 768));
    window->open(OpenAndShow);
    // Pending events are handled here, before the timed passes begin.
    processEvents();

    std::vector<double> redraws;
    for (int pass = 0; pass < kPasses; ++pass) {
        KWindowEvent update(KWindowEvent::Update, *window);
        const Clock::time_point start = Clock::now();
        window->doUpdate(update);
        redraws.push_back(ms(Clock::now() - start));
    }

    // The shown area beside the bars, row by row out of the whole picture.
    const KGraphicRectangle area = view.getViewArea();
    const size_t rowBytes = size_t(area.getWidth()) * 4;
    // The source has the size of the whole picture, 48,000,000 bytes, so that successive rows lie
    // 16,000 bytes apart as in a picture 4000 pixels wide. Its content is a plain filler.
    std::vector<uint8_t> source(size_t(4000) * 3000 * 4, 7), target(rowBytes * size_t(area.getHeight()));
    std::vector<double> copies;
    for (int pass = 0; pass < kPasses; ++pass) {
        const Clock::time_point start = Clock::now();
        // Row y starts at pixel (1100 + y) * 4000 + 1500, which for the first row is byte
        // 17,606,000.
        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy(target.data() + size_t(y) * rowBytes,
                source.data() + (size_t(1100 + y) * 4000 + 1500) * 4, rowBytes);
        copies.push_back(ms(Clock::now() - start));
    }
    const double redraw = median(redraws), copy = median(copies);
    std::printf(
        "redraw of a 1024 x 768 document window showing %d x %d of a 4000 x 3000 picture at zoom 100, "
        "%d passes: median %.3f ms; memcpy of the shown pixels %.3f ms: %.2f times; target within 3\n",
        area.getWidth(), area.getHeight(), kPasses, redraw, copy, redraw / copy);
    // Printing a copied byte makes the result of the copies used, so the compiler cannot drop
    // them.
    std::printf("(first byte %u)\n", unsigned(target[0]));

    window->close();
    KToolsLibrary::destroyToolsLibrary();
    requestQuit();
}

}

int main() { return runFrameworkBench<Bench>(); }
