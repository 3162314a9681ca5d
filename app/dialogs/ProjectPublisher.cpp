#include "app/dialogs/ProjectPublisher.h"

#include "app/actors/Actor.h"
#include "app/document/TumbalProject.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KStringBag.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLayout.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

ProjectPublisher::Fault fault = nullptr;

int injected(ProjectPublisher::Step S, const std::string& Path) { return fault ? fault(S, Path) : 0; }

std::string nativeOf(const KPath& P)
{
    std::string text = KDiskObjectReference(P).getNativeText();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

KPath inFolder(const KPath& Folder, const KString& Name)
{
    KPath p(Folder);
    p.setFileNameWithExtension(Name);
    return p;
}

std::string lowerAscii(std::string S)
{
    for (char& c : S)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return S;
}

std::string bytesOf(const KString& S)
{
    return std::string(S.getText() ? S.getText() : "", static_cast<size_t>(S.getLength()));
}

KString textOf(const std::string& Bytes)
{
    KString s;
    s.setText(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    return s;
}

// The names in use in the new "Media", letter case ignored: the folder may
// go to a file system that ignores it. A file's own name is taken only when
// a file before it kept that name.
struct TakenNames {
    std::map<std::string, int32_t> held; // the names the folder's files have now
    std::set<std::string> kept; // the names given so far
    std::string own; // of the file being named
    static bool has(const KString& Name, void* Context)
    {
        const auto* t = static_cast<TakenNames*>(Context);
        const std::string name = lowerAscii(bytesOf(Name));
        if (name == t->own)
            return t->kept.count(name) != 0;
        return t->held.count(name) != 0 || t->kept.count(name) != 0;
    }
};

}

void ProjectPublisher::setFault(Fault F) { fault = F; }

ProjectPublisher::ProjectPublisher(const KPath& PublishFolder, const KString& Name)
    : place(PublishFolder)
    , name(Name)
{
    place.clearFileName();
    place.clearExtension();
    if (!Name.isEmpty())
        place.appendDirectory(Name);
    projectFolder = place;
}

KString ProjectPublisher::portableName(const KString& Name, TakenTest Taken, void* Context, NextSuffixes* Next)
{
    KPath split;
    split.setFileNameWithExtension(Name);
    const KString own = split.getFileName();
    const KString extension = split.getExtension();
    const int32_t e = extension.isEmpty() ? 0 : extension.getLength() + 1;
    KString p = knsMakePortableFileName(own, true);
    const int32_t t = p.getLength() + e;
    // The cuts keep one character of the name whatever the extension.
    auto cutTo = [](KString& S, int32_t Room) {
        if (S.getLength() > std::max<int32_t>(1, Room))
            S.truncate(std::max<int32_t>(1, Room));
    };
    if (t > kMaxNameLength)
        cutTo(p, kMaxNameLength - e);
    if (p == own && !Taken(Name, Context))
        return Name;
    auto withExtension = [&extension](const KString& Base) {
        KString whole(Base);
        if (!extension.isEmpty()) {
            whole.appendChar('.');
            whole.append(extension);
        }
        return whole;
    };
    KString candidate = withExtension(p);
    if (p == own || Taken(candidate, Context)) {
        // Room for "_" and three digits; a longer number cuts the stem
        // further, so that no name outgrows the limit.
        if (t + 4 > kMaxNameLength)
            cutTo(p, kMaxNameLength - 4 - e);
        const std::string key = lowerAscii(bytesOf(withExtension(p)));
        int32_t k = 0;
        if (Next) {
            if (const auto known = Next->find(key); known != Next->end())
                k = known->second;
        }
        bool found = false;
        for (; k < 9999 && !found; ++k) {
            KString number;
            number.setLong(k);
            KString stem(p);
            cutTo(stem, kMaxNameLength - e - 1 - number.getLength());
            candidate = withExtension(stem + "_" + number);
            found = !Taken(candidate, Context);
        }
        if (Next)
            (*Next)[key] = k;
        // Every suffix taken: the name it was copied under is its own.
        if (!found)
            return Name;
    }
    return KFileSystem::isSafeName(candidate) ? candidate : Name;
}

ProjectPublisher::Result ProjectPublisher::fail(Step S, const std::string& Path, int Error)
{
    failedStep = S;
    // The user is told of the folder by the name asked for, not the
    // private one it is built under.
    const std::string built = nativeOf(projectFolder);
    if (!made.empty() && Path.compare(0, built.size(), built) == 0)
        failedPath = nativeOf(place) + Path.substr(built.size());
    else
        failedPath = Path;
    error = Error;
    if (!made.empty())
        platform::removeBuiltFolder(made);
    made.clear();
    return Result::Failed;
}

bool ProjectPublisher::advance()
{
    ++done;
    if (progress && !progress(std::min(done, total), total))
        cancelled = true;
    return !cancelled;
}

KString ProjectPublisher::describeFailure() const
{
    const char* what = "";
    switch (failedStep) {
    case Step::ProjectFolder:
    case Step::MediaFolder:
        what = "The folder could not be made: ";
        break;
    case Step::MediaCopy:
        what = "A media file could not be copied: ";
        break;
    case Step::MediaRename:
        what = "A media file could not be renamed: ";
        break;
    case Step::Document:
        what = "The project document could not be saved: ";
        break;
    case Step::Player:
        what = "The Player could not be copied: ";
        break;
    case Step::LinkedMedia:
        what = "The project's Media folder is a link to another place: ";
        break;
    case Step::OutsideMedia:
        what = "A media file of the project is a link to another place: ";
        break;
    case Step::Place:
        what = "The published folder could not be put in place: ";
        break;
    }
    KString text = KApplication::translate(what);
    text += textOf(platform::utf8ToCp1252(failedPath));
    if (error != 0) {
        text += " (";
        text += textOf(platform::utf8ToCp1252(std::strerror(error)));
        text += ")";
    }
    text += KApplication::translate(". Nothing was published.");
    return text;
}

void ProjectPublisher::loadUsedActors(Tape& Copy, const KPath& SourceMedia) const
{
    // Only the actors the story names, so that no other actor's pictures
    // come along.
    std::set<std::string> used;
    {
        TapeMediaFile::CollectPass pass;
        std::unique_ptr<KStringBag> names(Copy.collectMediaFiles());
        for (int32_t i = 0; i < names->getSize(); ++i)
            if (names->hasObjectAt(i))
                used.insert(bytesOf(static_cast<const KString&>(names->getAt(i)).getUpperCase()));
    }
    const KDirectory folder(SourceMedia);
    if (!folder.doesExist())
        return;
    const KBag files = folder.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        const KString& extension = file.getPath().getExtension();
        if (extension.getLowerCase() != Actor::getFileExtension().getLowerCase()
            || used.count(bytesOf(file.getPath().getName().getUpperCase())) == 0
            || !KFileSystem::isSafeName(file.getPath().getFileName()))
            continue;
        Copy.loadActor(file, folder, false);
    }
}

bool ProjectPublisher::renameMedia(Tape& Copy, const KPath& Media)
{
    std::vector<platform::FolderEntry> entries;
    const std::string folder = nativeOf(Media);
    if (const int r = platform::listFolder(folder, entries); r != 0) {
        fail(Step::MediaRename, folder, r);
        return false;
    }
    std::sort(entries.begin(), entries.end(),
        [](const platform::FolderEntry& A, const platform::FolderEntry& B) { return A.name < B.name; });
    total = done + static_cast<int32_t>(entries.size()) + 2;
    // Every name in the folder holds its place until its file is renamed;
    // a name that only differs in case from one kept before it is taken.
    TakenNames taken;
    for (const platform::FolderEntry& e : entries)
        ++taken.held[lowerAscii(platform::utf8ToCp1252(e.name))];
    NextSuffixes next;
    struct Rename {
        KPath from, to;
    };
    std::vector<Rename> pictures, actors;
    for (const platform::FolderEntry& e : entries) {
        if (!advance())
            return false;
        if (e.isFolder || e.isLink)
            continue;
        const KString own = textOf(platform::utf8ToCp1252(e.name));
        taken.own = lowerAscii(bytesOf(own));
        const KString portable = portableName(own, &TakenNames::has, &taken, &next);
        const std::string kept = lowerAscii(bytesOf(portable));
        taken.kept.insert(kept);
        if (portable == own)
            continue;
        ++taken.held[kept];
        if (--taken.held[taken.own] == 0)
            taken.held.erase(taken.own);
        const KPath from = inFolder(Media, own);
        const KPath to = inFolder(Media, portable);
        const std::string target = nativeOf(to);
        int r = injected(Step::MediaRename, target);
        if (r == 0)
            r = platform::movePath(nativeOf(from), target);
        if (r != 0) {
            fail(Step::MediaRename, target, r);
            return false;
        }
        const bool actor = from.getExtension().getLowerCase() == Actor::getFileExtension().getLowerCase();
        (actor ? actors : pictures).push_back({ from, to });
    }
    // The story follows the files in one walk; the actors it loaded save
    // their new pictures' names under their files' names of the moment, so
    // the actor files are followed after.
    {
        TapeMediaFile::RenamePass pass;
        for (const Rename& r : pictures)
            pass.add(r.from, r.to);
        if (!pass.isEmpty())
            Copy.replaceFileReference(Media, Media);
    }
    for (const Rename& r : actors)
        Copy.replaceFileReference(r.from, r.to);
    return true;
}

bool ProjectPublisher::saveDocument(Tape& Copy, bool IncludePlayer)
{
    KPath document(projectFolder);
    document.setFileName(IncludePlayer ? KString("data") : name);
    // As the editor names its own documents; the player finds it exactly.
    document.setExtension(KString("TPD"));
    // Written under a name of its own, then moved to its name only where
    // nothing has it: the document is never written through a link.
    KPath written(document);
    written.setFileName(KString(".") + document.getFileName() + "-publishing");
    const std::string target = nativeOf(document);
    int r = injected(Step::Document, target);
    if (r == 0) {
        TumbalProjectPtr project(new TumbalProject());
        project->setTape(Copy);
        KFileReferencePtr writtenFile(new KFileReference(written));
        KFileReferencePtr finalFile(new KFileReference(document));
        int placed = 0;
        const bool saved = project->save(*writtenFile, *finalFile, [&] {
            placed = platform::movePath(nativeOf(written), target);
            return placed == 0;
        });
        project->resetTape();
        if (!saved)
            r = placed != 0 ? placed : EIO;
    }
    if (r != 0) {
        fail(Step::Document, target, r);
        return false;
    }
    return true;
}

ProjectPublisher::Result ProjectPublisher::copyPlayer(const KPath& ProgramFolder)
{
    // The player of the program's own layout that is fit to hand on, with
    // the module it plays media with, for the hidden folder beside it.
    KPath beside(ProgramFolder);
    beside.clearExtension();
    beside.setFileName(KApplication::translate("Player"));
    const std::string besideName = nativeOf(beside);
    const platform::PlayerToCarry carry = platform::findPlayerToCarry(
        nativeOf(ProgramFolder), besideName.substr(besideName.rfind('/') + 1));
    if (!platform::pathExists(carry.program))
        return Result::PlayerMissing;
    for (const std::string& module : carry.modules)
        if (!platform::pathExists(module))
            return Result::PlayerMissing;
    if (!carry.refused.empty())
        return fail(Step::Player, carry.refused, EPERM);

    KPath target(projectFolder);
    target.setFileName(KApplication::translate("Start Here!"));
    const std::string to = nativeOf(target);
    int r = injected(Step::Player, to);
    if (r == 0)
        r = platform::copyFile(
            carry.program, to, false, platform::LinkCopy::FollowLink, platform::CopyPermissions::Program);
    if (r != 0)
        return fail(Step::Player, to, r);
    if (carry.modules.empty())
        return Result::Published;
    // Made 0755 whatever the umask: the player loads nothing from a folder
    // others may write.
    const std::string modules = nativeOf(projectFolder) + "/" + platform::kPublishedModuleFolder;
    r = injected(Step::Player, modules);
    if (r == 0)
        r = platform::createSharedFolder(modules);
    if (r != 0)
        return fail(Step::Player, modules, r);
    for (const std::string& module : carry.modules) {
        const std::string copy = modules + module.substr(module.rfind('/'));
        r = injected(Step::Player, copy);
        if (r == 0)
            r = platform::copyFile(
                module, copy, false, platform::LinkCopy::FollowLink, platform::CopyPermissions::Program);
        if (r != 0)
            return fail(Step::Player, copy, r);
    }
    return Result::Published;
}

ProjectPublisher::Result ProjectPublisher::publish(
    const Tape& Story, const KPath& SourceMedia, bool IncludePlayer, const KPath& ProgramFolder)
{
    failedPath.clear();
    error = 0;
    done = 0;
    cancelled = false;
    KBusyCursor busy;
    const std::string target = nativeOf(place);
    // Told before any work; the last rename still never replaces an entry
    // that came meanwhile, but for an empty folder.
    if (platform::pathExists(target))
        return Result::NameTaken;
    if (!SourceMedia.isEmpty() && TapeMediaFile::isLinkedFolder(SourceMedia))
        return fail(Step::LinkedMedia, nativeOf(SourceMedia), 0);
    int r = injected(Step::ProjectFolder, target);
    std::string built;
    if (r == 0)
        r = platform::createBuildFolder(target, built, true);
    if (r != 0)
        return fail(Step::ProjectFolder, target, r);
    made = built;
    projectFolder.setFromNativeString(textOf(platform::utf8ToCp1252(built + "/")));
    projectFolder.clearFileName();
    projectFolder.clearExtension();
    struct Back {
        ProjectPublisher& publisher;
        ~Back()
        {
            publisher.projectFolder = publisher.place;
            if (!publisher.made.empty())
                platform::removeBuiltFolder(publisher.made);
            publisher.made.clear();
        }
    } back { *this };

    KPath media(projectFolder);
    media.appendDirectory(KString("Media"));
    const std::string mediaFolder = nativeOf(media);
    r = injected(Step::MediaFolder, mediaFolder);
    if (r == 0)
        r = platform::createSharedFolder(mediaFolder);
    if (r != 0)
        return fail(Step::MediaFolder, mediaFolder, r);

    TapePtr copy(new Tape(Story));
    // The copy's actors come from the project's files, never from the
    // story's own list, which must keep its references.
    TumbalProjectPtr owner(new TumbalProject());
    copy->setProject(*owner);
    struct Release {
        Tape& tape;
        ~Release()
        {
            tape.releaseActors();
            tape.clearProject();
        }
    } release { *copy };
    loadUsedActors(*copy, SourceMedia);
    {
        TapeMediaFile::CollectPass pass;
        std::unique_ptr<KStringBag> used(copy->collectMediaFiles());
        // The renames and the two last steps are counted in once the copies
        // are known.
        total = used->getSize() + 2;
    }
    {
        TapeMediaFile::FolderPass pass(SourceMedia);
        TapeMediaFile::CopyCheck check;
        check.setAfterEach([this] { return advance(); });
        copy->copyMediaFiles(SourceMedia, media);
        if (cancelled)
            return Result::Cancelled;
        if (!check.getOutsideSource().empty())
            return fail(Step::OutsideMedia, check.getOutsideSource(), 0);
        if (check.hasFailed()) {
            const std::string failed = nativeOf(check.getFailedTarget());
            return fail(Step::MediaCopy, failed, check.getError());
        }
    }
    if (!renameMedia(*copy, media))
        return cancelled ? Result::Cancelled : Result::Failed;
    if (!saveDocument(*copy, IncludePlayer))
        return Result::Failed;
    if (!advance())
        return Result::Cancelled;
    Result result = Result::Published;
    if (IncludePlayer)
        result = copyPlayer(ProgramFolder);
    if (result == Result::Failed)
        return result;
    if (!advance())
        return Result::Cancelled;
    r = injected(Step::Place, target);
    if (r == 0)
        r = platform::placeBuiltFolder(built, target);
    if (r == EEXIST)
        return Result::NameTaken;
    if (r != 0)
        return fail(Step::Place, target, r);
    made.clear();
    return result;
}
