#pragma once

#include "core/KPath.h"
#include "core/KString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class Tape;

// Makes the folder a story is handed on in: inside a chosen folder, a new
// folder of the given name holding "Media" with the media the story uses
// under portable names, the document, and on request the player program
// as "Start Here!". The project's own files are only read. The folder is
// built under a private name beside its place and renamed to its name only
// when whole, so a run that fails, is cancelled or killed leaves nothing
// under the name (a killed run's leftover goes at the next build beside
// it). GUI thread only.
class ProjectPublisher {
public:
    static constexpr int32_t kMaxNameLength = 26;

    enum class Step : int32_t {
        ProjectFolder,
        MediaFolder,
        MediaCopy,
        MediaRename,
        Document,
        Player,
        // The project's "Media" is a link, or a file it names there leads
        // out of it.
        LinkedMedia,
        OutsideMedia,
        // Renaming the finished folder to its name.
        Place,
    };
    enum class Result : int32_t {
        Published,
        // Complete but for the player, which is not in the program folder.
        PlayerMissing,
        // Something of the name stands in the publish folder; nothing made.
        NameTaken,
        Failed,
        // Stopped by the progress answer; nothing made.
        Cancelled,
    };

    // Name must be a plain name; an empty one names PublishFolder itself.
    ProjectPublisher(const KPath& PublishFolder, const KString& Name);

    // SourceMedia is the project's "Media" folder; the story is copied.
    Result publish(const Tape& Story, const KPath& SourceMedia, bool IncludePlayer, const KPath& ProgramFolder);

    // Told after each step of a run (a file copied or renamed is one), with
    // the steps done and an estimate of all; answering false cancels it.
    using Progress = std::function<bool(int32_t Done, int32_t Total)>;
    void setProgress(Progress P) { progress = std::move(P); }

    // Where the published folder is (once published).
    const KPath& getProjectFolder() const { return place; }
    // After Failed: what failed, on which path, and the system's code.
    Step getFailedStep() const { return failedStep; }
    const std::string& getFailedPath() const { return failedPath; }
    int getError() const { return error; }
    // The user's text for the failure: the step, the path and why.
    KString describeFailure() const;

    // The name a file of the new "Media" is to take (without folder), or
    // its own when it keeps it. Taken answers whether another file has a
    // name. Next, kept over the names of one folder, holds the first number
    // to try for each stem, so that many clashes of one stem cost a try
    // each.
    using TakenTest = bool (*)(const KString& Name, void* Context);
    using NextSuffixes = std::map<std::string, int32_t>;
    static KString portableName(
        const KString& Name, TakenTest Taken, void* Context, NextSuffixes* Next = nullptr);

    // For tests: an error code to fail a step on a path with (0 lets it
    // run). A media copy is failed through TapeMediaFile::CopyCheck.
    using Fault = int (*)(Step S, const std::string& Path);
    static void setFault(Fault F);

private:
    Result fail(Step S, const std::string& Path, int Error);
    bool advance();
    void loadUsedActors(Tape& Copy, const KPath& SourceMedia) const;
    bool renameMedia(Tape& Copy, const KPath& Media);
    bool saveDocument(Tape& Copy, bool IncludePlayer);
    Result copyPlayer(const KPath& ProgramFolder);

    KPath place; // the folder asked for
    KPath projectFolder; // the private folder the run builds in
    KString name;
    std::string made; // the folder this run made, removed on a failure
    Progress progress;
    int32_t done = 0;
    int32_t total = 0;
    bool cancelled = false;
    Step failedStep = Step::ProjectFolder;
    std::string failedPath;
    int error = 0;
};
