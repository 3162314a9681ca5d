/*
 * Checks listing, creating, renaming, copying and removing folders, as well as volumes, name
 * checks and the file system service, mostly against real files. DirectoryTest makes a temporary
 * folder for each test, and pathOf turns names in it into paths for the classes under test. The
 * other helpers set up and inspect the disk with POSIX calls and streams, so a result is not
 * judged by the code that produced it. FileSystemServiceTest builds on this and points the
 * environment into that folder before a test creates the service.
 */
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KVolume.h"

#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The callback for nftw in TearDown. It returns the result of remove, and a value other than 0
// stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

std::string textOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// Each test works in a folder of its own.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters in place, so it needs a writable
        // buffer. The slash is added afterwards, and the helpers rely on it when they append a
        // name to dir.
        std::string name = ::testing::TempDir() + "kdir-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name + "/";
    }
    // FTW_DEPTH reaches the contents before their folder, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following links, so a link goes and its target is left to its
    // own turn.
    void TearDown() override { ::nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

    // A trailing slash in name matters: "a/" is parsed as a directory, "a" as a file name. The
    // empty name gives the test folder itself, because dir ends with a slash.
    KPath pathOf(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString((dir + name).c_str()));
        return p;
    }
    void writeText(const std::string& name, const std::string& text)
    {
        std::ofstream out(dir + name, std::ios::binary);
        out << text;
    }
    std::string readText(const std::string& name)
    {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Uses lstat, so a link counts as existing even when its target does not.
    bool exists(const std::string& name)
    {
        struct stat st;
        return ::lstat((dir + name).c_str(), &st) == 0;
    }
    bool isLink(const std::string& name)
    {
        struct stat st;
        return ::lstat((dir + name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    void makeFolder(const std::string& name) { ASSERT_EQ(::mkdir((dir + name).c_str(), 0700), 0); }

    // The names of a listing, folders marked with a trailing "/".
    std::set<std::string> namesOf(const KBag& entries)
    {
        std::set<std::string> names;
        for (int32_t i = 0; i < entries.getSize(); ++i) {
            auto& entry = static_cast<KDiskObjectReference&>(entries[i]);
            // A listed folder has an empty getFileName, because its path ends in a directory, so
            // the name is taken from getName, which works for both kinds.
            std::string name = textOf(entry.getPath().getName());
            if (entry.getKind() == KPath::KindDirectory)
                name += "/";
            names.insert(name);
        }
        return names;
    }

    std::string dir;
};

TEST_F(DirectoryTest, ListingByContentType)
{
    // The associations are static state shared with other tests, so they are cleared here and
    // again at the end.
    KFileTypeHandler::removeAll();
    KFileTypeID txt = KFileTypeHandler::makeAssociation("txt", "ttxt", "TEXT", "Text File");
    writeText("a.txt", "a");
    writeText(".hidden", "h");
    writeText("archive.tar.gz", "z");
    makeFolder("sub");
    makeFolder("sub.d");
    KDirectory folder(pathOf(""));

    EXPECT_EQ(namesOf(folder.getFiles(kContentFolders)), (std::set<std::string> { "sub/", "sub.d/" }));
    EXPECT_EQ(namesOf(folder.getFiles(kContentFiles)),
        (std::set<std::string> { "a.txt", ".hidden", "archive.tar.gz" }));
    // Three files and two folders: hidden files are listed, but the entries "." and ".." are not.
    EXPECT_EQ(folder.getFiles(kContentBoth).getSize(), 5);

    KBag entries = folder.getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        auto& entry = static_cast<KDiskObjectReference&>(entries[i]);
        std::string name = textOf(entry.getPath().getName());
        if (name == "a.txt") {
            // The cast succeeds only if the bag holds a real KFileReference, and not a plain
            // KDiskObjectReference with the same path.
            auto* file = dynamic_cast<KFileReference*>(&entry);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->getPath(), pathOf("a.txt"));
            EXPECT_EQ(textOf(file->getPath().getFileName()), "a");
            EXPECT_EQ(file->getFileTypeID(), txt);
        } else if (name == "archive.tar.gz") {
            // The extension begins at the last dot, so the earlier one stays in the file name.
            EXPECT_EQ(textOf(entry.getPath().getFileName()), "archive.tar");
            EXPECT_EQ(textOf(entry.getPath().getExtension()), "gz");
        } else if (name == "sub.d") {
            // A listed folder ends with its own name as a directory.
            EXPECT_NE(dynamic_cast<KDirectory*>(&entry), nullptr);
            EXPECT_EQ(entry.getPath(), pathOf("sub.d/"));
            EXPECT_TRUE(entry.getPath().getFileName().isEmpty());
        }
    }

    // A folder without a path and one that is missing both give an empty bag, which a caller
    // cannot tell from the listing of an empty folder.
    EXPECT_EQ(KDirectory().getFiles(kContentBoth).getSize(), 0);
    EXPECT_EQ(KDirectory(pathOf("missing/")).getFiles(kContentBoth).getSize(), 0);
    KFileTypeHandler::removeAll();
}

TEST_F(DirectoryTest, PathsAndKinds)
{
    KPath fileLike = pathOf("a/b"); // parsed: directory a, file name b
    // The constructor keeps the path as it was parsed, with b still as its file name. setPath
    // below drops the file name instead, so the same path a/b becomes a/.
    KDirectory kept(fileLike);
    EXPECT_EQ(textOf(kept.getPath().getFileName()), "b");
    EXPECT_EQ(kept.getKind(), KPath::KindDirectory);
    KDirectory set;
    set.setPath(fileLike);
    EXPECT_EQ(set.getPath(), pathOf("a/"));
    EXPECT_EQ(set.getKind(), KPath::KindDirectory);

    // With setPath the kind follows the path: the bare root is a volume, and an empty path has the
    // empty kind and does not exist.
    KPath root;
    root.setFromNativeString("/");
    set.setPath(root);
    EXPECT_EQ(set.getKind(), KPath::KindVolume);
    EXPECT_TRUE(set.doesExist());
    set.setPath(KPath());
    EXPECT_EQ(set.getKind(), KPath::KindEmpty);
    EXPECT_FALSE(set.doesExist());

    // A copy takes over the path, the kind and the dates and times.
    KDiskObjectReference original(pathOf("x.txt"));
    KDate date;
    date.setCurrentDate();
    KTime time;
    time.setCurrentTime();
    original.setModificationDate(date);
    original.setCreationTime(time);
    KDiskObjectReference copied(original);
    EXPECT_TRUE(copied == original);
    EXPECT_TRUE(copied.getModificationDate() == date);
    EXPECT_TRUE(copied.getCreationTime() == time);
    // The path comes from the original but the kind does not: a KDirectory stays a directory even
    // when built from x.txt, and the two compare as different.
    KDirectory asFolder(original);
    EXPECT_EQ(asFolder.getKind(), KPath::KindDirectory);
    EXPECT_TRUE(asFolder != original);
}

TEST_F(DirectoryTest, CreateRemoveAndRename)
{
    KDirectory a(pathOf("a/"));
    a.create();
    EXPECT_TRUE(a.doesExist());
    a.create(); // harmless when it exists
    KDirectory deep(pathOf("x/y/"));
    deep.create(); // only the last level is made
    EXPECT_FALSE(deep.doesExist());

    writeText("a/f1.txt", "1");
    makeFolder("a/inner");
    writeText("a/inner/f2", "2");
    makeFolder("a/inner/deeper");
    // The object's own path follows the rename, so the later calls on a work on the folder b.
    a.rename("b");
    EXPECT_EQ(a.getPath(), pathOf("b/"));
    EXPECT_TRUE(exists("b/inner/f2"));

    makeFolder("taken");
    // A name that is already in use and a name that leads out of the parent are both refused, and
    // the refusal shows only in the unchanged path, as rename gives no result here.
    a.rename("taken");
    EXPECT_EQ(a.getPath(), pathOf("b/"));
    a.rename("../outside");
    EXPECT_EQ(a.getPath(), pathOf("b/"));
    EXPECT_TRUE(exists("b"));

    a.remove();
    EXPECT_FALSE(exists("b"));
    EXPECT_TRUE(exists("taken"));

    ErrorRecorder errors;
    KDirectory volumeOnly;
    KPath root;
    root.setFromNativeString("/");
    // The root has a volume but no directory whose name could change, so rename reports 47 with
    // its own signature.
    volumeOnly.setPath(root);
    volumeOnly.rename("other");
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 47, "void KDirectory::rename(const KString& S)" } }));
}

TEST_F(DirectoryTest, RemoveNeverFollowsLinks)
{
    makeFolder("keep");
    writeText("keep/precious", "p");
    makeFolder("doomed");
    writeText("doomed/file", "f");
    ASSERT_EQ(::symlink((dir + "keep").c_str(), (dir + "doomed/linkToFolder").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "keep/precious").c_str(), (dir + "doomed/linkToFile").c_str()), 0);
    // The target does not exist, so a check that follows links would take this entry for missing
    // and leave it behind, and the folder could not be removed.
    ASSERT_EQ(::symlink("nowhere", (dir + "doomed/dangling").c_str()), 0);

    KDirectory doomed(pathOf("doomed/"));
    doomed.remove();
    EXPECT_FALSE(exists("doomed"));
    EXPECT_EQ(readText("keep/precious"), "p");

    // A folder path that is itself a link loses only the link.
    ASSERT_EQ(::symlink((dir + "keep").c_str(), (dir + "alias").c_str()), 0);
    KDirectory alias(pathOf("alias/"));
    // The system resolves a path such as alias/ to the folder behind the link, so clearing it
    // without looking at the link first would empty keep.
    alias.removeContents();
    EXPECT_EQ(readText("keep/precious"), "p");
    alias.remove();
    EXPECT_FALSE(exists("alias"));
    EXPECT_EQ(readText("keep/precious"), "p");
}

TEST_F(DirectoryTest, CopyCopiesContentsAndLinksAsLinks)
{
    makeFolder("src");
    writeText("src/top.txt", "top");
    makeFolder("src/sub");
    writeText("src/sub/inner.txt", "inner");
    makeFolder("outside");
    writeText("outside/secret", "s");
    ASSERT_EQ(::symlink((dir + "outside").c_str(), (dir + "src/linkToFolder").c_str()), 0);
    ASSERT_EQ(::symlink("top.txt", (dir + "src/linkToFile").c_str()), 0);
    makeFolder("dest");
    makeFolder("dest/sub"); // exists already: copied into, not made again
    writeText("dest/sub/old.txt", "old");

    KDirectory src(pathOf("src/"));
    src.copy(KDirectory(pathOf("dest/")));
    EXPECT_EQ(readText("dest/top.txt"), "top");
    EXPECT_EQ(readText("dest/sub/inner.txt"), "inner");
    EXPECT_EQ(readText("dest/sub/old.txt"), "old");
    // isLink looks at the entry itself, so a copy of the linked folder or file in its place would
    // fail here.
    EXPECT_TRUE(isLink("dest/linkToFolder"));
    EXPECT_TRUE(isLink("dest/linkToFile"));
    EXPECT_EQ(readText("outside/secret"), "s");

    // Into a folder of its own: nothing, and it ends.
    src.copy(KDirectory(pathOf("src/sub/")));
    // A copy that went down into its own destination would make src/sub/sub, find it again, make
    // src/sub/sub/sub, and so on.
    EXPECT_FALSE(exists("src/sub/sub"));
    EXPECT_FALSE(exists("src/sub/top.txt"));
}

// A copy as new never replaces what the destination holds, and leaves
// telling the user to its caller.
TEST_F(DirectoryTest, ACopyAsNewNeverReplacesAndReportsNothing)
{
    makeFolder("dest");
    // A folder with the file's name counts as taken just as a file does.
    makeFolder("dest/Folder.txt");
    writeText("a.txt", "new");
    writeText("Folder.txt", "new");
    writeText("dest/a.txt", "mine");
    // Opening a pipe for reading normally waits for a writer, so the copy has to turn it down
    // before that. It fails with taken false, because the name is free in dest.
    ASSERT_EQ(::mkfifo((dir + "pipe.txt").c_str(), 0600), 0);
    writeText("fresh.txt", "fresh");
    ErrorRecorder errors;
    struct Case {
        const char* name;
        bool copied;
        bool taken;
    };
    for (const Case& c : { Case { "a.txt", false, true }, Case { "Folder.txt", false, true },
             Case { "pipe.txt", false, false }, Case { "fresh.txt", true, false } }) {
        SCOPED_TRACE(c.name);
        // Starts with the opposite of the expected value, so a call that left the flag alone would
        // fail.
        bool taken = !c.taken;
        EXPECT_EQ(KFileReference(pathOf(c.name)).copyAsNew(KDirectory(pathOf("dest/")), taken), c.copied);
        EXPECT_EQ(taken, c.taken);
    }
    EXPECT_EQ(readText("dest/a.txt"), "mine");
    EXPECT_EQ(readText("dest/fresh.txt"), "fresh");
    EXPECT_FALSE(exists("dest/pipe.txt"));
    EXPECT_TRUE(errors.reports().empty());
}

// A hundred names of 50 characters, each with a slash, come to about 5100 characters, more than
// the 4096 that Linux allows for a path. The folders are never made on disk, so no fixture is
// needed, and the exit happens in a child process.
TEST(DirectoryDeathTest, AListingOfAnOverlongPathStops)
{
    KPath deep;
    deep.setFromNativeString("/");
    for (int i = 0; i < 100; ++i)
        deep.appendDirectory(KString(std::string(50, 'd').c_str()));
    KDirectory folder(deep);
    EXPECT_EXIT(
        folder.getFiles(kContentBoth), ::testing::ExitedWithCode(1), "Directory Path exceeds MAX_PATH");
}

TEST_F(DirectoryTest, VolumesKeepOnlyTheirVolume)
{
    // Must exist before doesExist and getContents are called, as each of them shows a message box
    // with its signature. The boxes are kept in call order.
    MessageBoxAnswerer boxes;
    KVolume v;
    EXPECT_EQ(v.getKind(), KPath::KindVolume);
    // Of this path only the volume is kept: the directory a and the file name b.txt are both
    // dropped.
    v.setPath(pathOf("a/b.txt"));
    EXPECT_EQ(v.getKind(), KPath::KindVolume);
    EXPECT_EQ(v.getPath().getDirectoryCount(), 0);
    EXPECT_TRUE(v.getPath().getFileName().isEmpty());
    EXPECT_TRUE(v.doesExist());
    EXPECT_EQ(v.getContents(kContentBoth).getSize(), 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "bool KVolume::doesExist() const");
    EXPECT_EQ(boxes.boxes()[1].text, "KBag KVolume::getContents(ContentType T)");
}

TEST(FileNames, TheSafetyCheckTakesFrameworkText)
{
    // Refused are the empty name and names that could lead elsewhere: the parent folder, either
    // kind of slash, and a drive. The single byte E9 is not valid UTF-8, so the name holding it
    // passes only if the check accepts the framework's own encoding.
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        { "Media", true },
        { "caf\xE9.wav", true }, // cp1252
        { "..", false },
        { "a/b", false },
        { "a\\b", false },
        { "C:", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KFileSystem::isSafeName(KString(c.name)), c.safe) << c.name;
}

// The service reads the well-known folders from the user's environment; the
// test points it at its own folder.
class FileSystemServiceTest : public DirectoryTest {
protected:
    void SetUp() override
    {
        // Comes first because the new values are built from dir.
        DirectoryTest::SetUp();
        // Each old value is saved before it is changed, and nullopt marks a variable that was not
        // set, so that TearDown can unset it again. The two XDG variables are then removed, which
        // leaves the service to find the data folder below HOME.
        for (const char* v : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "TMPDIR" }) {
            const char* value = std::getenv(v);
            saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", (dir + "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_DIRS", (dir + "shared").c_str(), 1);
        ::setenv("TMPDIR", dir.c_str(), 1);
        makeFolder("home");
        char buffer[4096];
        ASSERT_NE(::getcwd(buffer, sizeof(buffer)), nullptr);
        // Creating the service changes the working directory of the whole process, so the old one
        // is kept for TearDown.
        startFolder = buffer;
    }
    void TearDown() override
    {
        // The service goes first, so the next test's service looks its folders up anew; this also
        // runs when a test has already destroyed it. The working directory may be inside the test
        // folder, so it is left before the base class deletes that folder.
        KFileSystem::destroyFileSystem();
        ASSERT_EQ(::chdir(startFolder.c_str()), 0);
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        DirectoryTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::string startFolder;
};

TEST_F(FileSystemServiceTest, FoldersAreLookedUpOnceAndTheProgramFolderBecomesCurrent)
{
    EXPECT_FALSE(KFileSystem::hasFileSystem());
    ::chdir(dir.c_str());
    // The test folder is the working directory at this point, so if the program's folder is
    // current afterwards, creating the service has changed it.
    KFileSystem::createFileSystem();
    ASSERT_TRUE(KFileSystem::hasFileSystem());
    KFileSystem& fs = KFileSystem::getFileSystem();

    struct Case {
        KDirectory& folder;
        std::string expected;
    };
    // Only home exists beforehand, so the folders below it must be made by the service. The shared
    // data folder is expected to equal the user's, although XDG_DATA_DIRS names a folder, shared,
    // that was never made.
    const Case cases[] = {
        { fs.getDocumentsDirectory(), "home/Documents/" },
        { fs.getPicturesDirectory(), "home/Pictures/" },
        { fs.getMusicDirectory(), "home/Music/" },
        { fs.getVideosDirectory(), "home/Videos/" },
        { fs.getDesktopDirectory(), "home/Desktop/" },
        { fs.getUserDataDirectory(), "home/.local/share/" },
        { fs.getSharedDataDirectory(), "home/.local/share/" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder.getPath(), pathOf(c.expected)) << c.expected;
        EXPECT_EQ(c.folder.getKind(), KPath::KindDirectory);
        EXPECT_TRUE(c.folder.doesExist()) << c.expected; // made when missing
    }
    EXPECT_TRUE(fs.getTemporaryDirectory().doesExist());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the path begins with the TMPDIR value.
    EXPECT_EQ(textOf(fs.getTemporaryDirectory().getPath().getAsNativeString(0)).rfind(dir, 0), 0u);
    EXPECT_EQ(fs.getTemporaryDirectory().getKind(), KPath::KindDirectory);

    // The program's folder is current now, and absolute paths start there.
    KDirectory& current = fs.getCurrentDirectory();
    EXPECT_EQ(current.getPath(), fs.getApplicationDirectory().getPath());
    // Has a file name but no directory, so the folder in the absolute form has to come from the
    // current directory.
    KPath relative;
    relative.setFileName("x");
    EXPECT_EQ(textOf(relative.getAsNativeString(1)),
        textOf(fs.getApplicationDirectory().getPath().getAsNativeString(0)) + "x");

    fs.setCurrentDirectory(KDirectory(pathOf("home/")));
    EXPECT_EQ(fs.getCurrentDirectory().getPath(), pathOf("home/"));
    // Choosing a folder that does not exist changes nothing, and the previous one stays current.
    fs.setCurrentDirectory(KDirectory(pathOf("missing/")));
    EXPECT_EQ(fs.getCurrentDirectory().getPath(), pathOf("home/"));

    KFileSystem::destroyFileSystem();
    EXPECT_FALSE(KFileSystem::hasFileSystem());
}

TEST_F(FileSystemServiceTest, TemporaryNamesAndVolumes)
{
    KFileSystem::createFileSystem();
    KFileSystem& fs = KFileSystem::getFileSystem();
    // Asks many times, because a single name could fit by chance: each must have one to five
    // characters, all digits.
    for (int i = 0; i < 50; ++i) {
        std::string name = textOf(fs.getTemporaryName());
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 5u);
        EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos) << name;
    }
    MessageBoxAnswerer boxes;
    // The call shows a box with its signature as the text and then returns an empty bag.
    EXPECT_EQ(fs.getVolumes().getSize(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "KBag KFileSystem::getVolumes()");
}

}
