#pragma once

#include <string>
#include <vector>

// Where a program finds what the project built for it (its media module),
// from its own executable's real path alone: never from the current folder,
// the environment or a folder that someone else may write.
namespace platform {

enum class ProgramLayoutKind {
    Unknown, // none of the below: nothing of the project's is looked for
    // <build>/<folder>/program beside <build>/lib, the build's CMakeCache.txt
    // at <build>: the programs, tests and benchmarks of a build folder.
    Build,
    // <prefix>/bin/program beside <prefix>/lib/kelvaro, as installed.
    Installed,
    // "Start Here!" beside its module folder, as a publish makes it.
    Published,
};

// The folder beside a published player that holds its module; hidden, so
// that a reader opening the story's folder does not trip over it.
constexpr const char* kPublishedModuleFolder = ".player";

struct ProgramLayout {
    ProgramLayoutKind kind = ProgramLayoutKind::Unknown;
    std::string programFolder; // as given, without a trailing slash
    std::string root; // the build folder, the prefix or the published folder
    std::string moduleFolder; // where the modules lie; empty when Unknown
};

// The layout of a program whose executable lies in Folder (a real path,
// links resolved, as /proc/self/exe gives it).
ProgramLayout layoutOfProgramFolder(const std::string& folder);
// The running program's, from /proc/self/exe; looked up once.
const ProgramLayout& runningProgramLayout();
// The media module a program of this layout loads; empty when Unknown.
std::string mediaModuleOf(const ProgramLayout& layout);

// Whether the module at Path, inside Root, may be loaded: a regular file,
// it and every folder from Root down to it (links included) owned by root
// or this user and writable by no one else, and the same for the file the
// path really names and the folders above it, up to Root or, when a link
// leads out of Root, up to "/" (a sticky folder, such as /tmp, may be
// writable by all). When not, Why says what failed.
bool isTrustedModule(const std::string& path, const std::string& root, std::string& why);

// What a publish copies to make the player play on another machine: the
// player without debug information (as "Start Here!") and the module files
// for the folder beside it.
struct PlayerToCarry {
    std::string program; // the file to copy; it may be missing
    std::vector<std::string> modules;
    // A module found but refused where it lies (isTrustedModule): a copy
    // would be trusted in the published folder.
    std::string refused;
};
// For the program in Folder: in a build folder its stripped copies, when
// installed the installed player, otherwise PlayerName in Folder with no
// module.
PlayerToCarry findPlayerToCarry(const std::string& folder, const std::string& playerName);

}
