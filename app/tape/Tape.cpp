/*
 * Keeps an ordered bag of elements with an insertion position, and edits, copies, searches, stores
 * and reloads it. The position counts the elements before the insertion point, from 0 to
 * getSize(), so the element at the position has index position - 1. Insertion, copying and loading
 * make this tape the owner of the elements; deleting, clearing and destruction remove that link
 * first. Inserting and removing mark the tape modified and clear drawn flags from around the
 * changed place to the end. Actors are held by name in a bag of their own, beside the elements.
 */
#include "app/tape/Tape.h"

#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"

#include "app/actors/Actor.h"
#include "core/KClass.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KBusyCursor.h"
#include "platform/Screen.h"
#include "kernel/KNativeOS.h"
#include "kernel/KApplication.h"

#include <algorithm>

K_DEFINE_CLASS(Tape)

Tape::BookmarksChanged Tape::bookmarksChanged = nullptr;

namespace {


// True only for a text element set to use speech; an element of another kind fails the cast and
// gives false.
bool readsAloudBySpeech(const TapeObject& Element)
{
    const auto* text = dynamic_cast<const TumbalText*>(&Element);
    return text && text->getUseSpeech();
}

// The classes of the kinds, by type code; 8 has none.
const char* const kindClasses[] = { nullptr, "WaitObject", "Stroke", "TumbalText", "TumbalSpeech", "TumbalPause",
    "TumbalSound", "WipeOut", nullptr, "TumbalMovie", "TumbalImage", "ActorAction", "ActorMotion" };

}

// The menu bar and the tools are hidden while playing on small screens.
Tape::Tape()
    : Tape(NoTimer {})
{
    // Only this constructor makes a timer. The copy constructor goes through NoTimer, and copyFrom
    // takes over just the interval.
    timer.setObject(new KTimer());
    const int32_t height = platform::getScreenHeight();
    // A height of 480 hides both the menu bar and the tools, 481 to 600 only the tools, and 601 or
    // more nothing.
    if (height < 481) {
        flags.add(kHideMenuBar);
        flags.add(kHideTools);
    } else if (height <= 600) {
        flags.add(kHideTools);
    }
}

Tape::Tape(NoTimer)
    : pageSize(kDefaultPageWidth, kDefaultPageHeight)
{
    // Actor names are looked up without regard to case; isActorOnSceneAt compares in upper case to
    // agree with this.
    actors.setCaseSensitive(false);
}

Tape::Tape(const Tape& Other)
    : Tape(NoTimer {})
{
    copyFrom(Other);
}

Tape::~Tape()
{
    // An element that another pointer still holds can outlive the bag, so its link to this tape
    // has to go before the tape does.
    clearCurrentTapeObject();
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).clearOwner();
}

void Tape::setPosition(int32_t P)
{
    position = std::clamp(P, 0, getSize());
}

void Tape::markModified()
{
    flags.add(kModified);
}

void Tape::bookmarksHaveChanged() const
{
    // The hook is static, so one function serves the bookmarks of all tapes; while it is null,
    // changes pass silently.
    if (bookmarksChanged)
        bookmarksChanged();
}

TapeObject& Tape::getTapeObjectAtPosition(int32_t P) const
{
    // P counts from 1: position 1 gives index 0. Position 0 has no element, so callers must rule
    // it out first. The cast is unchecked and relies on the bag holding nothing but tape objects.
    return static_cast<TapeObject&>(getAt(P - 1));
}

TapeObject* Tape::makeTapeObject(int32_t Type)
{
    // The range test has to come before the table lookup. Codes 0 and 8 are inside the range but
    // have no class name, so they give null as well.
    if (Type < 1 || Type > TapeObject::kActorMotion || !kindClasses[Type])
        return nullptr;
    KClass* kind = KClass::findClass(kindClasses[Type]);
    if (!kind)
        return nullptr;
    return dynamic_cast<TapeObject*>(kind->createObject());
}

TapeObject* Tape::copyOfElement(const TapeObject& Source)
{
    const KClass* own = Source.getClass();
    // The source's own class comes first, so that a class derived from one of the known kinds is
    // copied as itself. The type code is the fallback when that class cannot create objects or
    // creates something that is no tape object.
    TapeObject* copy = own && own->getCreateProc() ? dynamic_cast<TapeObject*>(own->createObject()) : nullptr;
    if (!copy) {
        copy = makeTapeObject(Source.getType());
        if (!copy)
            return nullptr;
    }
    // Each kind copies its own fields; the enabled flag and the bookmark
    // come with the shared ones.
    copy->copyElementFrom(Source);
    return copy;
}

void Tape::copyFrom(const Tape& Other)
{
    // Copying a tape onto itself would empty it below before anything was read from it.
    if (this == &Other)
        return;
    clearCurrentTapeObject();
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).clearOwner();
    removeAll();
    pageSize = Other.pageSize;
    for (int32_t i = 0; i < Other.getSize(); ++i) {
        TapeObject* copy = copyOfElement(Other.getTapeObjectAt(i));
        if (!copy)
            continue;
        // Holds the new copy until append has put it in the bag.
        TapeObjectPtr keep(copy);
        copy->setOwner(*this);
        append(*copy);
    }
    // Elements that could not be copied were skipped, so this tape may be shorter than Other:
    // position 5 with only 4 copies becomes 4.
    position = std::clamp(Other.position, 0, getSize());
    lockPosition = Other.lockPosition;
    flags.removeAll();
    // A stored set may claim billions of bits; only this set's range can take any.
    for (uint32_t bit = 0; bit < std::min(Other.flags.getSize(), flags.getSize()); ++bit)
        if (Other.flags.has(bit))
            flags.add(bit);
    timerInterval = Other.timerInterval;
    actorTape = Other.actorTape;
    KThing* owningActor = nullptr;
    if (Other.actor.isValid(&owningActor))
        actor.setNativePtr(*owningActor);
    clearCurrentTapeObject();
}

void Tape::clear()
{
    clearCurrentTapeObject();
    position = 0;
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).clearOwner();
    removeAll();
    // The timers are reached through the bag of actors, so they must be detached before that bag
    // is emptied.
    releaseActors();
    actors.removeAll();
}

void Tape::setCurrentTapeObject(TapeObject& Object) { currentTapeObject.setObject(Object); }
void Tape::clearCurrentTapeObject() { currentTapeObject.releaseObject(); }
void Tape::setTimer(KTimer& T) { timer.setObject(T); }
void Tape::clearTimer() { timer.releaseObject(); }

void Tape::setSpriteSystem(KSpriteSystem& System)
{
    // This also detaches the actors' timers and drops the actor layer, so nothing tied to the
    // previous system is carried over to the new one.
    clearSpriteSystem();
    spriteSystem.setObject(System);
}

void Tape::clearSpriteSystem()
{
    releaseActors();
    spriteSystem.releaseObject();
    actorLayer.releaseObject();
}

void Tape::setProject(KThing& Project) { project.setNativePtr(Project); }
void Tape::clearProject() { project.resetNativePtr(); }

void Tape::insertTapeObject(TapeObject& Object)
{
    TapeObjectPtr keep(Object);
    Object.clearDrawn();
    // When a name is already taken, the element on the tape keeps it and the new one loses its
    // bookmark. The test must precede insertAt, or the search would find Object itself.
    if (Object.hasBookmark() && hasBookmark(Object.getBookmark()))
        Object.clearBookmark();
    insertAt(Object, position);
    Object.setOwner(*this);
    position += 1;
    markModified();
    // The position has already moved past Object, so clearing starts with Object: inserted at
    // index 2, it leaves position 3, and clearing begins at index 3 - 1.
    clearDrawnFlagsFrom(position);
    if (Object.hasBookmark())
        bookmarksHaveChanged();
}

void Tape::insertTape(Tape& Other)
{
    // The refusal comes before anything is moved, so Other keeps its elements.
    if (actorTape == 1) {
        knsAlert(KApplication::translate("Tessuma"), KApplication::translate("Only for stories, not for Actors!"));
        return;
    }
    if (&Other == this)
        return;
    const int32_t start = position;
    // The other tape lets go of them as they are taken over.
    TapePtr keepOther(Other);
    // Taking index 0 each time keeps the order. With position 1 and Other holding A and B, A lands
    // at index 1, B at index 2, and the position ends at 3.
    while (Other.getSize() > 0) {
        // The pointer must be taken before removeAt, since the bag's hold may be the last one on
        // the element.
        TapeObjectPtr element(Other.getTapeObjectAt(0));
        Other.removeAt(0);
        if (element->hasBookmark() && hasBookmark(element->getBookmark()))
            element->clearBookmark();
        insertAt(*element, position);
        element->setOwner(*this);
        position += 1;
    }
    Other.position = 0;
    markModified();
    releaseActors();
    actors.removeAll();
    // Since start is a position, clearing begins one element before the first inserted one, or at
    // index 0 when start is 0.
    clearDrawnFlagsFrom(start);
    bookmarksHaveChanged();
}

void Tape::removeCurrentTapeObject()
{
    if (position == 0) {
        knsBeep();
        return;
    }
    // A lock at 3 protects the first three elements: positions 1 to 3 are refused and position 4
    // may delete. A negative lock protects nothing.
    if (lockPosition >= 0 && lockPosition > position - 1)
        return;
    if (position > getSize())
        position = getSize();
    // Has to be read now, because the element may be gone once it is removed.
    const bool hadBookmark = getTapeObjectAt(position - 1).hasBookmark();
    position -= 1;
    getTapeObjectAt(position).clearOwner();
    removeAt(position);
    markModified();
    clearDrawnFlagsFrom(position);
    if (hadBookmark)
        bookmarksHaveChanged();
}

void Tape::removeRange(int32_t First, int32_t Last)
{
    // First and Last are indexes from 0 and both are included. A range that is reversed or off the
    // tape is reported and changes nothing.
    if (First < 0 || Last >= getSize() || First > Last) {
        reportError(7, "void Tape::removeRange(long First, long Last)");
        return;
    }
    // Each removal slides the next element down to First, so the index stays the same. The
    // position drops only for elements that lay before it: removing 1 to 3 with position 3 takes
    // it to 2, then 1, where it stays.
    for (int32_t n = Last - First + 1; n > 0; --n) {
        getTapeObjectAt(First).clearOwner();
        removeAt(First);
        if (position > First)
            position -= 1;
    }
    markModified();
    clearDrawnFlagsFrom(position);
}

// P is a position, so clearing begins with the element at index P - 1, the one just before the
// insertion point; 0 and 1 both begin at index 0.
void Tape::clearDrawnFlagsFrom(int32_t P)
{
    if (P > getSize())
        return;
    for (int32_t i = std::max(P - 1, 0); i < getSize(); ++i)
        getTapeObjectAt(i).clearDrawn();
}

TapeObject* Tape::clearDrawnFlagsUntilNextPage(int32_t P, bool OnlyNewPages)
{
    TapeObject* last = nullptr;
    const int32_t first = std::max(P - 1, 0);
    for (int32_t i = first; i < getSize(); ++i) {
        TapeObject& element = getTapeObjectAt(i);
        // A wipe at the starting position itself does not end the run, so a page can be cleared
        // from its own wipe on. With P at 0 no element is exempt, and a wipe at index 0 can stop
        // the loop at once, giving null. OnlyNewPages passes over wipes that do not start a new
        // page.
        if (element.getType() == TapeObject::kWipeOut && i != P - 1
            && (!OnlyNewPages || element.startsNewPage()))
            break;
        element.clearDrawn();
        last = &element;
    }
    return last;
}

bool Tape::hasBookmark(const KString& Name) const
{
    for (int32_t i = 0; i < getSize(); ++i) {
        const TapeObject& element = getTapeObjectAt(i);
        if (element.hasBookmark() && element.getBookmark() == Name)
            return true;
    }
    return false;
}

KBag* Tape::getBookmarkNames() const
{
    // A new bag is made for each call and the tape keeps no hold on it; it is empty when there are
    // no bookmarks.
    auto* names = new KBag();
    for (int32_t i = 0; i < getSize(); ++i) {
        const TapeObject& element = getTapeObjectAt(i);
        if (element.hasBookmark())
            names->append(*new KString(element.getBookmark()));
    }
    return names;
}

KNamedBag* Tape::getBookmarkTable() const
{
    // Each name maps to the element's index, which is one less than the position
    // getTapeObjectAtPosition takes.
    auto* table = new KNamedBag();
    for (int32_t i = 0; i < getSize(); ++i) {
        const TapeObject& element = getTapeObjectAt(i);
        if (element.hasBookmark())
            table->putNamedObject(element.getBookmark(), *new KVariable(i), true);
    }
    return table;
}

bool Tape::locateMediaFiles(const KPath& MediaFolder)
{
    // Lives for the whole loop, so the elements share one pass over the folder, and it ends on the
    // early return too.
    const TapeMediaFile::FolderPass pass(MediaFolder);
    for (int32_t i = 0; i < getSize(); ++i) {
        KPath lastFound;
        if (getTapeObjectAt(i).locateMediaFiles(MediaFolder, lastFound))
            return true;
    }
    return false;
}

bool Tape::replaceFileReference(const KPath& Old, const KPath& New)
{
    KBusyCursor busy;
    bool changed = false;
    // The call stands to the left of || so that it runs for each element; the other way round, the
    // first change would keep the rest from being updated.
    for (int32_t i = 0; i < getSize(); ++i)
        changed = getTapeObjectAt(i).replaceFileReference(Old, New) || changed;
    return changed;
}

KStringBag* Tape::collectMediaFiles() const
{
    auto* names = new KStringBag();
    names->setCaseSensitive(false);
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).collectMediaFiles(*names);
    return names;
}

bool Tape::referencesFile(const KString& Name) const
{
    for (int32_t i = 0; i < getSize(); ++i)
        if (getTapeObjectAt(i).referencesFile(Name))
            return true;
    return false;
}

void Tape::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    KBusyCursor busy;
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).copyMediaFiles(Source, Destination);
    // The actor elements copy the actor files; the pictures of the actors'
    // frames come from the actors themselves.
    const KBag& held = actors.getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i)
        if (auto* a = dynamic_cast<Actor*>(&held.getAt(i)))
            a->copyMediaFiles(Source, Destination);
}

KGraphicRectangle Tape::getBounds() const
{
    KGraphicRectangle all(0, 0, 0, 0);
    for (int32_t i = 0; i < getSize(); ++i)
        all.unionWith(getTapeObjectAt(i).getBounds());
    return all;
}

void Tape::moveElements(int32_t DX, int32_t DY)
{
    if (DX == 0 && DY == 0)
        return;
    for (int32_t i = 0; i < getSize(); ++i) {
        TapeObject& element = getTapeObjectAt(i);
        const int32_t type = element.getType();
        // Other kinds stay where they are, whereas flipElements and resizeElements pass the
        // request on to each element.
        if (type == TapeObject::kStroke || type == TapeObject::kText || type == TapeObject::kActorMotion)
            element.moveBy(DX, DY);
    }
}

// Each stroke and text is scaled, then moved back so that the group scales
// about its centre.
void Tape::scaleElements(double SX, double SY)
{
    if (SX == 1 && SY == 1)
        return;
    // Measured once, before any scaling, so that all elements move about the same centre. The
    // bounds cover the whole tape, including kinds that are not scaled.
    const KGraphicRectangle all = getBounds();
    const int16_t cx = static_cast<int16_t>(all.getX() + all.getWidth() / 2);
    const int16_t cy = static_cast<int16_t>(all.getY() + all.getHeight() / 2);
    for (int32_t i = 0; i < getSize(); ++i) {
        TapeObject& element = getTapeObjectAt(i);
        const int32_t type = element.getType();
        if (type != TapeObject::kStroke && type != TapeObject::kText)
            continue;
        element.scale(SX, SY);
        const KGraphicRectangle now = element.getBounds();
        const int16_t ex = static_cast<int16_t>(now.getX() + now.getWidth() / 2);
        const int16_t ey = static_cast<int16_t>(now.getY() + now.getHeight() / 2);
        // For an element scaled about its own centre, this moves that centre to SX times its
        // distance from the group's. With SX 2, cx 100 and ex 40, dx is (1 - 2) * 60 = -60, so the
        // centre goes to -20, which is 120 from 100 instead of 60. Fractions are cut towards zero.
        const auto dx = static_cast<int32_t>((1 - SX) * static_cast<int16_t>(cx - ex));
        const auto dy = static_cast<int32_t>((1 - SY) * static_cast<int16_t>(cy - ey));
        element.moveBy(dx, dy);
    }
}

void Tape::flipElements(bool Horizontal, int32_t Axis)
{
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).flip(Horizontal, Axis);
}

void Tape::resizeElements(const KGraphicRectangle& From, const KGraphicRectangle& To)
{
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).resize(From, To);
}

void Tape::releaseActors()
{
    // Only the timers are detached; the actors stay in the bag and can still be found by name.
    const KBag& held = actors.getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i)
        if (auto* a = dynamic_cast<Actor*>(&held.getAt(i)))
            a->detachTimer();
}

void Tape::removeActorsFromPage()
{
    if (actorLayer.hasObject())
        actorLayer->removeAllSprites();
    const KBag& held = actors.getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i)
        if (auto* a = dynamic_cast<Actor*>(&held.getAt(i))) {
            // The actors leave the page but not the bag, so showActor can bring them back.
            a->deactivate();
            a->detachTimer();
        }
}

bool Tape::findActor(const KString& Name, ActorPtr& Out) const
{
    // Emptied first, so that Out never keeps an earlier actor when the search fails.
    Out.releaseObject();
    if (!actors.hasName(Name))
        return false;
    auto* a = dynamic_cast<Actor*>(&actors.getNamedObject(Name));
    if (!a)
        return false;
    Out.setObject(*a);
    return true;
}

void Tape::showActor(const KString& Name)
{
    ActorPtr a;
    if (!findActor(Name, a))
        return;
    a->activate();
    // The test keeps an actor that is shown twice from being added to the layer twice. Without a
    // layer the actor is only made active.
    if (actorLayer.hasObject() && !actorLayer->contains(*a))
        actorLayer->addSprite(*a);
}

void Tape::hideActor(const KString& Name)
{
    ActorPtr a;
    if (!findActor(Name, a))
        return;
    a->detachTimer();
    a->deactivate();
    if (actorLayer.hasObject() && actorLayer->contains(*a))
        actorLayer->removeSprite(*a);
}

bool Tape::isActorShown(const KString& Name) const
{
    ActorPtr a;
    return findActor(Name, a) && a->isActive();
}

bool Tape::isActorOnSceneAt(const KString& Name, int32_t Position) const
{
    // Walks back from the element before Position, so the latest entrance or exit on the page
    // decides. With an entrance at index 0 and an exit at index 2, Position 2 gives true and
    // Position 3 gives false. The start of a page ends the search, as does the start of the tape.
    for (int32_t i = std::min(Position, getSize()) - 1; i >= 0; --i) {
        const TapeObject& element = getTapeObjectAt(i);
        if (element.startsNewPage())
            return false;
        KString actor;
        int32_t kind = 0;
        if (!element.getActorAction(actor, kind) || actor.getUpperCase() != Name.getUpperCase())
            continue;
        if (kind == TapeObject::kEnterScene)
            return true;
        if (kind == TapeObject::kExitScene)
            return false;
    }
    return false;
}

void Tape::removeAllActors()
{
    releaseActors();
    actors.removeAll();
}

namespace {

// The flags' block keeps only their count, so the play settings go in a
// section of their own, which older readers skip.
constexpr uint32_t kStoredFlags[] = { Tape::kLooping, Tape::kHideMenuBar, Tape::kHideTools };

}

// Section 1: the elements' bag, the position, the interval, the flags'
// block and the actor-tape mark; section 2, only with a lock, its position;
// section 3, for a story, the play settings' flags as bits of a long.
void Tape::writeToFile(KFile& F, int32_t)
{
    flags.remove(kModified);
    flags.add(kWritten);
    KClassWriter writer;
    writer.begin(F, Tape::getStaticClass());
    writer.newSection(1);
    // The values of this section carry no names, so their order and sizes must match what
    // readFromFile takes.
    KBag::writeToFile(F, 1);
    F.writeLong(position);
    F.writeLong(timerInterval);
    flags.writeToFile(F, 1);
    F.writeShort(static_cast<int16_t>(actorTape));
    if (lockPosition >= 0) {
        writer.newSection(2);
        F.writeLong(lockPosition);
    }
    // An actor's frames are never played as a story.
    if (actorTape == 0) {
        uint32_t settings = 0;
        // A flag's number is its bit: number 3 would add 8. Stored flags therefore need numbers
        // below 32.
        for (uint32_t flag : kStoredFlags)
            if (flags.has(flag))
                settings |= 1u << flag;
        writer.newSection(3);
        F.writeLong(static_cast<int32_t>(settings));
    }
    writer.end();
}

void Tape::readFromFile(KFile& F)
{
    clear();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Tape::getStaticClass(), version, sections);
    for (reader.nextSection(tag); tag != -1; reader.nextSection(tag)) {
        if (tag == 1) {
            // The mode is shared state. KeepEmpty gives way to LeaveOut just for the elements'
            // bag, other modes stay as they are, and the old one is restored before anything else
            // is read.
            const int32_t mode = KReadTolerance::mode;
            if (mode == KReadTolerance::KeepEmpty)
                KReadTolerance::mode = KReadTolerance::LeaveOut;
            KBag::readFromFile(F);
            KReadTolerance::mode = mode;
            // Whatever the bag let in, only tape objects stay.
            keepReadObjects([](const KThing& T) { return dynamic_cast<const TapeObject*>(&T) != nullptr; });
            // Two longs need 8 bytes and the short below needs 2. A section that ends earlier
            // leaves the remaining fields as they are instead of reading past its end.
            if (reader.fits(8)) {
                int32_t storedPosition = 0, storedInterval = 0;
                F.readLong(storedPosition);
                F.readLong(storedInterval);
                // The stored position may lie beyond the end, also because elements were left out
                // above.
                position = std::clamp(storedPosition, 0, getSize());
                timerInterval = storedInterval;
                flags.readFromFile(F);
                if (reader.fits(2)) {
                    int16_t storedActorTape = 0;
                    F.readShort(storedActorTape);
                    actorTape = storedActorTape;
                }
            }
        } else if (tag == 2 && reader.fits(4)) {
            F.readLong(lockPosition);
        } else if (tag == 3 && reader.fits(4)) {
            int32_t settings = 0;
            F.readLong(settings);
            // A bit that is not set removes its flag, so the stored settings also override what
            // the constructor chose for the screen height.
            for (uint32_t flag : kStoredFlags) {
                if (static_cast<uint32_t>(settings) & (1u << flag))
                    flags.add(flag);
                else
                    flags.remove(flag);
            }
        }
    }
    reader.end();
    // A lock lies on the tape or there is none, whatever the file said.
    lockPosition = lockPosition < 0 ? -1 : std::min(lockPosition, getSize());
    // Owners are set only now, when the bag has been filtered and holds its final elements.
    for (int32_t i = 0; i < getSize(); ++i)
        getTapeObjectAt(i).setOwner(*this);
    // Text elements that use speech count here as well as the speech elements themselves.
    for (int32_t i = 0; i < getSize(); ++i)
        if (getTapeObjectAt(i).getType() == TapeObject::kSpeech || readsAloudBySpeech(getTapeObjectAt(i)))
            TumbalSpeech::reportMissingEngine();
    for (int32_t i = 0; i < getSize(); ++i)
        if (getTapeObjectAt(i).getType() == TapeObject::kMovie)
            TumbalMovie::reportMissingEngine();
}
