/*
 * Keeps a story's tape together with the document it lives in: opening, saving, and turning
 * documents of the old format into new ones. Opening tries a failed read once more after a pause,
 * then takes the tape out of the document, finds its media and ties it to the project. Saving
 * writes the tape and the page size through a document object, while a lock on the folder covers
 * the plain save and the one that checks the disk first. A stamp of the file, taken around reads
 * and saves, tells whether another program has changed it since. Conversion builds a complete new
 * project folder and removes it again if a medium or the document fails.
 */
#include "app/document/TumbalProject.h"

#include "app/document/KMediaPublisher.h"
#include "app/document/OldVersionQuestions.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZPlatformFlags.h"
#include "app/legacy/ZTape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KFileSystem.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KDocument.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <string>

K_DEFINE_CLASS(TumbalProject)

namespace {

// The pause between the first and the second attempt at a document that could not be read.
constexpr uint32_t kRetryDelay = 1000;

void notATessumaDocument()
{
    knsAlert(KApplication::translate("Error while reading file"),
        KApplication::translate("This file is not a Tessuma Document File!"));
}

bool isOldVersionDocument(const KFileReference& R)
{
    const KString& extension = R.getPath().getExtension();
    if (extension.getLength() != 3)
        return false;
    const char* want = "TUO";
    // Upper and lower case both match, so "tuo" passes. The cast is needed because toupper is
    // undefined for a negative char.
    for (int32_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(extension.getText()[i])) != want[i])
            return false;
    return true;
}

// The read is good when the document reads and holds a tape.
bool readDocument(KDocument& Document)
{
    // The cast refuses a document whose "Tape" is an object of another class. load relies on this
    // when it later casts the same object without a check.
    return Document.load() && Document.hasName(KString("Tape"))
        && dynamic_cast<Tape*>(&Document.getNamedObject(KString("Tape")));
}

// The "Media" folder beside a document.
KPath mediaFolderBeside(const KPath& Document)
{
    KPath folder = Document;
    folder.clearFileName();
    folder.clearExtension();
    folder.appendDirectory(KString("Media"));
    return folder;
}

// An old document starts with its signature.
bool hasOldSignature(const ZString& Path)
{
    ZFile file(Path);
    file.open();
    int32_t signature = 0;
    file.readLong(signature);
    // The file's state is checked along with the value, so a read that failed cannot pass for a
    // match.
    const bool read = file.isGood() && signature == TumbalProject::kSignature;
    file.close();
    return read;
}

// The old tape after the signature; true when the whole of it was read.
bool readOldTape(const ZString& Path, ZTape& Old)
{
    ZFile file(Path);
    file.open();
    int32_t signature = 0;
    // Read again only to step over it: the file is opened anew here, and the tape's data starts
    // behind the signature.
    file.readLong(signature);
    Old.read(file);
    const bool read = file.isGood();
    file.close();
    return read;
}

}

TumbalProject::TumbalProject()
    : tape(new Tape())
{
}

TumbalProject::TumbalProject(const TumbalProject& Other)
    : KThing(Other)
    , fileReference(Other.fileReference)
    , tape(Other.tape)
    , documentStamp(Other.documentStamp)
    , hasDocumentStamp(Other.hasDocumentStamp)
{
}

TumbalProject::~TumbalProject()
{
    // The tape may live longer than the project, and load gave it a link back here; without this
    // the link would dangle.
    if (tape.hasObject())
        tape->clearProject();
}

void TumbalProject::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TumbalProject::getStaticClass());
    writer.newSection(1);
    tape->writeToFile(F, 1);
    writer.end();
}

void TumbalProject::readFromFile(KFile& F)
{
    TapePtr fresh(new Tape());
    // The new tape is in place before anything is read, so a file without a tape section leaves an
    // empty tape and not the former one.
    setTape(*fresh);
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalProject::getStaticClass(), version, sections);
    // Sections with other tags are passed over, and a tag of -1 ends the file. A new section can
    // therefore be added under a new tag without disturbing this loop.
    for (reader.nextSection(tag); tag != -1; reader.nextSection(tag))
        if (tag == 1)
            fresh->readFromFile(F);
    reader.end();
}

void TumbalProject::setFileReference(KFileReference& R)
{
    // Saving to the project's own file arrives here with the very object already held, and there
    // is nothing to derive again.
    if (fileReference.hasObject() && &fileReference.getObject() == &R)
        return;
    // What was known of one file says nothing of another.
    if (!fileReference.hasObject() || fileReference->getPath() != R.getPath())
        hasDocumentStamp = false;
    // The project keeps its own copy, so a caller that later changes R does not move the project
    // with it.
    KFileReferencePtr copy(new KFileReference(R));
    assignFileReference(*copy);
    // Both folders follow from the document's path: for /a/b/Story.TPD they are /a/b and
    // /a/b/Media.
    KPath folder = R.getPath();
    folder.clearFileName();
    folder.clearExtension();
    KDirectoryPtr project(new KDirectory(folder));
    setProjectDirectory(*project);
    folder.appendDirectory(KString("Media"));
    KDirectoryPtr media(new KDirectory(folder));
    setMediaDirectory(*media);
}

namespace {

const char* copyFailureReason(int Error)
{
    // The text comes back untranslated; the caller passes it through translate, so each wording
    // here is also a lookup key.
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "There is not enough room on the disk.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "The new project's folder cannot be written.";
    default:
        return "The file could not be read or copied.";
    }
}

std::function<void()>& replaceHook()
{
    // Built on first use, so it does not depend on the order in which static objects of different
    // files are set up.
    static std::function<void()> hook;
    return hook;
}

std::string folderOf(const KFileReference& R)
{
    // Keeps the slash: /a/b/Story.TPD gives /a/b/, and a file in the root gives / instead of an
    // empty text. A bare name gives the current folder.
    const std::string path = R.getNativeText();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}

bool TumbalProject::save()
{
    if (!fileReference.hasObject())
        return false;
    // Holds on to the reference while save works with it, even if the member is replaced in the
    // meantime.
    KFileReferencePtr keep(fileReference);
    // So that the stamp taken after the replace is this save's own.
    const platform::FolderLock lock(folderOf(*keep));
    return save(*keep);
}

void TumbalProject::setReplaceHookForTest(std::function<void()> Hook) { replaceHook() = std::move(Hook); }

TumbalProject::SaveOutcome TumbalProject::saveUnlessChangedOnDisk()
{
    if (!fileReference.hasObject())
        return SaveOutcome::Failed;
    KFileReferencePtr keep(fileReference);
    // Another editor's save takes the same lock around its own check and
    // replace: neither can replace what the other just wrote unasked.
    const platform::FolderLock lock(folderOf(*keep));
    // Checked only once the lock is held; checked earlier, another editor could still save between
    // the check and the lock.
    if (isDocumentChangedOnDisk())
        return SaveOutcome::ChangedOnDisk;
    // Runs between the check and the write, with the lock held, and does nothing unless a test has
    // set it.
    if (replaceHook())
        replaceHook()();
    return save(*keep) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool TumbalProject::save(KFileReference& R) { return save(R, R, {}); }

// Writes to R, then lets Place finish the job, for instance by moving the file, and adopts Final
// as the project's file only when both succeed. An empty Place counts as success. On failure the
// project keeps its former file and the tape gets back the flags it had.
bool TumbalProject::save(KFileReference& R, KFileReference& Final, const std::function<bool()>& Place)
{
    bool written = false;
    Tape& story = getTape();
    // Both flags are read before the write, because writing the tape alters them.
    const bool wasModified = story.hasFlag(Tape::kModified);
    const bool wasWritten = story.hasFlag(Tape::kWritten);
    {
        KBusyCursor busy;
        KDocumentPtr document(new KDocument());
        // The document gets a copy, so R stays the caller's own object.
        KFileReferencePtr target(new KFileReference(R));
        document->setFileReference(*target);
        document->setTypeCode(kSignature);
        document->setVersion(kVersion);
        document->putNamedObject(KString("Tape"), story, true);
        // The size is stored beside the tape as well; load prefers these two values to the tape's
        // own.
        document->putNamedObject(KString("DocumentW"), *new KVariable(int32_t(story.getPageSize().getWidth())), true);
        document->putNamedObject(KString("DocumentH"), *new KVariable(int32_t(story.getPageSize().getHeight())), true);
        written = document->save();
        document->removeAll();
    }
    // Place is not called after a failed write, so it can count on a complete file at R.
    const bool placed = written && (!Place || Place());
    if (!placed) {
        // The tape's record cleared and set its flags while it was written.
        if (wasModified)
            story.setFlag(Tape::kModified);
        if (!wasWritten)
            story.clearFlag(Tape::kWritten);
        // A failed write is reported here; when Place refuses, this method shows no alert of its
        // own.
        if (!written)
            knsAlert(KApplication::translate("Error while writing file"),
                KApplication::translate("The project could not be saved; the file on disk is unchanged."));
        return false;
    }
    story.clearFlag(Tape::kModified);
    story.setFlag(Tape::kWritten);
    // Has to come before the stamp: a new path discards the old stamp, and stampDocument takes its
    // path from the reference set here.
    setFileReference(Final);
    // The save renamed a new file into place: it is the one to compare with.
    stampDocument();
    return true;
}

void TumbalProject::stampDocument()
{
    // getFileStamp returns 0 for success. If it fails, the project has no stamp, and later checks
    // report no change.
    hasDocumentStamp = fileReference.hasObject()
        && platform::getFileStamp(fileReference->getNativeText(), documentStamp) == 0;
}

// True means that two stamps were read and differ. Without an earlier stamp, or when the file
// cannot be examined now, for example because it is gone, the answer is false.
bool TumbalProject::isDocumentChangedOnDisk() const
{
    if (!hasDocumentStamp || !fileReference.hasObject())
        return false;
    platform::FileStamp now;
    if (platform::getFileStamp(fileReference->getNativeText(), now) != 0)
        return false;
    return !(now == documentStamp);
}

bool TumbalProject::convertOldVersion(KFileReference& R)
{
    const Conversion done = convert(R);
    // convert itself stays silent about NotRead, because load wants to try again before it tells
    // the user.
    if (done == Conversion::NotRead)
        notATessumaDocument();
    return done == Conversion::Converted;
}

// NotRead means that the signature did not match, and is the only outcome worth another attempt.
// Ended means that the user declined or that a failure was already reported. After Converted, R
// names the new document instead of the old one.
TumbalProject::Conversion TumbalProject::convert(KFileReference& R)
{
    const ZString pathText(R.getNativeText().c_str());
    if (!hasOldSignature(pathText))
        return Conversion::NotRead;
    OldVersionQuestions& questions = OldVersionQuestions::current();
    if (!questions.askToConvert())
        return Conversion::Ended;
    KString directory, name;
    if (questions.askForNewProject(R.getPath().getFileName(), directory, name) != 1)
        return Conversion::Ended;
    // The name becomes both a folder and a file name below, so it is checked before any path is
    // built from it.
    if (!KFileSystem::isSafeName(name))
        return Conversion::Ended;

    // Shared by the readers of the old format: cleared here, and looked at again once the tape has
    // been read.
    legacyPlatformMatters = false;
    legacyPlatformKnown = false;
    ZTape* old = new ZTape();
    if (!readOldTape(pathText, *old)) {
        delete old;
        notATessumaDocument();
        return Conversion::Ended;
    }
    // The user is asked only when the data read depends on the platform and did not settle it.
    if (legacyPlatformMatters && !legacyPlatformKnown)
        legacyFromMacintosh = questions.askFromMacintosh();

    KString folderText(directory);
    // Without a closing slash the last folder could be taken for a file name, and clearFileName
    // would then drop it.
    if (folderText.isEmpty() || folderText.getText()[folderText.getLength() - 1] != '/')
        folderText += "/";
    KPath folder;
    folder.setFromNativeString(folderText);
    folder.clearFileName();
    folder.clearExtension();
    folder.appendDirectory(name);
    KDirectoryPtr projectFolder(new KDirectory(folder));
    projectFolder->create();
    KPath mediaPath(folder);
    mediaPath.appendDirectory(KString("Media"));
    KDirectoryPtr media(new KDirectory(mediaPath));
    media->create();

    TapePtr story(new Tape());
    // The same size goes into DocumentW and DocumentH below. They must agree, since load takes the
    // size from those values.
    story->setPageWidth(640);
    story->setPageHeight(480);
    const KPath dataPath = mediaFolderBeside(R.getPath());
    KDirectoryPtr dataFolder(new KDirectory(dataPath));
    KMediaPublisherPtr publisher(new KMediaPublisher());
    // Media are copied from the folder beside the old document into the new project's.
    publisher->setDestinationDirectory(*media);
    publisher->setSourceDirectory(*dataFolder);
    story->convertFrom(*old, *publisher, *dataFolder);
    delete old;
    // A story converted without a medium it needs is not the story: what
    // this conversion made goes, and the user is told which and why.
    const auto giveUp = [&] {
        // From the inside out: the copied files, then the Media folder that held them, then the
        // project folder.
        publisher->removeCopies();
        platform::removeFolder(media->getNativeText());
        platform::removeFolder(projectFolder->getNativeText());
    };
    if (!publisher->getCopyFailures().empty()) {
        std::string text = KApplication::translate("These media files could not be copied into the new project:").getText();
        for (const KMediaPublisher::CopyFailure& failure : publisher->getCopyFailures()) {
            text += "\n";
            // A name may have no text, and adding a null pointer to a std::string is undefined.
            text += failure.name.getText() ? failure.name.getText() : "";
            text += ": ";
            text += KApplication::translate(copyFailureReason(failure.error)).getText();
        }
        // Called after the message is complete, because the list of failures belongs to the
        // publisher that is being cleaned up.
        giveUp();
        knsAlert(KApplication::translate("Error while writing file").getText(), text.c_str());
        return Conversion::Ended;
    }

    KPath documentPath(folder);
    documentPath.setFileName(name);
    // As every project the editor makes.
    documentPath.setExtension(KString("TPD"));
    // For a name of Story this is Story/Story.TPD in the chosen folder. load continues with this
    // path as with any current document.
    R.setPath(documentPath);

    bool written = false;
    {
        // Written directly and not through save, which would write the project's present tape; the
        // converted story is not that tape yet.
        KDocumentPtr document(new KDocument());
        KFileReferencePtr target(new KFileReference(R));
        document->setFileReference(*target);
        document->setTypeCode(kSignature);
        document->setVersion(kVersion);
        document->putNamedObject(KString("Tape"), *story, true);
        document->putNamedObject(KString("DocumentW"), *new KVariable(int32_t(640)), true);
        document->putNamedObject(KString("DocumentH"), *new KVariable(int32_t(480)), true);
        written = document->save();
        document->removeAll();
    }
    if (!written) {
        giveUp();
        knsAlert(KApplication::translate("Error while writing file"),
            KApplication::translate("The converted project could not be saved."));
        return Conversion::Ended;
    }
    return Conversion::Converted;
}

#if KELVARO_PLAYER
// Fills T straight from the old document and leaves R alone: no questions, no new folder and no
// new document.
TumbalProject::Conversion TumbalProject::loadOldVersion(KFileReference& R, Tape& T)
{
    const ZString pathText(R.getNativeText().c_str());
    if (!hasOldSignature(pathText))
        return Conversion::NotRead;
    // The player never asks where the document was made.
    legacyPlatformMatters = false;
    legacyPlatformKnown = false;
    ZTape* old = new ZTape();
    // Refused as the editor refuses it: what a damaged reader left is no
    // story to convert.
    if (!readOldTape(pathText, *old)) {
        delete old;
        notATessumaDocument();
        return Conversion::Ended;
    }
    // What was read plays: the elements name their files in the Media
    // folder beside the document, which nothing is copied into.
    const KPath dataPath = mediaFolderBeside(R.getPath());
    KDirectoryPtr dataFolder(new KDirectory(dataPath));
    KMediaPublisherPtr publisher(new KMediaPublisher());
    T.convertFrom(*old, *publisher, *dataFolder);
    delete old;
    return Conversion::Converted;
}

bool TumbalProject::loadOldVersionDocument(KFileReference& R)
{
    TapePtr story(new Tape());
    Conversion done = loadOldVersion(R, *story);
    if (done == Conversion::NotRead) {
        knsDelay(kRetryDelay, true);
        story = TapePtr(new Tape());
        done = loadOldVersion(R, *story);
    }
    if (done == Conversion::NotRead)
        notATessumaDocument();
    if (done != Conversion::Converted)
        return false;
    assignFileReference(R);
    const KPath folder = mediaFolderBeside(R.getPath());
    KDirectoryPtr media(new KDirectory(folder));
    if (media->doesExist())
        setMediaDirectory(*media);
    else
        resetMediaDirectory();
    story->setPageWidth(640);
    story->setPageHeight(480);
    setTape(*story);
    story->setFlag(Tape::kWritten);
    story->locateMediaFiles(folder);
    setFileReference(R);
    // No stamp is kept for an old document, so it is not reported as changed on disk.
    hasDocumentStamp = false;
    if (pageSpriteSystem)
        story->setSpriteSystem(*pageSpriteSystem);
    // Gives the tape its link to the project, which the destructor clears again.
    story->setProject(*this);
    return true;
}
#endif

// Replaces the project's tape only after the document has been read, so a failed open leaves the
// former story in place. R itself is not changed: everything works on a copy, which conversion may
// point to the new document.
bool TumbalProject::load(KFileReference& R)
{
    KBusyCursor busy;
    if (!R.doesExist())
        return false;
    KFileReferencePtr copy(new KFileReference(R));
    // A "Media" that is a link would play, take in and hand on the files of
    // wherever it points.
    if (const KPath media = mediaFolderBeside(copy->getPath()); TapeMediaFile::isLinkedFolder(media)) {
        KString where = media.getAsNativeString(0);
        // Drops the closing slash for the message, but leaves a path that is only "/" as it is.
        if (where.getLength() > 1 && where.getText()[where.getLength() - 1] == '/')
            where.truncate(where.getLength() - 1);
        knsAlert(KApplication::translate("Load Project"),
            KApplication::translate("The project's Media folder is a link to another place: ") + where
                + KApplication::translate(". The project was not opened."));
        return false;
    }
#if KELVARO_PLAYER
    if (isOldVersionDocument(*copy))
        return loadOldVersionDocument(*copy);
#endif
    // A converted document is not used from memory: copy now names the new file, and the ordinary
    // read below opens it.
    if (isOldVersionDocument(*copy)) {
        // Only a file that could not be read is tried again: a declined
        // question, a damaged document or a failed write end the open.
        Conversion done = convert(*copy);
        if (done == Conversion::NotRead) {
            knsDelay(kRetryDelay, true);
            done = convert(*copy);
        }
        if (done == Conversion::NotRead)
            notATessumaDocument();
        if (done != Conversion::Converted)
            return false;
    }
    // Kept so that a failed read can put the former file and media folder back.
    KFileReferencePtr previousFile(fileReference);
    KDirectoryPtr previousMedia(mediaDirectory);
    assignFileReference(*copy);

    const KPath folder = mediaFolderBeside(copy->getPath());
    KDirectoryPtr media(new KDirectory(folder));
#if !KELVARO_PLAYER
    // The player writes nothing: a story without media plays without the folder.
    if (!media->doesExist())
        media->create();
#endif
    setMediaDirectory(*media);

    KDocumentPtr document(new KDocument());
    KFileReferencePtr source(new KFileReference(*copy));
    document->setFileReference(*source);
    document->setTypeCode(kSignature);
    document->setVersion(kVersion);
    // Taken before the read: a save by another program while this one reads
    // or asks for missing files is seen as a change.
    platform::FileStamp readStamp;
    const std::string documentPath = copy->getNativeText();
    bool stamped = platform::getFileStamp(documentPath, readStamp) == 0;
    bool good = readDocument(*document);
    if (!good) {
        knsDelay(kRetryDelay, true);
        // The second attempt reads the file anew, so it needs a stamp of its own; the first one
        // might belong to an earlier state.
        stamped = platform::getFileStamp(documentPath, readStamp) == 0;
        good = readDocument(*document);
    }
    if (!good) {
        // Cleared first and then restored, so that a project that had no file before ends up with
        // none.
        resetFileReference();
        resetMediaDirectory();
        notATessumaDocument();
        if (previousFile.hasObject())
            assignFileReference(*previousFile);
        if (previousMedia.hasObject())
            setMediaDirectory(*previousMedia);
        return false;
    }
    // Not an error: the story still opens with the parts that were understood.
    if (document->isPartiallyRead() || document->getVersion() > kVersion)
        knsAlert(KApplication::translate("Load Project"),
            KApplication::translate("It seams that this project is of a newer version; some data was ignored"));

    // This pointer takes hold of the tape before removeAll makes the document let go of it.
    TapePtr story(static_cast<Tape&>(document->getNamedObject(KString("Tape"))));
    // The tape's own size is the fallback for documents that lack DocumentW or DocumentH, or hold
    // something other than a variable under those names.
    int16_t width = story->getPageSize().getWidth();
    int16_t height = story->getPageSize().getHeight();
    if (document->hasName(KString("DocumentW")))
        if (auto* w = dynamic_cast<KVariable*>(&document->getNamedObject(KString("DocumentW"))))
            width = static_cast<int16_t>(w->getLong());
    if (document->hasName(KString("DocumentH")))
        if (auto* h = dynamic_cast<KVariable*>(&document->getNamedObject(KString("DocumentH"))))
            height = static_cast<int16_t>(h->getLong());
    story->setPageWidth(width);
    story->setPageHeight(height);
    document->removeAll();
    setTape(*story);
    story->setFlag(Tape::kWritten);
    story->locateMediaFiles(media->getPath());
    setFileReference(*copy);
    // Set after setFileReference, which can discard the stamp. The one used dates from before the
    // read, not from now.
    documentStamp = readStamp;
    hasDocumentStamp = stamped;
    if (pageSpriteSystem)
        story->setSpriteSystem(*pageSpriteSystem);
    story->setProject(*this);
    return true;
}
