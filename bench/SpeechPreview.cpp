// Figures of the speech element dialog's preview in the editor: from the
// press on "Speak" (a click sent to the button's native window, its action
// taken by the program's own loop) to the text's first samples in the speaker's ring and to its
// first word heard from the sound output (the dummy driver plays at
// real-time rate), against the loop's 20 ms tick. The first press of the
// process apart, then the median and worst of the presses after it.
// Prints them; not a test.
#include "EditorBenchApplication.h"
#include "app/dialogs/SpeechDialog.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalSpeech.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KKernel.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "platform/Messages.h"
#include "platform/Speech.h"
#include "platform/WindowTesting.h"
#include "speechextras/KSpeechExceptionHandler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTickMs = 20.0;
constexpr int kPresses = 21;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Written on the synthesis thread, read on the loop's.
std::atomic<int64_t> g_inRing { 0 };
std::atomic<int64_t> g_heard { 0 };

int64_t stamp(Clock::time_point T) { return T.time_since_epoch().count(); }

void onStart(void*, platform::SpeakerHandle)
{
    int64_t none = 0;
    g_inRing.compare_exchange_strong(none, stamp(Clock::now()));
}

void onWord(void*, const platform::SpeechWordTiming& T)
{
    int64_t none = 0;
    g_heard.compare_exchange_strong(none, stamp(T.played));
}

// Runs the program's loop until both moments are in, or a generous bound.
bool waitForSound(KApplication& App)
{
    const Clock::time_point bound = Clock::now() + std::chrono::seconds(10);
    while ((g_inRing.load() == 0 || g_heard.load() == 0) && Clock::now() < bound)
        App.waitAndPollEvents();
    return g_inRing.load() != 0 && g_heard.load() != 0;
}

// A quiet loop blocks with no bound: here it is passed in 5 ms steps.
void settle(KApplication& App, int Ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(Ms);
    while (Clock::now() < until) {
        App.pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void press(KControl& Button)
{
    const platform::WindowHandle h = getControlHWNDWin32(Button);
    namespace s = platform::synthetic;
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
}

struct Figure {
    double ring, heard;
};

void run(TumbalApplication& App, TumbalWindow& Window)
{
    Window.show(true);
    TapePtr story(new Tape());
    Window.setTape(*story);
    if (!KSpeechExceptionHandler::hasSpeechExceptionHandler())
        KSpeechExceptionHandler::createSpeechExceptionHandler();
    if (!KMediaManager::hasMediaManager())
        KMediaManager::createMediaManager();
    if (!KSpeechSupport::hasSpeechSupport()) {
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().setEngines(KSpeechSupport::SpeechAPI5);
        KSpeechSupport::getSpeechSupport().open();
    }
    if (!SpeechDialog::speechUsable()) {
        std::printf("no voice to speak with\n");
        return;
    }
    SpeechDialogPtr dialog(new SpeechDialog());
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("Hello there, how are you today?"));
    dialog->open(*speech);
    settle(App, 200);
    platform::setSpeechStartWatcher(&onStart, nullptr);
    platform::setSpeechWordWatcher(&onWord, nullptr);
    std::vector<Figure> figures;
    for (int i = 0; i < kPresses; ++i) {
        g_inRing = 0;
        g_heard = 0;
        const Clock::time_point start = Clock::now();
        press(dialog->getSpeakButton());
        if (!waitForSound(App)) {
            std::printf("press %d: no sound within 10 s\n", i);
            break;
        }
        figures.push_back({ ms(Clock::duration(g_inRing.load()) - start.time_since_epoch()),
            ms(Clock::duration(g_heard.load()) - start.time_since_epoch()) });
        // "Stop", then a pause, as a user would leave between two hearings.
        press(dialog->getSpeakButton());
        settle(App, 150);
        if (dialog->isSpeaking()) {
            std::printf("press %d: the second press did not stop the preview\n", i);
            break;
        }
    }
    platform::setSpeechStartWatcher(nullptr, nullptr);
    platform::setSpeechWordWatcher(nullptr, nullptr);
    dialog->close();
    if (figures.size() < 2)
        return;
    std::vector<double> ring, heard;
    for (size_t i = 1; i < figures.size(); ++i) {
        ring.push_back(figures[i].ring);
        heard.push_back(figures[i].heard);
    }
    std::sort(ring.begin(), ring.end());
    std::sort(heard.begin(), heard.end());
    std::printf("press on Speak -> first samples in the ring: first press %.2f ms; next %zu presses median %.2f ms, "
                "worst %.2f ms (%.2f / %.2f ticks of %.0f ms)\n",
        figures[0].ring, ring.size(), ring[ring.size() / 2], ring.back(), ring[ring.size() / 2] / kTickMs,
        ring.back() / kTickMs, kTickMs);
    std::printf("press on Speak -> first word heard from the output: first press %.2f ms; next %zu presses median "
                "%.2f ms, worst %.2f ms (%.2f / %.2f ticks); target under two ticks\n",
        figures[0].heard, heard.size(), heard[heard.size() / 2], heard.back(), heard[heard.size() / 2] / kTickMs,
        heard.back() / kTickMs);
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The dialog is a real window: the kernel's window classes are needed.
    knsEnterKernel();
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    if (!KClass::isRegistered("TumbalWindow"))
        TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    // The dialog's class, as the program's start registers it.
    if (!KClass::isRegistered("SpeechDialog"))
        SpeechDialog::registerClass("SpeechDialog", KDialog::getStaticClass(), 1);
    application->onStartUp = [application] {
        if (auto* window = application->hasMainWindow()
                ? dynamic_cast<TumbalWindow*>(&application->getMainWindow())
                : nullptr)
            run(*application, *window);
        else
            std::printf("no main window\n");
    };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
    knsExitKernel();
    return 0;
}
