/*
 * Loads actor files into a tape's actor list. The project load picks the media folder, the folder
 * load passes over files it should not read, and the single-file load reads one actor and enters
 * it in the list under the name the actor itself gives.
 */
#include "app/tape/Tape.h"

#include "app/actors/Actor.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"

namespace {

// The tape's own project wins; the project of the program's actions serves a tape that has none,
// or one of another class. Null when neither exists, and then no folder is read.
TumbalProject* projectOf(const Tape& T)
{
    if (T.hasProject())
        if (auto* own = dynamic_cast<TumbalProject*>(&T.getProject()))
            return own;
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject())
        return &TumbalActions::getTumbalActions().getProject();
    return nullptr;
}

bool isActorFile(const KFileReference& File)
{
    return File.getPath().getExtension().getLowerCase() == Actor::getFileExtension().getLowerCase();
}

}

void Tape::loadProjectActors(bool Locate)
{
    TumbalProject* project = projectOf(*this);
    if (project && project->hasMediaDirectory())
        loadActorsFromFolder(project->getMediaDirectory(), Locate);
}

void Tape::loadActorsFromFolder(const KDirectory& Folder, bool Locate)
{
    if (!projectOf(*this) || !Folder.doesExist())
        return;
    const KBag files = Folder.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        const KString& name = file.getPath().getFileName();
        if (!isActorFile(file) || !KFileSystem::isSafeName(name) || actors.hasName(name))
            continue;
        loadActor(file, Folder, Locate);
    }
}

bool Tape::loadActor(const KFileReference& File, const KDirectory& Folder, bool Locate)
{
    ActorPtr actor(new Actor());
    bool locate = Locate;
    if (!actor->load(File, Folder, locate))
        return false;
    actor->computeBounds();
    actors.putNamedObject(actor->getName(), *actor, true);
    // A loaded actor waits inactive in the list until something shows it.
    actor->deactivate();
    return true;
}
