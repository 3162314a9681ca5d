#pragma once

#include "core/KPath.h"
#include "core/KString.h"

#include <cstdint>
#include <string>

class Tape;

// Makes the folder a story is handed on in: inside a chosen folder, a new
// folder of the given name holding "Media" with the media the story uses
// under portable names, the document, and on request the player program
// as "Start Here!". The project's own files are only read. The first step
// that fails stops the run and removes what it made. GUI thread only.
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
    };
    enum class Result : int32_t {
        Published,
        // Complete but for the player, which is not in the program folder.
        PlayerMissing,
        // Something of the name stands in the publish folder; nothing made.
        NameTaken,
        Failed,
    };

    // Name must be a plain name; an empty one names PublishFolder itself.
    ProjectPublisher(const KPath& PublishFolder, const KString& Name);

    // SourceMedia is the project's "Media" folder; the story is copied.
    Result publish(const Tape& Story, const KPath& SourceMedia, bool IncludePlayer, const KPath& ProgramFolder);

    const KPath& getProjectFolder() const { return projectFolder; }
    // After Failed: what failed, on which path, and the system's code.
    Step getFailedStep() const { return failedStep; }
    const std::string& getFailedPath() const { return failedPath; }
    int getError() const { return error; }
    // The user's text for the failure: the step, the path and why.
    KString describeFailure() const;

    // The name a file of the new "Media" is to take (without folder), or
    // its own when it keeps it. Taken answers whether a name is in use.
    using TakenTest = bool (*)(const KString& Name, void* Context);
    static KString portableName(const KString& Name, TakenTest Taken, void* Context);

    // For tests: an error code to fail a step on a path with (0 lets it
    // run). A media copy is failed through TapeMediaFile::CopyCheck.
    using Fault = int (*)(Step S, const std::string& Path);
    static void setFault(Fault F);

private:
    Result fail(Step S, const std::string& Path, int Error);
    void loadUsedActors(Tape& Copy, const KPath& SourceMedia) const;
    bool renameMedia(Tape& Copy, const KPath& Media);
    bool saveDocument(Tape& Copy, bool IncludePlayer);
    Result copyPlayer(const KPath& ProgramFolder);

    KPath projectFolder;
    KString name;
    std::string made; // the folder this run made, removed on a failure
    Step failedStep = Step::ProjectFolder;
    std::string failedPath;
    int error = 0;
};
