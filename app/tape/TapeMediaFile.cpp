/*
 * Finds, copies, renames and lists the media files that tape elements refer to. Finding tries the
 * file where it is, then its name in the media folder, then a further folder, and at last asks the
 * user; copying runs that search first and then points the reference at the copy. Pass objects
 * living on the caller's side change how these functions work through the file-wide pointers
 * below: they cache a folder's listing, stop a copy run at its first failure, or replace single
 * renames and name checks by lookups. The pointers are shared without locking, so the work belongs
 * on one thread.
 */
#include "app/tape/TapeMediaFile.h"

#include "core/KBag.h"
#include "core/KDirectory.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KError.h"
#include "core/KStringBag.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "widgets/KFindMissingFileDialog.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

TapeMediaFile::Question question = nullptr;
// The innermost living pass; the others hang behind it through their outer links, so passes must
// end in the reverse order of their making.
TapeMediaFile::FolderPass* currentPass = nullptr;
TapeMediaFile::CopyCheck* currentCheck = nullptr;
TapeMediaFile::CopyCheck::Fault copyFault = nullptr;
TapeMediaFile::RenamePass* currentRenames = nullptr;
TapeMediaFile::CollectPass* currentCollect = nullptr;

// The key under which a name is indexed: upper case for a bag that ignores letter case, so that
// "Cat.png" and "CAT.PNG" count as one there and as two in a case-sensitive bag.
std::string comparedForm(const KStringBag& Names, const KString& Name)
{
    const KString form = Names.isCaseSensitive() ? Name : Name.getUpperCase();
    return std::string(form.getText() ? form.getText() : "", static_cast<size_t>(form.getLength()));
}

bool sameIgnoringCase(const KString& A, const KString& B)
{
    if (A.getLength() != B.getLength())
        return false;
    for (int32_t i = 0; i < A.getLength(); ++i)
        if (std::tolower(static_cast<unsigned char>(A.getText()[i]))
            != std::tolower(static_cast<unsigned char>(B.getText()[i])))
            return false;
    return true;
}

std::string nativeOf(const KPath& P) { return KDiskObjectReference(P).getNativeText(); }

KPath inFolder(const KPath& Folder, const KString& Name)
{
    KPath p(Folder);
    p.setFileNameWithExtension(Name);
    return p;
}

}

void TapeMediaFile::setQuestion(Question Q) { question = Q; }

// Unlike folder passes, these do not nest: the end of one clears the pointer, even if another was
// living before it.
TapeMediaFile::CopyCheck::CopyCheck() { currentCheck = this; }
TapeMediaFile::CopyCheck::~CopyCheck() { currentCheck = nullptr; }
void TapeMediaFile::CopyCheck::setFault(Fault F) { copyFault = F; }

TapeMediaFile::RenamePass::RenamePass() { currentRenames = this; }
TapeMediaFile::RenamePass::~RenamePass() { currentRenames = nullptr; }
TapeMediaFile::CollectPass::CollectPass() { currentCollect = this; }
TapeMediaFile::CollectPass::~CollectPass() { currentCollect = nullptr; }

bool TapeMediaFile::CollectPass::has(const KStringBag& Names, const KString& Name)
{
    // Each bag has its own index, keyed by its address, so a bag must outlive its use in the pass.
    // Only elements from the indexed count onward are read: with 5 indexed and 7 in the bag, just
    // 5 and 6 are added. Names removed or changed in the bag during the pass would go unnoticed.
    Index& index = bags[&Names];
    // Names put in by other means since.
    const KClass* stringClass = KString::getStaticClass();
    for (; index.indexed < Names.getSize(); ++index.indexed) {
        if (!Names.hasObjectAt(index.indexed))
            continue;
        const KThing& element = Names.getAt(index.indexed);
        // Only elements that are exactly strings may be cast; others are stepped over but still
        // counted.
        if (element.isOwnClassRegistered() && element.getClass() == stringClass)
            index.names.insert(comparedForm(Names, static_cast<const KString&>(element)));
    }
    return index.names.count(comparedForm(Names, Name)) != 0;
}

void TapeMediaFile::CollectPass::added(const KStringBag& Names, const KString& Name)
{
    Index& index = bags[&Names];
    index.names.insert(comparedForm(Names, Name));
    // Moves the count past the name just appended, so the next lookup does not read it again. It
    // must therefore be called right after the append, with the index up to date.
    index.indexed = Names.getSize();
}

void TapeMediaFile::RenamePass::add(const KPath& Old, const KPath& New) { renames[nativeOf(Old)] = New; }

TapeMediaFile::FolderPass::FolderPass(const KPath& Folder)
    : folder(Folder)
    , native(nativeOf(Folder))
    , outer(currentPass)
{
    // A path ending in a slash would make the link test look at the link's target instead of the
    // link. The root "/" keeps its only character.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    // An empty resolved path marks a folder that is a link or cannot be resolved; nothing counts
    // as inside it.
    if (platform::isSymbolicLink(native) || platform::resolvePath(native, resolved) != 0)
        resolved.clear();
    currentPass = this;
}

TapeMediaFile::FolderPass::~FolderPass() { currentPass = outer; }

// Only the innermost pass is compared; for another folder the callers work without a cache.
TapeMediaFile::FolderPass* TapeMediaFile::passOver(const KPath& Folder)
{
    return currentPass && currentPass->folder == Folder ? currentPass : nullptr;
}

KString TapeMediaFile::getMediaName(const KFileReference& File)
{
    // The file name and extension only: a path naming a folder has none.
    const KPath& path = File.getPath();
    KString whole = path.getFileName();
    if (!path.getExtension().isEmpty()) {
        whole += ".";
        whole += path.getExtension();
    }
    // Stored names may still carry folders in the styles of other systems. From "art\cat.png" the
    // backslash at index 3 sets the start to 4, leaving "cat.png". An unusable name gives an empty
    // string, which callers take as nothing to look for.
    const char* text = whole.getText() ? whole.getText() : "";
    int32_t start = 0;
    for (int32_t i = 0; i < whole.getLength(); ++i)
        if (text[i] == '\\' || text[i] == '/' || text[i] == ':')
            start = i + 1;
    KString name;
    if (start < whole.getLength())
        name = KString(std::string(text + start, static_cast<size_t>(whole.getLength() - start)).c_str());
    // A NUL inside the stored name shortens the copy: refused.
    if (name.getLength() != whole.getLength() - start || !KFileSystem::isSafeName(name))
        return KString();
    return name;
}

// True only for an existing regular file whose resolved path lies under the resolved folder, so a
// link inside the folder that points out of it does not count. Subfolders do count.
bool TapeMediaFile::isInside(const KFileReference& File, const KPath& Folder)
{
    const std::string named = File.getNativeText();
    std::string file, folder;
    const FolderPass* pass = passOver(Folder);
    if (pass) {
        if (pass->resolved.empty())
            return false;
        // A file named right in the folder lies where the folder does,
        // unless it is a link.
        const std::string& in = pass->native;
        // For the folder "/p/Media", "/p/Media/a.png" takes this short way, sparing the resolving
        // of each path; "/p/Media/x/a.png" has a further slash and is resolved in full.
        if (named.size() > in.size() + 1 && named.compare(0, in.size(), in) == 0 && named[in.size()] == '/'
            && named.find('/', in.size() + 1) == std::string::npos) {
            if (platform::isRegularFile(named))
                return true;
            if (!platform::isSymbolicLink(named))
                return false;
        }
        folder = pass->resolved;
    } else if (isLinkedFolder(Folder) || platform::resolvePath(nativeOf(Folder), folder) != 0) {
        return false;
    }
    if (platform::resolvePath(named, file) != 0)
        return false;
    // The closing slash keeps "/p/Media2/a.png" from passing as a file inside "/p/Media".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0
        && platform::isRegularFile(file);
}

bool TapeMediaFile::isLinkedFolder(const KPath& Folder)
{
    std::string native = nativeOf(Folder);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return platform::isSymbolicLink(native);
}

bool TapeMediaFile::leadsOutside(const KPath& Folder, const KString& Name)
{
    if (Name.isEmpty())
        return false;
    const KFileReference entry(inFolder(Folder, Name));
    // A dangling link is a missing file, asked for as one.
    return platform::isSymbolicLink(entry.getNativeText()) && entry.doesExist() && !isInside(entry, Folder);
}

bool TapeMediaFile::findInFolder(const KPath& Folder, const KString& Name, KPath& Found)
{
    if (Name.isEmpty())
        return false;
    const KFileReference exact(inFolder(Folder, Name));
    if (isInside(exact, Folder)) {
        Found = exact.getPath();
        return true;
    }
    FolderPass* pass = passOver(Folder);
    std::vector<KPath> listing;
    if (!pass || !pass->listed) {
        KDirectory folder(Folder);
        // A listing of a path over the system's limit would be fatal.
        if (folder.getNativeText().size() > platform::kMaxPathLength)
            return false;
        const KBag files = folder.getFiles(kContentFiles);
        for (int32_t i = 0; i < files.getSize(); ++i)
            listing.push_back(static_cast<const KFileReference&>(files.getAt(i)).getPath());
        if (pass) {
            pass->files = std::move(listing);
            pass->listed = true;
        }
    }
    // A fresh listing has been moved into the pass when there is one, so the local one is read
    // only without a pass. The first entry that matches regardless of case and lies inside is
    // taken.
    for (const KPath& entry : pass ? pass->files : listing) {
        if (sameIgnoringCase(entry.getName(), Name) && isInside(KFileReference(entry), Folder)) {
            Found = entry;
            return true;
        }
    }
    return false;
}

bool TapeMediaFile::isReadablePicture(const KFileReference& Picked, const KFileReference& Missing, KString& Why)
{
    // The picked file will be read under the missing file's extension, so it is tried as that kind
    // first. Only if this fails is it tried as its own kind, to tell a wrong kind from an
    // unreadable file in the reason given.
    KFileReference asUsed(Picked.getPath());
    const KFileTypeID kind = KFileTypeHandler::getFileTypeID(Missing.getPath().getExtension());
    if (kind != kNoFileType)
        asUsed.setFileTypeID(kind);
    // The reader's own report would come before the reason given here.
    auto reads = [](const KFileReference& R) {
        // The error mode is global, so the previous one is put back after the attempt.
        const int32_t mode = getErrorMode();
        setErrorMode(kErrorModeRemember);
        KImagePtr picture(new KImage());
        picture->createFromFile(R);
        setErrorMode(mode);
        return picture->hasBitmap() && picture->getSize().getWidth() > 0 && picture->getSize().getHeight() > 0;
    };
    if (reads(asUsed))
        return true;
    if (kind != kNoFileType && reads(Picked)) {
        Why = KApplication::translate("This picture is not of the missing file's kind: ")
            + Missing.getPath().getExtension();
        return false;
    }
    Why = KApplication::translate("This file cannot be read as a picture: its format is not supported or it is damaged.");
    return false;
}

int32_t TapeMediaFile::askUser(KFileReference& Candidate, Check Accept)
{
    // While the user is asked, and by the answer, the folder may change.
    for (FolderPass* pass = currentPass; pass; pass = pass->outer)
        pass->listed = false;
    // An installed question replaces the dialog and does not receive the check; the caller tests
    // the answer itself.
    if (question)
        return question(Candidate);
    KFindMissingFileDialogPtr dialog(new KFindMissingFileDialog());
    dialog->setFileReference(Candidate);
    dialog->setFileCheck(Accept);
    const int32_t result = dialog->runModal(OpenAndShow);
    if (result == KDialog::OKResult)
        Candidate = dialog->getFileReference();
    return result;
}

// True only when the user ends the search. False says nothing about success: the file may be
// found, skipped, refused or not copied, so a caller needing it must test the reference
// afterwards.
bool TapeMediaFile::locate(KFileReference& File, const KPath& MediaFolder, const KPath& FurtherFolder, Check Accept)
{
    if (isInside(File, MediaFolder))
        return false;
    const KString name = getMediaName(File);
    if (name.isEmpty())
        return false;
    const KPath p = inFolder(MediaFolder, name);
    KPath found;
    if (findInFolder(MediaFolder, name, found)) {
        File.setPath(found);
        return false;
    }
    KFileReferencePtr candidate(new KFileReference(p));
    if (!FurtherFolder.isEmpty()) {
        const KPath q = inFolder(FurtherFolder, name);
        if (KFileReference(q).doesExist()) {
            File.setPath(q);
            return false;
        }
        // The question then starts from the further folder's path instead of the media folder's.
        candidate->setPath(q);
    }
    const int32_t answer = askUser(*candidate, Accept);
    if (answer == KDialog::ApplyResult)
        return true;
    if (answer != KDialog::OKResult)
        return false;
    // The copy is read under the missing name; a pick used where it lies,
    // under its own.
    const bool intoMedia = KDirectory(MediaFolder).doesExist();
    KString why;
    if (Accept && !Accept(*candidate, intoMedia ? KFileReference(p) : *candidate, why)) {
        knsAlert(KApplication::translate("Find Missing File"), why);
        return false;
    }
    if (!intoMedia) {
        File.setPath(candidate->getPath());
        return false;
    }
    candidate->copyAndRename(p);
    // The copy is judged by what now lies in the folder; on failure the reference keeps its old
    // path.
    if (!isInside(KFileReference(p), MediaFolder)) {
        knsAlert(KApplication::translate("Find Missing File"),
            KApplication::translate("The file could not be copied into the project's Media folder."));
        return false;
    }
    File.setPath(p);
    return false;
}

void TapeMediaFile::copy(KFileReference& File, const KPath& Source, const KPath& Destination, bool RegisteredExtension)
{
    // After the first failure the remaining calls of the run leave their references alone.
    if (currentCheck && currentCheck->hasFailed())
        return;
    // A copy that is to stop at every failure refuses a link out of the
    // folder rather than looking for the file elsewhere.
    if (currentCheck && leadsOutside(Source, getMediaName(File))) {
        currentCheck->outside = KFileReference(inFolder(Source, getMediaName(File))).getNativeText();
        return;
    }
    locate(File, Source, KPath());
    if (!isInside(File, Source))
        return;
    const KString name = getMediaName(File);
    if (name.isEmpty())
        return;
    // The target's extension may follow the file's type rather than its name, when asked for and
    // when the type has one registered.
    KPath t = inFolder(Destination, name);
    const KFileTypeID kind = File.getFileTypeID();
    if (RegisteredExtension && KFileTypeHandler::hasAssociation(kind))
        t.setExtension(KFileTypeHandler::getExtension(kind));
    KFileReferencePtr target(new KFileReference(t));
    // A target already there is not written again; the reference just moves to it, so two elements
    // sharing a file share one copy.
    if (currentCheck && !target->doesExist()) {
        // The folder is a new one of ours: any entry of the name that comes
        // meanwhile is not this copy, and is a failure.
        int r = copyFault ? copyFault(t) : 0;
        if (r == 0)
            r = platform::copyFileIntoBuild(
                File.getNativeText(), target->getNativeText(), platform::LinkCopy::FollowLink);
        if (r != 0) {
            currentCheck->error = r;
            currentCheck->failedTarget = t;
            return;
        }
        // This runs after each successful copy; a false answer is recorded as a cancellation,
        // which stops the calls that follow.
        if (currentCheck->afterEach && !currentCheck->afterEach()) {
            currentCheck->error = ECANCELED;
            currentCheck->failedTarget = t;
        }
    }
    if (!target->doesExist()) {
        File.copyAndRename(t);
        if (!KFileReference(t).doesExist())
            return;
    }
    File = *target;
}

bool TapeMediaFile::replace(KFileReference& File, const KPath& Old, const KPath& New)
{
    // During a rename pass Old and New are ignored and the map decides. One lookup is made per
    // call, so with a to b and b to c both listed, a file at a becomes b and not c.
    if (currentRenames) {
        const auto found = currentRenames->renames.find(File.getNativeText());
        if (found == currentRenames->renames.end())
            return false;
        File.setPath(found->second);
        return true;
    }
    if (File.getPath() != Old)
        return false;
    File.setPath(New);
    return true;
}

void TapeMediaFile::collect(const KFileReference& File, KStringBag& Names)
{
    const KString name = File.getPath().getName();
    if (name.isEmpty())
        return;
    // Either way a name is entered once; the pass only replaces the bag's own search by its index.
    if (!currentCollect) {
        if (!Names.has(name))
            Names.append(name);
        return;
    }
    if (currentCollect->has(Names, name))
        return;
    Names.append(name);
    currentCollect->added(Names, name);
}

bool TapeMediaFile::references(const KFileReference& File, const KString& Name)
{
    const KString name = File.getPath().getName();
    // Letter case counts here. Lengths are compared first, and two empty names match without
    // touching their text, which may be null.
    return name.getLength() == Name.getLength()
        && (name.getLength() == 0 || std::memcmp(name.getText(), Name.getText(), size_t(name.getLength())) == 0);
}
