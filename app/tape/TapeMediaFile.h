#pragma once

#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class KStringBag;

// The one procedure by which elements find, copy, replace, list and match
// the media file they use. A stored reference names its file by the last
// element of its path only, and files are used from inside the project's
// "Media" folder: a received document cannot have a private file copied
// into a project or a published folder.
class TapeMediaFile {
public:
    // While one lives, the folder it names is resolved once for every
    // element instead of once for each (GUI thread only; passes nest).
    class FolderPass {
    public:
        explicit FolderPass(const KPath& Folder);
        ~FolderPass();
        FolderPass(const FolderPass&) = delete;
        FolderPass& operator=(const FolderPass&) = delete;

    private:
        friend class TapeMediaFile;
        KPath folder;
        std::string native;   // as named, without a trailing "/"
        std::string resolved; // empty when it does not resolve
        // Its files, listed at most once until the user is asked.
        std::vector<KPath> files;
        bool listed = false;
        FolderPass* outer;
    };

    // The name the file has in "Media": the last element of the stored
    // path, split as Windows splits it; empty when that is no plain name.
    static KString getMediaName(const KFileReference& File);
    // An existing file whose resolved path lies inside the resolved Folder;
    // never inside a Folder that is itself a link.
    static bool isInside(const KFileReference& File, const KPath& Folder);
    // Whether the folder's own name is a symbolic link: a project's "Media"
    // that is one would hand on, or write into, wherever it points.
    static bool isLinkedFolder(const KPath& Folder);
    // Whether Folder's entry of that name is a link leading out of Folder.
    static bool leadsOutside(const KPath& Folder, const KString& Name);
    // Folder's file of that name, else the one of that name ignoring case.
    static bool findInFolder(const KPath& Folder, const KString& Name, KPath& Found);

    // While one lives, copies go into a folder being built (see
    // platform::createBuildFolder), only as new files (never over an entry,
    // never through a link), and the first copy that fails is kept; the
    // copies after it are not made. GUI thread only; not nested.
    class CopyCheck {
    public:
        CopyCheck();
        ~CopyCheck();
        CopyCheck(const CopyCheck&) = delete;
        CopyCheck& operator=(const CopyCheck&) = delete;

        bool hasFailed() const { return error != 0 || !outside.empty(); }
        // The system's error code and the target of the failed copy.
        int getError() const { return error; }
        const KPath& getFailedTarget() const { return failedTarget; }
        // The source entry, a link leading out of its folder, that stopped
        // the copies (native text); empty when none did.
        const std::string& getOutsideSource() const { return outside; }

        // Told after each file copied; answering false stops the copies
        // after it, as failed with ECANCELED.
        void setAfterEach(std::function<bool()> F) { afterEach = std::move(F); }

        // For tests: an error code to fail a copy to that target with.
        using Fault = int (*)(const KPath& Target);
        static void setFault(Fault F);

    private:
        friend class TapeMediaFile;
        int error = 0;
        KPath failedTarget;
        std::string outside;
        std::function<bool()> afterEach;
    };

    // While one lives, replace() moves each reference to an old path added
    // here to its new path, whatever Old and New the element passes: one
    // walk of a story follows every rename of a folder. GUI thread only;
    // not nested.
    class RenamePass {
    public:
        RenamePass();
        ~RenamePass();
        RenamePass(const RenamePass&) = delete;
        RenamePass& operator=(const RenamePass&) = delete;

        void add(const KPath& Old, const KPath& New);
        bool isEmpty() const { return renames.empty(); }

    private:
        friend class TapeMediaFile;
        std::map<std::string, KPath> renames; // by the old path's native text
    };

    // While one lives, collect() keeps an index of the names in each bag it
    // fills, so that a story of many files is collected in linear time.
    // GUI thread only; not nested; the bags must outlive it.
    class CollectPass {
    public:
        CollectPass();
        ~CollectPass();
        CollectPass(const CollectPass&) = delete;
        CollectPass& operator=(const CollectPass&) = delete;

    private:
        friend class TapeMediaFile;
        struct Index {
            std::set<std::string> names; // as the bag compares them
            int32_t indexed = 0; // the bag's entries seen so far
        };
        // Whether the bag holds the name, its index brought up to date.
        bool has(const KStringBag& Names, const KString& Name);
        void added(const KStringBag& Names, const KString& Name);
        std::map<const KStringBag*, Index> bags;
    };

    // Whether Picked may stand in for Missing: Check answers false with the
    // reason when it may not.
    using Check = bool (*)(const KFileReference& Picked, const KFileReference& Missing, KString& Why);
    // A picture the image layer reads as the kind the missing name gives,
    // the kind the copy in "Media" is read as.
    static bool isReadablePicture(const KFileReference& Picked, const KFileReference& Missing, KString& Why);

    // True when the user chose "Ignore All". A pick that Accept refuses is
    // not copied; the reference stays as it was.
    static bool locate(
        KFileReference& File, const KPath& MediaFolder, const KPath& FurtherFolder, Check Accept = nullptr);
    // With RegisteredExtension the copy takes its kind's registered one.
    static void copy(KFileReference& File, const KPath& Source, const KPath& Destination, bool RegisteredExtension);
    static bool replace(KFileReference& File, const KPath& Old, const KPath& New);
    static void collect(const KFileReference& File, KStringBag& Names);
    static bool references(const KFileReference& File, const KString& Name);

    // What the user answers for a missing file (1 with Candidate replaced
    // by the pick, 2 ignore, 4 ignore all); the find-missing-file dialog
    // unless a test installs its own. Null restores the dialog.
    using Question = int32_t (*)(KFileReference& Candidate);
    static void setQuestion(Question Q);

private:
    static FolderPass* passOver(const KPath& Folder);
    static int32_t askUser(KFileReference& Candidate, Check Accept);
};
