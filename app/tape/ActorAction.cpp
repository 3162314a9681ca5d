/*
 * Plays, stores and describes one change to a named actor. start() looks the actor up and carries
 * out most kinds at once through render(), followed by finish(); a move or resize only notes its
 * starting state there and is then advanced by poll(). finish() clears the owning tape's current
 * object, so every way out of playing has to reach it. replay() brings about an action's result
 * while a scene is rebuilt, and the media methods pass the actor's name on to ActorNaming.
 */
#include "app/tape/ActorAction.h"

#include "animation/KSpriteSystem.h"
#include "app/actors/Actor.h"
#include "app/tape/ActorNaming.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KStringBag.h"
#include "kernel/KApplication.h"

K_DEFINE_CLASS(ActorAction)

namespace {

// Indexed by the kind minus one, so the entries must keep the order of the Kind values:
// kMoveResize is 3 and takes entry 2.
const char* const kindNames[] = { "Enter on Scene", "Exit from Scene", "Move / Resize", "Jump To Position",
    "Change Order", "Change Movement" };
// Indexed by the Order value itself, which starts at 0.
const char* const orderNames[] = { "Bring To Front", "Bring One Actor Forward", "Bring One Actor Backward",
    "Bring To Back" };

}

ActorAction::ActorAction() { setType(kActorAction); }

ActorAction::ActorAction(const ActorAction& Other)
    : TapeObject(Other)
{
    copyFrom(Other);
}

ActorAction::~ActorAction() = default;

void ActorAction::copyFrom(const ActorAction& Other)
{
    TapeObject::copyFrom(Other);
    setType(kActorAction);
    actorName = Other.actorName;
    movementName = Other.movementName;
    kind = Other.kind;
    duration = Other.duration;
    position = Other.position;
    scale = Other.scale;
    order = Other.order;
    // The step and starting values need no copying: start() sets them before a move uses them.
    moving = false;
}

void ActorAction::copyElementFrom(const TapeObject& Other)
{
    // Another ActorAction hands over all its stored fields, any other tape object just the common
    // part.
    if (const auto* action = dynamic_cast<const ActorAction*>(&Other))
        copyFrom(*action);
    else
        TapeObject::copyFrom(Other);
}

void ActorAction::getKindName(KString& Out, int32_t Kind)
{
    // The range is tested before the table is touched, so a stored kind of 0 or 7 gives "Not
    // Defined" and not a read outside the array.
    Out = KApplication::translate(Kind >= kEnter && Kind <= kChangeMovement ? kindNames[Kind - 1] : "Not Defined");
}

void ActorAction::getOrderName(KString& Out, int32_t Order)
{
    Out = KApplication::translate(Order >= kToFront && Order <= kToBack ? orderNames[Order] : "Not Defined");
}

// Section 1: the base block, the two names, the kind (16 bits), the
// position and scale blocks, the duration and the order (16 bits).
void ActorAction::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, ActorAction::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    actorName.writeToFile(F, 1);
    movementName.writeToFile(F, 1);
    // readFromFile() takes the fields in this same order and width, so the two must change
    // together.
    F.writeShort(static_cast<int16_t>(kind));
    position.writeToFile(F, 1);
    scale.writeToFile(F, 1);
    F.writeLong(duration);
    F.writeShort(static_cast<int16_t>(order));
    writer.end();
}

void ActorAction::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, ActorAction::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // With any other tag the stored fields keep the values they had.
    if (tag == 1) {
        TapeObject::readFromFile(F);
        setType(kActorAction);
        actorName.readFromFile(F);
        movementName.readFromFile(F);
        int16_t stored = 0;
        // If the two bytes do not fit, the kind stays as it was, which is kEnter in a new object.
        if (reader.fits(2)) {
            F.readShort(stored);
            kind = stored;
        }
        position.readFromFile(F);
        scale.readFromFile(F);
        // Six bytes are the 32-bit duration and the 16-bit order, read together or not at all.
        if (reader.fits(6)) {
            F.readLong(duration);
            F.readShort(stored);
            order = stored;
        }
    }
    moving = false;
    reader.skipSection();
    reader.end();
}

bool ActorAction::getActorAction(KString& Name, int32_t& Kind) const
{
    Name = actorName;
    Kind = kind;
    return true;
}

// A name that is no plain file name acts like an unknown actor: it would
// also name the actor's file.
bool ActorAction::findActor(ActorPtr& Out) const { return ActorNaming::find(*this, actorName, Out); }

void ActorAction::finish()
{
    moving = false;
    TapePtr tape;
    // An action without an owner has no tape to tell and just stops moving.
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

void ActorAction::start()
{
    moving = false;
    ActorPtr actor;
    // A missing actor ends the action at once, or the tape would keep waiting on it.
    if (!findActor(actor)) {
        finish();
        return;
    }
    switch (kind) {
    case kEnter:
    case kExit:
    case kJump:
    case kChangeOrder:
    case kChangeMovement:
        render();
        finish();
        return;
    case kMoveResize:
        // Only an actor already on show can glide; for a hidden one the action ends without
        // changing it.
        if (!getOwner().isActorShown(actorName)) {
            finish();
            return;
        }
        startScale = actor->getScale();
        startPosition = actor->getPosition();
        // Step 0 would be the state the actor is already in, so the glide begins at 1.
        step = 1;
        // Zero would make poll() divide by zero.
        if (duration == 0)
            duration = 100;
        moving = true;
        return;
    default:
        // Nothing it could do: it would otherwise stay current for good.
        finish();
        return;
    }
}

// One step of the glide per tick; the last lands exactly on the target.
void ActorAction::poll()
{
    ActorPtr actor;
    // The actor is looked up again on every tick, so the glide ends if it has gone in the
    // meantime.
    if (!moving || !findActor(actor)) {
        finish();
        return;
    }
    // The glide has as many steps as the square of the duration. A duration of 10 gives 100: poll
    // 50 is halfway, so x from 10 to 110 stands at 60, and poll 99 raises step to 100 and sets the
    // target itself. The 64-bit product matters for large durations, as 50000 squared does not fit
    // in 32 bits.
    const int64_t n = int64_t(duration) * int64_t(duration);
    const int64_t k = step;
    step = k + 1;
    const float fraction = float(k) / float(n);
    const float x = startPosition.getX() + (float(position.getX()) - startPosition.getX()) * fraction;
    const float y = startPosition.getY() + (float(position.getY()) - startPosition.getY()) * fraction;
    const float sx = startScale.getX() + (scale.getX() - startScale.getX()) * fraction;
    const float sy = startScale.getY() + (scale.getY() - startScale.getY()) * fraction;
    actor->setPosition(x, y);
    actor->setScale(sx, sy);
    if (step >= n) {
        actor->setPosition(float(position.getX()), float(position.getY()));
        actor->setScale(scale);
        finish();
    }
}

void ActorAction::render()
{
    ActorPtr actor;
    if (!findActor(actor))
        return;
    Tape& tape = getOwner();
    switch (kind) {
    case kEnter:
        // Place, scale and movement are set before the actor is shown, so it appears as it should
        // be.
        actor->setPosition(float(position.getX()), float(position.getY()));
        actor->setScale(scale);
        // An actor without a sequence of this name keeps the one it has.
        if (actor->hasSequence(movementName))
            actor->playSequence(movementName);
        tape.showActor(actorName);
        break;
    case kExit: {
        tape.hideActor(actorName);
        // Gone at once rather than at the next tick.
        if (tape.hasSpriteSystem()) {
            KSpriteSystemPtr system(tape.getSpriteSystem());
            // The bounds are taken while the actor still holds its images, which are discarded
            // below.
            system->invalidateRectangle(actor->getBounds());
            system->redraw();
        }
        actor->discardImages();
        break;
    }
    case kMoveResize:
    case kJump:
        actor->setPosition(float(position.getX()), float(position.getY()));
        actor->setScale(scale);
        break;
    case kChangeOrder:
        switch (order) {
        case kToFront:
            actor->bringToFront();
            break;
        case kForward:
            actor->bringForward();
            break;
        case kBackward:
            actor->sendBackward();
            break;
        case kToBack:
            actor->sendToBack();
            break;
        default:
            break;
        }
        break;
    case kChangeMovement:
        if (actor->hasSequence(movementName))
            actor->playSequence(movementName);
        break;
    default:
        break;
    }
}

// The movement is handed back rather than started: the scene is rebuilt
// first and the movements then start together.
void ActorAction::replay(KString& Movement)
{
    ActorPtr actor;
    // Movement is left untouched here and for kinds that name none, so a name given by an earlier
    // action can stand.
    if (!findActor(actor))
        return;
    switch (kind) {
    case kEnter:
        actor->setPosition(float(position.getX()), float(position.getY()));
        actor->setScale(scale);
        getOwner().showActor(actorName);
        Movement = movementName;
        break;
    case kExit:
        // Hides without the redraw and the discarding of images that render() adds for an exit
        // during play.
        getOwner().hideActor(actorName);
        break;
    case kChangeMovement:
        Movement = movementName;
        break;
    default:
        // A move or resize goes straight to its target here, with no glide; jumps and order
        // changes act as they do in play.
        render();
        break;
    }
}

// --- media files: the actor's file, named after the actor --------------------

KString ActorAction::actorFileName() const { return ActorNaming::fileName(actorName); }

bool ActorAction::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    // Only an entering action answers for the actor's file; for other kinds LastFound stays
    // unchanged.
    return kind == kEnter && ActorNaming::locate(actorName, MediaFolder, LastFound);
}

void ActorAction::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    KPath none;
    locateMediaFiles(Source, none);
    // Runs for each kind, not just for an entering action.
    ActorNaming::copy(actorName, Source, Destination);
}

bool ActorAction::replaceFileReference(const KPath& Old, const KPath& New)
{
    return ActorNaming::replace(*this, actorName, Old, New);
}

void ActorAction::collectMediaFiles(KStringBag& Names) { ActorNaming::collect(*this, actorName, Names); }

bool ActorAction::referencesFile(const KString& Name)
{
    return ActorNaming::references(*this, actorName, Name);
}
