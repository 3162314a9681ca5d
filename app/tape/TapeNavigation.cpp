/*
 * Moves a tape's position and searches its elements for the places to move to. A position counts
 * the elements shown: position 3 shows indexes 0 to 2, and index 2 is the element last reached. A
 * typical move checks the lock, sets the position, marks the story as modified and has the host,
 * or else the tape itself, redraw. The searches change nothing; some answer an index, others a
 * position, which is the index plus 1. A bookmark reached while the tape is not stopped moves the
 * play index instead.
 */
#include "app/tape/Tape.h"
#include "app/tape/TapePlayerHost.h"
#include "app/tape/TumbalText.h"
#include "core/KStringBag.h"
#include "kernel/KBusyCursor.h"

#include <algorithm>

namespace {

// The element kinds of the tool palette, by its index.
constexpr int32_t kindTypes[] = { TapeObject::kStroke, TapeObject::kText, TapeObject::kSound, TapeObject::kSpeech,
    TapeObject::kActorAction, TapeObject::kWipeOut, TapeObject::kWait, TapeObject::kMovie, TapeObject::kImage,
    TapeObject::kMacro };

}

// Answers -1 for an index outside 0 to 9, which the moves by kind test before they search. The
// upper bound must follow the length of the table.
int32_t Tape::typeOfKind(int32_t Kind)
{
    return Kind >= 0 && Kind <= 9 ? kindTypes[Kind] : -1;
}

// The position is saved with a story, so a move is a change of it.
void Tape::markMoved()
{
    if (actorTape == 0)
        markModified();
}

void Tape::showNewPosition()
{
    TapePlayerHost* host = TapePlayerHost::get();
    if (host)
        host->endHighlight(false);
    KBusyCursor busy;
    if (host)
        host->refreshCurrentElement(true);
    else
        redrawCurrentPage();
    if (host)
        host->afterMove(*this);
}

void Tape::goToPosition(int32_t P)
{
    // Clamping comes first, so the lock is asked about a position that exists: in a tape of 5
    // elements, 9 becomes 5 and -2 becomes 0.
    const int32_t q = std::clamp(P, 0, getSize());
    if (isBeforeLock(q))
        return;
    position = q;
#if !KELVARO_PLAYER
    // The player never saves: its moves change nothing to keep.
    markMoved();
#endif
    showNewPosition();
}

void Tape::goToLockOrStart()
{
    // With the lock at index 4 the position becomes 5, so element 4 is the last one shown. A lock
    // at or past the end moves nothing.
    if (lockPosition > 0) {
        if (lockPosition >= getSize())
            return;
        position = lockPosition + 1;
    } else {
        position = 0;
    }
    markMoved();
    showNewPosition();
}

void Tape::goToEnd()
{
    if (isBeforeLock(getSize()))
        return;
    position = getSize();
    markMoved();
    showNewPosition();
}

void Tape::stepBack()
{
    if (position == 0 || isBeforeLock(position - 1))
        return;
    position -= 1;
    markMoved();
    showNewPosition();
}

// Only the new element is drawn onto the page.
void Tape::stepForward()
{
    if (position >= getSize())
        return;
    // With the lock at 4, a step from position 2 is refused since 4 > 3, while one from 3 goes
    // through.
    if (lockPosition >= 0 && lockPosition > position + 1)
        return;
    position += 1;
    markMoved();
    TapePlayerHost* host = TapePlayerHost::get();
    if (host)
        host->endHighlight(true);
    TapeObjectPtr current(getCurrentTapeObject());
    if (current->isEnabled())
        current->render();
    if (host) {
        host->refreshCurrentElement(false);
        host->afterMove(*this);
    }
}

void Tape::goToPreviousPage()
{
    if (position == 0 || isBeforeLock(position - 1))
        return;
    // Steps off the present element first, so that a transition just reached is passed over. With
    // transitions at indexes 3 and 6, position 7 becomes 6, the search starts at 5 and the move
    // goes to 3, where elements 0 to 2 show the page before that transition.
    position -= 1;
    markMoved();
    for (int32_t i = position - 1; i >= 1; --i)
        if (getTapeObjectAt(i).getType() == TapeObject::kWipeOut) {
            goToPosition(i);
            return;
        }
    goToPosition(0);
}

void Tape::goToNextPage()
{
    // A position equal to a transition's index stands just before it, so the search begins one
    // further on: with transitions at 3 and 6, position 3 leads to 6. Without a further one the
    // move goes to the end, goToPosition clamping an index past it.
    goToPosition(findNextPageTransition(position + 1));
}

void Tape::goToPreviousOfKind(int32_t Kind)
{
    if (position <= 0 || typeOfKind(Kind) < 0)
        return;
    const int32_t p = findPreviousOfType(typeOfKind(Kind));
    if (p != -1)
        goToPosition(p);
}

void Tape::goToNextOfKind(int32_t Kind)
{
    if (position >= getSize() || typeOfKind(Kind) < 0)
        return;
    const int32_t p = findNextOfType(typeOfKind(Kind));
    if (p != -1)
        goToPosition(p);
}

void Tape::setPositionAndShowKind(int32_t P)
{
    // Sets the number without asking the lock or redrawing the page.
    position = P <= 0 ? 0 : std::min(P, getSize());
    markMoved();
}

int32_t Tape::getTypeAtPosition(int32_t P) const
{
    if (P < 1 || P > getSize())
        return 0;
    return getTapeObjectAt(P - 1).getType();
}

int32_t Tape::findPreviousOfType(int32_t Type) const
{
    // Index position - 1 is the present element, so the search starts one before it. From position
    // 5 it starts at index 3; a match at 2 answers position 3, which shows that element last.
    for (int32_t i = std::min(position - 2, getSize() - 1); i >= 0; --i)
        if (getTapeObjectAt(i).getType() == Type)
            return i + 1;
    return -1;
}

int32_t Tape::findNextOfType(int32_t Type) const
{
    // Index position is the first element not yet shown. The answer is again a position, one more
    // than the index found.
    for (int32_t i = std::max(position, 0); i < getSize(); ++i)
        if (getTapeObjectAt(i).getType() == Type)
            return i + 1;
    return -1;
}

int32_t Tape::findPreviousPageTransition(int32_t P) const
{
    // Index 0 is not looked at, since 0 is also the answer when no transition is found.
    for (int32_t i = std::min(P - 1, getSize() - 1); i >= 1; --i)
        if (getTapeObjectAt(i).getType() == TapeObject::kWipeOut)
            return i;
    return 0;
}

int32_t Tape::findNextPageTransition(int32_t I) const
{
    // An index past the end comes back unchanged, so the answer can exceed the size.
    if (I >= getSize())
        return I;
    for (int32_t i = std::max(I, 0); i < getSize(); ++i)
        if (getTapeObjectAt(i).getType() == TapeObject::kWipeOut)
            return i;
    return getSize();
}

bool Tape::isMediaElement(const TapeObject& Element)
{
    switch (Element.getType()) {
    case TapeObject::kWipeOut:
    case TapeObject::kMovie:
    case TapeObject::kSpeech:
    case TapeObject::kSound:
        return true;
    case TapeObject::kText:
        // The kind alone does not decide here: a text counts when either of its two sound settings
        // is on.
        if (const auto* text = dynamic_cast<const TumbalText*>(&Element))
            return text->getUseSpeech() || text->getUseSoundHighlight();
        return false;
    default:
        return false;
    }
}

int32_t Tape::findPreviousMediaElement(int32_t P) const
{
    for (int32_t i = std::min(P - 1, getSize() - 1); i >= 1; --i)
        if (isMediaElement(getTapeObjectAt(i)))
            return i;
    return 0;
}

int32_t Tape::findNextMediaElement(int32_t I) const
{
    if (I >= getSize())
        return I;
    for (int32_t i = std::max(I, 0); i < getSize(); ++i)
        if (isMediaElement(getTapeObjectAt(i)))
            return i;
    return getSize();
}

void Tape::goToBookmark(const KString& Name)
{
    if (Name.isEmpty())
        return;
    int32_t found = -1;
    // The first element wins when several carry the same bookmark.
    for (int32_t i = 0; i < getSize() && found < 0; ++i) {
        const TapeObject& element = getTapeObjectAt(i);
        if (element.hasBookmark() && element.getBookmark() == Name)
            found = i;
    }
    if (found < 0)
        return;
    TapePlayerHost* host = TapePlayerHost::get();
    if (host)
        host->endHighlight(false);
    // A stopped tape shows the bookmarked element as the last one reached, hence the index plus 1.
    if (state == kStopped) {
        goToPosition(found + 1);
        return;
    }
    // The bookmarked element itself plays next: its index is where the
    // next tick starts, and the page and scene are those before it.
    if (currentTapeObject.hasObject()) {
        TapeObjectPtr playing(currentTapeObject);
        playing->end();
        clearCurrentTapeObject();
    }
    playIndex = found;
    redrawCurrentPage();
    // redrawCurrentPage rebuilds the scene itself but returns at once without a sprite system, so
    // that case is handled here.
    if (!hasSpriteSystem())
        rebuildSceneAtPosition();
}

// The caller receives a new bag, in the order of the actor list and empty when no actor is shown.
KStringBag* Tape::getShownActorNames() const
{
    auto* names = new KStringBag();
    const KBag& listed = actors.getNames();
    for (int32_t i = 0; i < listed.getSize(); ++i) {
        const auto& name = static_cast<const KString&>(listed.getAt(i));
        if (isActorShown(name))
            names->append(name);
    }
    return names;
}
