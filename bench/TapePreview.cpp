// The tape preview's idle steps on the editor's main window over a story of
// 1,000 elements (rounds of a page transition, a picture, a stroke, a text,
// a sound, a sentence and a pause): every thumbnail made from nothing, then
// again after an edit in the middle of the story, which redraws from its
// page's transition. Prints the longest step of each kind against the
// 20 ms tick; the target is a quarter tick. Not a test.
#include "EditorBenchApplication.h"
#include "app/editor/TapePreview.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "tape/StoryRounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kElements = 1000;
constexpr double kTick = 20.0;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    std::array<double, 5> worst {}; // by the state the step started in
    int steps = 0;
    double total = 0;
    double longest() const { return *std::max_element(worst.begin(), worst.end()); }
};

Figures runTask(TapePreview& Preview)
{
    Figures f;
    Preview.requestUpdate();
    while (Preview.getState() != TapePreview::kFinished) {
        const int32_t state = Preview.getState();
        const Clock::time_point start = Clock::now();
        Preview.idle();
        const double took = ms(Clock::now() - start);
        f.worst[size_t(state)] = std::max(f.worst[size_t(state)], took);
        f.total += took;
        ++f.steps;
    }
    return f;
}

void print(const char* What, const Figures& F)
{
    std::printf("%s: %d steps, %.1f ms in all; longest step %.3f ms (%.1f %% of the %.0f ms tick; target under "
                "25 %%); by kind: scan %.3f, draw %.3f, compose %.3f, reduce %.3f, store %.3f ms\n",
        What, F.steps, F.total, F.longest(), 100 * F.longest() / kTick, kTick, F.worst[0], F.worst[1], F.worst[2],
        F.worst[3], F.worst[4]);
}

void run(TumbalWindow& Window, const std::filesystem::path& Folder)
{
    Window.show(true);
    TapePtr story(new Tape());
    story->setPageWidth(640);
    story->setPageHeight(480);
    const std::filesystem::path picture = Folder / "Picture.BMP";
    const std::filesystem::path sound = Folder / "Bell.WAV";
    storyrounds::writePicture(picture);
    storyrounds::writeSound(sound, 0.4);
    for (int round = 0; story->getSize() < kElements; ++round)
        storyrounds::addRound(*story, round % 10, picture, sound, round);
    while (story->getSize() > kElements) {
        story->setPosition(story->getSize());
        story->removeCurrentTapeObject();
    }
    Window.setTape(*story);
    Window.setUpPage();

    TapePreview::createTapePreview();
    TapePreview& preview = TapePreview::getTapePreview();
    preview.setWatcher([](int32_t) { });
    std::printf("%d elements, %d x %d page\n", int(story->getSize()), story->getPageSize().getWidth(),
        story->getPageSize().getHeight());
    print("every thumbnail", runTask(preview));
    // An element in the middle edited: its page again from its transition.
    const int32_t middle = kElements / 2;
    story->clearDrawnFlagsUntilNextPage(middle + 1, true);
    print("after an edit in the middle", runTask(preview));
    TapePreview::destroyTapePreview();
    Window.close();
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-preview-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    application->onStartUp = [application, &folder] {
        if (auto* window = application->hasMainWindow()
                ? dynamic_cast<TumbalWindow*>(&application->getMainWindow())
                : nullptr)
            run(*window, folder);
        else
            std::printf("no main window\n");
    };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
    std::filesystem::remove_all(folder);
    return 0;
}
