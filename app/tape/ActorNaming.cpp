/*
 * Turns the actor name an element holds into a file name, a path or an actor of its tape, and
 * keeps name and file in step when media are copied, renamed or listed. fileName is the gate for
 * the file work: an empty or unsafe name gives an empty string, at which locate and copy stop.
 * find goes through the element's owner tape instead, so an element without an owner has no actor.
 */
#include "app/tape/ActorNaming.h"

#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KStringBag.h"

namespace {

KPath inFolder(const KPath& Folder, const KString& Name)
{
    KPath p(Folder);
    p.setFileNameWithExtension(Name);
    return p;
}

}

KString ActorNaming::fileName(const KString& ActorName)
{
    if (ActorName.isEmpty() || !KFileSystem::isSafeName(ActorName))
        return KString();
    KString name(ActorName);
    name.appendChar('.');
    name.append(Actor::getFileExtension());
    return name;
}

bool ActorNaming::find(const TapeObject& Element, const KString& ActorName, ActorPtr& Out)
{
    // Released before the checks, so that an early false leaves no earlier actor in Out.
    Out.releaseObject();
    TapePtr tape;
    if (!Element.getOwnerPtr(tape) || !KFileSystem::isSafeName(ActorName))
        return false;
    return tape->findActor(ActorName, Out);
}

bool ActorNaming::locate(const KString& ActorName, const KPath& MediaFolder, KPath& LastFound)
{
    const KString name = fileName(ActorName);
    if (name.isEmpty())
        return false;
    KFileReference file(inFolder(MediaFolder, name));
    return TapeMediaFile::locate(file, MediaFolder, LastFound);
}

void ActorNaming::copy(const KString& ActorName, const KPath& Source, const KPath& Destination)
{
    const KString name = fileName(ActorName);
    KPath found;
    if (name.isEmpty() || !TapeMediaFile::findInFolder(Source, name, found))
        return;
    KFileReference file(found);
    TapeMediaFile::copy(file, Source, Destination, false);
}

bool ActorNaming::replace(const TapeObject& Element, KString& ActorName, const KPath& Old, const KPath& New)
{
    bool changed = false;
    ActorPtr actor;
    if (find(Element, ActorName, actor) && actor->replaceFileReference(Old, New)) {
        // Written while ActorName still has its old value: the assignment further down would
        // change the name of the file saved here.
        actor->save(KFileReference(inFolder(New, fileName(ActorName))));
        changed = true;
    }
    const KString& newName = New.getFileName();
    // The registered kind keeps its extension in lower case; files from
    // elsewhere carry it in capitals.
    if (Old.getExtension().getLowerCase() == Actor::getFileExtension().getLowerCase() && Old.getFileName() == ActorName
        && KFileSystem::isSafeName(newName)) {
        ActorName = newName;
        changed = true;
    }
    return changed;
}

void ActorNaming::collect(const TapeObject& Element, const KString& ActorName, KStringBag& Names)
{
    const KString name = fileName(ActorName);
    // Several elements may name the same actor; its file is listed once.
    if (!name.isEmpty() && !Names.has(name))
        Names.append(name);
    ActorPtr actor;
    if (find(Element, ActorName, actor))
        actor->collectMediaFiles(Names);
}

bool ActorNaming::references(const TapeObject& Element, const KString& ActorName, const KString& Name)
{
    if (!ActorName.isEmpty())
        return Name == fileName(ActorName);
    ActorPtr actor;
    return find(Element, ActorName, actor) && actor->referencesFile(Name);
}
