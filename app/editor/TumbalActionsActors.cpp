#include "app/document/TumbalActions.h"

#include "app/dialogs/StringSelectorDialog.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalImage.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"
#include "widgets/KEditStringDialog.h"

#include <map>
#include <string>

// The actor commands of the Actors menu: actors live as files in the
// project's "Media" folder and are edited in the main window's actor mode.
// Editor only, since they reach the main window and the dialogs.

namespace {

const char* const kAlreadyExists = "This Actor Already Exists; please, choose another name!";
// What a typed name may not hold, as for project names.
const char* const kIllegal = "/\\:*?\"<>|";

KString tr(const char* Key) { return KApplication::translate(Key); }

std::string textOf(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

TumbalWindow* mainWindow() { return TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr; }

const KFileType& actorFileType()
{
    Actor::registerFileKind();
    return KFileTypeHandler::getAssociationFromMacType(KString("TSXA"));
}

// The actor file Name in Folder, by the registered extension.
KPath actorPath(const KDirectory& Folder, const KString& Name)
{
    KPath path = Folder.getPath();
    path.setFileName(Name);
    path.setExtension(Actor::getFileExtension());
    return path;
}

// A file of that name ignoring letter case is there: media are found by
// name ignoring case, so it counts as this one.
bool existsAnyCase(const KPath& Path, KPath* Found = nullptr)
{
    KFileReference file(Path);
    KPath found;
    if (!file.findIgnoringCase(found))
        return false;
    if (Found)
        *Found = found;
    return true;
}

// A typed actor name can only be a plain file name of its own.
bool acceptableActorName(const KString& Name)
{
    return KFileSystem::isSafeName(Name) && !Name.containsAnyOf(KString(kIllegal)) && !Name.contains("..");
}

void refuseName(const KString& Caption, const KString& Name)
{
    knsAlert(Caption, KString((textOf(tr("This name cannot be used for an actor: ")) + "\"" + textOf(Name) + "\"").c_str()));
}

// Actor editing needs the project's "Media" folder, which a written project
// has; false after the refusal.
// The story plays the actor as it was saved: its list takes the file again.
void refreshStoryActor(TumbalProject& Project, const KFileReference& File)
{
    if (Project.hasTape() && Project.hasMediaDirectory())
        Project.getTape().loadActor(File, Project.getMediaDirectory(), false);
}

bool projectWritten(TumbalProject& Project)
{
    if (Project.hasTape() && Project.getTape().hasFlag(Tape::kWritten) && Project.hasMediaDirectory())
        return true;
    knsAlert(tr("Tessuma"), tr("Actor editing is possible only after giving a name to current project"));
    return false;
}

KStringBagPtr storyActorNames(TumbalProject& Project)
{
    KStringBagPtr names(new KStringBag());
    names->setCaseSensitive(false);
    if (!Project.hasTape())
        return names;
    const KBag& listed = Project.getTape().getActorList().getNames();
    for (int32_t i = 0; i < listed.getSize(); ++i)
        names->append(static_cast<const KString&>(listed.getAt(i)));
    return names;
}

// The name dialog's answer; false for Cancel or an empty name.
bool askActorName(const KString& Title, const char* Label, KString& Name, KStringBag& Forbidden)
{
    KEditStringDialogPtr dialog(new KEditStringDialog());
    dialog->setTitle(Title);
    dialog->setLabel(tr(Label) + interfaceMark(':'));
    dialog->setCaseSensitive(false);
    dialog->setForbiddenStrings(Forbidden);
    dialog->setErrorMessage(tr(kAlreadyExists));
    return dialog->editString(Name) && !Name.isEmpty();
}

// The actor selector run over Names, the first preselected; the dialog,
// holding its "Selection", after OK, none otherwise.
StringSelectorDialogPtr chosenActor(const KStringBag& Names, const char* Title)
{
    StringSelectorDialogPtr selector(new StringSelectorDialog());
    selector->setStrings(Names);
    selector->setTitle(tr(Title));
    selector->setLabel(tr("Select Actor") + interfaceMark(':'));
    KString chosen = static_cast<const KString&>(Names.getAt(0));
    if (!selector->selectString(chosen))
        selector.releaseObject();
    return selector;
}

// The choice a selector dialog left in "Selection"; empty for none.
KString selection(KDialog& Selector)
{
    KVariablePtr chosen;
    if (!Selector.getVariable(KString("Selection"), chosen))
        return KString();
    return chosen->getString();
}

// Names of pictures that something open uses: a copy must not replace them.
KStringBagPtr picturesInUse(TumbalProject* Project, TumbalWindow* Window)
{
    KStringBagPtr used(new KStringBag());
    used->setCaseSensitive(false);
    auto addTape = [&](const Tape& T) {
        KStringBagPtr names(T.collectMediaFiles());
        for (int32_t i = 0; i < names->getSize(); ++i)
            used->append(static_cast<const KString&>(names->getAt(i)));
    };
    if (Window && Window->hasTape())
        addTape(Window->getTape());
    if (Project && Project->hasTape()) {
        addTape(Project->getTape());
        const KBag& actors = Project->getTape().getActorList().getObjects();
        for (int32_t i = 0; i < actors.getSize(); ++i)
            if (auto* a = dynamic_cast<Actor*>(&actors.getAt(i)))
                a->collectMediaFiles(*used);
    }
    if (Window && Window->getWindowMode() == TumbalWindow::ActorEditing && Window->hasActor())
        Window->getActor().collectMediaFiles(*used);
    return used;
}

}

bool TumbalActions::getProjectActorNames(KStringBag& Names) const
{
    Names.removeAll();
    if (!project.hasObject() || !project->hasMediaDirectory())
        return false;
    const KFileTypeID actorKind = actorFileType().getFileTypeID();
    const KBag entries = project->getMediaDirectory().getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        auto* file = dynamic_cast<const KFileReference*>(&entries.getAt(i));
        if (file && file->getFileTypeID() == actorKind)
            Names.append(file->getPath().getFileName());
    }
    return Names.getSize() > 0;
}

void TumbalActions::startActorEditing()
{
    TumbalWindow* window = mainWindow();
    if (!window || !project.hasObject() || !projectWritten(*project))
        return;
    if (askSaveActorChanges() == kAskCancel)
        return;
    window->closeEditors();
    ActorPtr actor(new Actor());
    window->startEditActor(*actor, actor->getSequenceAt(0), 0);
    window->nameNewActor();
    window->clearActorModified();
    window->updateMenus();
}

void TumbalActions::importActor()
{
    if (!project.hasObject() || !project->hasMediaDirectory() || !KDialogHandler::hasDialogHandler())
        return;
    KDialogHandler& handler = KDialogHandler::getDialogHandler();
    if (KFileSystem::hasFileSystem())
        handler.setDirectory(KFileSystem::getFileSystem().getDocumentsDirectory());
    KFileReferencePtr chosen(new KFileReference());
    if (!handler.doOpenFileDialog(*chosen, actorFileType(), KString()))
        return;
    const KDirectory& media = project->getMediaDirectory();
    const KString fileName = chosen->getPath().getName();
    if (!KFileSystem::isSafeName(fileName))
        return;
    KPath inMedia = media.getPath();
    inMedia.setFileNameWithExtension(fileName);
    if (existsAnyCase(inMedia)) {
        knsAlert(tr("Import Actor To Project"), tr("Actor Already in project"));
        return;
    }

    KBusyCursor busy;
    // Read where it lies first: a file that is no actor is not copied.
    ActorPtr imported(new Actor());
    bool locate = false;
    if (!imported->loadWithProjectMedia(*chosen, locate))
        return;
    chosen->copyAndRename(inMedia);
    if (!KFileReference(inMedia).doesExist())
        return;

    // The pictures beside the actor file come along; a name that something
    // open uses, or that another picture of this import took, is kept from
    // being replaced by numbering the copy.
    KPath beside = chosen->getPath();
    beside.clearFileName();
    beside.clearExtension();
    KStringBagPtr used = picturesInUse(project.getObjectPointer(), mainWindow());
    std::map<std::string, std::string> copied; // source path -> name in Media
    KStringBag taken;
    taken.setCaseSensitive(false);
    bool renamed = false;
    for (int32_t s = 0; s < imported->getSequenceCount(); ++s) {
        ActorSequence& sequence = imported->getSequenceAt(s);
        for (int32_t f = 0; f < sequence.getFrameCount(); ++f) {
            Tape& frame = sequence.getFrameAt(f);
            for (int32_t e = 0; e < frame.getSize(); ++e) {
                auto* image = dynamic_cast<TumbalImage*>(&frame.getTapeObjectAt(e));
                if (!image)
                    continue;
                const KString name = TapeMediaFile::getMediaName(image->getFileReference());
                KPath source;
                if (name.isEmpty() || !TapeMediaFile::findInFolder(beside, name, source))
                    continue;
                const std::string key = textOf(source.getAsNativeString(0));
                auto done = copied.find(key);
                KString target;
                if (done != copied.end()) {
                    target = KString(done->second.c_str());
                } else {
                    KPath named;
                    named.setFileNameWithExtension(name);
                    KPath destination = media.getPath();
                    destination.setFileNameWithExtension(name);
                    KPath found;
                    for (int32_t k = 2; existsAnyCase(destination, &found)
                         && (used->has(destination.getName()) || taken.has(destination.getName()));
                         ++k) {
                        destination.setFileName(named.getFileName() + KString("-") + KString(std::to_string(k).c_str()));
                        destination.setExtension(named.getExtension());
                    }
                    // A free name replaces the file of that name in any case.
                    if (existsAnyCase(destination, &found))
                        destination = found;
                    KFileReference(source).copyAndRename(destination);
                    target = destination.getName();
                    taken.append(target);
                    copied[key] = textOf(target);
                }
                if (!(target == name)) {
                    KPath reference = media.getPath();
                    reference.setFileNameWithExtension(target);
                    image->setFileReference(KFileReference(reference));
                    renamed = true;
                }
            }
        }
    }
    // The copy in "Media" names the pictures it now uses.
    if (renamed)
        imported->save(KFileReference(inMedia));
    imported->discardImages();
}

void TumbalActions::duplicateActor()
{
    if (!project.hasObject())
        return;
    KStringBag names;
    if (!getProjectActorNames(names)) {
        knsAlert(tr("Duplicate Actor"), tr("No Actor In Project"));
        return;
    }
    StringSelectorDialogPtr selector = chosenActor(names, "Duplicate Actor");
    if (selector.hasObject())
        duplicateChosenActor(*selector);
}

void TumbalActions::duplicateChosenActor(KDialog& Selector)
{
    if (!project.hasObject() || !project->hasMediaDirectory())
        return;
    const KString chosen = selection(Selector);
    if (chosen.isEmpty() || !KFileSystem::isSafeName(chosen))
        return;
    const KDirectory& media = project->getMediaDirectory();
    KPath original;
    if (!existsAnyCase(actorPath(media, chosen), &original))
        return;
    int32_t k = 2;
    KString proposal;
    do
        proposal = chosen + KString(std::to_string(k++).c_str());
    while (existsAnyCase(actorPath(media, proposal)));

    const KString title = tr("Duplicate Actor") + KString("'") + chosen + KString("'");
    KStringBagPtr forbidden = storyActorNames(*project);
    KString name = proposal;
    if (!askActorName(title, "New Name", name, *forbidden))
        return;
    if (!acceptableActorName(name)) {
        refuseName(tr("Duplicate Actor"), name);
        return;
    }
    const KPath copy = actorPath(media, name);
    if (existsAnyCase(copy)) {
        knsAlert(tr("Duplicate Actor"), tr(kAlreadyExists));
        return;
    }
    KBusyCursor busy;
    KFileReference(original).copyAndRename(copy);
}

void TumbalActions::editActor()
{
    TumbalWindow* window = mainWindow();
    if (!window || !project.hasObject() || !projectWritten(*project))
        return;
    if (askSaveActorChanges() == kAskCancel)
        return;
    KStringBag names;
    bool found = false;
    {
        KBusyCursor busy;
        found = getProjectActorNames(names);
    }
    if (!found) {
        knsAlert(tr("Edit Actor"), tr("No Actor In Project"));
        return;
    }
    // No busy cursor while the user chooses.
    StringSelectorDialogPtr selector = chosenActor(names, "Edit Actor");
    if (selector.hasObject())
        editChosenActor(*selector);
}

void TumbalActions::editChosenActor(KDialog& Selector)
{
    TumbalWindow* window = mainWindow();
    if (!window || !project.hasObject() || !project->hasMediaDirectory())
        return;
    KBusyCursor busy;
    const KString chosen = selection(Selector);
    KPath path;
    if (chosen.isEmpty() || !KFileSystem::isSafeName(chosen)
        || !existsAnyCase(actorPath(project->getMediaDirectory(), chosen), &path))
        return;
    KFileReferencePtr file(new KFileReference(path));
    ActorPtr actor(new Actor());
    bool locate = true;
    // An unreadable file is not edited: a save would overwrite it.
    if (!actor->loadWithProjectMedia(*file, locate))
        return;
    // The screen as the page checks of the projects see it.
    const int16_t screenWidth = static_cast<int16_t>(platform::getScreenWidth());
    const int16_t screenHeight = static_cast<int16_t>(platform::getScreenHeight());
    const int16_t width = static_cast<int16_t>(actor->getPageWidth());
    const int16_t height = static_cast<int16_t>(actor->getPageHeight());
    if (width > screenWidth || height > screenHeight) {
        const std::string message = textOf(tr("This actor's resolution (")) + std::to_string(width) + "x"
            + std::to_string(height) + textOf(tr(") exceeds screen resolution (")) + std::to_string(screenWidth) + "x"
            + std::to_string(screenHeight) + textOf(tr("); this actor cannot be opened for editing"));
        knsAlert(tr("Tessuma"), KString(message.c_str()));
        return;
    }
    window->closeEditors();
    window->startEditActor(*actor, actor->getSequenceAt(0), 0);
    if (window->getWindowMode() != TumbalWindow::ActorEditing || !window->hasActor()
        || &window->getActor() != actor.getObjectPointer())
        return;
    window->clearActorModified();
    window->setActorFile(*file);
    window->updateMenus();
}

int32_t TumbalActions::askSaveActorChanges()
{
    TumbalWindow* window = mainWindow();
    if (!window || !window->isActorModified())
        return kAskNo;
    const bool hasDocument = window->getActor().getFlags().has(Actor::kFromFile);
    const int32_t answer = askSaveChangesTo(hasDocument ? &window->getActorFile().getPath().getFileName() : nullptr);
    if (answer != kAskYes)
        return answer;
    if (hasDocument)
        saveActor();
    else
        saveActorAs();
    // As for the project: a Yes that did not save is a Cancel, so that
    // nothing goes on to drop the changes.
    return window->isActorModified() ? kAskCancel : kAskYes;
}

bool TumbalActions::saveActor()
{
    TumbalWindow* window = mainWindow();
    if (!window || window->getWindowMode() != TumbalWindow::ActorEditing || !window->hasActor())
        return false;
    Actor& actor = window->getActor();
    // An actor never saved has no file of its own yet: its name is asked.
    if (!actor.getFlags().has(Actor::kFromFile)) {
        saveActorAs();
        return actor.getFlags().has(Actor::kFromFile) && !window->isActorModified();
    }
    if (!actor.save(window->getActorFile()))
        return false;
    window->clearActorModified();
    if (project.hasObject())
        refreshStoryActor(*project, window->getActorFile());
    return true;
}

void TumbalActions::saveActorAs()
{
    TumbalWindow* window = mainWindow();
    if (!window || window->getWindowMode() != TumbalWindow::ActorEditing || !window->hasActor() || !project.hasObject()
        || !project->hasMediaDirectory())
        return;
    const KString title = tr("Save Actor");
    KStringBagPtr forbidden = storyActorNames(*project);
    KString name = tr("No Name");
    if (!askActorName(title, "Actor Name", name, *forbidden))
        return;
    if (!acceptableActorName(name)) {
        refuseName(title, name);
        return;
    }
    KFileReferencePtr file(new KFileReference(actorPath(project->getMediaDirectory(), name)));
    if (existsAnyCase(file->getPath())) {
        knsAlert(tr("Save Actor As"), tr(kAlreadyExists));
        return;
    }
    // A failed write leaves the actor as unsaved as it was.
    if (!window->getActor().save(*file))
        return;
    window->setActorFile(*file);
    window->clearActorModified();
    window->updateTitle();
    refreshStoryActor(*project, *file);
}

int32_t TumbalActions::endActorEditing()
{
    TumbalWindow* window = mainWindow();
    if (!window || window->getWindowMode() != TumbalWindow::ActorEditing)
        return 0;
    window->closeEditors();
    if (askSaveActorChanges() == kAskCancel)
        return 1;
    if (window->hasActor())
        window->getActor().discardImages();
    window->endEditActor();
    window->updateMenus();
    return 0;
}
