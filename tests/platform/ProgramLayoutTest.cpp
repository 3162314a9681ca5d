/*
 * Checks how a program's folder is recognised as a build, installed or published layout, which
 * media module file belongs to it, and when owners and modes forbid loading that file. The tests
 * build throwaway trees in a Scratch folder and question layoutOfProgramFolder, mediaModuleOf and
 * isTrustedModule directly. The last test goes through a real process instead: it hard-links this
 * binary into each layout, runs it so that only the disabled test executes, and compares the path
 * that test prints. Cases that change owners are skipped unless the process runs as root.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProgramLayout.h"
#include "platform/linux/MediaEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Used as both user and group id. It only has to differ from root, the user under which the owner
// cases run.
constexpr uid_t kNobody = 65534;

// On Linux this link leads to the binary being run, so a hard-linked copy sees its own place and
// not the build's.
fs::path self() { return fs::read_symlink("/proc/self/exe"); }

// A fresh folder, removed with all in it at the end.
struct Scratch {
    fs::path root;
    explicit Scratch(const fs::path& Base)
    {
        // The process id keeps runs going on at the same time apart; the remove_all after it
        // clears what an earlier process with the same id may have left.
        root = Base / ("kelvaro-layout-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // Set outright because the umask could otherwise leave the top writable by the group,
        // which would spoil the cases expected to be accepted.
        fs::permissions(root, fs::perms(0755));
    }
    ~Scratch()
    {
        // The overload taking an error code does not throw for file system errors, which a
        // destructor must not let out.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void touch(const fs::path& File, const std::string& Text = "x")
{
    fs::create_directories(File.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file when
    // the function returns.
    std::ofstream(File) << Text;
}

bool canChangeOwners() { return ::geteuid() == 0; }

}

TEST(ProgramLayout, EachLayoutIsKnownByWhatItsTopHoldsAndNothingElse)
{
    Scratch s(fs::temp_directory_path());
    const fs::path t = s.root;
    // The cache file beside bin and tests is what marks a build. The prefix folder below gets no
    // such marker and is known by its bin folder alone.
    touch(t / "build" / "CMakeCache.txt");
    fs::create_directories(t / "build" / "bin");
    fs::create_directories(t / "build" / "tests");
    fs::create_directories(t / "prefix" / "bin");
    fs::create_directories(t / "Gift" / kPublishedModuleFolder);
    // A published player copied onto a desktop without its module folder,
    // beside folders that would hold a module in another layout.
    fs::create_directories(t / "Desktop" / "Gift");
    touch(t / "Desktop" / "lib" / kMediaEngineFile);
    touch(t / "Desktop" / "lib" / "kelvaro" / kMediaEngineFile);
    // A build folder's bin moved away from its cache.
    fs::create_directories(t / "moved" / "bin" / "bin");
    touch(t / "moved" / "lib" / kMediaEngineFile);

    struct Case {
        fs::path folder;
        ProgramLayoutKind kind;
        fs::path root;
        fs::path moduleFolder;
    } cases[] = {
        { t / "build" / "bin", ProgramLayoutKind::Build, t / "build", t / "build" / "lib" },
        { t / "build" / "tests" / "", ProgramLayoutKind::Build, t / "build", t / "build" / "lib" },
        { t / "Gift", ProgramLayoutKind::Published, t / "Gift", t / "Gift" / kPublishedModuleFolder },
        { t / "Desktop" / "Gift", ProgramLayoutKind::Unknown, "", "" },
        { t / "Desktop", ProgramLayoutKind::Unknown, "", "" },
        { t / "moved" / "bin" / "bin", ProgramLayoutKind::Installed, t / "moved" / "bin",
            t / "moved" / "lib" },
        { "relative/bin", ProgramLayoutKind::Unknown, "", "" },
        { "", ProgramLayoutKind::Unknown, "", "" },
    };
    // The trailing slash on the tests row must not alter the root, and a relative folder is
    // Unknown even though its last part is bin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const ProgramLayout layout = layoutOfProgramFolder(c.folder.string());
        EXPECT_EQ(layout.kind, c.kind);
        EXPECT_EQ(layout.root, c.root.string());
        // The installed module folder is checked after the loop by its properties, not against a
        // fixed path.
        if (c.kind != ProgramLayoutKind::Installed) {
            EXPECT_EQ(layout.moduleFolder, c.moduleFolder.string());
        }
        EXPECT_EQ(mediaModuleOf(layout),
            c.kind == ProgramLayoutKind::Unknown ? std::string()
                                                 : layout.moduleFolder + "/" + kMediaEngineFile);
    }
    // Installed: the module folder is the prefix's own, below it and never
    // the prefix's lib folder itself (where another program's files lie).
    const ProgramLayout installed = layoutOfProgramFolder((t / "prefix" / "bin").string());
    EXPECT_EQ(installed.kind, ProgramLayoutKind::Installed);
    EXPECT_EQ(installed.root, (t / "prefix").string());
    // rfind from position 0 can match only at the start, so this is a prefix test. The added slash
    // keeps a neighbour such as prefix2 from passing.
    EXPECT_EQ(installed.moduleFolder.rfind((t / "prefix").string() + "/", 0), 0u) << installed.moduleFolder;
    EXPECT_EQ(fs::path(installed.moduleFolder).filename(), "kelvaro");
}

// Holds only when the test binary is run from the bin or tests folder of its CMake build tree.
TEST(ProgramLayout, TheRunningTestIsInItsBuildFolder)
{
    const ProgramLayout& layout = runningProgramLayout();
    EXPECT_EQ(layout.kind, ProgramLayoutKind::Build);
    EXPECT_EQ(layout.programFolder, self().parent_path().string());
    EXPECT_TRUE(fs::exists(fs::path(layout.root) / "CMakeCache.txt"));
}

// Owners and modes along the way to a module, and through links.
TEST(ProgramLayout, AModuleIsTrustedOnlyWhereNoOtherUserCouldHavePutIt)
{
    Scratch s(fs::temp_directory_path());
    const fs::path t = s.root;
    struct Case {
        const char* what;
        std::function<void(const fs::path& Root)> make; // from a trusted lib/module
        bool needsOwners;
        bool trusted;
        // Looked for as a part of the reason given, so a row needs only the words that tell its
        // cause from the others.
        const char* why;
        // Relative to the case's root. The default serves every row but the last, which steps out
        // of the root with "..".
        fs::path module = fs::path("lib") / kMediaEngineFile;
    };
    auto mode = [](const fs::path& P, unsigned M) { fs::permissions(P, fs::perms(M)); };
    // lchown acts on a link itself, not on its target; the row with a link placed by another user
    // depends on that.
    auto owner = [](const fs::path& P) { ASSERT_EQ(::lchown(P.c_str(), kNobody, kNobody), 0); };
    const fs::path module = fs::path("lib") / kMediaEngineFile;
    // Each row spoils one thing in an otherwise acceptable tree, so the reason can have only one
    // source. In the modes, the last digit is for others and the one before it for the group: 0757
    // lets others write, 0775 the group. The leading 1 in 01777 is the sticky bit, which stops
    // users from removing or renaming entries they do not own.
    const Case cases[] = {
        { "as built", [](const fs::path&) {}, false, true, "" },
        { "file writable by others", [&](const fs::path& R) { mode(R / module, 0757); }, false, false,
            "may be written by other users" },
        { "file writable by its group", [&](const fs::path& R) { mode(R / module, 0775); }, false, false,
            "may be written by other users" },
        { "folder writable by others", [&](const fs::path& R) { mode(R / "lib", 0757); }, false, false,
            "may be written by other users" },
        { "top writable by others", [&](const fs::path& R) { mode(R, 0777); }, false, false,
            "may be written by other users" },
        // Others may add to it, not replace what is ours.
        { "sticky folder writable by all", [&](const fs::path& R) { mode(R / "lib", 01777); }, false, true,
            "" },
        { "file of another user", [&](const fs::path& R) { owner(R / module); }, true, false,
            "belongs to another user" },
        { "folder of another user", [&](const fs::path& R) { owner(R / "lib"); }, true, false,
            "belongs to another user" },
        { "our link to our own file elsewhere",
            [&](const fs::path& R) {
                touch(R / "own" / "real.so");
                fs::remove(R / module);
                fs::create_symlink(R / "own" / "real.so", R / module);
            },
            false, true, "" },
        { "our link into a folder of another user",
            [&](const fs::path& R) {
                touch(R / "theirs" / "real.so");
                // Only the folder changes hands. The file in it stays ours, so the refusal has to
                // come from looking at the folders on the target's path.
                owner(R / "theirs");
                fs::remove(R / module);
                fs::create_symlink(R / "theirs" / "real.so", R / module);
            },
            true, false, "belongs to another user" },
        { "a link another user placed",
            [&](const fs::path& R) {
                touch(R / "own" / "real.so");
                fs::remove(R / module);
                fs::create_symlink(R / "own" / "real.so", R / module);
                // Here target and folder remain ours and only the link has another owner, so
                // checking the resolved path alone would miss it.
                owner(R / module);
            },
            true, false, "belongs to another user" },
        // Out of the layout every folder up to "/" counts.
        { "our link out to a folder below one others may write",
            [&](const fs::path& R) {
                // Beside the case's root and therefore outside the layout, yet still within the
                // Scratch folder, which removes it at the end.
                const fs::path open = R.parent_path() / (R.filename().string() + "-open");
                touch(open / "inner" / "real.so");
                // The nearest folder is closed to others, so only a check that climbs further up
                // reaches the open one.
                mode(open / "inner", 0755);
                mode(open, 0777);
                fs::remove(R / module);
                fs::create_symlink(open / "inner" / "real.so", R / module);
            },
            false, false, "-open may be written by other users" },
        { "a folder of the module's name",
            [&](const fs::path& R) {
                fs::remove(R / module);
                fs::create_directories(R / module);
            },
            false, false, "is not a file" },
        { "missing", [&](const fs::path& R) { fs::remove(R / module); }, false, false, "cannot be" },
        { "outside its layout", [](const fs::path&) {}, false, false, "is not inside", "../elsewhere.so" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skipped before n is raised, so the numbered folders follow on without gaps.
        if (c.needsOwners && !canChangeOwners())
            continue;
        const fs::path root = t / std::to_string(n++);
        touch(root / module);
        // The starting modes are set explicitly, since those of new files and folders depend on
        // the umask. This must come before make, which then changes what its case is about.
        mode(root, 0755);
        mode(root / "lib", 0755);
        mode(root / module, 0755);
        c.make(root);
        std::string why;
        EXPECT_EQ(isTrustedModule((root / c.module).string(), root.string(), why), c.trusted);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Run only by the next test, in a copy of this program.
TEST(ProgramLayout, DISABLED_TellsWhichModuleItLoads)
{
    // The test below searches for this printed line word for word, including the "none", so both
    // have to change together.
    const std::string file = loadedMediaEngineFile();
    std::printf("loaded: %s\n", file.empty() ? "none" : file.c_str());
}

namespace {

struct ChildRun {
    // Also the value when popen fails. On Linux WIFEXITED is false for it, so the caller reports a
    // failure.
    int status = -1;
    std::string output;
};

// Starts the program in the given folder with the given variables. Errors are merged into the same
// output, because the reason for not loading a module is expected on stderr.
ChildRun runCopy(const fs::path& Program, const fs::path& Folder, const std::string& Environment)
{
    const std::string command = "cd '" + Folder.string() + "' && env " + Environment + " '" + Program.string()
        + "' --gtest_also_run_disabled_tests --gtest_filter=ProgramLayout.DISABLED_TellsWhichModuleItLoads "
          "2>&1";
    ChildRun run;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return run;
    char chunk[4096];
    // Reads until the child closes its output; closing the pipe earlier could end the child in the
    // middle of a write.
    while (size_t n = std::fread(chunk, 1, sizeof chunk, child))
        run.output.append(chunk, n);
    // This is a wait status and not an exit code, which is why the caller takes it apart with
    // WIFEXITED and WEXITSTATUS.
    run.status = ::pclose(child);
    return run;
}

}

// The program itself, linked into each layout in turn, loads the module of
// that layout alone, whatever its current folder and its environment hold.
TEST(ProgramLayout, TheProgramLoadsItsOwnLayoutsModuleOnly)
{
    const std::string realModule = mediaModuleOf(runningProgramLayout());
    ASSERT_TRUE(fs::exists(realModule));
    // Hard links keep /proc/self/exe in the layout (a symbolic link would
    // be resolved back to the build); they need the build's file system.
    Scratch s(fs::current_path());
    const fs::path t = s.root;
    std::error_code failed;
    // Tries one link first, as hard links fail across file systems and may be forbidden. The test
    // is then skipped, not failed.
    fs::create_hard_link(self(), t / "probe", failed);
    if (failed)
        GTEST_SKIP() << "no hard link here: " << failed.message();
    fs::remove(t / "probe");

    auto place = [&](const fs::path& Folder) {
        fs::create_directories(Folder);
        fs::create_hard_link(self(), Folder / self().filename());
        return Folder / self().filename();
    };
    // A copy and not a hard link: links share one mode, so setting permissions here would
    // otherwise alter the build's own module.
    auto module = [&](const fs::path& File) {
        fs::create_directories(File.parent_path());
        fs::copy_file(realModule, File);
        fs::permissions(File, fs::perms(0755));
        return File.string();
    };
    // A folder anyone would find first: the current one, and every place
    // the environment could name.
    const fs::path planted = t / "planted";
    for (const fs::path& p : { planted / kMediaEngineFile, planted / "lib" / kMediaEngineFile,
             planted / kPublishedModuleFolder / kMediaEngineFile,
             planted / "lib" / "kelvaro" / kMediaEngineFile })
        module(p);
    // Quoted for the shell, since runCopy puts this text into its command line as it is.
    const std::string hostile = "LD_LIBRARY_PATH='" + planted.string() + "' KELVARO_MEDIA_DIR='"
        + planted.string() + "' KELVARO_LIB_DIR='" + planted.string() + "'";

    struct Case {
        const char* what;
        // Expected is left empty by the cases in which nothing may be loaded; the child must then
        // print "none".
        std::function<fs::path(const fs::path& Top, std::string& Expected)> make; // the program
        bool needsOwners = false;
        const char* told = nullptr; // on stderr when nothing is loaded
    };
    const Case cases[] = {
        { "build folder",
            [&](const fs::path& Top, std::string& Expected) {
                touch(Top / "CMakeCache.txt");
                Expected = module(Top / "lib" / kMediaEngineFile);
                return place(Top / "bin");
            } },
        { "installed prefix",
            [&](const fs::path& Top, std::string& Expected) {
                const fs::path program = place(Top / "bin");
                // The place is asked of the layout code, so this case checks that the program
                // loads from there, while the first test checks where that is.
                Expected = module(mediaModuleOf(layoutOfProgramFolder((Top / "bin").string())));
                return program;
            } },
        { "published folder",
            [&](const fs::path& Top, std::string& Expected) {
                Expected = module(Top / kPublishedModuleFolder / kMediaEngineFile);
                return place(Top);
            } },
        { "no layout: the current folder and the environment are not looked at",
            [&](const fs::path& Top, std::string&) { return place(Top / "loose"); }, false, "not found" },
        { "a folder writable by others",
            [&](const fs::path& Top, std::string&) {
                const fs::path program = place(Top / "bin");
                const fs::path file = module(mediaModuleOf(layoutOfProgramFolder((Top / "bin").string())));
                // Done after the module is in place, and without the sticky bit, so other users
                // could replace the file although its own mode is 0755.
                fs::permissions(file.parent_path(), fs::perms(0777));
                return program;
            },
            false, "may be written by other users" },
        { "a link to a module in a folder of another user",
            [&](const fs::path& Top, std::string&) {
                const fs::path theirs = Top / "theirs";
                module(theirs / kMediaEngineFile);
                // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda
                // has to return a path.
                EXPECT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
                fs::create_directories(Top / kPublishedModuleFolder);
                fs::create_symlink(
                    theirs / kMediaEngineFile, Top / kPublishedModuleFolder / kMediaEngineFile);
                return place(Top);
            },
            true, "belongs to another user" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsOwners && !canChangeOwners())
            continue;
        const fs::path top = t / ("case-" + std::to_string(n++));
        fs::create_directories(top);
        std::string expected;
        const fs::path program = c.make(top, expected);
        // The planted folder serves as current folder and as value of the variables at once, so a
        // program looking in either would print a planted path.
        const ChildRun run = runCopy(program, planted, hostile);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        // The closing newline makes the whole path count, so a longer path that begins the same
        // does not match.
        EXPECT_NE(run.output.find("loaded: " + (expected.empty() ? std::string("none") : expected) + "\n"),
            std::string::npos)
            << run.output;
        if (c.told) {
            EXPECT_NE(run.output.find(std::string("media files cannot be played: ") + kMediaEngineFile),
                std::string::npos)
                << run.output;
            EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        }
    }
}
