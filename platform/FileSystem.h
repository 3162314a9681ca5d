#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/LocalTime.h"

// Files and folders by name, the well-known folders, and opening a document
// with its program. Paths are UTF-8; a folder path may end with "/". Calls
// that answer int give 0 on success or an errno value.
namespace platform {

// One entry of a folder, or what is known of one path.
struct FolderEntry {
    std::string name;
    bool isFolder = false; // a real folder; a link to a folder is not one
    bool isLink = false; // a symbolic link, which nothing here follows
    uint64_t size = 0;
    LocalTime created; // the modification time where the system keeps no creation time
    LocalTime modified;
};

// Whether something (a file, a folder or a link, even a dangling one) has
// this name.
bool pathExists(const std::string& path);
bool isFolder(const std::string& path); // follows a link
bool isSymbolicLink(const std::string& path);
// A regular file by its own name: not a link, folder, device or pipe.
bool isRegularFile(const std::string& path);
int getPathInfo(const std::string& path, FolderEntry& entry); // of the name itself, not a link's target
// The absolute path with every link and "." or ".." resolved; the path must
// exist.
int resolvePath(const std::string& path, std::string& resolved);

// The entries of a folder in the system's order, without "." and "..".
int listFolder(const std::string& path, std::vector<FolderEntry>& entries);

// Removes a file or a link (never a folder).
int removeFile(const std::string& path);
// Makes one folder; its parent must exist.
int createFolder(const std::string& path);
// A folder every user may read: made 0755 whatever the umask when missing,
// an existing folder left as it is. A link at the name is refused (ELOOP),
// anything else that is no folder gives ENOTDIR.
int createSharedFolder(const std::string& path);
// Removes an empty folder.
int removeFolder(const std::string& path);
// Moves or renames a file or folder; fails with EEXIST when the new name is
// taken.
int movePath(const std::string& from, const std::string& to);
// How copyFile treats a source that is a symbolic link.
enum class LinkCopy {
    AsLink, // the link itself (its target text) is copied; for copies of whole folders
    FollowLink, // the bytes of the file it names are copied
};

// The permissions copyFile gives the copy.
enum class CopyPermissions {
    FromSource, // the source's
    AsNewFile, // those of any new file of the user: 0666 less the umask
    Program, // 0755: a program handed on, which anyone may run
};

// Copies a file's bytes and permissions; only a regular file (or a link)
// is copied. The copy is written beside the destination and renamed over it
// only when complete, so a failed copy leaves any earlier file intact, and a
// destination that is a link is replaced, never written through. With
// overwrite false an existing destination gives EEXIST.
int copyFile(const std::string& from, const std::string& to, bool overwrite, LinkCopy links,
    CopyPermissions permissions = CopyPermissions::FromSource);

// Building a folder out of sight and putting it in place whole: a new
// folder beside Target with a private name of this process, made after
// removing the leftovers of such builds of processes that are gone (this
// user's, by their name). placeBuiltFolder renames it to Target, which must
// be missing or an empty folder; removeBuiltFolder removes it with
// everything in it, links removed as themselves.
// A folder HandedOn (a published one, whose program trusts only what no
// other user may write) is 0755 whatever the umask.
int createBuildFolder(const std::string& target, std::string& built, bool handedOn = false);
// A copy into a folder being built: straight to its new name, made
// exclusively and never through a link, with no temporary and no sync of
// its own; placeBuiltFolder syncs the whole before renaming it, and a
// killed build goes whole. As copyFile otherwise, with overwrite false.
int copyFileIntoBuild(const std::string& from, const std::string& to, LinkCopy links,
    CopyPermissions permissions = CopyPermissions::FromSource);
int placeBuiltFolder(const std::string& built, const std::string& target);
int removeBuiltFolder(const std::string& built);

// The longest path text the system takes.
constexpr std::size_t kMaxPathLength = 4095;

// A new file with a name no one else can have chosen: the folder, the
// prefix, random characters and the suffix, made exclusively (mode 0600).
int createTemporaryFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
    std::string& path, FileHandle& handle);

// Saving without ever destroying the previous file: the bytes go to a new
// temporary file in the target's folder, and only when all of them are on
// the disk does it replace the target in one rename. A target that is a link
// has its link kept and the file it names replaced.
class SafeSave {
public:
    enum class Target {
        OwnFile,
        // A file every user reads, in a folder others may write: a link at
        // the target is refused (ELOOP), never followed, and the new file
        // is 0644 whatever the old one's mode.
        SharedFile,
    };

    SafeSave() = default;
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;
    ~SafeSave(); // abandons an unfinished save

    int begin(const std::string& target, Target kind = Target::OwnFile);
    FileHandle handle() const { return file; }
    // Syncs, closes and renames over the target; on failure the target is
    // untouched and the temporary file is gone.
    int commit();
    void abandon();

private:
    std::string targetPath;
    std::string temporaryPath;
    FileHandle file = kNoFile;
};

// An exclusive lock on a folder, held from construction to destruction,
// that programs take around a check of a file in it and its replacement so
// that no other program's check and replace can come between. It waits for
// another holder; the system drops it when its program ends.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // False where the folder could not be opened or locked: the caller goes
    // on as it would without another program.
    bool isHeld() const { return held; }

private:
    FileHandle handle = kNoFile;
    bool held = false;
};

// True when a name may be joined to a folder: not empty, not "." or ".."
// (nor only dots), no "/", "\" or ":", no control character, at most 255
// bytes. Names that documents carry are checked with it before use.
bool isSafeLeafName(std::string_view name);

// The logical volumes: "/" only, since every mount point lies below it.
std::vector<std::string> logicalVolumes();

enum class SpecialFolder {
    SharedData,
    UserData,
    Documents,
    Pictures,
    Music,
    Videos,
    Desktop,
};

// The folder's path ending with "/", made when missing and create is set;
// false when it cannot be found (or made).
bool getSpecialFolder(SpecialFolder folder, bool create, std::string& path);
// A folder for temporary files that only this user can write, ending with
// "/"; made once per process.
bool getTemporaryFolder(std::string& path);
// The folder of the running program file, ending with "/".
bool getProgramFolder(std::string& path);
bool getCurrentFolder(std::string& path); // without a trailing "/" unless it is "/"
int setCurrentFolder(const std::string& path);

// Asks the desktop to open the document with its program, without a shell
// and without waiting. True when the opener was started.
bool openDocument(const std::string& path);

}
