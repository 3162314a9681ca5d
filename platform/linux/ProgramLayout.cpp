#include "platform/ProgramLayout.h"

#include "platform/linux/MediaEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// KELVARO_INSTALL_BINDIR, KELVARO_BIN_TO_MODULES, KELVARO_INSTALLED_PLAYER,
// KELVARO_BUILD_MODULES and KELVARO_BUILD_STRIPPED come from the build
// (cmake/Layout.cmake), relative to the folders they start from.

namespace platform {

namespace {

    std::string withoutTrailingSlash(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    std::string parentOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos)
            return {};
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    }

    bool endsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    bool ownedByUs(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

    // One name on the way to a module: with OwnName the name itself (a link
    // as a link), otherwise what it names.
    bool trusted(const std::string& path, bool ownName, std::string& why)
    {
        struct stat st { };
        if ((ownName ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) != 0) {
            why = path + " cannot be examined: " + std::strerror(errno);
            return false;
        }
        if (!ownedByUs(st)) {
            why = path + " belongs to another user";
            return false;
        }
        // A link's own mode means nothing; where it points is checked whole.
        if (S_ISLNK(st.st_mode))
            return true;
        // Others may add to a sticky folder but not replace what is ours,
        // and what lies below it is checked in its turn.
        const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky) {
            why = path + " may be written by other users";
            return false;
        }
        return true;
    }

}

ProgramLayout layoutOfProgramFolder(const std::string& folder)
{
    ProgramLayout layout;
    layout.programFolder = withoutTrailingSlash(folder);
    const std::string& here = layout.programFolder;
    if (here.empty() || here[0] != '/')
        return layout;
    struct stat st { };
    // A published folder: the module folder beside the player, whatever
    // holds the folder (a desktop, a stick).
    if (::lstat((here + "/" + kPublishedModuleFolder).c_str(), &st) == 0) {
        layout.kind = ProgramLayoutKind::Published;
        layout.root = here;
        layout.moduleFolder = here + "/" + kPublishedModuleFolder;
        return layout;
    }
    // A build folder is only taken for one: its cache file is at its top,
    // which no folder a program is merely copied to has. Without it, a
    // player copied next to some lib folder never loads what is in there.
    const std::string parent = parentOf(here);
    if (!parent.empty() && parent != "/" && ::lstat((parent + "/CMakeCache.txt").c_str(), &st) == 0
        && S_ISREG(st.st_mode)) {
        layout.kind = ProgramLayoutKind::Build;
        layout.root = parent;
        layout.moduleFolder = parent + "/" + KELVARO_BUILD_MODULES;
        return layout;
    }
    // An installed prefix: the programs' folder by its installed name, the
    // modules' folder relative to it (both relative to the prefix).
    const std::string bin = std::string("/") + KELVARO_INSTALL_BINDIR;
    if (here.size() > bin.size() && endsWith(here, bin)) {
        layout.kind = ProgramLayoutKind::Installed;
        layout.root = here.substr(0, here.size() - bin.size());
        const std::filesystem::path modules = here + "/" + KELVARO_BIN_TO_MODULES;
        layout.moduleFolder = withoutTrailingSlash(modules.lexically_normal().string());
    }
    return layout;
}

const ProgramLayout& runningProgramLayout()
{
    static const ProgramLayout layout = [] {
        // The kernel gives the executable's real path, links resolved.
        std::string exe(PATH_MAX, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (n <= 0 || size_t(n) >= exe.size())
            return ProgramLayout {};
        exe.resize(size_t(n));
        return layoutOfProgramFolder(parentOf(exe));
    }();
    return layout;
}

std::string mediaModuleOf(const ProgramLayout& layout)
{
    if (layout.kind == ProgramLayoutKind::Unknown || layout.moduleFolder.empty())
        return {};
    return layout.moduleFolder + "/" + kMediaEngineFile;
}

bool isTrustedModule(const std::string& path, const std::string& root, std::string& why)
{
    why.clear();
    const std::string top = withoutTrailingSlash(root);
    const std::string inside = top == "/" ? top : top + "/";
    const bool stepsOut = path.find("/../") != std::string::npos || path.find("/./") != std::string::npos
        || endsWith(path, "/..") || endsWith(path, "/.");
    if (path.empty() || path[0] != '/' || top.empty() || top[0] != '/' || stepsOut
        || path.compare(0, inside.size(), inside) != 0) {
        why = path + " is not inside " + root;
        return false;
    }
    // The names as given, from the layout's top down: a link placed here is
    // as good as the user or root who placed it.
    for (size_t at = top.size();;) {
        const std::string name = path.substr(0, at);
        if (!name.empty() && !trusted(name, true, why))
            return false;
        if (at >= path.size())
            break;
        at = path.find('/', at + 1);
        if (at == std::string::npos)
            at = path.size();
    }
    // What it really names, and the folders above it: up to the layout's
    // top when it lies inside, every one up to "/" when a link leads out.
    char realTop[PATH_MAX];
    if (!::realpath(top.c_str(), realTop)) {
        why = top + " cannot be resolved: " + std::strerror(errno);
        return false;
    }
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) {
        why = path + " cannot be resolved: " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    if (::stat(real, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::string(real) + " is not a file";
        return false;
    }
    const std::string realInside = std::string(realTop) == "/" ? "/" : std::string(realTop) + "/";
    const bool leadsOut = std::string(real).compare(0, realInside.size(), realInside) != 0;
    for (std::string name = real; !name.empty(); name = name == "/" ? std::string() : parentOf(name)) {
        if (!trusted(name, false, why))
            return false;
        if (!leadsOut && name == realTop)
            break;
    }
    return true;
}

PlayerToCarry findPlayerToCarry(const std::string& folder, const std::string& playerName)
{
    const ProgramLayout layout = layoutOfProgramFolder(folder);
    PlayerToCarry carry;
    switch (layout.kind) {
    case ProgramLayoutKind::Build: {
        // Copies the build made without debug information; the programs
        // that run from the build keep theirs.
        const std::string stripped = layout.root + "/" + KELVARO_BUILD_STRIPPED;
        carry.program = stripped + "/Player";
        carry.modules.push_back(stripped + "/" + kMediaEngineFile);
        break;
    }
    case ProgramLayoutKind::Installed:
        // Installed without debug information already.
        carry.program = layout.programFolder + "/" + KELVARO_INSTALLED_PLAYER;
        carry.modules.push_back(mediaModuleOf(layout));
        break;
    case ProgramLayoutKind::Published:
    case ProgramLayoutKind::Unknown:
        carry.program = layout.programFolder + "/" + playerName;
        break;
    }
    // A module copied into a published folder is trusted there: it must be
    // one that could be loaded where it is.
    for (const std::string& module : carry.modules) {
        std::string why;
        if (::access(module.c_str(), F_OK) == 0 && !isTrustedModule(module, layout.root, why)) {
            carry.refused = module;
            break;
        }
    }
    return carry;
}

}
