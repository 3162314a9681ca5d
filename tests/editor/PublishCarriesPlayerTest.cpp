// With the player, a publish carries the player of the editor's own layout
// without debug information, and the media module beside it, so that the
// folder plays on a machine that has no build.
#include "ElementDialogFixture.h"

#include "app/dialogs/ProjectPublisher.h"
#include "app/tape/Tape.h"
#include "platform/ProgramLayout.h"
#include "platform/linux/MediaEngine.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> treeOf(const fs::path& Root)
{
    std::set<std::string> out;
    if (!fs::exists(Root))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(Root))
        out.insert(fs::relative(e.path(), Root).string() + (e.is_directory() ? "/" : ""));
    return out;
}

void write(const fs::path& File, const std::string& Bytes)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
    fs::permissions(File, fs::perms(0755));
}

KPath folderPath(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString((P.string() + "/").c_str()));
    path.clearFileName();
    path.clearExtension();
    return path;
}

unsigned modeOf(const fs::path& P)
{
    struct stat st { };
    return ::stat(P.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}

class PublishCarriesPlayerTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        useFolder("carry");
        fs::permissions(folder, fs::perms(0755));
        makeProject(folder.string());
    }

    // Publishes the project's empty story as "Gift" in Out, for the editor in Program.
    ProjectPublisher::Result publish(const fs::path& Program, const fs::path& Out, ProjectPublisher*& Used)
    {
        fs::create_directories(Out);
        publisher = std::make_unique<ProjectPublisher>(folderPath(Out), KString("Gift"));
        Used = publisher.get();
        return publisher->publish(story(), folderPath(folder / "Story" / "Media"), true, folderPath(Program));
    }

    std::unique_ptr<ProjectPublisher> publisher;
};

TEST_F(PublishCarriesPlayerTest, ThePlayerOfEachLayoutGoesWithItsModule)
{
    const std::string module = platform::kMediaEngineFile;
    struct Case {
        const char* layout;
        fs::path program; // the editor's folder
        std::vector<std::pair<fs::path, std::string>> files; // what the layout holds
        std::string player; // the bytes "Start Here!" must have
        std::string module; // those of the carried module; none when empty
    };
    const fs::path build = folder / "build";
    const fs::path prefix = folder / "prefix";
    const fs::path loose = folder / "loose";
    std::vector<Case> cases = {
        { "build folder", build / "bin",
            { { build / "CMakeCache.txt", "" }, { build / "bin" / "Player", "player with debug information" },
                { build / "stripped" / "Player", "stripped player" },
                { build / "lib" / module, "module with debug information" },
                { build / "stripped" / module, "stripped module" } },
            "stripped player", "stripped module" },
        // Only the player beside the editor, as before any layout.
        { "no layout", loose, { { loose / "Player", "player beside" } }, "player beside", "" },
    };
    // The installed names are the install's: asked of the layout.
    const platform::PlayerToCarry installed
        = platform::findPlayerToCarry((prefix / "bin").string(), "Player");
    ASSERT_EQ(installed.modules.size(), 1u);
    cases.push_back({ "installed prefix", prefix / "bin",
        { { installed.program, "installed player" }, { installed.modules[0], "installed module" } },
        "installed player", "installed module" });

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        for (const auto& [file, bytes] : c.files)
            write(file, bytes);
        const fs::path out = folder / ("out-" + std::to_string(n++));
        ProjectPublisher* used = nullptr;
        // Published by a user whose files their group may write (a common
        // desktop umask): the folder handed on must still be one its
        // player trusts.
        const mode_t umaskWas = ::umask(002);
        const ProjectPublisher::Result result = publish(c.program, out, used);
        ::umask(umaskWas);
        ASSERT_EQ(result, ProjectPublisher::Result::Published) << text(used->describeFailure());
        const fs::path gift = out / "Gift";
        EXPECT_EQ(modeOf(gift), 0755u);
        EXPECT_EQ(modeOf(gift / "Media"), 0755u);
        std::set<std::string> expected = { "Gift/", "Gift/Media/", "Gift/data.TPD", "Gift/Start Here!" };
        if (!c.module.empty()) {
            expected.insert("Gift/.player/");
            expected.insert("Gift/.player/" + module);
        }
        EXPECT_EQ(treeOf(out), expected);
        // The stripped copies, never the running build's own files.
        EXPECT_EQ(readAll(gift / "Start Here!"), c.player);
        EXPECT_EQ(modeOf(gift / "Start Here!"), 0755u);
        if (!c.module.empty()) {
            EXPECT_EQ(readAll(gift / ".player" / module), c.module);
            EXPECT_EQ(modeOf(gift / ".player"), 0755u);
            // What the published player will find and accept.
            const platform::ProgramLayout layout = platform::layoutOfProgramFolder(gift.string());
            EXPECT_EQ(layout.kind, platform::ProgramLayoutKind::Published);
            std::string why;
            EXPECT_TRUE(platform::isTrustedModule(platform::mediaModuleOf(layout), layout.root, why)) << why;
        }
    }
}

TEST_F(PublishCarriesPlayerTest, AModuleMissingOrRefusedIsNeverLeftOutInSilence)
{
    const fs::path build = folder / "build";
    write(build / "CMakeCache.txt", "");
    write(build / "stripped" / "Player", "stripped player");
    fs::create_directories(build / "bin");
    const fs::path module = build / "stripped" / platform::kMediaEngineFile;

    // Missing: the rest is published, the player told missing, as when the
    // player itself is.
    ProjectPublisher* used = nullptr;
    EXPECT_EQ(publish(build / "bin", folder / "out-missing", used), ProjectPublisher::Result::PlayerMissing);
    EXPECT_EQ(
        treeOf(folder / "out-missing"), (std::set<std::string> { "Gift/", "Gift/Media/", "Gift/data.TPD" }));

    // In a folder others may write: a copy would be trusted where it goes.
    write(module, "stripped module");
    fs::permissions(build / "stripped", fs::perms(0777));
    EXPECT_EQ(publish(build / "bin", folder / "out-refused", used), ProjectPublisher::Result::Failed);
    EXPECT_EQ(used->getFailedStep(), ProjectPublisher::Step::Player);
    EXPECT_EQ(used->getFailedPath(), module.string());
    EXPECT_EQ(text(used->describeFailure()),
        "The Player could not be copied: " + module.string() + " (" + std::strerror(EPERM)
            + "). Nothing was published.");
    EXPECT_TRUE(treeOf(folder / "out-refused").empty());
}
