/*
 * Keeps a tool palette on screen for six seconds so that a person can look at it, pumping events
 * about every 50 ms; it checks nothing and is skipped unless HOLD_PALETTE is set.
 */
#include "ToolPaletteFixture.h"
#include <chrono>
#include <thread>
using namespace palettetest;
namespace { class LookAtPalette : public ToolPaletteFixture {}; }
TEST_F(LookAtPalette, Hold)
{
    if (!getenv("HOLD_PALETTE")) GTEST_SKIP();
    ToolPalette& P = openPalette();
    P.toggleFullPalette();
    P.selectColor(4);
    P.setBrushSize(40);
    mainWindowWithTape(3, 1);
    P.updateControls();
    P.showCurrentElementKind(3);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (std::chrono::steady_clock::now() < end) { program.pump(); std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
}
