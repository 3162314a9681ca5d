/*
 * Exercises the platform layer's calls for files, folders, links, temporary files, safe saves,
 * build folders and document opening against the real file system. A fixture hands its test a
 * fresh folder, which the test fills mostly through plain POSIX and stream calls; it then runs the
 * call under test and compares error codes, bytes, modes and leftover names. ASSERT guards steps
 * that later lines depend on and ends the test function at once, while EXPECT records a failure
 * and goes on. Some tests change state of the whole process, such as environment variables, the
 * umask, the current folder or the file size limit, and put it back for the tests that follow.
 */
#include "platform/FileSystem.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <optional>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Callback for nftw: remove() unlinks files and links and deletes empty folders, so one call
// serves each kind of entry. A non-zero result ends the walk early.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// Each test gets a folder of its own, removed afterwards without following
// links.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "pfs-XXXXXX";
        // mkdtemp writes the unique name over the six X characters in place, so it needs the
        // string's own buffer. The slash added afterwards lets tests join names by plain
        // concatenation.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name + "/";
    }
    // FTW_DEPTH hands over a folder after its contents, which it must be for remove() to succeed.
    // FTW_PHYS reports a link as itself; several tests plant links to folders, one even back to
    // this very folder. The 16 bounds the descriptors the walk keeps open.
    void TearDown() override { ::nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

    // Empties an existing file first and follows a link at the path. The stream closes on return,
    // so the bytes are visible to whatever call comes next.
    void writeText(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // A missing file gives an empty string, just as an empty file does; a check that must tell the
    // two apart needs pathExists as well.
    std::string readText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Uses lstat, so a link gives its own mode and not its target's. The mask 07777 keeps the
    // permission bits with setuid, setgid and sticky, and drops the file type. A failed lstat
    // gives 0, which matches none of the modes expected here.
    mode_t modeOf(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    std::string dir;
};

TEST_F(FileSystemTest, FileReadWriteSeekAndSize)
{
    FileHandle f = kNoFile;
    ASSERT_EQ(createFile(dir + "a.bin", f), 0);
    size_t done = 0;
    ASSERT_EQ(writeFile(f, "hello world", 11, done), 0);
    EXPECT_EQ(done, 11u);
    int64_t size = 0, pos = 0;
    ASSERT_EQ(getFileSize(f, size), 0);
    EXPECT_EQ(size, 11);
    // Offset 6 is just past "hello " and leaves 5 of the 11 bytes, so the 16-byte read below comes
    // back with done at 5.
    ASSERT_EQ(seekFile(f, 6), 0);
    ASSERT_EQ(getFilePosition(f, pos), 0);
    EXPECT_EQ(pos, 6);
    char buf[16] = {};
    ASSERT_EQ(readFile(f, buf, sizeof(buf), done), 0); // a short read at the end is no error
    EXPECT_EQ(std::string(buf, done), "world");
    EXPECT_EQ(seekFile(f, -1), EINVAL);
    EXPECT_EQ(closeFile(f), 0);

    // Creating again empties the file.
    ASSERT_EQ(createFile(dir + "a.bin", f), 0);
    ASSERT_EQ(getFileSize(f, size), 0);
    EXPECT_EQ(size, 0);
    closeFile(f);
}

TEST_F(FileSystemTest, OpenFailuresGiveTheirCodes)
{
    FileHandle f = kNoFile;
    int r = openFile(dir + "missing", FileAccess::Read, f);
    EXPECT_EQ(r, ENOENT);
    // A failed open must leave the handle at kNoFile, so that a caller can test the handle alone.
    EXPECT_EQ(f, kNoFile);
    EXPECT_EQ(systemErrorCode(r), 2);
    EXPECT_EQ(openFile(dir, FileAccess::Read, f), EISDIR);
    EXPECT_EQ(systemErrorCode(openFile(dir + "missing/x", FileAccess::Read, f)), 2);

    writeText(dir + "ro", "x");
    ::chmod((dir + "ro").c_str(), 0444);
    // The superuser may write a file whatever its permission bits say, so this refusal can be
    // expected only from other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(systemErrorCode(openFile(dir + "ro", FileAccess::ReadWrite, f)), 5);
    }
    ASSERT_EQ(openFile(dir + "ro", FileAccess::Read, f), 0);
    size_t done = 0;
    // The limit lies in the handle: one opened for Read refuses to write, for the superuser too.
    EXPECT_NE(writeFile(f, "y", 1, done), 0);
    closeFile(f);

    // One errno can stand for two codes, depending on whether the failed call was writing: EIO
    // gives 29 when writing and 30 otherwise. The reverse happens too, as ENOSPC and EDQUOT both
    // give 112.
    struct Case {
        int err;
        bool writing;
        int32_t code;
    };
    const Case cases[] = {
        { 0, false, 0 },
        { ENOENT, false, 2 },
        { ENOTDIR, false, 3 },
        { EACCES, false, 5 },
        { EIO, true, 29 },
        { EIO, false, 30 },
        { ENOSPC, true, 112 },
        { EDQUOT, true, 112 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemErrorCode(c.err, c.writing), c.code) << c.err;
}

TEST_F(FileSystemTest, ListingTellsFoldersFilesAndLinksApart)
{
    writeText(dir + "file.txt", "12345");
    ASSERT_EQ(createFolder(dir + "sub/"), 0);
    ASSERT_EQ(::symlink((dir + "sub").c_str(), (dir + "linkdir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir + "dangling").c_str()), 0);

    std::vector<FolderEntry> entries;
    ASSERT_EQ(listFolder(dir, entries), 0);
    // The four are file.txt, sub, linkdir and dangling, so the entries "." and ".." must not be
    // listed.
    ASSERT_EQ(entries.size(), 4u);
    for (const FolderEntry& e : entries) {
        if (e.name == "file.txt") {
            EXPECT_FALSE(e.isFolder);
            EXPECT_FALSE(e.isLink);
            EXPECT_EQ(e.size, 5u);
            EXPECT_GE(e.modified.year, 2000);
        } else if (e.name == "sub") {
            EXPECT_TRUE(e.isFolder);
        } else {
            // This branch takes linkdir and dangling. Although linkdir leads to a folder, its
            // entry must not say so, or code that descends into listed folders would walk out
            // through the link.
            EXPECT_TRUE(e.isLink) << e.name;
            EXPECT_FALSE(e.isFolder) << e.name;
        }
    }
    // The link's target does not exist, so this holds only if pathExists looks at the name itself
    // and does not follow it.
    EXPECT_TRUE(pathExists(dir + "dangling"));
    // With a trailing slash, lstat would resolve the link and describe the folder behind it, so
    // the slash has to be dropped before the look. isFolder in the next line does follow the link.
    EXPECT_TRUE(isSymbolicLink(dir + "linkdir/"));
    EXPECT_TRUE(isFolder(dir + "linkdir"));
    EXPECT_EQ(listFolder(dir + "missing", entries), ENOENT);
    // The vector still held four entries from the first listing; a failed one must clear them
    // instead of leaving old results.
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileSystemTest, RemovingALinkKeepsItsTarget)
{
    writeText(dir + "target", "keep");
    ASSERT_EQ(::symlink((dir + "target").c_str(), (dir + "link").c_str()), 0);
    ASSERT_EQ(removeFile(dir + "link"), 0);
    EXPECT_FALSE(pathExists(dir + "link"));
    EXPECT_EQ(readText(dir + "target"), "keep");

    ASSERT_EQ(createFolder(dir + "sub"), 0);
    EXPECT_EQ(removeFile(dir + "sub"), EISDIR);
    EXPECT_EQ(createFolder(dir + "sub"), EEXIST);
    writeText(dir + "sub/x", "x");
    EXPECT_EQ(removeFolder(dir + "sub/"), ENOTEMPTY);
    ASSERT_EQ(removeFile(dir + "sub/x"), 0);
    EXPECT_EQ(removeFolder(dir + "sub/"), 0);
    EXPECT_FALSE(pathExists(dir + "sub"));
}

TEST_F(FileSystemTest, CopyKeepsBytesAndModeAndCopiesLinksAsLinks)
{
    // 200000 bytes are more than common copy buffers hold, so the copy has to get through several
    // rounds with such a buffer.
    writeText(dir + "src", std::string(200000, 'q'));
    ::chmod((dir + "src").c_str(), 0640);
    ASSERT_EQ(copyFile(dir + "src", dir + "dst", false, LinkCopy::AsLink), 0);
    EXPECT_EQ(readText(dir + "dst"), std::string(200000, 'q'));
    EXPECT_EQ(modeOf(dir + "dst"), 0640u);

    writeText(dir + "src", "new");
    EXPECT_EQ(copyFile(dir + "src", dir + "dst", false, LinkCopy::AsLink), EEXIST);
    // The source now holds 3 bytes and the destination 200000, so the size alone shows that the
    // refused copy touched nothing.
    EXPECT_EQ(readText(dir + "dst").size(), 200000u);
    ASSERT_EQ(copyFile(dir + "src", dir + "dst", true, LinkCopy::AsLink), 0);
    EXPECT_EQ(readText(dir + "dst"), "new");

    // A link is copied as the same link, not as the bytes it leads to.
    ASSERT_EQ(::symlink("src", (dir + "link").c_str()), 0);
    ASSERT_EQ(copyFile(dir + "link", dir + "linkcopy", false, LinkCopy::AsLink), 0);
    EXPECT_TRUE(isSymbolicLink(dir + "linkcopy"));
    char target[64] = {};
    // readlink adds no terminator. Asking for one byte less than the zeroed buffer holds keeps the
    // text terminated for the comparison.
    ASSERT_GT(::readlink((dir + "linkcopy").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ(target, "src");
    // Asked to follow, the bytes are copied.
    ASSERT_EQ(copyFile(dir + "link", dir + "followed", false, LinkCopy::FollowLink), 0);
    EXPECT_FALSE(isSymbolicLink(dir + "followed"));
    EXPECT_EQ(readText(dir + "followed"), "new");
    // A destination that is a link is replaced, not written through.
    writeText(dir + "victim", "safe");
    ASSERT_EQ(::symlink("victim", (dir + "trap").c_str()), 0);
    ASSERT_EQ(copyFile(dir + "src", dir + "trap", true, LinkCopy::FollowLink), 0);
    EXPECT_FALSE(isSymbolicLink(dir + "trap"));
    EXPECT_EQ(readText(dir + "victim"), "safe");

    // Nothing to copy from a pipe (which would block) or a missing file;
    // the old destination stays.
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0600), 0);
    EXPECT_EQ(copyFile(dir + "pipe", dir + "dst", true, LinkCopy::FollowLink), EINVAL);
    EXPECT_EQ(copyFile(dir + "missing", dir + "dst", true, LinkCopy::FollowLink), ENOENT);
    EXPECT_EQ(readText(dir + "dst"), "new");

    // No half-written helper files are left behind.
    std::vector<FolderEntry> entries;
    ASSERT_EQ(listFolder(dir, entries), 0);
    for (const FolderEntry& e : entries)
        EXPECT_EQ(e.name.find(".part"), std::string::npos) << e.name;
}

TEST_F(FileSystemTest, ACopyAsANewFileGetsTheModeOfTheUsersNewFiles)
{
    writeText(dir + "private", "bytes");
    ::chmod((dir + "private").c_str(), 0600);
    writeText(dir + "dst", "old");
    ::chmod((dir + "dst").c_str(), 0640);
    // umask can be read only by setting it, so this call is here for its return value, the mask to
    // restore at the end.
    const mode_t old = ::umask(022);
    for (const mode_t mask : { 022, 077, 002 }) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        // Fresh and over an earlier file alike.
        for (const char* name : { "fresh", "dst" }) {
            SCOPED_TRACE(name);
            ASSERT_EQ(copyFile(dir + "private", dir + name, true, LinkCopy::FollowLink, CopyPermissions::AsNewFile),
                      0);
            EXPECT_EQ(readText(dir + name), "bytes");
            // The source's 0600 must not show through: mask 022 gives 0644, 077 gives 0600 and 002
            // gives 0664. The name "dst" started as 0640 and has to take the new mode as well.
            // "fresh" is unlinked after each mask, so the next round creates it anew.
            EXPECT_EQ(modeOf(dir + name), 0666u & ~mask);
        }
        ::unlink((dir + "fresh").c_str());
    }
    ::umask(old);
    EXPECT_EQ(modeOf(dir + "private"), 0600u);
}

// A program handed on runs for everyone, whatever the source's mode and
// the user's mask.
TEST_F(FileSystemTest, AProgramCopyIsRunnableByAll)
{
    writeText(dir + "program", "#!/bin/sh\n");
    ::chmod((dir + "program").c_str(), 0700);
    // Under this mask a mode of 0755 given only at creation would come out as 0700. The 0755
    // expected below therefore needs the mode set explicitly on the open or finished file.
    const mode_t old = ::umask(077);
    EXPECT_EQ(copyFile(dir + "program", dir + "copy", false, LinkCopy::FollowLink, CopyPermissions::Program), 0);
    ::umask(old);
    EXPECT_EQ(readText(dir + "copy"), "#!/bin/sh\n");
    EXPECT_EQ(modeOf(dir + "copy"), 0755u);
}

TEST_F(FileSystemTest, CopyWorksForTheLongestNames)
{
    // 255 bytes is the usual limit for one name. A helper name in the form the save tests use, a
    // dot in front and a dot, six characters and ".part" behind, would add 13 and reach 268, so
    // the name has to be shortened for the helper file.
    std::string name(255, 'n');
    writeText(dir + "src", "x");
    ASSERT_EQ(copyFile(dir + "src", dir + name, false, LinkCopy::FollowLink), 0);
    EXPECT_EQ(readText(dir + name), "x");
    SafeSave save;
    EXPECT_EQ(save.begin(dir + name), 0);
}

TEST_F(FileSystemTest, MoveNeverReplacesAnExistingName)
{
    writeText(dir + "a", "A");
    writeText(dir + "b", "B");
    // A plain rename would silently replace "b", so the refusal has to come from movePath itself,
    // with both files left as they were.
    EXPECT_EQ(movePath(dir + "a", dir + "b"), EEXIST);
    EXPECT_EQ(readText(dir + "b"), "B");
    ASSERT_EQ(movePath(dir + "a", dir + "c"), 0);
    EXPECT_EQ(readText(dir + "c"), "A");
    ASSERT_EQ(createFolder(dir + "f"), 0);
    ASSERT_EQ(movePath(dir + "f/", dir + "g/"), 0);
    EXPECT_TRUE(isFolder(dir + "g"));
}

TEST_F(FileSystemTest, TemporaryFilesAreExclusiveAndPrivate)
{
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        std::string path;
        FileHandle f = kNoFile;
        ASSERT_EQ(createTemporaryFile(dir, "rec", ".wav", path, f), 0);
        // rfind with start position 0 can match only at the front, which makes it a prefix test.
        EXPECT_EQ(path.rfind(dir + "rec", 0), 0u);
        EXPECT_EQ(path.substr(path.size() - 4), ".wav");
        EXPECT_EQ(modeOf(path), 0600u);
        names.insert(path);
        closeFile(f);
    }
    EXPECT_EQ(names.size(), 20u);
    std::string path;
    FileHandle f = kNoFile;
    // A slash in the prefix would lead out of the given folder, so the prefix is refused before a
    // file is made.
    EXPECT_EQ(createTemporaryFile(dir, "../x", "", path, f), EINVAL);
    EXPECT_EQ(createTemporaryFile(dir + "missing", "x", "", path, f), ENOENT);

    const char* oldTmp = std::getenv("TMPDIR");
    // Copied at once, because the pointer from getenv may no longer be valid once setenv changes
    // the variable.
    std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", dir.c_str(), 1);
    std::string tmp, again;
    ASSERT_TRUE(getTemporaryFolder(tmp));
    ASSERT_TRUE(getTemporaryFolder(again));
    EXPECT_EQ(tmp, again);
    EXPECT_EQ(tmp.back(), '/');
    struct stat st;
    // The trailing slash is cut off so that lstat describes the name itself; with the slash, a
    // link to a folder would pass as a folder.
    ASSERT_EQ(::lstat(tmp.substr(0, tmp.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    // No bit for group or others may be set, since other users must neither list nor change what
    // is put here.
    EXPECT_EQ(st.st_mode & 077, 0u);

    // Removed meanwhile: made again.
    ASSERT_EQ(::rmdir(tmp.c_str()), 0);
    ASSERT_TRUE(getTemporaryFolder(again));
    EXPECT_TRUE(isFolder(again));

    // A folder of that name that others may write is not used.
    ASSERT_EQ(::rmdir(again.c_str()), 0);
    std::string planted = dir + "kelvaro-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(planted.c_str(), 0777), 0);
    ::chmod(planted.c_str(), 0777);
    ASSERT_TRUE(getTemporaryFolder(again));
    EXPECT_NE(again, planted + "/");
    // With the usual name taken by a folder open to others, the call still succeeds, but with a
    // different name that adds "-" and more to the first.
    EXPECT_EQ(again.rfind(planted + "-", 0), 0u);
    if (oldTmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(FileSystemTest, SafeSaveReplacesOnlyWhenComplete)
{
    writeText(dir + "doc", "old");
    ::chmod((dir + "doc").c_str(), 0604);
    {
        SafeSave save;
        ASSERT_EQ(save.begin(dir + "doc"), 0);
        size_t done = 0;
        ASSERT_EQ(writeFile(save.handle(), "half", 4, done), 0);
        // The bytes so far sit in a helper file, so a reader of the target sees the old content
        // whole until commit.
        EXPECT_EQ(readText(dir + "doc"), "old");
        // Dropped without commit: the old file stays, the helper file goes.
    }
    EXPECT_EQ(readText(dir + "doc"), "old");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(listFolder(dir, entries), 0);
    EXPECT_EQ(entries.size(), 1u);

    SafeSave save;
    ASSERT_EQ(save.begin(dir + "doc"), 0);
    size_t done = 0;
    ASSERT_EQ(writeFile(save.handle(), "new!", 4, done), 0);
    ASSERT_EQ(save.commit(), 0);
    EXPECT_EQ(readText(dir + "doc"), "new!");
    // The unusual mode 0604 must carry over from the replaced file; it is neither the helper
    // file's private mode nor one that a common umask would give.
    EXPECT_EQ(modeOf(dir + "doc"), 0604u);
    ASSERT_EQ(listFolder(dir, entries), 0);
    EXPECT_EQ(entries.size(), 1u);

    // Saving through a link replaces the file it names and keeps the link.
    ASSERT_EQ(::symlink("doc", (dir + "alias").c_str()), 0);
    SafeSave viaLink;
    ASSERT_EQ(viaLink.begin(dir + "alias"), 0);
    ASSERT_EQ(writeFile(viaLink.handle(), "link", 4, done), 0);
    ASSERT_EQ(viaLink.commit(), 0);
    EXPECT_TRUE(isSymbolicLink(dir + "alias"));
    EXPECT_EQ(readText(dir + "doc"), "link");

    SafeSave inMissing;
    EXPECT_EQ(inMissing.begin(dir + "missing/doc"), ENOENT);
    // After a failed begin there is no open file, so commit has to report an error and not a save
    // that never took place.
    EXPECT_EQ(inMissing.commit(), EBADF);
}

// A FIFO or a device would block or never end: only regular files open,
// at once, whether to read, to write or to make.
TEST_F(FileSystemTest, OnlyRegularFilesOpenAndNothingBlocks)
{
    // Nobody holds the other end of this pipe. A plain blocking open for reading would wait for a
    // writer, and the test would hang rather than fail.
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
    for (const std::string& path : { dir + "fifo", std::string("/dev/zero"), std::string("/dev/null") }) {
        SCOPED_TRACE(path);
        FileHandle f = kNoFile;
        EXPECT_EQ(systemErrorCode(openFile(path, FileAccess::Read, f)), 5);
        EXPECT_EQ(f, kNoFile);
        EXPECT_NE(openFile(path, FileAccess::ReadWrite, f), 0);
        EXPECT_NE(createFile(path, f), 0);
        EXPECT_EQ(f, kNoFile);
    }
    // A regular file is still read as before, blocking reads included.
    writeText(dir + "plain", "abc");
    FileHandle f = kNoFile;
    ASSERT_EQ(openFile(dir + "plain", FileAccess::Read, f), 0);
    // If O_NONBLOCK is used to keep the open from waiting on a pipe, it must be cleared again
    // before the handle is given out.
    EXPECT_EQ(::fcntl(f, F_GETFL) & O_NONBLOCK, 0);
    closeFile(f);
}

// A save killed midway leaves its temporary file: the next save of that
// target removes it, and only files that are plainly such leftovers.
TEST_F(FileSystemTest, StaleSaveTemporariesGoAtTheNextSave)
{
    writeText(dir + "doc", "old");
    // Sets the access and modification times to 1000000 seconds after the epoch, in January 1970,
    // which counts as stale under any sensible age limit. AT_SYMLINK_NOFOLLOW ages a link itself
    // and leaves its target's times alone.
    auto age = [](const std::string& path) {
        const timespec old[2] = { { 1000000, 0 }, { 1000000, 0 } };
        ::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW);
    };
    const std::string stale = dir + ".doc.Ab3xZ9.part";
    writeText(stale, "half");
    age(stale);
    // Not ours or not stale: another target's, another pattern, just made,
    // a link, or one a save under way holds.
    const std::vector<std::string> kept = { dir + ".other.Ab3xZ9.part", dir + ".doc.Ab3x.part",
        dir + ".doc.Ab3xZ9.partial", dir + ".doc.Ab3x-9.part", dir + "doc.Ab3xZ9.part", dir + ".doc.fresh1.part" };
    for (const std::string& path : kept)
        writeText(path, "keep");
    // Stops one short of the end, so the last name, "fresh1", keeps its present time.
    for (size_t i = 0; i + 1 < kept.size(); ++i)
        age(kept[i]);
    ASSERT_EQ(::symlink("doc", (dir + ".doc.Link01.part").c_str()), 0);
    age(dir + ".doc.Link01.part");
    writeText(dir + ".doc.Held01.part", "busy");
    age(dir + ".doc.Held01.part");
    // A flock belongs to the open file and not to the process, so a lock tried through another
    // descriptor conflicts even within this test. The file has the right name and age; the lock
    // alone keeps it.
    const int held = ::open((dir + ".doc.Held01.part").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    SafeSave save;
    ASSERT_EQ(save.begin(dir + "doc"), 0);
    size_t done = 0;
    ASSERT_EQ(writeFile(save.handle(), "new", 3, done), 0);
    ASSERT_EQ(save.commit(), 0);
    ::close(held);

    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + ".doc.Link01.part"));
    EXPECT_TRUE(std::filesystem::exists(dir + ".doc.Held01.part"));
    EXPECT_EQ(readText(dir + "doc"), "new");
}

// A copy killed midway leaves its ".part" file: the next copy into that
// folder removes such leftovers of any name, but not a copy's under way.
TEST_F(FileSystemTest, StaleCopyTemporariesGoAtTheNextCopyIntoTheFolder)
{
    writeText(dir + "source", "bytes");
    ASSERT_EQ(createFolder(dir + "Media"), 0);
    const std::string media = dir + "Media/";
    auto age = [](const std::string& path) {
        const timespec old[2] = { { 1000000, 0 }, { 1000000, 0 } };
        ::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW);
    };
    const std::vector<std::string> stale = { media + ".Drum.WAV.Ab3xZ9.part", media + ".Other.BMP.q1W2e3.part" };
    for (const std::string& path : stale) {
        writeText(path, "half");
        age(path);
    }
    // The first name fits but stays new, as the loop below ages only those from index 1 on. The
    // others lack the leading dot, have four characters in place of six, or have nothing between
    // the two dots where a file name belongs.
    const std::vector<std::string> kept = { media + ".Drum.WAV.fresh1.part", media + "Drum.WAV.Ab3xZ9.part",
        media + ".Drum.WAV.Ab3x.part", media + "..Ab3xZ9.part" };
    for (size_t i = 0; i < kept.size(); ++i) {
        writeText(kept[i], "keep");
        if (i > 0)
            age(kept[i]);
    }
    writeText(media + ".Busy.WAV.Held01.part", "busy");
    age(media + ".Busy.WAV.Held01.part");
    const int held = ::open((media + ".Busy.WAV.Held01.part").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The copy is called "Copy.WAV", unlike both stale names, so the clearing must go by the
    // pattern and not by the name being copied.
    ASSERT_EQ(copyFile(dir + "source", media + "Copy.WAV", false, LinkCopy::AsLink), 0);
    ::close(held);

    for (const std::string& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(media + ".Busy.WAV.Held01.part"));
    EXPECT_EQ(readText(media + "Copy.WAV"), "bytes");
}

// A folder built out of sight: the leftovers of dead builders go, a live
// one's stay, and placing it needs a free or empty name.
TEST_F(FileSystemTest, BuildFoldersArePlacedWholeAndDeadBuildsGo)
{
    // Yields a process id that no longer belongs to a process. The child leaves through _exit,
    // which skips the exit handlers and buffered output it inherited, and waitpid reaps it; until
    // then the id would still count as existing.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadBuild = dir + ".Story.build-" + std::to_string(dead) + "-Ab3xZ9";
    const std::string otherDead = dir + ".Other.build-" + std::to_string(dead) + "-q1W2e3";
    // The parent process is alive and is not this one, so its id stands for another program in the
    // middle of a build.
    const std::string liveBuild = dir + ".Story.build-" + std::to_string(::getppid()) + "-Zz9yY8";
    for (const std::string& path : { deadBuild, otherDead, liveBuild })
        ASSERT_EQ(createFolder(path), 0);
    writeText(deadBuild + "/Story.TPD", "half");
    ASSERT_EQ(createFolder(deadBuild + "/Media"), 0);
    writeText(deadBuild + "/Media/.Drum.WAV.Ab3xZ9.part", "half");
    // This link leads back to the test's own folder. Removing the dead build must delete the link
    // and not follow it, which keep.txt shows by surviving.
    ASSERT_EQ(::symlink(dir.c_str(), (deadBuild + "/Media/outside").c_str()), 0);
    writeText(dir + "keep.txt", "keep");

    std::string built;
    ASSERT_EQ(createBuildFolder(dir + "Story", built), 0);
    EXPECT_FALSE(std::filesystem::exists(deadBuild));
    EXPECT_FALSE(std::filesystem::exists(otherDead));
    EXPECT_TRUE(std::filesystem::exists(liveBuild));
    EXPECT_EQ(readText(dir + "keep.txt"), "keep");
    // The new folder sits beside its target, hidden by the leading dot, and carries this process's
    // id, by which a later call can tell whether its builder still lives.
    EXPECT_EQ(built.rfind(dir + ".Story.build-" + std::to_string(::getpid()) + "-", 0), 0u) << built;
    writeText(built + "/Story.TPD", "whole");

    // A folder with something in it is never replaced; an empty one is.
    ASSERT_EQ(createFolder(dir + "Story"), 0);
    writeText(dir + "Story/mine", "mine");
    // The refused placement must also leave the built folder intact, since the same one is placed
    // successfully further down.
    EXPECT_EQ(placeBuiltFolder(built, dir + "Story"), EEXIST);
    EXPECT_EQ(readText(dir + "Story/mine"), "mine");
    ASSERT_EQ(removeFile(dir + "Story/mine"), 0);
    EXPECT_EQ(placeBuiltFolder(built, dir + "Story"), 0);
    EXPECT_EQ(readText(dir + "Story/Story.TPD"), "whole");
    EXPECT_FALSE(std::filesystem::exists(built));

    ASSERT_EQ(createBuildFolder(dir + "Again", built), 0);
    writeText(built + "/x", "x");
    EXPECT_EQ(removeBuiltFolder(built), 0);
    EXPECT_FALSE(std::filesystem::exists(built));
}

// Copies into a folder being built go straight to their names: only as new
// files, never through a link, and a copy cut short leaves no file.
TEST_F(FileSystemTest, CopiesIntoABuildAreNewFilesOnlyAndAFailedOneLeavesNothing)
{
    std::string built;
    ASSERT_EQ(createBuildFolder(dir + "Gift", built), 0);
    writeText(dir + "src", std::string(100000, 'p'));
    ::chmod((dir + "src").c_str(), 0640);
    ASSERT_EQ(copyFileIntoBuild(dir + "src", built + "/copy", LinkCopy::FollowLink), 0);
    EXPECT_EQ(readText(built + "/copy"), std::string(100000, 'p'));
    EXPECT_EQ(modeOf(built + "/copy"), 0640u);

    writeText(dir + "victim", "safe");
    // Writing through this link would overwrite "victim" outside the build, so the name counts as
    // taken even though the destination is a link.
    ASSERT_EQ(::symlink((dir + "victim").c_str(), (built + "/trap").c_str()), 0);
    struct Case {
        const char* label;
        std::string from, to;
        int error;
    };
    const Case cases[] = {
        { "an existing file", dir + "src", built + "/copy", EEXIST },
        { "a link at the name", dir + "src", built + "/trap", EEXIST },
        { "a folder", dir, built + "/folder", EISDIR },
        { "a missing file", dir + "missing", built + "/missing", ENOENT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(copyFileIntoBuild(c.from, c.to, LinkCopy::FollowLink), c.error);
    }
    EXPECT_EQ(readText(built + "/copy"), std::string(100000, 'p'));
    EXPECT_EQ(readText(dir + "victim"), "safe");

    // A full disk, as the file size limit gives it, for the superuser too.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ ends the process by default when a write passes the limit. With the signal ignored,
    // the write fails with EFBIG instead.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. The source has
    // 100000 bytes, so the copy fails after at most 4096 and leaves a partial file that it has to
    // delete.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked only after limit and handler are restored, so that the test's
    // own output is not written under the limit.
    const int r = copyFileIntoBuild(dir + "src", built + "/cut", LinkCopy::FollowLink);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, EFBIG);
    EXPECT_FALSE(pathExists(built + "/cut"));

    ASSERT_EQ(placeBuiltFolder(built, dir + "Gift"), 0);
    EXPECT_EQ(readText(dir + "Gift/copy"), std::string(100000, 'p'));
}

TEST(FileNameSafety, HostileNamesAreRefused)
{
    struct Case {
        std::string name;
        bool safe;
    };
    // Names made of dots alone are refused, while dots within a name pass. Backslash and colon are
    // refused like the slash, although a POSIX file system would accept them, and so are an
    // embedded NUL and a newline. Bytes that are not valid UTF-8 pass. The length limit counts
    // bytes: 255 is accepted, 256 is not.
    const Case cases[] = {
        { "picture.png", true },
        { "My Story 2.tpd", true },
        { ".hidden", true },
        { "a..b", true },
        { "\xE9t\xE9.wav", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "...", false },
        { "../etc/passwd", false },
        { "a/b", false },
        { "/etc/passwd", false },
        { "..\\..\\boot.ini", false },
        { "C:\\Windows\\x", false },
        { "C:x", false },
        { "HD:Folder:file", false },
        { std::string("a\0b", 3), false },
        { "line\nbreak", false },
        { std::string(255, 'n'), true },
        { std::string(256, 'n'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeLeafName(c.name), c.safe) << '"' << c.name << '"';
}

// The well-known folders come from the environment of the user; the test
// points it at its own folder.
class SpecialFolderTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        // Must come first, because the values set below are built from dir.
        FileSystemTest::SetUp();
        for (const char* v : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS" }) {
            const char* value = std::getenv(v);
            // nullopt marks a variable that was not set, as distinct from one set to an empty
            // string, so that TearDown can unset it again. The value is copied before setenv can
            // invalidate the pointer.
            saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", (dir + "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_DIRS", (dir + "shared").c_str(), 1);
        ::mkdir((dir + "home").c_str(), 0700);
    }
    void TearDown() override
    {
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Comes last, once the environment no longer points into the folder about to be removed.
        FileSystemTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SpecialFolderTest, UserFoldersFromTheListOrTheirDefaults)
{
    std::string home = dir + "home";
    ::mkdir((home + "/.config").c_str(), 0700);
    // The three entries cover a path under $HOME, an absolute path and an escaped quote, which
    // must be read as a plain quote in the name. Documents and Videos are left out, so they have
    // to fall back to their defaults under the home folder.
    writeText(home + "/.config/user-dirs.dirs",
        "# written by the desktop\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_MUSIC_DIR=\""
            + dir
            + "elsewhere/Music\"\n"
              "XDG_PICTURES_DIR=\"$HOME/My\\\"Pics\"\n");
    struct Case {
        SpecialFolder folder;
        std::string expected;
    };
    // The order matters: SharedData falls back to the same path as UserData and creates it, so
    // that folder already exists when UserData, the last case, is reached.
    const Case cases[] = {
        { SpecialFolder::Desktop, home + "/Schreibtisch/" },
        { SpecialFolder::Music, dir + "elsewhere/Music/" },
        { SpecialFolder::Pictures, home + "/My\"Pics/" },
        { SpecialFolder::Documents, home + "/Documents/" },
        { SpecialFolder::Videos, home + "/Videos/" },
        // The shared folder does not exist, so the user's own stands in.
        { SpecialFolder::SharedData, home + "/.local/share/" },
        { SpecialFolder::UserData, home + "/.local/share/" },
    };
    for (const Case& c : cases) {
        std::string path;
        // With false the call only names the folder, and the check below sees that nothing was
        // made. With true, further down, the folder is created along with missing parents such as
        // .local.
        ASSERT_TRUE(getSpecialFolder(c.folder, false, path));
        EXPECT_EQ(path, c.expected);
        if (c.folder != SpecialFolder::UserData) {
            EXPECT_FALSE(pathExists(path)) << path;
        }
        ASSERT_TRUE(getSpecialFolder(c.folder, true, path));
        EXPECT_TRUE(isFolder(path)) << path;
    }
    ::mkdir((dir + "shared").c_str(), 0700);
    std::string path;
    // The same request as in the table now gives the shared folder, because it exists; the choice
    // is made afresh at the call and not remembered.
    ASSERT_TRUE(getSpecialFolder(SpecialFolder::SharedData, false, path));
    EXPECT_EQ(path, dir + "shared/");
}

TEST_F(FileSystemTest, ProgramAndCurrentFolders)
{
    std::string program;
    ASSERT_TRUE(getProgramFolder(program));
    EXPECT_EQ(program.back(), '/');
    EXPECT_TRUE(isFolder(program));

    std::string before, now;
    ASSERT_TRUE(getCurrentFolder(before));
    ASSERT_EQ(setCurrentFolder(dir), 0);
    ASSERT_TRUE(getCurrentFolder(now));
    // The temporary folder may itself be reached through a link, and the system reports the
    // current folder with links resolved, so the expected path is resolved too. It has no trailing
    // slash, and neither must the result. realpath allocates the string, which is freed below.
    char* real = ::realpath(dir.c_str(), nullptr);
    EXPECT_EQ(now, real);
    std::free(real);
    EXPECT_EQ(setCurrentFolder(dir + "missing"), ENOENT);
    // The current folder belongs to the whole process, and the present one is deleted in TearDown,
    // so the earlier one is set again.
    ASSERT_EQ(setCurrentFolder(before), 0);
    EXPECT_EQ(logicalVolumes(), std::vector<std::string> { "/" });
}

TEST_F(FileSystemTest, OpenDocumentPassesThePathAsOneArgument)
{
    // A stand-in opener on PATH records the arguments it was given.
    std::string opener = dir + "xdg-open";
    // The script writes one line per argument into "args" beside itself, so a path split at its
    // spaces would show up as several lines.
    writeText(
        opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n");
    ::chmod(opener.c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    bool started = openDocument("-x; rm -rf $HOME 'quoted'.tpd");
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);
    // The opener may still be running when openDocument returns, so the file is polled for up to
    // 200 times 10 ms, about two seconds. readText gives an empty string while the file is
    // missing.
    for (int i = 0; i < 200 && readText(dir + "args").empty(); ++i)
        ::usleep(10000);
    // The leading "./" keeps a name that starts with "-" from being taken as an option. The rest
    // arrives unchanged, with $HOME not expanded.
    EXPECT_EQ(readText(dir + "args"), "./-x; rm -rf $HOME 'quoted'.tpd\n");
    EXPECT_FALSE(openDocument(""));
}

}

namespace {

// The user's own files in a private folder: a name taken by anything,
// a link above all, is neither written through nor read through.
TEST_F(FileSystemTest, OwnFilesNeverGoThroughALink)
{
    writeText(dir + "target", "keep");
    ASSERT_EQ(::symlink((dir + "target").c_str(), (dir + "link").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "nowhere").c_str(), (dir + "dangling").c_str()), 0);
    writeText(dir + "taken", "x");
    // Creating is refused for each name, while opening fails with ELOOP for the two links only.
    // "dangling" matters for creating: an open with O_CREAT but without O_EXCL would follow it and
    // make the missing target.
    struct Case {
        const char* name;
        int create;
        int open;
    } cases[] = {
        { "link", EEXIST, ELOOP },
        { "dangling", EEXIST, ELOOP },
        { "taken", EEXIST, 0 },
    };
    for (const Case& c : cases) {
        FileHandle f = kNoFile;
        EXPECT_EQ(createNewFile(dir + c.name, f), c.create) << c.name;
        EXPECT_EQ(f, kNoFile) << c.name;
        EXPECT_EQ(openFileNoLink(dir + c.name, FileAccess::ReadWrite, f), c.open) << c.name;
        if (f != kNoFile)
            closeFile(f);
    }
    EXPECT_EQ(readText(dir + "target"), "keep");
    EXPECT_FALSE(pathExists(dir + "nowhere"));

    FileHandle f = kNoFile;
    ASSERT_EQ(createNewFile(dir + "fresh", f), 0);
    closeFile(f);
    // A new file of this kind is private from the start, where an ordinary one would get 0644
    // under the common mask 022.
    EXPECT_EQ(modeOf(dir + "fresh"), mode_t(0600));
}

}
