/*
 * Plays a tape by a timer: start prepares the page and the timer, and each tick polls the current
 * element or starts the one at playIndex. An element is finished when the tape no longer has it as
 * current, and playIndex then advances. The state decides what a call may do: ticks count only
 * while playing, pause keeps the media it held in pausedMedia, and resume or leavePausedElement
 * empties that bag. stop ends the element, the timer and the media. Redrawing starts at the last
 * page transition, and the actors' scene is rebuilt by replaying their actions.
 */
#include "app/tape/Tape.h"
#include "app/actors/Actor.h"
#include "app/tape/TapePlayerHost.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KCursorManager.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KMediaManager.h"

#include <algorithm>

namespace {

// True just during the refresh in start, so that a host can ask whether the page is drawn ahead of
// play. One flag serves all tapes.
bool pageBeforePlaying = false;

void stopAllMedia()
{
    if (KMediaManager::hasMediaManager())
        KMediaManager::getMediaManager().stopAllMedia();
}

// The bag is emptied before the calls because a medium may pause again or end the tape.
template <typename Call>
void drainPausedMedia(KBag& paused, Call call)
{
    const KBag held(paused);
    paused.removeAll();
    for (int32_t i = 0; i < held.getSize(); ++i) {
        // The pointer holds the medium through the call, even if the call makes others let go of
        // it.
        KAbstractMediaPtr medium(static_cast<KAbstractMedia&>(held.getAt(i)));
        call(medium);
    }
}

}

bool TapePlayerHost::showsPageBeforePlaying() { return pageBeforePlaying; }

void Tape::clearPage()
{
    if (!hasSpriteSystem() || !getSpriteSystem().hasBackground())
        return;
    KImage& page = getSpriteSystem().getBackground();
    const KGraphicRectangle all(0, 0, page.getSize().getWidth(), page.getSize().getHeight());
    page.getGraphicDevice().paintRectangle(all, KColor(actorTape == 1 ? kColorWhite : kColorBlack));
    getSpriteSystem().invalidateRectangle(all);
}

void Tape::start(int32_t Index)
{
    TapePlayerHost* host = TapePlayerHost::get();
    if (host)
        host->endHighlight(false);
    if (state != kStopped || Index < 0 || Index >= getSize())
        return;
    // The page shows the elements before the first one played.
    const int32_t saved = position;
    // The start index stands in for the position during the refresh. Started at 5 from position
    // 12, the page is drawn for position 5, with elements 0 to 4 before it, and then the position
    // is 12 again.
    position = Index;
    pageBeforePlaying = true;
    if (host)
        host->refreshCurrentElement(true);
    else
        redrawCurrentPage();
    pageBeforePlaying = false;
    position = saved;
    playIndex = Index;
    if (Index == 0)
        clearPage();
    if (!hasTimer())
        timer.setObject(new KTimer());
    KTimer& t = getTimer();
    // A stored interval below 1 ms would tick on every pass.
    t.setPeriod(timerInterval >= 1 ? timerInterval : kDefaultInterval);
    t.setMode(KTimer::BoundedCatchUp);
    t.setCatchUpLimit(kCatchUpLimit);
    t.setTarget(*this);
    t.setRepeat(1);
    // Set before the timer starts, since onTimer ignores ticks in any other state.
    state = kPlaying;
    if (host)
        host->updateMenus();
    t.start();
}

void Tape::handleTimer(KTimer&) { onTimer(); }

// One tick does one step: it polls the current element or starts the next. When an element clears
// itself in poll or start, playIndex advances in the same tick and the following element starts on
// the next one. A disabled element is passed over at the cost of one tick.
void Tape::onTimer()
{
    if (state != kPlaying)
        return;
    if (currentTapeObject.hasObject()) {
        // The element may clear itself, so it is held through the poll.
        TapeObjectPtr playing(currentTapeObject);
        playing->poll();
    } else if (playIndex >= 0 && playIndex < getSize()) {
        TapeObjectPtr next(getTapeObjectAt(playIndex));
        if (next->isEnabled()) {
            // Made current before its start, so that an element with nothing to play can clear
            // itself there and count as finished.
            setCurrentTapeObject(*next);
            next->start();
        }
    }
    // The element may also have paused or stopped the tape in its call; the index then stays where
    // it is.
    if (currentTapeObject.hasObject() || state != kPlaying)
        return;
    playIndex += 1;
    if (playIndex < getSize())
        return;
    // The last element is done: the whole page is marked for redrawing before either a new round
    // or the end.
    if (hasSpriteSystem())
        getSpriteSystem().invalidateRectangle(getSpriteSystem().hasBackground()
                ? KGraphicRectangle(0, 0, getSpriteSystem().getBackground().getSize().getWidth(),
                    getSpriteSystem().getBackground().getSize().getHeight())
                : KGraphicRectangle());
    if (flags.has(kLooping)) {
        // The state and the timer are left running, so the next tick starts element 0.
        playIndex = 0;
        clearPage();
        // The next round begins with an empty scene.
        removeActorsFromPage();
        const KBag& held = actors.getObjects();
        for (int32_t i = 0; i < held.getSize(); ++i)
            if (auto* a = dynamic_cast<Actor*>(&held.getAt(i)))
                a->discardImages();
        stopAllMedia();
        return;
    }
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->endPlay();
    else
        stop();
}

void Tape::pause()
{
    if (state != kPlaying)
        return;
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->setWaitWarning(2);
    pausedMedia.removeAll();
    if (KMediaManager::hasMediaManager()) {
        // A copy: a medium may leave the manager's list while it pauses.
        const KBag media(KMediaManager::getMediaManager().getMedia());
        for (int32_t i = 0; i < media.getSize(); ++i) {
            KAbstractMediaPtr medium(static_cast<KAbstractMedia&>(media.getAt(i)));
            // A medium that is not playing is passed over, so resume does not set going what was
            // silent before the pause.
            if (!medium->isPlaying())
                continue;
            medium->pause();
            // Noted only if the pause took hold, as resume calls just the media in this bag.
            if (medium->isPaused())
                pausedMedia.append(*medium);
        }
    }
    // Asked after the media are held, because the answer can depend on them. An element that does
    // not go on is dropped with playIndex unchanged, so the first tick after the resume starts it
    // anew.
    if (currentTapeObject.hasObject() && !TapeObjectPtr(currentTapeObject)->goesOnAfterPause())
        clearCurrentTapeObject();
    // The timer is not stopped here; onTimer returns early while the state is kPaused.
    state = kPaused;
}

void Tape::resume()
{
    if (state != kPaused)
        return;
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->stopWaitWarning();
    // Set before the media go on: if a medium paused the tape again from its resume call, pause
    // would do nothing in any other state.
    state = kPlaying;
    drainPausedMedia(pausedMedia, [](KAbstractMediaPtr& medium) { medium->resume(); });
}

// Gives up what the pause held while the tape itself stays paused. With no current element left, a
// later resume starts the element at playIndex, which setPlayIndex may have changed meanwhile.
void Tape::leavePausedElement()
{
    if (state != kPaused)
        return;
    if (currentTapeObject.hasObject()) {
        TapeObjectPtr held(currentTapeObject);
        held->end();
        clearCurrentTapeObject();
    }
    drainPausedMedia(pausedMedia, [](KAbstractMediaPtr& medium) { medium->stop(); });
}

void Tape::stop()
{
    if (state == kStopped)
        return;
    if (currentTapeObject.hasObject()) {
        TapeObjectPtr playing(currentTapeObject);
        playing->end();
        clearCurrentTapeObject();
    }
    // From here on a further call of stop returns at once and a late tick does nothing.
    state = kStopped;
    pausedMedia.removeAll();
    if (hasTimer()) {
        getTimer().stop();
        // The timer holds its target: letting go ends the cycle.
        getTimer().resetTarget();
    }
    if (KMediaManager::hasMediaManager()) {
        KMediaManager::getMediaManager().stopAllMedia();
        KMediaManager::getMediaManager().closeAllMedia();
    }
#if KELVARO_PLAYER
    // However the play ended, a pointer hidden during it comes back.
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().showCursor();
#endif
    rebuildSceneAtPosition();
}

void Tape::setPlayIndex(int32_t Index)
{
    // For an empty tape the upper bound would be -1, below the lower one, which clamp does not
    // allow; the max makes it 0. In a tape of 5 elements, 9 becomes 4.
    playIndex = std::clamp(Index, 0, std::max(getSize() - 1, 0));
}

int32_t Tape::onKeyDown(KKeyEvent& Event)
{
    // The temporary pointer keeps the element alive should it clear itself while handling the
    // event; the mouse handlers below do the same.
    return currentTapeObject.hasObject() ? TapeObjectPtr(currentTapeObject)->onKeyDown(Event) : 0;
}

int32_t Tape::onMouseDrag(KMouseEvent& Event)
{
    return currentTapeObject.hasObject() ? TapeObjectPtr(currentTapeObject)->onMouseDrag(Event) : 0;
}

int32_t Tape::onMouseDown(KMouseEvent& Event)
{
    if (!currentTapeObject.hasObject())
        return 0;
    const int32_t answer = TapeObjectPtr(currentTapeObject)->onMouseDown(Event);
    // The caller sees the request to capture the mouse or 0; other answers of the element are not
    // passed on.
    return answer == TapeObject::kCaptureMouse ? answer : 0;
}

int32_t Tape::onMouseMove(KMouseEvent& Event)
{
    return currentTapeObject.hasObject() ? TapeObjectPtr(currentTapeObject)->onMouseMove(Event) : 0;
}

int32_t Tape::onMouseUp(KMouseEvent& Event)
{
    return currentTapeObject.hasObject() ? TapeObjectPtr(currentTapeObject)->onMouseUp(Event) : 0;
}

// From the last page transition before the index on, every enabled element
// but the actors' shows its final state.
void Tape::redrawCurrentPage()
{
    if (!hasSpriteSystem())
        return;
    const int32_t p = std::min(shownIndex(), getSize());
    int32_t first = 0;
    // With p at 8 and transitions at 3 and 6, first becomes 6 and the loop below covers elements 6
    // and 7. Without a transition it starts at 0.
    for (int32_t i = p - 1; i >= 1; --i)
        if (getTapeObjectAt(i).getType() == TapeObject::kWipeOut) {
            first = i;
            break;
        }
    {
        // The block ends the busy cursor and the hold on the sprite system before the scene is
        // rebuilt.
        KBusyCursor busy;
        KSpriteSystemPtr system(spriteSystem);
        if (system->hasBackground()) {
            KImage& page = system->getBackground();
            const KGraphicRectangle all(0, 0, page.getSize().getWidth(), page.getSize().getHeight());
            page.getGraphicDevice().paintRectangle(all, KColor(kColorBlack));
            if (isActorTape())
                if (TapePlayerHost* host = TapePlayerHost::get())
                    host->drawActorBackground(page.getGraphicDevice(), all);
            for (int32_t i = first; i < p; ++i) {
                TapeObjectPtr element(getTapeObjectAt(i));
                const int32_t type = element->getType();
                if (element->isEnabled() && type != TapeObject::kActorAction && type != TapeObject::kActorMotion)
                    element->render();
            }
            system->invalidateRectangle(all);
        }
    }
    rebuildSceneAtPosition();
}

// The actor elements since the last new page replay themselves; each actor
// left with a movement it has plays it on the page, the others let their
// pictures go.
void Tape::rebuildSceneAtPosition()
{
    // Begins with an empty scene, or actors whose actions no longer count at this index could stay
    // on the page.
    removeActorsFromPage();
    const int32_t p = std::min(shownIndex(), getSize());
    int32_t first = 0;
    // Asks startsNewPage instead of the kind: a transition that answers false leaves the actors
    // from before it in the scene, so their actions must be replayed too.
    for (int32_t i = p - 1; i >= 0; --i)
        if (getTapeObjectAt(i).startsNewPage()) {
            first = i;
            break;
        }
    // Maps an actor's name, whatever its case, to the movement it plays so far.
    KNamedBag movements;
    movements.setCaseSensitive(false);
    for (int32_t i = first; i < p; ++i) {
        TapeObjectPtr element(getTapeObjectAt(i));
        if (element->getType() == TapeObject::kActorMotion) {
            element->render();
            continue;
        }
        KString name;
        int32_t kind = 0;
        if (!element->getActorAction(name, kind))
            continue;
        // The action works on a copy of the movement so far and may change it; an empty result
        // leaves the entry as it was.
        KString movement;
        if (movements.hasName(name))
            movement = static_cast<const KString&>(movements.getNamedObject(name));
        element->replay(movement);
        if (!movement.isEmpty())
            movements.putNamedObject(name, *new KString(movement), true);
        // An actor taken off loses its entry, so the loop below discards its images unless a later
        // action gives it a movement again.
        if (kind == TapeObject::kExitScene && movements.hasName(name))
            movements.removeNamedObject(name);
    }
    const KBag& held = actors.getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i) {
        ActorPtr a(dynamic_cast<Actor*>(&held.getAt(i)));
        if (!a.hasObject())
            continue;
        // The names and the objects of the list run in step, so index i gives the actor and its
        // name.
        const KString& name = static_cast<const KString&>(actors.getNames().getAt(i));
        const KString* movement
            = movements.hasName(name) ? &static_cast<const KString&>(movements.getNamedObject(name)) : nullptr;
        if (movement && a->hasSequence(*movement)) {
            a->playSequence(*movement);
            if (!a->isActive())
                showActor(name);
        } else {
            a->discardImages();
        }
    }
}
