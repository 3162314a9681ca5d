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
// go to a file system that ignores it.
struct TakenNames {
    std::set<std::string> names;
    static bool has(const KString& Name, void* Context)
    {
        return static_cast<TakenNames*>(Context)->names.count(lowerAscii(bytesOf(Name))) != 0;
    }
};

}

void ProjectPublisher::setFault(Fault F) { fault = F; }

ProjectPublisher::ProjectPublisher(const KPath& PublishFolder, const KString& Name)
    : projectFolder(PublishFolder)
    , name(Name)
{
    projectFolder.clearFileName();
    projectFolder.clearExtension();
    if (!Name.isEmpty())
        projectFolder.appendDirectory(Name);
}

KString ProjectPublisher::portableName(const KString& Name, TakenTest Taken, void* Context)
{
    KPath split;
    split.setFileNameWithExtension(Name);
    const KString own = split.getFileName();
    const KString extension = split.getExtension();
    const int32_t e = extension.isEmpty() ? 0 : extension.getLength() + 1;
    KString p = knsMakePortableFileName(own, true);
    const int32_t t = p.getLength() + e;
    // The cuts keep one character of the name whatever the extension.
    auto cutTo = [&p](int32_t Room) { p.truncate(std::max<int32_t>(1, Room)); };
    if (t > kMaxNameLength)
        cutTo(kMaxNameLength - e);
    if (p == own)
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
    if (Taken(candidate, Context)) {
        if (t + 4 > kMaxNameLength)
            cutTo(kMaxNameLength - 4 - e);
        bool found = false;
        for (int32_t k = 0; k < 9999 && !found; ++k) {
            KString number;
            number.setLong(k);
            candidate = withExtension(p + "_" + number);
            found = !Taken(candidate, Context);
        }
        // Every suffix taken: the name it was copied under is its own.
        if (!found)
            return Name;
    }
    return KFileSystem::isSafeName(candidate) ? candidate : Name;
}

ProjectPublisher::Result ProjectPublisher::fail(Step S, const std::string& Path, int Error)
{
    failedStep = S;
    failedPath = Path;
    error = Error;
    if (!made.empty())
        platform::removeBuiltFolder(made);
    made.clear();
    return Result::Failed;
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
    std::unique_ptr<KStringBag> used(Copy.collectMediaFiles());
    const KDirectory folder(SourceMedia);
    if (!folder.doesExist())
        return;
    const KBag files = folder.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        const KString& extension = file.getPath().getExtension();
        if (extension.getLowerCase() != Actor::getFileExtension().getLowerCase() || !used->has(file.getPath().getName())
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
    TakenNames taken;
    for (const platform::FolderEntry& e : entries)
        taken.names.insert(lowerAscii(platform::utf8ToCp1252(e.name)));
    for (const platform::FolderEntry& e : entries) {
        if (e.isFolder || e.isLink)
            continue;
        const KString own = textOf(platform::utf8ToCp1252(e.name));
        const KString portable = portableName(own, &TakenNames::has, &taken);
        if (portable == own)
            continue;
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
        // The story follows the file only once it has its new name.
        Copy.replaceFileReference(from, to);
        taken.names.erase(lowerAscii(bytesOf(own)));
        taken.names.insert(lowerAscii(bytesOf(portable)));
    }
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
    KBusyCursor busy;
    // One create that fails when the name is taken: never a test first.
    const std::string folder = nativeOf(projectFolder);
    int r = injected(Step::ProjectFolder, folder);
    if (r == 0)
        r = platform::createFolder(folder);
    if (r == EEXIST)
        return Result::NameTaken;
    if (r != 0)
        return fail(Step::ProjectFolder, folder, r);
    made = folder;

    KPath media(projectFolder);
    media.appendDirectory(KString("Media"));
    const std::string mediaFolder = nativeOf(media);
    r = injected(Step::MediaFolder, mediaFolder);
    if (r == 0)
        r = platform::createFolder(mediaFolder);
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
        TapeMediaFile::FolderPass pass(SourceMedia);
        TapeMediaFile::CopyCheck check;
        copy->copyMediaFiles(SourceMedia, media);
        if (check.hasFailed()) {
            const std::string target = nativeOf(check.getFailedTarget());
            return fail(Step::MediaCopy, target, check.getError());
        }
    }
    if (!renameMedia(*copy, media) || !saveDocument(*copy, IncludePlayer))
        return Result::Failed;
    Result result = Result::Published;
    if (IncludePlayer)
        result = copyPlayer(ProgramFolder);
    if (result != Result::Failed)
        made.clear();
    return result;
}
