// Figures of the sound element dialog's preview in the editor's run loop:
// the time from a press on "Play" to the first sample the device took,
// against the preview's 20 ms tick, and the processor time of all threads
// while a preview plays, beside the same dialog left idle. Prints them; not
// a test.
#include "EditorBenchApplication.h"
#include "app/dialogs/MediaLibrary.h"
#include "app/dialogs/SoundDialog.h"
#include "app/document/TumbalActions.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/Tape.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KKernel.h"
#include "kernel/KTimer.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundSupport.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "ui/KWindowManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace synthetic = platform::synthetic;

// The first press is taken out before sorting, so the median and worst come from the other 19.
constexpr int kPresses = 20;
constexpr double kCpuSeconds = 5.0;

// Keeps the fraction: a 1500 µs duration gives 1.5, where a cast to whole milliseconds would give
// 1.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process clock adds up the time of all threads, decoder and audio threads included, so a
// difference divided by elapsed time is a share of one core and may exceed 1.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Low byte first, as WAV requires. The cast drops anything above bit 15, so callers pass values up
// to 0xFFFF.
void add16(std::vector<char>& b, uint32_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

// Low half first: 176400 is 0x0002B110 and goes out as 10 B1 02 00.
void add32(std::vector<char>& b, uint32_t v)
{
    add16(b, v & 0xFFFF);
    add16(b, v >> 16);
}

// Stereo 16-bit at 44100 Hz, a quiet saw.
void writeSound(const std::filesystem::path& P, double Seconds)
{
    const uint32_t frames = static_cast<uint32_t>(Seconds * 44100);
    std::vector<char> b { 'R', 'I', 'F', 'F' };
    // The RIFF size counts what follows this field: 4 bytes "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then 4 bytes a frame. For 30 s that is 1323000 frames and a size of
    // 5292036.
    add32(b, 36 + frames * 4);
    for (char c : std::string("WAVEfmt "))
        b.push_back(c);
    // The 16 bytes of a PCM format chunk, in fixed order: format 1, two channels, frames a second,
    // bytes a second, bytes a frame, bits a sample.
    add32(b, 16);
    add16(b, 1);
    add16(b, 2);
    add32(b, 44100);
    add32(b, 44100 * 4);
    add16(b, 4);
    add16(b, 16);
    for (char c : std::string("data"))
        b.push_back(c);
    add32(b, frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // Climbs from 0 to 3980 over 200 frames, then drops back: about 220 Hz, far below the
        // 16-bit limit of 32767. The same value goes to left and right.
        add16(b, (i % 200) * 20);
        add16(b, (i % 200) * 20);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // dialog looks for it.
    std::ofstream(P, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

void press(KControl& C)
{
    const platform::WindowHandle h = getControlHWNDWin32(C);
    synthetic::sendMouse(
        h, synthetic::MouseAction::Press, synthetic::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
    synthetic::sendMouse(h, synthetic::MouseAction::Release, synthetic::MouseButton::Left, 5, 5, 0);
}

// Searches from the end of the window list and passes over closed dialogs, since a cancelled one
// may still be listed while a pointer holds it. Gives null when no sound dialog is open.
SoundDialog* openDialog()
{
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = windows.getSize() - 1; i >= 0; --i)
        if (auto* D = dynamic_cast<SoundDialog*>(&windows.getAt(i)); D && D->isOpen())
            return D;
    return nullptr;
}

class Alarm : public KThing {
public:
    // Stops at its first tick, so the timer adds one wake-up to a measured wait rather than a
    // periodic load.
    void handleTimer(KTimer& T) override { T.stop(); }
};

// The loop as the program runs it, for the time given: one timer ends the
// last wait, nothing else wakes it.
void runFor(KApplication& A, double Seconds)
{
    const auto until = Clock::now() + std::chrono::duration<double>(Seconds);
    KThingPtr alarm(new Alarm());
    KTimerPtr timer(new KTimer());
    timer->setTarget(*alarm);
    timer->setPeriod(static_cast<int32_t>(Seconds * 1000));
    timer->start();
    while (Clock::now() < until)
        A.waitAndPollEvents();
    // Other events can carry the loop past the deadline before the timer has fired; it must not
    // tick on into the next measurement.
    timer->stop();
}

void run(KApplication& A, TumbalWindow& Window, const std::filesystem::path& Folder)
{
    Window.show(true);
    TapePtr story(new Tape());
    Window.setTape(*story);
    Window.setUpPage();
    TumbalActions::createTumbalActions();
    if (!TumbalActions::getTumbalActions().createProject(
            KString(Folder.string().c_str()), KString("Bench"), KGraphicSize(640, 480))) {
        std::printf("no project\n");
        return;
    }
    Window.showProject();
    registerMediaFileKinds();
    KMediaManager::createMediaManager();
    KSoundSupport::createSoundSupport();
    KSoundSupport::getSoundSupport().setEngines(15);
    KSoundSupport::getSoundSupport().open();
    const std::string media = TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText();
    // Thirty seconds outlast the 0.2 s lead-in and the 5 s processor window, so the sound need not
    // end while it is measured.
    writeSound(std::filesystem::path(media) / "Tone.wav", 30.0);

    // Press on "Play" to the first sample the device took, in ms; -1 when
    // it never started. Polled without blocking, so the figure is the
    // preview's own.
    auto pressToSound = [&A](SoundDialog& D) {
        // Taken before the click, so handling the click counts towards the latency.
        const Clock::time_point pressed = Clock::now();
        press(D.getPlayButton());
        // Both conditions are needed: a preview can report that it plays while the device has
        // taken nothing yet.
        while (!D.getPreview().isPlaying() || D.getPreview().getPlayedSeconds() <= 0.0) {
            A.pollEvents();
            if (Clock::now() - pressed > std::chrono::seconds(5))
                return -1.0;
            // Keeps the poll from spinning, at the price of roughly 0.1 ms of resolution.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const double taken = ms(Clock::now() - pressed);
        // The same button stops the preview. The figure is already taken, and the short run lets
        // the stop settle so that the next press starts from silence.
        press(D.getPlayButton());
        runFor(A, 0.1);
        return taken;
    };

    TumbalActions::getTumbalActions().insertTapeObject(TapeObject::kSound);
    SoundDialog* dialog = openDialog();
    if (!dialog) {
        std::printf("no sound dialog\n");
        return;
    }
    SoundDialogPtr held(*dialog);
    runFor(A, 0.2);
    std::vector<double> latencies;
    for (int i = 0; i < kPresses; ++i)
        latencies.push_back(pressToSound(*dialog));
    // The cancel button comes back as another type; a cast of a reference throws if it is not a
    // control.
    press(dynamic_cast<KControl&>(dialog->getCancelButton()));
    runFor(A, 0.1);

    // A new dialog preselects a file not played before, "Another.wav".
    writeSound(std::filesystem::path(media) / "Another.wav", 30.0);
    TumbalActions::getTumbalActions().insertTapeObject(TapeObject::kSound);
    dialog = openDialog();
    if (!dialog) {
        std::printf("no second sound dialog\n");
        return;
    }
    // The pointer now holds the second dialog, which the code below uses up to its cancel.
    held.setObject(*dialog);
    runFor(A, 0.2);
    const double fresh = pressToSound(*dialog);
    KPushButtonControl& play = dialog->getPlayButton();

    // The media code is loaded while the dialog opens; the first press of
    // the run still opens the decoder for the first time.
    const double first = latencies.front();
    // Must come before the sort, which loses the order of the presses. Of the 19 left, index 9 is
    // the median.
    latencies.erase(latencies.begin());
    std::sort(latencies.begin(), latencies.end());
    std::printf("press on Play to the first sample taken: first press of the run %.1f ms; a file not played "
                "before %.1f ms; the same file again (%d presses) median %.1f ms, worst %.1f ms; tick %d ms, "
                "target under two ticks\n",
        first, fresh, kPresses - 1, latencies[latencies.size() / 2], latencies.back(), SoundDialog::kPreviewTickMs);

    double c0 = cpuSeconds();
    Clock::time_point w0 = Clock::now();
    runFor(A, kCpuSeconds);
    // Divides by the time measured, not by kCpuSeconds, because the loop may run past its
    // deadline.
    const double idleShare = (cpuSeconds() - c0) / std::chrono::duration<double>(Clock::now() - w0).count();

    press(play);
    // Leaves the cost of starting the sound outside the measured window.
    runFor(A, 0.2);
    c0 = cpuSeconds();
    w0 = Clock::now();
    runFor(A, kCpuSeconds);
    const double playingShare = (cpuSeconds() - c0) / std::chrono::duration<double>(Clock::now() - w0).count();
    // Read before the press that stops the preview; a sound that ended early would make the share
    // too low, and the output says so.
    const bool stillPlaying = dialog->getPreview().isPlaying();
    press(play);
    runFor(A, 0.1);
    std::printf("CPU, all threads, %.0f s each: dialog idle %.2f %% of a core, preview playing %.2f %%%s; "
                "target under 2 %%\n",
        kCpuSeconds, 100.0 * idleShare, 100.0 * playingShare, stillPlaying ? "" : " (it had stopped!)");

    // With the dialog closed, its preview tick does not count in the next figure.
    press(dynamic_cast<KControl&>(dialog->getCancelButton()));
    runFor(A, 0.1);

    // The same file played without the dialog: what the engine costs alone.
    KSoundPtr alone(new KSound());
    alone->createFromFile(KFileReference(MediaLibrary::pathOf(KString("Tone.wav"))));
    alone->play();
    runFor(A, 0.2);
    c0 = cpuSeconds();
    w0 = Clock::now();
    runFor(A, kCpuSeconds);
    const double aloneShare = (cpuSeconds() - c0) / std::chrono::duration<double>(Clock::now() - w0).count();
    std::printf("CPU of the same sound played without the dialog: %.2f %% of a core%s\n", 100.0 * aloneShare,
        alone->isPlaying() ? "" : " (it had stopped!)");
    // The sound is stopped and let go before the media manager and the sound support go away.
    alone->stop();
    alone.releaseObject();
    KMediaManager::deleteMediaManager();
    KSoundSupport::getSoundSupport().close();
    KSoundSupport::releaseSoundSupport();
    TumbalActions::destroyTumbalActions();
    Window.close();
}

}

int main()
{
    // Line buffering shows each result at once, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The final 0 keeps a value already set in the environment, so a caller can choose another
    // platform or driver.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The process number keeps two runs at the same time out of each other's project.
    const auto folder
        = std::filesystem::temp_directory_path() / ("kelvaro-bench-sounddialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // As the program's entry point: the kernel's window classes, then the
    // program's binding.
    knsEnterKernel();
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    if (!KClass::isRegistered("TumbalWindow"))
        TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    // Set before run(), which starts the measurements from inside the loop. The folder is captured
    // by value.
    application->onStartUp = [application, folder] {
        if (auto* window = application->hasMainWindow()
                ? dynamic_cast<TumbalWindow*>(&application->getMainWindow())
                : nullptr)
            run(*application, *window, folder);
        else
            std::printf("no main window\n");
    };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
    knsExitKernel();
    // Last, once the window, application and kernel that used the project are gone.
    std::filesystem::remove_all(folder);
    return 0;
}
