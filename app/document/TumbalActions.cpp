/*
 * Holds the editor's current project and carries out the commands that create, open, save, copy
 * and extend it. A command first settles unsaved changes and asks for a place or file; a worker
 * such as createProject, saveProjectTo, openProject or insertProjectFile then does the file work
 * and reports success as a bool. The project, page and pageView members are shared by all of this:
 * a tape is stopped and taken off the page by unshowTape before another takes its place through
 * showTape. The single object and the installed TapePlayerHost are set up and taken down together
 * by the static functions.
 */
#include "app/document/TumbalActions.h"

#include "app/tape/TapeMediaFile.h"

#include "animation/KSpriteSystem.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "core/KError.h"
#include "core/KFileSystem.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/Screen.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// Can be called again: an existing object is kept with its project, but it is installed as the
// host once more, replacing whatever host was set in between.
void TumbalActions::createTumbalActions()
{
    if (!actions)
        actions = new TumbalActions();
    TapePlayerHost::install(actions);
}

void TumbalActions::destroyTumbalActions()
{
    if (!actions)
        return;
    // Another host may have been installed since, and that one must stay. Our own is taken out
    // before the delete, so that TapePlayerHost::get() does not return a deleted object while the
    // destructor stops the tape.
    if (TapePlayerHost::get() == actions)
        TapePlayerHost::install(nullptr);
    delete actions;
    actions = nullptr;
}

TumbalActions& TumbalActions::getTumbalActions()
{
    if (!actions) {
        // After the error is reported an object is made all the same, because the function returns
        // a reference and has no way to say that there is none.
        reportError(18, "KThing& KThingPtr::getObject() const");
        createTumbalActions();
    }
    return *actions;
}

// The page and its view are not owned here and may outlive this object, so the tape is taken off
// them first.
TumbalActions::~TumbalActions()
{
    if (project.hasObject() && project->hasTape())
        unshowTape(project->getTape());
}

void TumbalActions::setPageView(TumbalSpriteSystem* View)
{
    // setPage must run first: it clears the old view while pageView still points to it, then shows
    // the tape with pageView null. The new view has therefore not been given the tape yet, which
    // is why setTape is called separately below.
    setPage(View ? &View->getSpriteSystem() : nullptr);
    pageView = View;
    if (View && project.hasObject() && project->hasTape())
        View->setTape(project->getTape());
}

void TumbalActions::setPage(KSpriteSystem* System)
{
    // The tape leaves the old page before page and pageView change, since unshowTape clears the
    // view through pageView.
    if (project.hasObject() && project->hasTape())
        unshowTape(project->getTape());
    pageView = nullptr;
    page = System;
    TumbalProject::setPageSpriteSystem(page);
    if (project.hasObject() && project->hasTape())
        showTape(project->getTape());
}

void TumbalActions::showTape(Tape& T)
{
    // Page and view are independent: with a page set by setPage alone the tape is drawn, but no
    // view is given it.
    if (page)
        T.setSpriteSystem(*page);
    if (pageView)
        pageView->setTape(T);
}

void TumbalActions::unshowTape(Tape& T)
{
    // Stopped first, while the tape still has its sprite system.
    T.stop();
    T.clearSpriteSystem();
    if (pageView)
        pageView->clearTape();
}

void TumbalActions::replaceCurrent(TumbalProject& P)
{
    // Holds P during the swap, in case the current project is the one that kept it alive.
    TumbalProjectPtr keep(P);
    // When P is already the current project its tape is not stopped or taken off, just shown again
    // below.
    if (project.hasObject() && project->hasTape() && project.getObjectPointer() != &P)
        unshowTape(project->getTape());
    project.setObject(P);
    if (P.hasTape())
        showTape(P.getTape());
}

const KFileType& TumbalActions::getProjectFileType()
{
    const KString extension("TPD");
    // The association is made once; later calls find it under the extension and return the same
    // entry.
    if (!KFileTypeHandler::hasAssociation(extension))
        KFileTypeHandler::makeAssociation(extension, KString("TUMB"), KString("TUDF"), KString("Project Document"));
    return KFileTypeHandler::getAssociation(extension);
}

namespace {

// Builds one translated sentence around two sizes, the refused one first and the limit second, as
// in "1024x768 ... 800x600". The callers choose the middle and closing parts.
std::string resolutionText(int32_t W, int32_t H, const char* Against, int32_t LW, int32_t LH, const char* End)
{
    return std::string(KApplication::translate("This document's resolution (").getText()) + std::to_string(W) + "x"
        + std::to_string(H) + KApplication::translate(Against).getText() + std::to_string(LW) + "x"
        + std::to_string(LH) + KApplication::translate(End).getText();
}

void alert(const std::string& Text) { knsAlert(KApplication::translate("Tessuma").getText(), Text.c_str()); }

}

// A page as large as the limit still fits: with a 1024 x 768 limit, 1024 x 768 passes and 1025 x
// 768 brings the alert. Width and height must both fit.
bool TumbalActions::pageFits(int16_t W, int16_t H, bool Opening) const
{
    // In full screen a new project is not checked: its mode is found later.
    if (!Opening && editingWindowMode == 2)
        return true;
    int16_t limitW = static_cast<int16_t>(platform::getScreenWidth());
    int16_t limitH = static_cast<int16_t>(platform::getScreenHeight());
    if (editingWindowMode == 2) {
        // When opening in full screen the limit is the display mode found for this page, not the
        // present screen size, and the alert then names that mode.
        const KGraphicSize mode = knsFindDisplayMode(W, H, 0);
        limitW = mode.getWidth();
        limitH = mode.getHeight();
    }
    if (W <= limitW && H <= limitH)
        return true;
    alert(resolutionText(W, H, ") exceeds screen resolution (", limitW, limitH,
        "); this document cannot be opened."));
    return false;
}

bool TumbalActions::openProject(KFileReference& R)
{
    if (!R.doesExist())
        return false;
    // Keeps the old project alive while the new one is tried, so that a failure can put it back.
    TumbalProjectPtr previous(project);
    TumbalProjectPtr fresh(new TumbalProject());
    // The new project is made current before it is loaded, so code that asks this object for the
    // project during load gets the new one. Each failure return from here on must call restore
    // first.
    project = fresh;
    auto restore = [&] {
        // The rejected tape is unlinked from the page and from its project before fresh is let go.
        // The previous tape is then shown again; it was not stopped, because unshowTape runs after
        // the last check.
        if (fresh->hasTape()) {
            fresh->getTape().clearSpriteSystem();
            fresh->getTape().clearProject();
        }
        project = previous;
        if (previous.hasObject() && previous->hasTape())
            showTape(previous->getTape());
    };
    if (!fresh->load(R)) {
        restore();
        return false;
    }
    Tape& tape = fresh->getTape();
    const int16_t w = tape.getPageSize().getWidth();
    const int16_t h = tape.getPageSize().getHeight();
    // A page below one pixel cannot be shown at all.
    if (w < 1 || h < 1) {
        knsAlert(KApplication::translate("Error while reading file"),
            KApplication::translate("This file is not a Tessuma Document File!"));
        restore();
        return false;
    }
    if (!pageFits(w, h, true)) {
        restore();
        return false;
    }
    // From here on nothing can fail, so the previous tape can be stopped and taken off the page.
    if (previous.hasObject() && previous->hasTape())
        unshowTape(previous->getTape());
    tape.setActorTape(0);
    tape.loadProjectActors(true);
    bool prepared = false;
    tape.prepareMediaFiles(prepared);
    showTape(tape);
    // The saved position is raised to the lock position if it lies before it: saved at 3 with the
    // lock at 5, the tape opens at 5.
    tape.goToPosition(std::max(tape.getPosition(), tape.getLockPosition()));
    // Cleared last, so that changes made by the preparation above do not lead to a save question
    // for a project just opened.
    tape.clearFlag(Tape::kModified);
    return true;
}

// With a name the question quotes it, as in Save Changes To "Story"; without one it is the plain
// Save Changes.
int32_t TumbalActions::askSaveChangesTo(const KString* DocumentName)
{
    std::string message;
    if (DocumentName) {
        message = std::string(KApplication::translate("Save Changes To ").getText()) + "\""
            + (DocumentName->isEmpty() ? "" : DocumentName->getText()) + "\"" + interfaceMark('?').getText();
    } else {
        message = KApplication::translate("Save Changes?").getText();
    }
    return knsAskYesNoCancel(KApplication::translate("Tessuma").getText(), message.c_str());
}

int32_t TumbalActions::askSaveProjectChanges()
{
    if (!project.hasObject() || !project->getTape().hasFlag(Tape::kModified))
        return kAskNo;
    // Both are needed to save in place. A project that lacks either is asked about without a name,
    // and a Yes leads to Save As.
    const bool hasDocument = project->getTape().hasFlag(Tape::kWritten) && project->hasFileReference();
    const int32_t answer
        = askSaveChangesTo(hasDocument ? &project->getFileReference().getPath().getFileName() : nullptr);
    if (answer != kAskYes)
        return answer;
    // Either save can itself be cancelled by the user, for example in the place dialog, and that
    // too is answered as kAskCancel.
    const bool saved = hasDocument ? saveProject() : saveProjectAs();
    return saved ? kAskYes : kAskCancel;
}

bool TumbalActions::saveProject()
{
    if (!project.hasObject())
        return false;
    if (!project->hasFileReference() || !project->getTape().hasFlag(Tape::kWritten))
        return saveProjectAs();
    // Another editor saved over the document meanwhile: replacing it loses
    // that work unless the user says so.
    const TumbalProject::SaveOutcome outcome = project->saveUnlessChangedOnDisk();
    // Saved and failed outcomes end here; the question below is asked just for a file changed on
    // disk, which has not been written over at this point.
    if (outcome != TumbalProject::SaveOutcome::ChangedOnDisk)
        return outcome == TumbalProject::SaveOutcome::Saved;
    const KString& name = project->getFileReference().getPath().getFileName();
    const std::string message = std::string(KApplication::translate("The document ").getText()) + "\""
        + (name.isEmpty() ? "" : name.getText()) + "\""
        + KApplication::translate(" was changed on disk since it was opened or last saved here.").getText()
        + "\n\n"
        + KApplication::translate("Yes replaces it, No saves the project under another name, Cancel saves nothing.")
              .getText();
    const int32_t answer = knsAskYesNoCancel(KApplication::translate("Tessuma").getText(), message.c_str());
    if (answer == kAskNo)
        return saveProjectAs();
    if (answer != kAskYes)
        return false;
    // The user agreed to replace the file, so this save is the one without the disk check.
    return project->save();
}

// Until the application's new-project dialog exists, the system's save
// dialog asks for the place: its folder, and the typed name as the project's.
bool TumbalActions::askPlace(const char* Prompt, KString& Folder, KString& Name) const
{
    if (!KDialogHandler::hasDialogHandler())
        return false;
    KFileReferencePtr chosen(new KFileReference());
    // As Open does, in the documents folder, where the projects' own folders
    // are; the current project's name is offered.
    if (hasDocFolder) {
        KPath start = docFolder.getPath();
        KString name("Story");
        // The name of the current project replaces "Story" when there is one, so that Save As
        // starts from the present name.
        if (project.hasObject() && project->hasFileReference()
            && !project->getFileReference().getPath().getFileName().isEmpty())
            name = project->getFileReference().getPath().getFileName();
        start.setFileName(name);
        start.setExtension(KString("TPD"));
        chosen->setPath(start);
    } else if (project.hasObject() && project->hasProjectDirectory()) {
        // Without a documents folder the dialog starts in the current project's own folder. With
        // neither, chosen keeps its empty path.
        KPath start = project->getProjectDirectory().getPath();
        start.setFileName(KString("Story"));
        start.setExtension(KString("TPD"));
        chosen->setPath(start);
    }
    const KString prompt = KApplication::translate(Prompt) + interfaceMark(':');
    if (!KDialogHandler::getDialogHandler().doSaveFileDialog(*chosen, getProjectFileType(), prompt))
        return false;
    // The chosen path is split in two: "/docs/Trip.TPD" gives the name "Trip" and the folder
    // "/docs". The typed extension is dropped, as projectDocument sets its own. Folder and Name
    // are written just on success.
    KPath folder = chosen->getPath();
    Name = folder.getFileName();
    folder.clearFileName();
    folder.clearExtension();
    Folder = folder.getAsNativeString(0);
    return true;
}

bool TumbalActions::saveProjectAs()
{
    if (!project.hasObject())
        return false;
    KString folder, name;
    if (!askPlace("Save Project As", folder, name))
        return false;
    return saveProjectTo(folder, name);
}

namespace {

// Folder/Name/Name.TPD, the folder text naming a folder also without a
// closing separator; false after the alert when the name cannot be used.
bool projectDocument(const KString& Folder, const KString& Name, KPath& Document)
{
    // Checked before any path is built, because Name becomes both a folder and a file name.
    if (!KFileSystem::isSafeName(Name)) {
        alert(std::string(KApplication::translate("This name cannot be used for a project: ").getText()) + "\""
            + Name.getText() + "\"");
        return false;
    }
    KString folderText(Folder);
    // The closing separator makes the path parser take the last part as a folder and not as a file
    // name: "/docs" with the name "Trip" becomes "/docs/Trip/Trip.TPD". The empty test comes first
    // because the index would otherwise be -1.
    if (folderText.isEmpty() || folderText.getText()[folderText.getLength() - 1] != '/')
        folderText += "/";
    Document.setFromNativeString(folderText);
    Document.clearFileName();
    Document.clearExtension();
    Document.appendDirectory(Name);
    Document.setFileName(Name);
    Document.setExtension(KString("TPD"));
    return true;
}

// Folder/Name and Folder/Name/Media made; false after the alert when a name
// cannot be used or a folder cannot be made.
bool makeProjectFolders(const KString& Folder, const KString& Name, KPath& Document)
{
    if (!projectDocument(Folder, Name, Document))
        return false;
    KPath path(Document);
    path.clearFileName();
    path.clearExtension();
    KDirectoryPtr projectFolder(new KDirectory(path));
    projectFolder->create();
    path.appendDirectory(KString("Media"));
    KDirectoryPtr media(new KDirectory(path));
    media->create();
    if (!projectFolder->doesExist() || !media->doesExist()) {
        alert(std::string(KApplication::translate("The project folder could not be made: ").getText())
            + projectFolder->getPath().getAsNativeString(0).getText());
        return false;
    }
    return true;
}

bool documentExists(const KPath& Document)
{
    KFileReferencePtr file(new KFileReference(Document));
    return file->doesExist();
}

// Every entry of From is in To as the same kind of entry, folders looked
// into.
bool copiedWhole(const KDirectory& From, const KDirectory& To)
{
    // A folder's name gets a leading "/", so a folder "Dog" in From is not taken as copied when To
    // has a file "Dog". A folder's own name is the last directory of its path; a file's is put
    // together again with its extension.
    auto nameOf = [](const KDiskObjectReference& E) {
        if (dynamic_cast<const KDirectory*>(&E)) {
            const KBag& names = E.getPath().getDirectories();
            return KString("/") + static_cast<const KString&>(names.getAt(names.getSize() - 1));
        }
        KString name = E.getPath().getFileName();
        if (!E.getPath().getExtension().isEmpty())
            name += KString(".") + E.getPath().getExtension();
        return name;
    };
    // Names and kinds are compared, not sizes or contents, and further entries in To do not
    // matter.
    const KBag have = To.getFiles(kContentBoth);
    auto copied = [&](const KString& Name) {
        for (int32_t j = 0; j < have.getSize(); ++j)
            if (nameOf(static_cast<const KDiskObjectReference&>(have.getAt(j))) == Name)
                return true;
        return false;
    };
    const KBag entries = From.getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        const auto& entry = static_cast<const KDiskObjectReference&>(entries.getAt(i));
        if (!copied(nameOf(entry)))
            return false;
        if (const auto* folder = dynamic_cast<const KDirectory*>(&entry)) {
            KPath there = To.getPath();
            const KBag& names = folder->getPath().getDirectories();
            there.appendDirectory(static_cast<const KString&>(names.getAt(names.getSize() - 1)));
            KDirectory inside(there);
            // One missing entry at any depth makes the whole answer false.
            if (!copiedWhole(*folder, inside))
                return false;
        }
    }
    return true;
}

}

bool TumbalActions::createProject(const KString& Folder, const KString& Name, const KGraphicSize& Size)
{
    KPath document;
    if (!makeProjectFolders(Folder, Name, document))
        return false;
    // Never over another project.
    if (documentExists(document)) {
        // Tested after the folders are made, so an existing folder without this document can be
        // used for the new project.
        alert(std::string(KApplication::translate("A project of this name exists already: ").getText()) + "\""
            + Name.getText() + "\"");
        return false;
    }
    TumbalProjectPtr fresh(new TumbalProject());
    TapePtr story(new Tape());
    // The document needs a tape before it is saved, so an empty one with the wanted page size is
    // put in first.
    fresh->setTape(*story);
    story->setPageWidth(Size.getWidth());
    story->setPageHeight(Size.getHeight());
    KFileReferencePtr file(new KFileReference(document));
    // Written before replaceCurrent: when the save fails, the previous project is still current
    // and on the page.
    if (!fresh->save(*file))
        return false;
    story->setProject(*fresh);
    replaceCurrent(*fresh);
    refreshCurrentElement(true);
    if (shownHook)
        shownHook();
    return true;
}

bool TumbalActions::saveProjectTo(const KString& Folder, const KString& Name)
{
    if (!project.hasObject())
        return false;
    KPath document;
    if (!projectDocument(Folder, Name, document))
        return false;
    // Saving to the project's own place needs no new folder and no media copy, and the test below
    // for an existing project would refuse it.
    const bool ownDocument = project->hasFileReference() && project->getFileReference().getPath() == document;
    KFileReferencePtr file(new KFileReference(document));
    if (ownDocument) {
        if (!project->save(*file))
            return false;
        if (renamedHook)
            renamedHook();
        return true;
    }
    KPath projectPath = document;
    projectPath.clearFileName();
    projectPath.clearExtension();
    std::string target = projectPath.getAsNativeString(0).getText();
    // Closing separators are cut off so that target names the folder itself: "/docs/Trip/" becomes
    // "/docs/Trip". The size test leaves a lone "/" as it is.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    std::vector<platform::FolderEntry> inside;
    // An empty folder at the place is accepted. One that cannot be listed counts as occupied,
    // since its contents are unknown.
    if (documentExists(document)
        || (platform::isFolder(target) && (platform::listFolder(target, inside) != 0 || !inside.empty()))) {
        alert(std::string(KApplication::translate("A project of this name exists already: ").getText()) + "\""
            + Name.getText() + "\"");
        return false;
    }
    // The new project is made under a private name beside its place and
    // moved there whole: a Save As cut short leaves nothing at the place.
    std::string built;
    auto cannotMake = [&] {
        alert(std::string(KApplication::translate("The project folder could not be made: ").getText()) + target);
    };
    if (platform::createBuildFolder(target, built) != 0) {
        cannotMake();
        return false;
    }
    KPath builtPath;
    // The added "/" makes the last part a folder, as in projectDocument; the document and "Media"
    // are then placed directly inside the build folder.
    builtPath.setFromNativeString(KString((built + "/").c_str()));
    builtPath.clearFileName();
    builtPath.clearExtension();
    KPath builtDocument = builtPath;
    builtDocument.setFileName(Name);
    builtDocument.setExtension(KString("TPD"));
    KPath mediaPath = builtPath;
    mediaPath.appendDirectory(KString("Media"));
    KDirectoryPtr media(new KDirectory(mediaPath));
    media->create();
    // From here on every failure must remove the build folder, or it would stay behind beside the
    // target.
    if (!media->doesExist()) {
        platform::removeBuiltFolder(built);
        cannotMake();
        return false;
    }
    if (project->hasMediaDirectory() && project->getMediaDirectory().doesExist()) {
        project->getMediaDirectory().copy(*media);
        // The copy is checked by listing both folders, so a missing file stops the save before the
        // document is written. Without a media folder in the old project, "Media" stays empty.
        if (!copiedWhole(project->getMediaDirectory(), *media)) {
            platform::removeBuiltFolder(built);
            alert(std::string(KApplication::translate("The media files could not be copied to ").getText())
                + target + "/Media" + KApplication::translate("; the project was not saved.").getText());
            return false;
        }
    }
    KFileReferencePtr written(new KFileReference(builtDocument));
    // Handed to save as the step that moves the finished folder to its place. EEXIST means that
    // something appeared at target after the test above, so it gets the alert for an existing
    // project.
    auto place = [&] {
        const int r = platform::placeBuiltFolder(built, target);
        if (r == EEXIST)
            alert(std::string(KApplication::translate("A project of this name exists already: ").getText()) + "\""
                + Name.getText() + "\"");
        else if (r != 0)
            cannotMake();
        return r == 0;
    };
    // save gets the document inside the build folder, the reference for its final place, and the
    // move.
    if (!project->save(*written, *file, place)) {
        platform::removeBuiltFolder(built);
        return false;
    }
    if (renamedHook)
        renamedHook();
    return true;
}

bool TumbalActions::handleProjectDialog(KDialog& Dialog)
{
    // A variable missing from the dialog reads as empty text or as 0, so a missing "W" or "H" is
    // refused by the range check below.
    auto text = [&](const char* Name) {
        KVariablePtr v;
        return Dialog.getVariable(KString(Name), v) ? v->getString() : KString();
    };
    auto number = [&](const char* Name) {
        KVariablePtr v;
        return Dialog.getVariable(KString(Name), v) ? v->getLong() : 0;
    };
    const KString action = text("Action");
    if (action == KString("newDocument")) {
        const int32_t w = number("W");
        const int32_t h = number("H");
        // Must come before the casts to int16_t: a width of 40000 would turn into -25536 and pass
        // pageFits as smaller than the screen.
        if (w < 1 || h < 1 || w > INT16_MAX || h > INT16_MAX) {
            alert(resolutionText(w, h, ") exceeds screen resolution (", platform::getScreenWidth(),
                platform::getScreenHeight(), "); this document cannot be opened."));
            return false;
        }
        if (!pageFits(static_cast<int16_t>(w), static_cast<int16_t>(h), false))
            return false;
        return createProject(text("Directory"), text("Name"),
            KGraphicSize(static_cast<int16_t>(w), static_cast<int16_t>(h)));
    }
    if (action == KString("saveProjectAs"))
        return saveProjectTo(text("Directory"), text("Name"));
    return false;
}

bool TumbalActions::newProject()
{
    // Cancel also stands for a save that failed, so no new project is begun while changes are
    // unsaved.
    if (askSaveProjectChanges() == kAskCancel)
        return false;
    KString folder, name;
    if (!askPlace("New Project", folder, name))
        return false;
    KGraphicSize size(640, 480);
    // Both sides must be above zero for the set size to count: 800 x 0 falls through to the
    // current project's page, or to 640 x 480.
    if (newPageSize.getWidth() > 0 && newPageSize.getHeight() > 0)
        size = newPageSize;
    else if (project.hasObject() && project->hasTape() && project->getTape().getPageSize().getWidth() > 0)
        size = project->getTape().getPageSize();
    if (!pageFits(size.getWidth(), size.getHeight(), false))
        return false;
    return createProject(folder, name, size);
}

bool TumbalActions::openProjectCommand()
{
    if (askSaveProjectChanges() == kAskCancel || !KDialogHandler::hasDialogHandler())
        return false;
    // A playing story is stopped before the dialog opens, and stays stopped if the user then
    // cancels.
    if (project.hasObject() && project->hasTape())
        project->getTape().stop();
    KFileReferencePtr chosen(new KFileReference());
    const KString prompt = KApplication::translate("Open Project") + interfaceMark(':');
    if (hasDocFolder)
        KDialogHandler::getDialogHandler().setDirectory(docFolder);
    // Old-version documents are offered beside projects: opening one
    // converts it.
    KBag kinds;
    // The bag takes non-const objects, hence the const_cast.
    kinds.append(const_cast<KFileType&>(getProjectFileType()));
    if (KFileTypeHandler::hasAssociation(KString("TUO")))
        kinds.append(const_cast<KFileType&>(KFileTypeHandler::getAssociation(KString("TUO"))));
    if (!KDialogHandler::getDialogHandler().doOpenFileDialog(*chosen, kinds, prompt))
        return false;
    if (!openProject(*chosen))
        return false;
    // Reached just when the new project is current; after a failure the window keeps fitting the
    // old page.
    if (shownHook)
        shownHook();
    return true;
}

bool TumbalActions::insertProject()
{
    if (!project.hasObject() || !KDialogHandler::hasDialogHandler())
        return false;
    KFileReferencePtr chosen(new KFileReference());
    const KString prompt = KApplication::translate("Insert Project") + interfaceMark(':');
    if (hasDocFolder)
        KDialogHandler::getDialogHandler().setDirectory(docFolder);
    if (!KDialogHandler::getDialogHandler().doOpenFileDialog(*chosen, getProjectFileType(), prompt))
        return false;
    // Open editors are closed before the tape they work on is changed.
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->closeEditors();
    if (!insertProjectFile(*chosen))
        return false;
    // Marked here because insertProjectFile does not do it; another caller of that function has to
    // mark the tape itself.
    project->getTape().markModified();
    return true;
}

bool TumbalActions::insertProjectFile(KFileReference& R)
{
    if (!R.doesExist() || !project.hasObject())
        return false;
    TumbalProjectPtr other(new TumbalProject());
    if (!other->load(R))
        return false;
    Tape& inserted = other->getTape();
    // Only the current project's page shows it.
    inserted.clearSpriteSystem();
    Tape& current = project->getTape();
    const KGraphicSize& have = current.getPageSize();
    const KGraphicSize& come = inserted.getPageSize();
    // One side too large is enough to refuse: 800 x 400 does not go into 640 x 480, though its
    // height fits. Nothing has been copied yet.
    if (have.getWidth() < come.getWidth() || have.getHeight() < come.getHeight()) {
        alert(resolutionText(come.getWidth(), come.getHeight(), ") exceeds current resolution (", have.getWidth(),
            have.getHeight(), "); this document cannot be imported"));
        return false;
    }
    bool prepared = false;
    inserted.prepareMediaFiles(prepared);
    KPtrOf<KStringBag, KThingPtr> names(inserted.collectMediaFiles());
    std::string failed;
    for (int32_t i = 0; i < names->getSize(); ++i) {
        const auto& name = static_cast<const KString&>(names->getAt(i));
        KPath source = other->getMediaDirectory().getPath();
        source.setFileNameWithExtension(name);
        // Names from other systems may differ from the file in letter case.
        KPath found;
        if (TapeMediaFile::findInFolder(other->getMediaDirectory().getPath(), name, found))
            source = found;
        KFileReferencePtr from(new KFileReference(source));
        bool copied = false;
        KPath destination;
        if (project->hasMediaDirectory() && from->doesExist()) {
            const KPath media = project->getMediaDirectory().getPath();
            destination = media;
            // The copy takes the name as found on disk, not as written in the tape, so the letter
            // case follows the real file.
            destination.setFileNameWithExtension(source.getName());
            // The number is added to the original stem each time: if "Dog.BMP" is taken,
            // "Dog-2.BMP" is tried, then "Dog-3.BMP", not "Dog-2-3.BMP".
            const KString stem = destination.getFileName();
            // A clash, in any letter case, takes the next free number;
            // nothing is overwritten.
            auto taken = [&](const KPath& P) {
                KPath any;
                return documentExists(P) || TapeMediaFile::findInFolder(media, P.getName(), any);
            };
            for (int32_t n = 2; taken(destination); ++n)
                destination.setFileName(stem + KString("-") + KString(std::to_string(n).c_str()));
            from->copyAndRename(destination);
            // The destination was free before the copy, so its being there now shows that the copy
            // made it.
            copied = documentExists(destination);
        }
        // The inserted tape must point to the copy under its new name before it joins the current
        // one. A file that failed keeps its old reference and is listed in the alert, and the
        // insertion still goes on.
        if (copied)
            inserted.replaceFileReference(source, destination);
        else
            failed += std::string(failed.empty() ? "" : ", ") + name.getText();
    }
    if (!failed.empty())
        alert(std::string(KApplication::translate("These media files could not be copied into the project: ").getText())
            + failed);
    // The inserted project's own actor list is emptied before the tapes are joined; the current
    // list is filled from the project's media afterwards.
    inserted.removeAllActors();
    current.insertTape(inserted);
    // Actors copied in with the media join the story's list.
    current.loadProjectActors(true);
    // The window's host redraws the page and shows the new current
    // element's kind on the palette.
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->refreshCurrentElement(true);
    else
        refreshCurrentElement(true);
    return true;
}

void TumbalActions::refreshCurrentElement(bool Redraw)
{
    // Without Redraw this does nothing, as there is no palette to update here.
    if (Redraw && project.hasObject() && project->hasTape())
        project->getTape().redrawCurrentPage();
}
