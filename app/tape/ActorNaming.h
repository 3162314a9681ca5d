#pragma once

#include "app/actors/Actor.h"
#include "core/KPath.h"
#include "core/KString.h"

class KStringBag;
class TapeObject;

// What the actor elements share about the actor they name: its file in the
// project's "Media" folder ("Name" + the actor extension) and the media
// operations on it and on the actor's own frame pictures. A name that is
// not a plain file name names no file and no actor.
class ActorNaming {
public:
    ActorNaming() = delete;

    static KString fileName(const KString& ActorName);
    // The actor of that name in the list of the element's tape.
    static bool find(const TapeObject& Element, const KString& ActorName, ActorPtr& Out);
    static bool locate(const KString& ActorName, const KPath& MediaFolder, KPath& LastFound);
    // The actor file, as named in Source whatever its letter case.
    static void copy(const KString& ActorName, const KPath& Source, const KPath& Destination);
    // The actor's frame media are renamed in its file; a renamed actor
    // file renames the element's actor.
    static bool replace(const TapeObject& Element, KString& ActorName, const KPath& Old, const KPath& New);
    static void collect(const TapeObject& Element, const KString& ActorName, KStringBag& Names);
    static bool references(const TapeObject& Element, const KString& ActorName, const KString& Name);
};
