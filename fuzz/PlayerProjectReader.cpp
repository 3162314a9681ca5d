// Opens arbitrary bytes through the player's own open, as a project
// ("data.TPD") and as an old-version document, in a started player whose
// story folder has no Media folder, and shows what was read on its page.
// A damaged or hostile file must give the open's message or a clean partial
// read: no crash, hang, huge allocation or fatal stop, and the story folder
// stays exactly as it was (the player writes nothing there).
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "controls/KNativeControlWin32.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Registry.h"
#include "player/TumbalApplication.h"
#include "player/TumbalWindow.h"
#include "ui/KUiElementRouting.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string storyFolder;

// The player's start-up and quit without its loop.
class FuzzPlayer : public TumbalApplication {
public:
    void begin()
    {
        init("TumbalWindow");
        setState(Starting);
        startUp();
        setState(Running);
    }
    void end()
    {
        if (getState() >= Starting && getState() < Quitting)
            shutdown();
    }
};

// Time runs 100 ms a look: the old-version open's grace wait before its
// second try passes at once.
uint32_t ticks()
{
    static uint32_t now = 1000;
    return now += 100;
}

// Every missing file is ignored: nobody answers a dialog here.
int32_t ignoreMissingFile(KFileReference&) { return 2; }

void pump()
{
    platform::NativeMessage m;
    for (int i = 0; i < 64 && platform::peekMessage(m, nullptr, true); ++i)
        platform::dispatchMessage(m);
}

// Names and sizes of everything in the folder.
std::map<std::string, uintmax_t> treeOf(const std::string& Folder)
{
    std::map<std::string, uintmax_t> tree;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(Folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        tree[it->path().string()] = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
    return tree;
}

void open(const std::string& Path)
{
    KPath p;
    p.setFromNativeString(KString(Path.c_str()));
    KFileReferencePtr file(new KFileReference(p));
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (!actions.openProject(*file))
        return;
    if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
        window->showProject();
    Tape& tape = actions.getProject().getTape();
    if (tape.getPosition() < 0 || tape.getPosition() > tape.getSize())
        std::abort();
    tape.goToPosition(tape.getSize());
    tape.goToPosition(0);
    pump();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    const std::string folder = fuzzscratch::makeFolder("kelvaro-fuzz-player-");
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/home/.config").c_str(), 1);
    fs::create_directories(folder + "/home/.config");
    platform::setRegistryFolders(folder + "/user", folder + "/machine");
    storyFolder = folder + "/Story";
    fs::create_directories(storyFolder);
    bindProgramClasses();
    installNativeControlsWin32();
    installElementRouting();
    TumbalApplication::setSplashMilliseconds(0);
    static KApplicationPtr application(new FuzzPlayer());
    static_cast<FuzzPlayer&>(*application).begin();
    pump();
    std::atexit([] {
        if (auto* running = static_cast<FuzzPlayer*>(KApplication::getApplication())) {
            running->end();
            application.releaseObject();
            KApplication::releaseApplication();
        }
    });
    TapeMediaFile::setQuestion(&ignoreMissingFile);
    platform::setTickSource(&ticks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : { "/data.TPD", "/Old.TUO" }) {
        const std::string path = storyFolder + name;
        fuzzscratch::writeInput(path, data, size);
        const auto before = treeOf(storyFolder);
        open(path);
        if (treeOf(storyFolder) != before)
            std::abort();
        fs::remove(path);
    }
    return 0;
}
