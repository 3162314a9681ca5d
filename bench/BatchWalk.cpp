// Figures of the batch-conversion walk: 20,000 files in 1,000 folders
// collected with subfolders, nothing accepted, through the dialog's passes
// (its per-folder log line included), against a plain recursive listing of
// the same tree. Prints them; not a test.
#include "Measure.h"
#include "controls/KControlActionEvent.h"
#include "controls/KControl.h"
#include "core/KClass.h"
#include "kernel/KApplication.h"
#include "platform/FileSystem.h"
#include "widgets/KBatchProcessingDialog.h"
#include "widgets/KToolsLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace benchmeasure;

namespace {

namespace fs = std::filesystem;

// 40 top folders with 25 subfolders each make 1,000 leaf folders; 20 files in each make 20,000
// files.
constexpr int kTop = 40;
constexpr int kSub = 25;
constexpr int kFiles = 20;
constexpr int kRuns = 5;

// Counts the entries of a folder and of all folders below it. The path must end in "/", because
// names are appended to it directly. A folder that cannot be listed counts as 0, though its own
// entry was counted by its parent.
size_t listAll(const std::string& folder)
{
    std::vector<platform::FolderEntry> entries;
    if (platform::listFolder(folder, entries) != 0)
        return 0;
    size_t count = entries.size();
    for (const platform::FolderEntry& e : entries)
        if (e.isFolder)
            count += listAll(folder + e.name + "/");
    return count;
}

class Bench : public KApplication {
public:
    void startUp() override;
};

void Bench::startUp()
{
    KToolsLibrary::createToolsLibrary();
    // The process number keeps simultaneous runs out of each other's trees.
    const fs::path root = fs::temp_directory_path() / ("batch-walk-" + std::to_string(::getpid()));
    for (int t = 0; t < kTop; ++t)
        for (int s = 0; s < kSub; ++s) {
            const fs::path folder = root / ("top" + std::to_string(t)) / ("sub" + std::to_string(s));
            fs::create_directories(folder);
            for (int f = 0; f < kFiles; ++f)
                std::ofstream((folder / ("file" + std::to_string(f) + ".dat")).string());
        }

    auto* dialog = new KBatchProcessingDialog();
    // Holds the dialog for the whole function, so it outlives the close call below.
    KDialogPtr hold(*dialog);
    dialog->open(OpenAndShow);
    dialog->getInputFolderEditor().getEditControl().setText(KString(root.string().c_str()));
    dialog->getIncludeSubfoldersBox().select(true);
    std::vector<double> walked, plain;
    int32_t passes = 0;
    size_t listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Imitates a released press of the OK button, the way the dialog is told to start.
        KControlActionEventPtr convert(new KControlActionEvent());
        convert->setType(KInteractiveElement::PressEnded);
        convert->setControl(dynamic_cast<KControl&>(dialog->getOKButton()));
        Clock::time_point start = Clock::now();
        dialog->doControlAction(*convert);
        passes = 0;
        // The walk advances only through idle, so it is driven by hand until the state returns to
        // Idle. Time and passes therefore cover the complete conversion.
        while (dialog->getState() != KBatchProcessingDialog::Idle) {
            dialog->idle();
            ++passes;
        }
        walked.push_back(ms(Clock::now() - start));
        start = Clock::now();
        // Timed right after the dialog's walk in each run, so both read the same, already visited
        // tree. It should find 20,000 files and 1,040 folders, 21,040 entries.
        listed = listAll(root.string() + "/");
        plain.push_back(ms(Clock::now() - start));
    }
    const double w = median(walked), p = median(plain);
    std::printf("walk of %d files in %d folders (%zu entries), median of %d runs: the dialog's %d passes %.1f ms, "
                "a plain recursive listing %.1f ms: %.2f times; target within 4\n",
        kTop * kSub * kFiles, kTop * kSub + kTop, listed, kRuns, passes, w, p, w / p);
    dialog->close();
    fs::remove_all(root);
    KToolsLibrary::destroyToolsLibrary();
    // Asks the application to end once the figures are printed and the tree is gone.
    requestQuit();
}

}

int main() { return runFrameworkBench<Bench>(); }
