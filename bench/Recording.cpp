// The processor time of a 10 s recording with the record-sound dialog open,
// through the real run loop, as a fraction of real time (all threads: the
// loop with its 33 ms polls and the once-a-second time text, and the
// input's own thread). The input is SDL's disk driver at its real-time
// pace. Prints the figure; it is not a test.
#include "Measure.h"
#include "controls/KNativeControlWin32.h"
#include "core/KDirectory.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KTimer.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSoundRecordDialog.h"
#include "multimedia/KSoundRecorder.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "widgets/KFrameworkBinding.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <time.h>
#include <unistd.h>

using namespace benchmeasure;

namespace {

// A press and release in the middle of the button, as the desktop gives it.
void click(KControl& button)
{
    using platform::synthetic::MouseAction;
    using platform::synthetic::MouseButton;
    platform::WindowHandle h = getControlHWNDWin32(button);
    platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, 5, 5, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, 5, 5, 0);
}

class Script : public KThing {
public:
    void handleTimer(KTimer&) override
    {
        if (next < steps.size())
            steps[next++]();
    }
    std::vector<std::function<void()>> steps;
    size_t next = 0;
};

class BenchApplication : public KApplication {
public:
    void startUp() override
    {
        KMultiMediaLibrary::createMultiMediaLibrary();
        KMediaManager::getMediaManager().startMediaSupport(
            KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
        onStartUp();
    }
    void quit() override
    {
        onQuit();
        KMultiMediaLibrary::destroyMultiMediaLibrary();
    }
    std::function<void()> onStartUp = [] {};
    std::function<void()> onQuit = [] {};
};

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-rec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "input.raw").string();
    {
        std::vector<char> ramp(22050 * 2 * 12);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<char>(i * 31);
        std::ofstream(input, std::ios::binary).write(ramp.data(), static_cast<std::streamsize>(ramp.size()));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    bindFrameworkLayers();
    bindMultimediaClasses();
    // The window classes the dialog's windows are made of.
    knsInitOS();

    double cpu = 0, wall = 0;
    bool recording = false;
    uint32_t recordedBytes = 0;
    auto* application = new BenchApplication();
    KMultiMediaLibrary::registerClasses();
    KSoundRecordDialogPtr dialog;
    KThingPtr script;
    KTimerPtr timer;
    double cpuAtStart = 0;
    Clock::time_point wallAtStart;
    application->onStartUp = [&] {
        dialog.setObject(*new KSoundRecordDialog());
        KPath keep;
        keep.setFromNativeString(KString((folder.string() + "/").c_str()));
        dialog->setDirectory(KDirectory(keep));
        dialog->setUseFileDialog(0);
        auto* s = new Script();
        script.setObject(*s);
        s->steps = {
            [&] {
                cpuAtStart = cpuSeconds();
                wallAtStart = Clock::now();
                click(dialog->getRecordButton());
            },
            [] {},
            [&] {
                cpu = cpuSeconds() - cpuAtStart;
                wall = std::chrono::duration<double>(Clock::now() - wallAtStart).count();
                recording = KSoundRecorder::getSoundRecorder().isRecording();
                click(dialog->getStopButton());
            },
            [&] {
                recordedBytes = static_cast<uint32_t>(
                    std::filesystem::file_size(KFileReference(dialog->getRecordingPath()).getNativeText()));
                click(dynamic_cast<KControl&>(dialog->getCancelButton()));
            },
        };
        timer.setObject(new KTimer());
        timer->setTarget(*s);
        // Record, wait, stop 10 s after the start, then measure.
        timer->setPeriod(5000);
        timer->setRepeat(1);
        timer->start();
        // As the record-sound command runs it.
        dialog->runModal(OpenAndShow);
        KApplication::getApplication()->postQuitMessage(0);
    };
    application->onQuit = [&] {
        timer->stop();
        dialog.releaseObject();
    };
    application->run("KWindow");
    KApplication::releaseApplication();
    knsExitOS();
    std::filesystem::remove_all(folder);
    if (!recording)
        std::printf("the recording did not run\n");
    std::printf("recording %5.1f s with the dialog open (%u bytes): CPU %.2f %% of real time\n", wall,
                recordedBytes, 100.0 * cpu / wall);
    return 0;
}
