/*
 * Handles paths, folders, copies and saves, with most results given as 0 or an errno value. New
 * content is built under a hidden name beside its target and renamed into place, so the target
 * name does not show a half-written state. A save runs SafeSave::begin, writes to its file, then
 * commit or abandon. A folder build runs createBuildFolder, copyFileIntoBuild, then
 * placeBuiltFolder or removeBuiltFolder. Later saves, copies and builds clear away what killed
 * processes left, telling it from work under way by a file lock or by the process id in the name.
 */
#include "platform/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

    // Returns a default LocalTime when the system cannot convert the value.
    LocalTime toLocalTime(int64_t seconds)
    {
        LocalTime t;
        time_t s = static_cast<time_t>(seconds);
        struct tm parts;
        if (!localtime_r(&s, &parts))
            return t;
        // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
        t.year = parts.tm_year + 1900;
        t.month = parts.tm_mon + 1;
        t.dayOfWeek = parts.tm_wday;
        t.day = parts.tm_mday;
        t.hour = parts.tm_hour;
        t.minute = parts.tm_min;
        // A leap second is reported as 60 and is folded into 59.
        t.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
        return t;
    }

    // Of the name itself (a link is not followed).
    int infoAt(int dirFd, const char* name, FolderEntry& entry)
    {
        struct statx sx;
        // statx is used because plain stat has no creation time.
        if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
            return errno;
        entry.isLink = S_ISLNK(sx.stx_mode);
        entry.isFolder = S_ISDIR(sx.stx_mode);
        entry.size = sx.stx_size;
        entry.modified = toLocalTime(sx.stx_mtime.tv_sec);
        // Not every file system records a creation time; the modification time then stands in.
        entry.created = (sx.stx_mask & STATX_BTIME) ? toLocalTime(sx.stx_btime.tv_sec) : entry.modified;
        return 0;
    }

    // Keeps a lone "/" as it is, while "a//" becomes "a".
    std::string withoutTrailingSlash(const std::string& path)
    {
        std::string p = path;
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    }

    // An empty path comes back as "/", so it must be ruled out beforehand.
    std::string withTrailingSlash(std::string path)
    {
        if (path.empty() || path.back() != '/')
            path += '/';
        return path;
    }

    // The folder part of a path ("." for a bare name) and the last name.
    void splitPath(const std::string& path, std::string& folder, std::string& name)
    {
        // "/a/b/" gives "/a" and "b", "/a" gives "/" and "a", and "/" gives "/" with an empty
        // name.
        std::string p = withoutTrailingSlash(path);
        auto slash = p.rfind('/');
        if (slash == std::string::npos) {
            folder = ".";
            name = p;
        } else {
            folder = slash == 0 ? "/" : p.substr(0, slash);
            name = p.substr(slash + 1);
        }
    }

    // The start of a helper file's name beside the file it stands for; kept
    // short so that a long name still leaves room for the random part.
    std::string helperPrefix(const std::string& name) { return "." + name.substr(0, 128) + "."; }

    mode_t currentUmask()
    {
        // Reading the mask through umask() would change it for other threads.
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // The value is octal: "0022" after the label gives 022, with strtoul skipping the
            // white space before it.
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        }
        // The customary mask, used when the status file cannot be read or has no such line.
        return 022;
    }

    // Makes a rename in the folder last through a crash; syncing the file alone does not cover its
    // directory entry.
    int syncFolder(const std::string& folder)
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int r = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        // Some file systems cannot sync a folder; the rename stands anyway.
        return r == EINVAL ? 0 : r;
    }

    // With the kernel's flag the test for an existing target and the rename are one step, so a
    // target that appears meanwhile is not replaced.
    int renameNoReplace(const std::string& from, const std::string& to)
    {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without the flag: check, then rename.
        struct stat st;
        // lstat, so that a dangling link counts as an existing target too.
        if (::lstat(to.c_str(), &st) == 0)
            return EEXIST;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    std::string randomName(size_t length)
    {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::string s;
        unsigned char bytes[32];
        // Longer requests are cut to 32 characters without an error.
        if (length > sizeof(bytes))
            length = sizeof(bytes);
        if (::getentropy(bytes, length) != 0) {
            // No entropy source: still unpredictable enough together with
            // the exclusive creation that follows.
            uint64_t v = static_cast<uint64_t>(::getpid()) * 2654435761u ^ static_cast<uint64_t>(::clock());
            // The upper bits are taken because the low bits of such a multiplying generator repeat
            // after short periods.
            for (size_t i = 0; i < length; ++i, v = v * 6364136223846793005ull + 1442695040888963407ull)
                bytes[i] = static_cast<unsigned char>(v >> 33);
        }
        // The terminating zero is left out, so the remainder is by 62: byte 200 gives index 14,
        // which is "O".
        for (size_t i = 0; i < length; ++i)
            s += kChars[bytes[i] % (sizeof(kChars) - 1)];
        return s;
    }

    // Copies a link as a link under a fresh name beside the destination,
    // then renames it into place.
    int copyLink(const std::string& from, const std::string& to, bool overwrite)
    {
        std::string target(4096, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0)
            return errno;
        // readlink cuts a long target silently, so a result that fills the buffer may be
        // incomplete and is refused.
        if (static_cast<size_t>(n) >= target.size())
            return ENAMETOOLONG;
        target.resize(static_cast<size_t>(n));
        std::string folder, name;
        splitPath(to, folder, name);
        // Another round is made only when the random name is taken; other errors return at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temp = withTrailingSlash(folder) + helperPrefix(name) + randomName(10);
            if (::symlink(target.c_str(), temp.c_str()) != 0) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            // symlink cannot replace an existing name, but rename can, and it leaves no moment
            // without a destination.
            int r = overwrite ? (::rename(temp.c_str(), to.c_str()) == 0 ? 0 : errno)
                              : renameNoReplace(temp, to);
            if (r != 0)
                ::unlink(temp.c_str());
            return r;
        }
        return EEXIST;
    }

    // HOME counts only when absolute; otherwise the user database is asked. An empty result means
    // that neither gave a folder.
    std::string homeFolder()
    {
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/')
            return withoutTrailingSlash(home);
        struct passwd pw;
        struct passwd* found = nullptr;
        // The strings in pw point into this buffer, so it must outlive the use of pw_dir.
        std::string buffer(16384, '\0');
        if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
            && found->pw_dir[0] == '/')
            return withoutTrailingSlash(found->pw_dir);
        return {};
    }

    // An XDG base folder from the environment when it is absolute.
    std::string xdgFolder(const char* variable, const std::string& fallback)
    {
        const char* value = std::getenv(variable);
        if (value && value[0] == '/')
            return withoutTrailingSlash(value);
        return fallback;
    }

    // The user folder named by the user's folder list, e.g.
    // XDG_MUSIC_DIR="$HOME/Music"; empty when the list does not name it.
    std::string userFolderFromList(const std::string& key, const std::string& home)
    {
        std::string list = xdgFolder("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs";
        std::ifstream in(list);
        std::string line;
        while (std::getline(in, line)) {
            size_t i = line.find_first_not_of(" \t");
            if (i == std::string::npos || line[i] == '#')
                continue;
            // The "=" must follow the key directly, so a longer key that starts with the same
            // letters does not match.
            if (line.compare(i, key.size(), key) != 0 || line.size() <= i + key.size()
                || line[i + key.size()] != '=')
                continue;
            std::string value = line.substr(i + key.size() + 1);
            if (value.size() < 2 || value.front() != '"')
                continue;
            std::string text;
            // Stops at the closing quote; a backslash makes the next character literal, so an
            // escaped quote does not end the value.
            for (size_t k = 1; k < value.size() && value[k] != '"'; ++k) {
                if (value[k] == '\\' && k + 1 < value.size())
                    ++k;
                text += value[k];
            }
            // "$HOME/Music" with home "/home/me" gives "/home/me/Music". The test of the sixth
            // character keeps a name such as "$HOMER" from matching.
            if (text.rfind("$HOME", 0) == 0 && (text.size() == 5 || text[5] == '/'))
                return withoutTrailingSlash(home + text.substr(5));
            if (!text.empty() && text[0] == '/')
                return withoutTrailingSlash(text);
        }
        // A line with a value that is neither below $HOME nor absolute does not end the search, so
        // a later line for the same key can still count.
        return {};
    }

    // Makes missing parents first by calling itself: with just "/a" present, "/a/b/c" leads to
    // "/a/b" and then "/a/b/c". Each folder made gets the same mode, less the umask, and existing
    // ones keep theirs.
    int makeFolders(const std::string& path, mode_t mode)
    {
        std::string p = withoutTrailingSlash(path);
        if (p.empty())
            return ENOENT;
        struct stat st;
        if (::stat(p.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        auto slash = p.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            int r = makeFolders(p.substr(0, slash), mode);
            if (r != 0)
                return r;
        }
        // EEXIST is fine, since another process may have made the folder after the stat.
        if (::mkdir(p.c_str(), mode) != 0 && errno != EEXIST)
            return errno;
        return 0;
    }

    // lstat makes a link fail the test, even one to a private folder. The mask 077 covers all
    // rights of group and others, so 0700 passes and 0750 does not.
    bool isPrivateFolder(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0;
    }

}

// A dangling link exists too. The trailing slash goes first because with it the system would
// follow the link.
bool pathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(withoutTrailingSlash(path).c_str(), &st) == 0;
}

// Follows links, so a link to a folder counts as one.
bool isFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSymbolicLink(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(withoutTrailingSlash(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Does not follow links, so a link to a regular file gives false.
bool isRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int getPathInfo(const std::string& path, FolderEntry& entry)
{
    if (path.empty())
        return ENOENT;
    std::string p = withoutTrailingSlash(path);
    std::string folder;
    // The name is filled in even when the lookup after it fails.
    splitPath(p, folder, entry.name);
    return infoAt(AT_FDCWD, p.c_str(), entry);
}

// Links and ".." are worked out by the system, and the path must exist. On failure the result
// stays empty.
int resolvePath(const std::string& path, std::string& resolved)
{
    resolved.clear();
    if (path.empty())
        return ENOENT;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return errno;
    resolved = real;
    // realpath allocated the string, and it must go back through free.
    std::free(real);
    return 0;
}

int listFolder(const std::string& path, std::vector<FolderEntry>& entries)
{
    entries.clear();
    if (path.empty())
        return ENOENT;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return errno;
    // The descriptor belongs to dir and is closed with it.
    int dirFd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on an error; a zeroed errno is what tells them
        // apart.
        errno = 0;
        struct dirent* d = ::readdir(dir);
        if (!d)
            break;
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        FolderEntry entry;
        entry.name = d->d_name;
        // An entry that vanished while listing is left out.
        if (infoAt(dirFd, d->d_name, entry) == 0)
            entries.push_back(std::move(entry));
    }
    // Read before closedir can change it. After a read error the entries gathered so far stay in
    // the list.
    int r = errno;
    ::closedir(dir);
    return r;
}

// A link is removed itself, not the file it names.
int removeFile(const std::string& path)
{
    struct stat st;
    if (path.empty())
        return ENOENT;
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// Makes one level; a missing parent or an existing name is an error.
int createFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    return ::mkdir(withoutTrailingSlash(path).c_str(), 0777) == 0 ? 0 : errno;
}

// Makes a folder with exactly 0755 whatever the umask. A folder already there is accepted with its
// rights unchanged, while a link in its place gives ELOOP.
int createSharedFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    const std::string name = withoutTrailingSlash(path);
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0)
        return S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (::mkdir(name.c_str(), 0755) != 0)
        return errno;
    // The umask may have taken bits off; the folder just made, not a link
    // put in its place since.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Works on the descriptor, so the rights go to the folder opened and not to whatever bears the
    // name by now.
    const int r = ::fchmod(fd, 0755) == 0 ? 0 : errno;
    ::close(fd);
    return r;
}

// Removes an empty folder; one with contents gives an error.
int removeFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    return ::rmdir(withoutTrailingSlash(path).c_str()) == 0 ? 0 : errno;
}

// An existing target gives EEXIST. A move to another file system fails, as nothing is copied here.
int movePath(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return ENOENT;
    return renameNoReplace(withoutTrailingSlash(from), withoutTrailingSlash(to));
}

namespace {

    // copyFile passes the same suffix as a literal; the two must agree, or files left by killed
    // copies would not be recognised.
    constexpr const char* kSaveSuffix = ".part";

    // A name of our own temporaries of one target: its prefix, six
    // characters of the random part, the suffix. An empty prefix stands for
    // the prefix of any target.
    bool isSaveTemporaryName(const std::string& entry, const std::string& prefix)
    {
        const std::size_t suffix = std::strlen(kSaveSuffix);
        std::size_t start = prefix.size();
        if (prefix.empty()) {
            // For ".a.Xy12Zz.part", 14 characters, the dot before the random part is at index 14 -
            // 5 - 7 = 2 and the random part starts at 3.
            if (entry.size() < 3 + 6 + suffix || entry[0] != '.' || entry[entry.size() - suffix - 7] != '.')
                return false;
            start = entry.size() - suffix - 6;
        }
        // Also keeps a target's cleaning off longer names that merely begin with the same prefix.
        if (entry.size() != start + 6 + suffix || entry.compare(0, prefix.size(), prefix) != 0
            || entry.compare(start + 6, suffix, kSaveSuffix) != 0)
            return false;
        for (std::size_t i = start; i < start + 6; ++i)
            if (!std::isalnum(static_cast<unsigned char>(entry[i])))
                return false;
        return true;
    }

    // Temporaries that a save or copy killed midway left beside its target: ours by
    // name, regular files of this user, not locked by a save under way, and
    // not just made (a save locks its file right after making it).
    // An empty name stands for every target in the folder.
    void removeStaleTemporaries(const std::string& folder, const std::string& name)
    {
        const std::string prefix = name.empty() ? std::string() : helperPrefix(name);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        const int dirFd = ::dirfd(dir);
        const time_t now = ::time(nullptr);
        while (const dirent* entry = ::readdir(dir)) {
            if (!isSaveTemporaryName(entry->d_name, prefix))
                continue;
            // Non-blocking, so that a FIFO with a matching name cannot hold up the cleaning.
            const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st {};
            // The age of five seconds covers the gap between making a temporary and locking it. A
            // failed lock means that a save or copy still holds the file.
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
                && now - st.st_mtime >= 5 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat named {};
                // Still the file looked at, not one put in its place since.
                if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == st.st_ino
                    && named.st_dev == st.st_dev)
                    ::unlinkat(dirFd, entry->d_name, 0);
            }
            ::close(fd);
        }
        ::closedir(dir);
    }

}

namespace {

    // The source of a copy, opened: a regular file (or a link, copied as
    // one: isLink, in left -1), never a folder, device or pipe.
    int openCopySource(const std::string& from, LinkCopy links, int& in, struct stat& opened, bool& isLink)
    {
        in = -1;
        isLink = false;
        struct stat source;
        if (::lstat(from.c_str(), &source) != 0)
            return errno;
        // When links are followed this replaces the data on the link with that of its target, so
        // the link branch below no longer applies.
        if (S_ISLNK(source.st_mode) && links == LinkCopy::FollowLink && ::stat(from.c_str(), &source) != 0)
            return errno;
        if (S_ISDIR(source.st_mode))
            return EISDIR;
        if (S_ISLNK(source.st_mode)) {
            isLink = true;
            return 0;
        }
        if (!S_ISREG(source.st_mode))
            return EINVAL; // a device or a pipe has no bytes to copy
        // Non-blocking, and not following unless asked: the name may have
        // changed since it was looked at.
        const int noFollow = links == LinkCopy::AsLink ? O_NOFOLLOW : 0;
        in = ::open(from.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            return errno;
        // Checked again on the descriptor, since that is what gets read. The same call supplies
        // the rights that copyMode may take over.
        if (::fstat(in, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(in);
            in = -1;
            return EINVAL;
        }
        return 0;
    }

    // AsNewFile with umask 022 gives 0666 & ~022 = 0644. Rights taken from the source lose the
    // set-id and sticky bits, so 04755 becomes 0755.
    mode_t copyMode(const struct stat& Opened, CopyPermissions permissions)
    {
        if (permissions == CopyPermissions::Program)
            return 0755;
        return permissions == CopyPermissions::AsNewFile ? (0666 & ~currentUmask()) : (Opened.st_mode & 0777);
    }

    // All of in's bytes to out, then out's mode; in is closed.
    int copyBytes(int in, FileHandle out, mode_t mode)
    {
        // readFile fills the buffer unless the file ends, so a count of 0 reliably marks the end.
        char buffer[65536];
        int r = 0;
        for (;;) {
            size_t got = 0, put = 0;
            r = readFile(in, buffer, sizeof(buffer), got);
            if (r != 0 || got == 0)
                break;
            r = writeFile(out, buffer, got, put);
            if (r != 0)
                break;
        }
        ::close(in);
        // Set last, so the output keeps the narrow rights it was made with until its content is
        // complete. fchmod is not subject to the umask.
        if (r == 0 && ::fchmod(out, mode) != 0)
            r = errno;
        return r;
    }

}

int copyFile(const std::string& from, const std::string& to, bool overwrite, LinkCopy links,
    CopyPermissions permissions)
{
    if (from.empty() || to.empty())
        return ENOENT;
    // Refuses early, before any work is done. Without overwrite the final rename tests again, for
    // a destination made in the meantime.
    struct stat dest;
    if (::lstat(to.c_str(), &dest) == 0) {
        if (!overwrite)
            return EEXIST;
        if (S_ISDIR(dest.st_mode))
            return EISDIR;
    }
    int in = -1;
    struct stat opened {};
    bool isLink = false;
    // Opened before the temporary is made, so an unusable source leaves nothing to clean up.
    if (const int r = openCopySource(from, links, in, opened, isLink); r != 0)
        return r;
    if (isLink)
        return copyLink(from, to, overwrite);
    std::string folder, name;
    splitPath(to, folder, name);
    // What killed copies into this folder left behind.
    removeStaleTemporaries(folder, std::string());
    std::string temp;
    FileHandle out = kNoFile;
    int r = createTemporaryFile(folder, helperPrefix(name), ".part", temp, out);
    if (r != 0) {
        ::close(in);
        return r;
    }
    // Held until the file is closed: it marks the copy as under way.
    ::flock(out, LOCK_EX | LOCK_NB);
    r = copyBytes(in, out, copyMode(opened, permissions));
    // Synced before the rename; otherwise a crash could leave the new name on a file whose bytes
    // never reached the disk.
    if (r == 0)
        r = syncFile(out);
    int c = closeFile(out);
    // Close can report a late write error; an earlier error takes precedence.
    if (r == 0)
        r = c;
    if (r == 0)
        r = overwrite ? (::rename(temp.c_str(), to.c_str()) == 0 ? 0 : errno) : renameNoReplace(temp, to);
    // The source is untouched and the destination keeps its old state, so just the temporary has
    // to go.
    if (r != 0)
        ::unlink(temp.c_str());
    return r;
}

// Writes straight to the final name and syncs nothing, because the build folder goes unseen under
// its own name until placeBuiltFolder syncs and renames the whole.
int copyFileIntoBuild(
    const std::string& from, const std::string& to, LinkCopy links, CopyPermissions permissions)
{
    if (from.empty() || to.empty())
        return ENOENT;
    int in = -1;
    struct stat opened {};
    bool isLink = false;
    if (const int r = openCopySource(from, links, in, opened, isLink); r != 0)
        return r;
    if (isLink)
        return copyLink(from, to, false);
    // The name must be new: an existing file or link gives EEXIST.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int r = errno;
        ::close(in);
        return r;
    }
    int r = copyBytes(in, out, copyMode(opened, permissions));
    const int c = closeFile(out);
    if (r == 0)
        r = c;
    // The exclusive open proves that this call made the file, so removing it cannot hit an older
    // one.
    if (r != 0)
        ::unlink(to.c_str());
    return r;
}

// Creates and opens a file with a fresh name. From then on the caller has both to close the handle
// and to rename or remove the file.
int createTemporaryFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
    std::string& path, FileHandle& handle)
{
    handle = kNoFile;
    path.clear();
    // A slash in either part would put the file in another folder.
    if (folder.empty() || prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos)
        return EINVAL;
    std::string name = withTrailingSlash(folder) + prefix + "XXXXXX" + suffix;
    // Replaces the six X characters in place, so name holds the real name afterwards. The suffix
    // length tells it where they stand.
    int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return errno;
    path = name;
    handle = fd;
    return 0;
}

// A save that was not committed is dropped, with the target as it was. After a commit nothing is
// left for abandon to do.
SafeSave::~SafeSave() { abandon(); }

int SafeSave::begin(const std::string& target, Target kind)
{
    // Starting again drops an unfinished save of the same object.
    abandon();
    if (target.empty())
        return ENOENT;
    targetPath = target;
    struct stat st;
    const bool shared = kind == Target::SharedFile;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A shared file must not be a link, so the save stops here instead of following it.
        if (shared)
            return ELOOP;
        // Keep the link: replace the file it names.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            // When the link dangles, realpath fails, the path stays the link's own, and commit
            // replaces the link.
            targetPath = real;
            std::free(real);
        }
    }
    bool exists = ::stat(targetPath.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return EISDIR;
    std::string folder, name;
    splitPath(targetPath, folder, name);
    removeStaleTemporaries(folder, name);
    int r = createTemporaryFile(folder, helperPrefix(name), kSaveSuffix, temporaryPath, file);
    if (r != 0)
        return r;
    // Held until the file is closed: it marks the save as under way.
    ::flock(file, LOCK_EX | LOCK_NB);
    // The temporary starts out as 0600, so it gets the old file's rights, or those of a new file:
    // 0644 with umask 022.
    mode_t mode = exists ? (st.st_mode & 0777) : (0666 & ~currentUmask());
    if (shared)
        mode = 0644;
    if (::fchmod(file, mode) != 0) {
        r = errno;
        abandon();
        return r;
    }
    return 0;
}

// The order is what protects the old content: sync, close, rename, then sync the folder. A failure
// up to the rename removes the temporary and leaves the target alone.
int SafeSave::commit()
{
    if (file == kNoFile)
        return EBADF;
    int r = syncFile(file);
    int c = closeFile(file);
    // Cleared even when the close failed, since the number may soon belong to another file and
    // abandon would close that one.
    file = kNoFile;
    if (r == 0)
        r = c;
    if (r == 0 && ::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
        r = errno;
    if (r != 0) {
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
        return r;
    }
    // The name is gone after the rename; cleared so that abandon does not unlink whatever might
    // bear it later.
    temporaryPath.clear();
    std::string folder, name;
    splitPath(targetPath, folder, name);
    // An error from here means that the target already has its new content but may not last
    // through a crash.
    return syncFolder(folder);
}

// May be called repeatedly or before begin, as each part is cleared once dealt with.
void SafeSave::abandon()
{
    if (file != kNoFile) {
        ::close(file);
        file = kNoFile;
    }
    if (!temporaryPath.empty()) {
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

// Waits until other holders have let go. The lock is advisory: it keeps out just those who take it
// as well. An empty name stands for the current folder.
FolderLock::FolderLock(const std::string& folder)
{
    handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        handle = kNoFile;
        return;
    }
    int r;
    do
        r = ::flock(handle, LOCK_EX);
    while (r != 0 && errno == EINTR);
    // Stays false when the folder could not be opened or locked; the constructor has no other way
    // to report it.
    held = r == 0;
}

// Closing the descriptor releases the lock.
FolderLock::~FolderLock()
{
    if (handle != kNoFile)
        ::close(handle);
}

bool isSafeLeafName(std::string_view name)
{
    // The limit counts bytes, as Linux does for a single name.
    if (name.empty() || name.size() > 255)
        return false;
    bool onlyDots = true;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        // Backslash and colon are ordinary characters in Linux names but are refused too. Bytes
        // from 128 up pass, so UTF-8 names are accepted.
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
        if (c != '.')
            onlyDots = false;
    }
    // Refuses ".", ".." and longer runs of dots, while "..a" passes.
    return !onlyDots;
}

std::vector<std::string> logicalVolumes() { return { "/" }; }

// The result ends in a slash. Without create the folder is named but need not exist.
bool getSpecialFolder(SpecialFolder folder, bool create, std::string& path)
{
    path.clear();
    std::string home = homeFolder();
    if (home.empty())
        return false;
    std::string userData = xdgFolder("XDG_DATA_HOME", home + "/.local/share");
    std::string found;
    // Matters only with create. Folders for the user's own data get 0700, the others 0777 less the
    // umask.
    mode_t mode = 0777;
    switch (folder) {
    case SpecialFolder::UserData:
        found = userData;
        mode = 0700;
        break;
    case SpecialFolder::SharedData: {
        // The first shared data folder when this user may write there, else
        // the user's own: a list that cannot be saved is of no use.
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        std::string list = (dirs && *dirs) ? dirs : "/usr/local/share:/usr/share";
        // "/a:/b" gives "/a"; without a colon find returns npos and the whole text is taken.
        std::string first = list.substr(0, list.find(':'));
        if (!first.empty() && first[0] == '/' && isFolder(first) && ::access(first.c_str(), W_OK) == 0)
            found = withoutTrailingSlash(first);
        else {
            found = userData;
            mode = 0700;
        }
        break;
    }
    case SpecialFolder::Documents:
        // The user's own list comes first, and the plain name below home is the fallback; the
        // cases below work alike.
        found = userFolderFromList("XDG_DOCUMENTS_DIR", home);
        if (found.empty())
            found = home + "/Documents";
        break;
    case SpecialFolder::Pictures:
        found = userFolderFromList("XDG_PICTURES_DIR", home);
        if (found.empty())
            found = home + "/Pictures";
        break;
    case SpecialFolder::Music:
        found = userFolderFromList("XDG_MUSIC_DIR", home);
        if (found.empty())
            found = home + "/Music";
        break;
    case SpecialFolder::Videos:
        found = userFolderFromList("XDG_VIDEOS_DIR", home);
        if (found.empty())
            found = home + "/Videos";
        break;
    case SpecialFolder::Desktop:
        found = userFolderFromList("XDG_DESKTOP_DIR", home);
        if (found.empty())
            found = home + "/Desktop";
        break;
    }
    if (create) {
        if (makeFolders(found, mode) != 0)
            return false;
    }
    path = withTrailingSlash(found);
    return true;
}

bool getTemporaryFolder(std::string& path)
{
    // The chosen folder is remembered for the life of the process, and the lock makes threads
    // agree on one.
    static std::mutex lock;
    static std::string folder;
    std::lock_guard<std::mutex> guard(lock);
    // Cleaners of the temporary area may remove the folder while the
    // program runs; it is made again then.
    if (!folder.empty() && !isPrivateFolder(folder))
        folder.clear();
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = (tmp && tmp[0] == '/' && isFolder(tmp)) ? withoutTrailingSlash(tmp) : "/tmp";
        // The user id keeps users of one shared temporary area apart.
        std::string own = base + "/kelvaro-" + std::to_string(::getuid());
        // A folder of that name that someone else made, or that others may
        // write, is never used: a fresh random one takes its place.
        if ((::mkdir(own.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(own)) {
            folder = own;
        } else {
            // mkdtemp makes the folder with 0700 and fails rather than take an existing one.
            std::string name = own + "-XXXXXX";
            if (::mkdtemp(name.data()))
                folder = name;
        }
    }
    path = folder.empty() ? std::string() : withTrailingSlash(folder);
    return !path.empty();
}

bool getProgramFolder(std::string& path)
{
    path.clear();
    std::string exe(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    // A link that fills the buffer may have been cut, so it is refused.
    if (n <= 0 || static_cast<size_t>(n) >= exe.size())
        return false;
    exe.resize(static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    if (slash == std::string::npos)
        return false;
    // "/opt/app/bin/tool" gives "/opt/app/bin/", with the slash kept.
    path = exe.substr(0, slash + 1);
    return true;
}

bool getCurrentFolder(std::string& path)
{
    path.clear();
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            // Going through c_str drops the unused zeros at the end of the buffer.
            path = buffer.c_str();
            return true;
        }
        // ERANGE means that the buffer is too small. It doubles from 4096 bytes, and the last
        // attempt is made with 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

// Applies to the whole process, so relative paths in other threads change their meaning too.
int setCurrentFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

// True means that the opener was started, not that it could show the document.
bool openDocument(const std::string& path)
{
    if (path.empty())
        return false;
    // A name that starts with "-" must not read as an option.
    std::string argument = path[0] == '-' ? "./" + path : path;
    std::string program = "xdg-open";
    // The path is passed as an argument of its own, without a shell, so spaces and quotes need no
    // escaping.
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reaped in the background so that no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}


namespace {

    constexpr const char* kBuildMark = "build-";

    // ".<target>.build-<pid>-XXXXXX": the pid of the process building it.
    bool buildFolderProcess(const std::string& entry, pid_t& pid)
    {
        const std::string mark = std::string(".") + kBuildMark;
        // The shortest form has a dot and one letter, the mark, one digit, and "-" with six
        // characters.
        if (entry.size() < 2 + mark.size() + 1 + 7 || entry[0] != '.')
            return false;
        const std::size_t random = entry.size() - 6;
        for (std::size_t i = random; i < entry.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(entry[i])))
                return false;
        if (entry[random - 1] != '-')
            return false;
        // In ".proj.build-1234-Ab12Cd" the random part starts at 17 and the dash is at 16; walking
        // back over the digits stops at 12, and the mark must then begin at 5.
        std::size_t digits = random - 1;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(entry[digits - 1])))
            --digits;
        // Nine digits at most, so the number fits a pid_t, and at least one letter of a target
        // name must stand before the mark.
        if (digits == random - 1 || random - 1 - digits > 9 || digits < mark.size() + 2
            || entry.compare(digits - mark.size(), mark.size(), mark) != 0)
            return false;
        pid = static_cast<pid_t>(std::strtol(entry.c_str() + digits, nullptr, 10));
        // Zero is refused because kill would read it as the caller's own process group.
        return pid > 0;
    }

    // Called by nftw for each entry. FTW_DP marks a folder whose contents have been visited, so
    // rmdir finds it empty. A result other than 0 stops the walk and becomes the result of nftw.
    int removeEntry(const char* path, const struct stat*, int kind, struct FTW*)
    {
        return (kind == FTW_DP ? ::rmdir(path) : ::unlink(path)) == 0 ? 0 : errno;
    }

    int removeTree(const std::string& path)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ::unlink(path.c_str()) == 0 ? 0 : errno;
        // Contents come before their folder, links are removed and not followed, and the walk
        // stays within one file system.
        return ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    }

    // Builds left by processes that were killed: ours by name, folders of
    // this user, their process gone. A live process's build, of this
    // program or not, is left alone.
    void removeStaleBuilds(const std::string& folder)
    {
        // Gathered first and removed after the listing is closed, so the folder does not change
        // while it is being read.
        std::vector<std::string> stale;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        const int dirFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            pid_t pid = 0;
            if (!buildFolderProcess(entry->d_name, pid))
                continue;
            struct stat st {};
            if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
                || st.st_uid != ::getuid())
                continue;
            // Signal 0 sends nothing and merely tests for the process. EPERM would mean that it
            // lives under another user, so ESRCH alone counts as gone.
            if (::kill(pid, 0) != 0 && errno == ESRCH)
                stale.push_back(withTrailingSlash(folder) + entry->d_name);
        }
        ::closedir(dir);
        for (const std::string& path : stale)
            removeTree(path);
    }

}

// Makes the hidden folder beside the target, so that the later rename stays within one file
// system. The caller ends it with placeBuiltFolder or removeBuiltFolder.
int createBuildFolder(const std::string& target, std::string& built, bool handedOn)
{
    built.clear();
    if (target.empty())
        return ENOENT;
    std::string folder, name;
    splitPath(withoutTrailingSlash(target), folder, name);
    // Happens for "/", which has no last name to build under.
    if (name.empty())
        return EINVAL;
    removeStaleBuilds(folder);
    // The process id in the name is what removeStaleBuilds reads to see whether the builder still
    // runs.
    std::string path = withTrailingSlash(folder) + helperPrefix(name) + kBuildMark
        + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(path.data()))
        return errno;
    // mkdtemp makes it 0700; the project folder gets a new folder's rights.
    if (::chmod(path.c_str(), handedOn ? 0755 : 0777 & ~currentUmask()) != 0) {
        const int r = errno;
        ::rmdir(path.c_str());
        return r;
    }
    built = path;
    return 0;
}

int placeBuiltFolder(const std::string& built, const std::string& target)
{
    if (built.empty() || target.empty())
        return ENOENT;
    const std::string to = withoutTrailingSlash(target);
    // What was copied into it was not synced file by file: the whole is,
    // before it takes its name.
    const int fd
        = ::open(withoutTrailingSlash(built).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Writes out the whole file system that holds the build, which spares a sync for each file in
    // it.
    int r = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (r != 0)
        return r;
    r = renameNoReplace(withoutTrailingSlash(built), to);
    if (r == EEXIST) {
        // An empty folder of that name is replaced in the same rename; one
        // with anything in it stays (ENOTEMPTY).
        struct stat st;
        // A file or link at the target is left alone; the plain rename below is for folders.
        if (::lstat(to.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return EEXIST;
        r = ::rename(withoutTrailingSlash(built).c_str(), to.c_str()) == 0 ? 0 : errno;
        // Callers thus get one code for a target that is taken.
        if (r == ENOTEMPTY)
            r = EEXIST;
    }
    if (r != 0)
        return r;
    std::string folder, name;
    splitPath(to, folder, name);
    // As with a save, an error here comes after the rename, when the folder already stands under
    // its final name.
    return syncFolder(folder);
}

// Drops a build that is not to be placed, with everything in it.
int removeBuiltFolder(const std::string& built)
{
    if (built.empty())
        return ENOENT;
    return removeTree(withoutTrailingSlash(built));
}

}
