// Figures of publishing: a story of 200 pictures (50 MB in its Media folder,
// every name made portable or cut) published into a new folder, against
// copying the same files into a fresh folder with the file layer alone;
// then stories of 1,000 and 10,000 small pictures whose portable names all
// clash, where the time must grow with the count, not its square.
// Prints them; not a test.
#include "animation/KAnimationClassBinding.h"
#include "app/dialogs/ProjectPublisher.h"
#include "app/document/TumbalActions.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalImage.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "kernel/KApplication.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaClassRegistration.h"
#include "widgets/KFrameworkBinding.h"

#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using benchmeasure::Clock;
using benchmeasure::median;
using benchmeasure::ms;

// Turns a filesystem path into a KPath. A folder gets a slash at its end, so that its last part is
// not read as a file name; then the file name and extension are cleared, which leaves a path to
// the folder alone.
KPath pathOf(const fs::path& P, bool Folder)
{
    KPath path;
    path.setFromNativeString(KString((P.string() + (Folder ? "/" : "")).c_str()));
    if (Folder) {
        path.clearFileName();
        path.clearExtension();
    }
    return path;
}

}

int main()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplicationPtr application(new KApplication());
    registerMediaClasses();
    registerTapeClasses();
    KTimerManager::createTimerManager();
    TumbalActions::createTumbalActions();

    const fs::path root = fs::temp_directory_path() / ("kelvaro-bench-publish-" + std::to_string(::getpid()));

    // Long names with blanks and a question mark: every one is renamed, and
    // cut to one stem, so that every name but the first takes a number.
    auto makeStory = [&](const fs::path& Media, int Files, size_t Bytes) {
        fs::create_directories(Media);
        TapePtr story(new Tape());
        // One buffer serves all the files, so memory holds the bytes of a single picture and not
        // of the whole story.
        std::string bytes(Bytes, '\0');
        for (int i = 0; i < Files; ++i) {
            // Marks one byte in each 4,096. As k is a multiple of 4,096, it adds nothing to the
            // low eight bits, so each marked byte holds i modulo 256: picture 3 has 3 there, and
            // so has picture 259.
            for (size_t k = 0; k < bytes.size(); k += 4096)
                bytes[k] = static_cast<char>(i + k);
            const std::string name = "Picture of the garden number " + std::to_string(i) + "?.BMP";
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // and the file is written before an image refers to it.
            std::ofstream(Media / name, std::ios::binary) << bytes;
            TumbalImagePtr image(new TumbalImage());
            image->setFileReference(KFileReference(pathOf(Media / name, false)));
            story->insertTapeObject(*image);
        }
        return story;
    };
    auto publishOnce = [&](const Tape& Story, const fs::path& Media, const fs::path& Out, double& Took) {
        // Making and deleting the output folder stay outside the measured time, while constructing
        // the publisher is inside it. The folder goes whatever the result, so the next run can use
        // the same name and still start empty.
        fs::create_directories(Out);
        auto t0 = Clock::now();
        ProjectPublisher publisher(pathOf(Out, true), KString("Gift"));
        const ProjectPublisher::Result r = publisher.publish(Story, pathOf(Media, true), false, KPath());
        Took = ms(Clock::now() - t0);
        if (r != ProjectPublisher::Result::Published)
            std::printf("publishing failed: %s\n", publisher.describeFailure().getText());
        fs::remove_all(Out);
        return r == ProjectPublisher::Result::Published;
    };

    {
        constexpr int kFiles = 200;
        // 52,428,800 bytes over 200 files gives 262,144, or 256 KB a picture with nothing left
        // over.
        constexpr size_t kBytes = 50u * 1024 * 1024 / kFiles;
        const fs::path media = root / "Story" / "Media";
        TapePtr story = makeStory(media, kFiles, kBytes);
        std::vector<double> published, copied;
        for (int run = 0; run < 5; ++run) {
            double took = 0;
            if (!publishOnce(*story, media, root / ("out" + std::to_string(run)), took))
                return 1;
            // Reached only after a publish that succeeded, so no failed run enters the figures.
            published.push_back(took);
            const fs::path plain = root / ("plain" + std::to_string(run));
            fs::create_directories(plain);
            KDirectory target(pathOf(plain, true));
            // Starts once the target folder and its KDirectory exist. The time takes in the walk
            // through the media folder and one KFileReference for each file, besides the copies.
            auto t0 = Clock::now();
            for (const auto& e : fs::directory_iterator(media)) {
                KFileReference file(pathOf(e.path(), false));
                file.copy(target);
            }
            copied.push_back(ms(Clock::now() - t0));
            fs::remove_all(plain);
        }
        std::sort(published.begin(), published.end());
        std::sort(copied.begin(), copied.end());
        std::printf("publishing %d pictures (%.0f MB), %zu runs, min / median / max: %.1f / %.1f / %.1f ms;"
                    " the file layer's copies %.1f / %.1f / %.1f ms; median ratio %.2f (target 1.5)\n",
            kFiles, double(kFiles) * kBytes / (1024 * 1024), published.size(), published.front(), median(published),
            published.back(), copied.front(), median(copied), copied.back(), median(published) / median(copied));
        fs::remove_all(root / "Story");
    }

    // Keeps the cost per file of the 1,000 pictures. Zero means not yet set, so the first pass
    // divides by its own value and prints 1.00.
    double perFileAtFirst = 0;
    for (const int files : { 1000, 10000 }) {
        const fs::path media = root / ("Many" + std::to_string(files)) / "Media";
        TapePtr story = makeStory(media, files, 4096);
        std::vector<double> published;
        for (int run = 0; run < 3; ++run) {
            double took = 0;
            // All three runs use one folder name, which works because publishOnce removes the
            // folder each time.
            if (!publishOnce(*story, media, root / "outMany", took))
                return 1;
            published.push_back(took);
        }
        // Dividing by the count shows the growth. If 1,000 files took 500 ms and 10,000 took 5,000
        // ms, both give 0.5 ms and the ratio stays 1; growth with the square would make it 10.
        const double perFile = median(published) / files;
        if (perFileAtFirst == 0)
            perFileAtFirst = perFile;
        std::printf("publishing %d clashing pictures of 4 KB, 3 runs, median %.0f ms, %.3f ms a file"
                    " (%.2f times the first count's; 1 is linear)\n",
            files, median(published), perFile, perFile / perFileAtFirst);
        // The parent is the "Many" folder, so this count's pictures are gone before the next story
        // is written.
        fs::remove_all(media.parent_path());
    }
    TumbalActions::destroyTumbalActions();
    fs::remove_all(root);
    return 0;
}
