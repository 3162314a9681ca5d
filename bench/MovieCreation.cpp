// Figures of movie building: the wall time of a 50-frame 640 by 480 movie
// from begin to a written destination, for plain frames and for frames
// made by fades and a cross-fade, with the time per frame and the file
// size. Prints them; it is not a test.
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMovieCreation.h"
#include "multimedia/KMovieSupport.h"
#include "widgets/KFrameworkBinding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
// Both reports divide by this number, so each way of building the movie must come to 50 frames.
constexpr int kFrames = 50;
constexpr int kRuns = 5;

// Only has to exist while movies are built: main never runs its loop.
class BenchApplication : public KApplication {
public:
    bool handleEvent(KEvent&) override { return false; }
    void idle() override { }
};

// A picture of bands with a block that moves with the frame number, so
// that frames differ from one another as a slide show's do.
KImagePtr picture(int frame)
{
    KImagePtr image(new KImage());
    image->create(KGraphicSize(kWidth, kHeight));
    KGraphicDevice& device = image->getGraphicDevice();
    for (int band = 0; band < 8; ++band) {
        // Brings the level into 0 to 255 and spreads it over 16 bits, as 255 * 257 is 65535. Band
        // 7 of frame 10 gives 274, then 18, then 4626.
        const auto level = static_cast<uint16_t>((band * 32 + frame * 5) % 256 * 257);
        device.paintRectangle(KGraphicRectangle(0, int16_t(band * 60), kWidth, 60),
            KColor(level, uint16_t(65535 - level), uint16_t(level / 2)));
    }
    // Painted last, over the bands. At frame 49 it reaches from 490 to 570, still inside the width
    // of 640.
    device.paintRectangle(KGraphicRectangle(int16_t(frame * 10), 200, 80, 80), KColor(65535, 65535, 0));
    return image;
}

// Sorts its own copy, so the caller's runs keep their order. It needs at least one run; report
// turns an empty list away first. Of five runs it takes the third.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of each run, the pictures made beforehand.
std::vector<double> time(const std::string& destination, const std::function<void(KMovieCreation&)>& frames)
{
    std::vector<double> runs;
    KPath path;
    path.setFromNativeString(KString(destination.c_str()));
    const KFileReference file(path);
    for (int run = 0; run < kRuns; ++run) {
        KMovieCreationPtr maker(new KMovieCreation());
        const auto start = Clock::now();
        // Timed from here to the end of endMovie, so that finishing the file counts; making the
        // KMovieCreation does not.
        maker->beginMovie(file, KGraphicSize(kWidth, kHeight), 0);
        // One failed begin drops the earlier runs as well, and report then prints a message
        // instead of figures.
        if (!maker->isOpen())
            return {};
        frames(*maker);
        maker->endMovie();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return runs;
}

// The time is the median, but the size is that of the file as the last run left it, since every
// run writes to the same destination. A median of 250 ms would print as 5.00 ms a frame.
void report(const char* what, const std::vector<double>& runs, const std::string& destination)
{
    if (runs.empty()) {
        std::printf("%s: the movie could not be begun\n", what);
        return;
    }
    const double ms = median(runs);
    std::printf("%s: %.1f ms for %d frames (%.2f ms a frame), %ju bytes, median of %d\n", what, ms, kFrames,
        ms / kFrames, static_cast<uintmax_t>(std::filesystem::file_size(destination)), kRuns);
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bindFrameworkLayers();
    bindMultimediaClasses();
    new BenchApplication(); // released by releaseApplication
    registerMediaClasses();
    KMovieSupport::createMovieSupport();
    KMovieSupport::getMovieSupport().setEngines(KMovieSupport::QuickTimeEngine);
    KMovieSupport::getMovieSupport().open();

    const auto folder = std::filesystem::temp_directory_path()
        / ("kelvaro-bench-moviecreation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string destination = (folder / "bench.mov").string();

    // Made once, before any clock starts, and shared by both reports.
    std::vector<KImagePtr> pictures;
    for (int i = 0; i < kFrames; ++i)
        pictures.push_back(picture(i));
    report("50 frames 640x480",
        time(destination,
            [&](KMovieCreation& maker) {
                for (KImagePtr& p : pictures)
                    maker.addFrame(*p, 0);
            }),
        destination);
    const KColor black(0, 0, 0);
    report("fades 10 + 15 stills + cross-fade 15 + fade 10",
        time(destination,
            [&](KMovieCreation& maker) {
                // The parts add up to the same 50 frames: 10 + 15 + 15 + 10. Change one and
                // kFrames no longer fits. Only the first two pictures are used.
                maker.addFadeFromColor(black, *pictures[0], 10);
                maker.addStill(*pictures[0], 15);
                maker.addCrossFade(*pictures[0], *pictures[1], 15);
                maker.addFadeToColor(*pictures[1], black, 10);
            }),
        destination);

    std::filesystem::remove_all(folder);
    // Frees the images while the application still exists; left to the end of main, they would go
    // after its release. Movie support is likewise closed and released before the application it
    // was created under.
    pictures.clear();
    KMovieSupport::getMovieSupport().close();
    KMovieSupport::releaseMovieSupport();
    KApplication::releaseApplication();
    return 0;
}
