// Figures of publishing: a story of 200 pictures (50 MB in its Media folder,
// every name made portable or cut) published into a new folder, against
// copying the same files into a fresh folder with the file layer alone.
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

    constexpr int kFiles = 200;
    constexpr size_t kBytes = 50u * 1024 * 1024 / kFiles;
    const fs::path root = fs::temp_directory_path() / ("kelvaro-bench-publish-" + std::to_string(::getpid()));
    const fs::path media = root / "Story" / "Media";
    fs::create_directories(media);
    TapePtr story(new Tape());
    std::string bytes(kBytes, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (size_t k = 0; k < bytes.size(); k += 4096)
            bytes[k] = static_cast<char>(i + k);
        // Long names with blanks and a question mark: every one is renamed.
        const std::string name = "Picture of the garden number " + std::to_string(i) + "?.BMP";
        std::ofstream(media / name, std::ios::binary) << bytes;
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(KFileReference(pathOf(media / name, false)));
        story->insertTapeObject(*image);
    }

    std::vector<double> published, copied;
    for (int run = 0; run < 5; ++run) {
        const fs::path out = root / ("out" + std::to_string(run));
        fs::create_directories(out);
        {
            auto t0 = Clock::now();
            ProjectPublisher publisher(pathOf(out, true), KString("Gift"));
            const ProjectPublisher::Result r = publisher.publish(*story, pathOf(media, true), false, KPath());
            published.push_back(ms(Clock::now() - t0));
            if (r != ProjectPublisher::Result::Published) {
                std::printf("publishing failed: %s\n", publisher.describeFailure().getText());
                return 1;
            }
        }
        {
            const fs::path plain = root / ("plain" + std::to_string(run));
            fs::create_directories(plain);
            KDirectory target(pathOf(plain, true));
            auto t0 = Clock::now();
            for (const auto& e : fs::directory_iterator(media)) {
                KFileReference file(pathOf(e.path(), false));
                file.copy(target);
            }
            copied.push_back(ms(Clock::now() - t0));
        }
        fs::remove_all(out);
        fs::remove_all(root / ("plain" + std::to_string(run)));
    }
    std::sort(published.begin(), published.end());
    std::sort(copied.begin(), copied.end());
    std::printf("publishing %d pictures (%.0f MB), %zu runs, min / median / max: %.1f / %.1f / %.1f ms;"
                " the file layer's copies %.1f / %.1f / %.1f ms; median ratio %.2f (target 1.5)\n",
        kFiles, double(kFiles) * kBytes / (1024 * 1024), published.size(), published.front(), median(published),
        published.back(), copied.front(), median(copied), copied.back(), median(published) / median(copied));
    TumbalActions::destroyTumbalActions();
    fs::remove_all(root);
    return 0;
}
