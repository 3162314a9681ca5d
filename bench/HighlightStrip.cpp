// Figures of dragging a marker on the sound highlight editor's strip: one
// mouse move of a drag over 300 markers, which redraws the whole strip image
// and shows it on the open dialog, against the 20 ms tick a move must leave
// room in (target: under a quarter of it), a press on another marker, and
// the whole strip's redraw that opening, Update, Merge and Load make. Prints them; not a test.
#include "support/ProgramFixture.h"

#include "controls/KControlClassBinding.h"
#include "core/KVariable.h"
#include "kernel/KMouseEvent.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSpeechExtrasLibrary.h"

#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using benchmeasure::Clock;
using benchmeasure::ms;

constexpr int kMarkers = 300;
constexpr int kMoves = 400;
constexpr double kTickMs = 20.0;

}

int main()
{
    programtest::ProgramFixture program;
    bindMultimediaClasses();
    registerMediaClasses();
    if (!KClass::isRegistered("KDialog"))
        KDialog::registerClass("KDialog", KClass::findClass("KWindow"), 1);
    KSpeechExtrasLibrary::registerClasses();
    KSoundHiliteEditorDialogPtr editor(*new KSoundHiliteEditorDialog());
    editor->setMode(KSoundHiliteEditorDialog::EmbeddedMode);
    KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
    KVariablePtr given(new KVariable());
    given->setObject(*medium);
    editor->setVariable(KString("SoundHighlite"), *given);
    editor->open(OpenAndShow);
    programtest::ProgramFixture::pump();

    // A word every 400 ms of a two-minute narration.
    const int32_t duration = kMarkers * 400;
    editor->setDuration(duration);
    for (int i = 0; i < kMarkers; ++i) {
        auto* m = new KSoundHiliteMarker();
        m->setText(KString(i % 3 ? "word" : "longer,"));
        m->setWordStart(i * 6);
        m->setTime(i * 400);
        editor->getMarkers().append(*m);
    }
    editor->resizeStrip();
    const int32_t width = editor->getStripImage().getSize().getWidth();
    // The marker in the middle, shown at the strip's left edge.
    const int32_t dragged = kMarkers / 2;
    const int32_t x0 = static_cast<int32_t>(static_cast<double>(width) / duration * (dragged * 400));
    editor->getScrollBar().setValue(x0 - 40);

    KMouseEvent press;
    press.setPosition(KWidePoint(editor->toWindow(KGraphicPoint(static_cast<int16_t>(x0), 50)).getX(), 170));
    if (editor->doMouseDown(press) == 0 || editor->getDragIndex() != dragged) {
        std::printf("the press took no marker\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < kMoves; ++i) {
        // Back and forth within the neighbours' 400 ms (80 pixels each way).
        const int32_t dx = (i % 60) - 30;
        KMouseEvent move;
        move.setButtonDown(true);
        move.setPosition(KWidePoint(editor->toWindow(KGraphicPoint(static_cast<int16_t>(x0 + dx), 50)).getX(), 170));
        const Clock::time_point start = Clock::now();
        editor->doMouseMoved(move);
        editor->showStrip();
        times.push_back(ms(Clock::now() - start));
    }
    KMouseEvent up;
    editor->doMouseUp(up);
    // A press on another marker: the two whose selection changes.
    std::vector<double> presses;
    for (int i = 0; i < 100; ++i) {
        const int32_t x = static_cast<int32_t>(static_cast<double>(width) / duration * ((dragged + i % 2) * 400));
        KMouseEvent down;
        down.setPosition(KWidePoint(editor->toWindow(KGraphicPoint(static_cast<int16_t>(x), 50)).getX(), 170));
        const Clock::time_point start = Clock::now();
        editor->doMouseDown(down);
        editor->doMouseUp(up);
        editor->showStrip();
        presses.push_back(ms(Clock::now() - start));
    }
    std::sort(presses.begin(), presses.end());
    // Opening, Update, Merge and Load draw the whole strip.
    std::vector<double> whole;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        editor->redrawStrip();
        editor->showStrip();
        whole.push_back(ms(Clock::now() - start));
    }
    std::sort(whole.begin(), whole.end());
    editor->close();
    programtest::ProgramFixture::pump();

    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[times.size() * 99 / 100];
    std::printf("strip of %d markers, %d px: one drag move (redraw + show) median %.2f ms, p99 %.2f ms, worst %.2f ms; "
                "%.0f%% of the %.0f ms tick (target under 25%%)\n",
        kMarkers, width, median, p99, times.back(), 100.0 * median / kTickMs, kTickMs);
    std::printf("a press and release on another marker: median %.2f ms; the whole strip (opening, Update, Merge, "
                "Load): median %.2f ms\n",
        presses[presses.size() / 2], whole[whole.size() / 2]);
    return 0;
}
