#pragma once

#include <functional>

#include "app/tape/Tape.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "platform/FileStamp.h"

class KSpriteSystem;

// The project in memory: its document file, the folder holding it, the
// "Media" folder beside the document, and the story tape.
class TumbalProject : public KThing {
    K_DECLARE_CLASS(TumbalProject)
public:
    static constexpr int32_t kSignature = 0x54554446; // "TUDF"
    static constexpr int32_t kVersion = 3;

    TumbalProject();
    // Shares the tape and the document file; the folders are not copied.
    TumbalProject(const TumbalProject& Other);
    ~TumbalProject() override;

    // Section 1: the tape's record.
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    virtual void assignFileReference(KFileReference& R) { fileReference.setObject(R); }
    virtual void resetFileReference() { fileReference.releaseObject(); }
    virtual void setProjectDirectory(KDirectory& D) { projectDirectory.setObject(D); }
    virtual void resetProjectDirectory() { projectDirectory.releaseObject(); }
    virtual void setMediaDirectory(KDirectory& D) { mediaDirectory.setObject(D); }
    virtual void resetMediaDirectory() { mediaDirectory.releaseObject(); }
    virtual void setTape(Tape& T) { tape.setObject(T); }
    virtual void resetTape() { tape.releaseObject(); }

    KFileReference& getFileReference() const { return fileReference.getObject(); }
    KDirectory& getProjectDirectory() const { return projectDirectory.getObject(); }
    KDirectory& getMediaDirectory() const { return mediaDirectory.getObject(); }
    Tape& getTape() const { return tape.getObject(); }
    bool hasFileReference() const { return fileReference.hasObject(); }
    bool hasProjectDirectory() const { return projectDirectory.hasObject(); }
    bool hasMediaDirectory() const { return mediaDirectory.hasObject(); }
    bool hasTape() const { return tape.hasObject(); }

    // Makes R the document and derives both folders from it; nothing when R
    // is the document already.
    void setFileReference(KFileReference& R);
    // Only a complete write changes anything: the old file stays as it was,
    // and so do the tape's flags and the project's file and folders.
    bool save(KFileReference& R);
    // Replaces the document whatever another program did to it.
    bool save();
    enum class SaveOutcome { Saved, Failed, ChangedOnDisk };
    // Saves only when the document is still the one this project last read
    // or wrote; the check and the replace are one step for every editor.
    SaveOutcome saveUnlessChangedOnDisk();
    // Tests: runs between that check and the replace.
    static void setReplaceHookForTest(std::function<void()> Hook);
    // Writes the document at Written, then Place puts it where Final is
    // (a folder built out of sight moved into place); the project names
    // Final only when both succeeded. A failed Place has shown its own alert.
    bool save(KFileReference& Written, KFileReference& Final, const std::function<bool()>& Place);
    // Reads the document into this project; a missing file answers false
    // without a word, an unreadable one after the alert.
    bool load(KFileReference& R);
    // Makes a new project of an old-version document, after asking the
    // user, and leaves R naming the new document.
    bool convertOldVersion(KFileReference& R);

    // Whether the document file is no longer the one this project last read
    // or wrote: another program saved over it meanwhile. A file gone from
    // disk, or one this project never read or wrote, has changed nothing.
    bool isDocumentChangedOnDisk() const;

    // The page the loaded tape is shown on.
    static void setPageSpriteSystem(KSpriteSystem* System) { pageSpriteSystem = System; }

private:
    enum class Conversion {
        Converted,
        // Could not be opened or read, or does not begin as an old document.
        NotRead,
        // Declined, damaged or not written: said already, nothing to retry.
        Ended,
    };
    Conversion convert(KFileReference& R);
#if KELVARO_PLAYER
    // The player reads an old-version document into a tape in memory: no
    // question, no new project, nothing written. NotRead, without a word,
    // for a file that does not begin as an old document; Ended, said
    // already, for a damaged one.
    Conversion loadOldVersion(KFileReference& R, Tape& T);
    bool loadOldVersionDocument(KFileReference& R);
#endif

    KFileReferencePtr fileReference;
    KDirectoryPtr projectDirectory;
    KDirectoryPtr mediaDirectory;
    TapePtr tape;
    // The document file as last read or written here.
    void stampDocument();
    platform::FileStamp documentStamp;
    bool hasDocumentStamp = false;
    static inline KSpriteSystem* pageSpriteSystem = nullptr;
};

K_DECLARE_PTR(TumbalProject, KThingPtr);
