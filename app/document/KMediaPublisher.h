#pragma once

#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <cstdint>
#include <string>
#include <vector>

// Copies the media files an old-version document names into a new project's
// "Media" folder, each under a short name of its own that clashes with no
// entry there, and each source only once. One publisher serves one
// conversion. GUI thread only.
//
// The names come from a document: each is made portable and checked as a
// plain file name before a path is built, so a copy lies directly in the
// destination. Only files inside the source folder are copied (the folder
// of the document being converted); without one, nothing is.
class KMediaPublisher : public KThing {
    K_DECLARE_CLASS(KMediaPublisher)
public:
    static constexpr int32_t kDefaultMaxNameLength = 26;

    KMediaPublisher();
    ~KMediaPublisher() override;

    virtual void setDestinationDirectory(KDirectory& D) { destination.setObject(D); }
    virtual void resetDestinationDirectory() { destination.releaseObject(); }
    // Error 18 when none is set.
    KDirectory& getDestinationDirectory() const { return destination.getObject(); }
    bool hasDestinationDirectory() const { return destination.hasObject(); }
    bool getDestinationDirectory(KDirectoryPtr& Out) const;

    void setSourceDirectory(KDirectory& D) { sourceFolder.setObject(D); }
    void resetSourceDirectory() { sourceFolder.releaseObject(); }

    // The longest name of a copy, dot and extension included. The cuts keep
    // at least one character of the base name whatever the value.
    int32_t setMaxNameLength(int32_t N) { return maxNameLength = N; }
    int32_t getMaxNameLength() const { return maxNameLength; }

    // Copies Source into the destination under a unique name with Extension
    // and leaves the copy's path in Result; true when the copy exists. A
    // name is taken by any entry of the destination (letter case ignored)
    // and by the name given to any other source. A source not copied
    // (missing, outside the source folder) still has its name recorded, so
    // a later call for it answers the same name. False with nothing recorded
    // when the names are exhausted or Extension is no plain extension.
    bool publishFile(KFileReference& Source, KString& Extension, KPath& Result);

    // The name recorded for a source path, empty when none.
    KString getPublishedName(const KFileReference& Source) const;

    // A source that is there but could not be copied: its name as the
    // document gives it, and the system's error number.
    struct CopyFailure {
        KString name;
        int error = 0;
    };
    const std::vector<CopyFailure>& getCopyFailures() const { return failures; }
    // Removes the copies this publisher made, for a conversion given up.
    void removeCopies();

private:
    KString baseNameOf(const KFileReference& Source, const KString& Extension) const;
    bool mayCopy(const KFileReference& Source) const;
    bool copyInto(KFileReference& Source, const KString& Name, KPath& Result);

    KDirectoryPtr destination;
    // Source path (native text) -> the name of its copy, with extension.
    KNamedBag publishedFiles;
    int32_t maxNameLength = kDefaultMaxNameLength;
    KDirectoryPtr sourceFolder;
    std::vector<CopyFailure> failures;
    std::vector<std::string> copies; // native paths
};

K_DECLARE_PTR(KMediaPublisher, KThingPtr);
