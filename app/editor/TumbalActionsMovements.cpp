/*
 * Adds, copies, flips, selects and deletes an actor's movements and frames, and sets what is drawn
 * behind the actor while it is edited. The movement and frame commands start from editingWindow()
 * and do nothing when it gives null. Those that add or delete something finish in editMovement(),
 * which turns the window to the result and marks the actor modified. Selecting takes two steps: a
 * prepare method fills a dialog's variables, and a handler later reads them back from the event's
 * target. The actor may have changed in between, so the handlers check window, dialog and index
 * afresh.
 */
#include "app/document/TumbalActions.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/dialogs/ImageSelectorDialog.h"
#include "app/dialogs/SpriteSelectorDialog.h"
#include "app/editor/ActorSelectorReceiver.h"
#include "app/editor/ActorsMenu.h"
#include "app/editor/TapePreview.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/Tape.h"
#include "core/KFileReference.h"
#include "core/KVariable.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KEvent.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"

#include <string>

// The Actors menu's movement, frame and window-background commands: editor
// only, since they reach the main window.

namespace {

// The main window while it edits an actor, with a movement and a frame
// shown; null otherwise.
TumbalWindow* editingWindow()
{
    if (!TumbalWindow::existsTumbalWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // Callers take the actor, the movement and the tape by reference without asking again, so each
    // of them has to be tested here.
    if (window.getWindowMode() != TumbalWindow::ActorEditing || !window.hasActor() || !window.hasActorSequence()
        || !window.hasTape())
        return nullptr;
    return &window;
}

// An empty frame of the actor's page, so that every frame of a movement is
// edited on the same page.
TapePtr newFrameOf(Actor& A)
{
    // The frame is in no movement yet: the caller appends it, and the returned pointer holds it
    // until then.
    TapePtr frame(new Tape());
    frame->setPageWidth(static_cast<int16_t>(A.getPageWidth()));
    frame->setPageHeight(static_cast<int16_t>(A.getPageHeight()));
    frame->setActorTape(1);
    frame->setActor(A);
    return frame;
}

// For use after a change only. The selection handlers call startEditActor() directly, so that
// merely showing another movement or frame does not mark the actor as modified.
void editMovement(TumbalWindow& W, ActorSequence& Movement, int32_t Frame)
{
    // Held: the window lets go of the movement it showed before.
    ActorPtr actor(W.getActor());
    ActorSequencePtr movement(Movement);
    W.startEditActor(*actor, *movement, Frame);
    W.setActorModified();
}

// The position of the window's movement among the actor's, -1 when it is
// none of them.
int32_t movementIndex(const TumbalWindow& W)
{
    return W.getActor().getSequences().findIndexOf(W.getActorSequence());
}

// The shown tape is looked up among the movement's frames; the window's own frame number serves
// only when the tape is not in that list.
int32_t shownFrameIndex(const TumbalWindow& W)
{
    const int32_t index = W.getActorSequence().getFrames().findIndexOf(W.getTape());
    return index >= 0 ? index : W.getCurrentFrame();
}

void redrawBackground()
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (window.getWindowMode() == TumbalWindow::ActorEditing && window.hasTape())
        window.getTape().redrawCurrentPage();
}

// The modes used here are 0 for none, 1 for black chequered, 2 for white chequered, 3 for a
// picture and 4 for a stretched one. The mode is stored whatever the window is editing; only the
// redraw depends on actor editing.
void setBackgroundMode(int32_t Mode)
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow::getTumbalWindow().setActorBackgroundMode(Mode);
    redrawBackground();
}

// Both flips take their axis from the whole actor, so that a flipped frame
// still lines up with the others.
void flip(bool Horizontal, bool WholeMovement)
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return;
    Actor& actor = window->getActor();
    // The axis below is read from the bounds, so they are worked out anew before that.
    actor.computeBounds();
    const KGraphicRectangle& bounds = actor.getActorBounds();
    // The middle of the box in whole pixels: x 40 with width 101 gives 40 + 50 = 90, the half
    // being dropped. The axis is a number of its own, while bounds refers into the actor, so
    // changes to the frames cannot shift it halfway through a movement.
    const auto axis = static_cast<int16_t>(
        Horizontal ? bounds.getX() + bounds.getWidth() / 2 : bounds.getY() + bounds.getHeight() / 2);
    if (WholeMovement) {
        ActorSequence& movement = window->getActorSequence();
        for (int32_t f = 0; f < movement.getFrameCount(); ++f)
            movement.getFrameAt(f).flipElements(Horizontal, axis);
    } else {
        window->getTape().flipElements(Horizontal, axis);
    }
    // The frames were changed in place and the window still shows the same one, so it is marked
    // and refreshed here instead of going through editMovement().
    window->setActorModified();
    window->refreshCurrentElement(true);
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().requestUpdate();
}

// When the dialog lacks the variable, Index keeps the caller's value and the result is false.
bool readIndex(const KDialog& Dialog, const char* Name, int32_t& Index)
{
    KVariablePtr value;
    if (!Dialog.getVariable(KString(Name), value))
        return false;
    Index = value->getShort();
    return true;
}

// A missing variable is no error here: the caller gets a default string, which matches neither of
// the action names the handlers compare it with.
KString readString(const KDialog& Dialog, const char* Name)
{
    KVariablePtr value;
    return Dialog.getVariable(KString(Name), value) ? value->getString() : KString();
}

// Null both for an event without a target and for a target that is no dialog; the handlers treat
// the two alike.
KDialog* targetDialog(KEvent& Event)
{
    return Event.hasTarget() ? dynamic_cast<KDialog*>(&Event.getTarget()) : nullptr;
}

// Meant for a value made in the call itself: hold owns it while the dialog is given it, so callers
// need not keep or delete it.
void putVariable(KDialog& Dialog, const char* Name, KVariable* Value)
{
    KVariablePtr hold(Value);
    Dialog.setVariable(KString(Name), *hold);
}

// Each movement shown playing in its row; the selector stops them when it
// closes.
void openMovementSelector(TumbalActions& Actions, bool Remove)
{
    SpriteSelectorDialogPtr selector(new SpriteSelectorDialog());
    KBagPtr previews(new KBag());
    if (!Actions.prepareMovementSelector(*selector, Remove, *previews))
        return;
    selector->setSprites(*previews);
    selector->setMessage(
        KApplication::translate(Remove ? "Select Movement To Remove" : "Select Movement To Edit") + interfaceMark(':'));
    // The choice is not read here. handleMovementSelection() takes it later from the variables
    // that prepareMovementSelector() set.
    selector->open(OpenAndShow);
}

}

// Tries 1, 2, 3 and so on until a name is free. With Movement1 and Movement3 left, a count plus
// one would give Movement3 again, while this gives Movement2. The stem is the translated word, so
// the names follow the language in use.
KString TumbalActions::freeMovementName(const Actor& A)
{
    const KString stem = KApplication::translate("Movement");
    // Counting the movements would repeat a name once one in the middle
    // has been removed.
    for (int32_t n = 1;; ++n) {
        KString name = stem;
        name += std::to_string(n).c_str();
        if (!A.hasSequence(name))
            return name;
    }
}

void TumbalActions::newMovement()
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return;
    Actor& actor = window->getActor();
    ActorSequencePtr movement(new ActorSequence());
    // Whatever frames a fresh sequence brings are dropped, so that the movement starts with
    // exactly one, on the actor's page.
    movement->getFrames().removeAll();
    movement->appendFrame(*newFrameOf(actor));
    // Named before it joins the actor's list, so the search for a free name does not meet the new
    // movement itself.
    movement->setName(freeMovementName(actor));
    actor.getSequences().append(*movement);
    editMovement(*window, *movement, 0);
}

void TumbalActions::duplicateMovement()
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return;
    Actor& actor = window->getActor();
    KThingPtr copy(window->getActorSequence().deepCopy());
    ActorSequencePtr movement(new ActorSequence());
    movement->copyFrom(static_cast<ActorSequence&>(*copy));
    // Set after copyFrom(), so that any name that came over with the copy is replaced by a free
    // one.
    movement->setName(freeMovementName(actor));
    actor.getSequences().append(*movement);
    editMovement(*window, *movement, 0);
}

// The first argument picks the direction, the second whether the whole movement is flipped or just
// the shown frame.
void TumbalActions::flipMovementHorizontally() { flip(true, true); }
void TumbalActions::flipMovementVertically() { flip(false, true); }
void TumbalActions::flipFrameHorizontally() { flip(true, false); }
void TumbalActions::flipFrameVertically() { flip(false, false); }

void TumbalActions::newFrame()
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return;
    Actor& actor = window->getActor();
    actor.buildImages();
    ActorSequence& movement = window->getActorSequence();
    movement.appendFrame(*newFrameOf(actor));
    // The new frame was appended, so it is the last: four frames become five, and index 4 is
    // shown.
    editMovement(*window, movement, movement.getFrameCount() - 1);
}

void TumbalActions::duplicateFrame()
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return;
    Actor& actor = window->getActor();
    actor.buildImages();
    TapePtr frame = newFrameOf(actor);
    frame->copyFrom(window->getTape());
    // Both are set again after copyFrom(), which may have replaced what newFrameOf() put there
    // with the source tape's values.
    frame->setActorTape(1);
    frame->setActor(actor);
    ActorSequence& movement = window->getActorSequence();
    movement.appendFrame(*frame);
    editMovement(*window, movement, movement.getFrameCount() - 1);
}

// Makes one preview sprite for each movement, in the actor's order, so that the sprite index
// chosen in the dialog is also the movement's index for handleMovementSelection(). When nothing is
// being edited it returns false before touching the dialog or the bag.
bool TumbalActions::prepareMovementSelector(KDialog& Dialog, bool Remove, KBag& Previews)
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return false;
    Actor& actor = window->getActor();
    actor.buildImages();
    const KBag& images = actor.getImages();
    int32_t selected = 0;
    for (int32_t s = 0; s < actor.getSequenceCount(); ++s) {
        ActorSequence& movement = actor.getSequenceAt(s);
        ActorPtr preview(new Actor());
        int32_t first = 0, last = 0;
        // The range is inclusive: first 3 and last 5 give three pictures. A range reaching past
        // the built images is cut off, and a movement without a range still gets an empty preview,
        // since leaving it out would shift the indexes of those after it.
        if (actor.getFrameRange(movement.getName(), first, last))
            for (int32_t i = first; i <= last && i < images.getSize(); ++i)
                preview->addImage(static_cast<KImage&>(images.getAt(i)));
        preview->playAllFrames(movement.getDelay(), movement.getPlayMode());
        Previews.append(*preview);
    }
    // By the movement itself: two movements may share a name.
    const int32_t current = movementIndex(*window);
    if (current >= 0)
        selected = current;
    // One text serves twice: untranslated as the variable handleMovementSelection() compares,
    // translated as the title. Changing the wording here means changing it there too.
    const char* action = Remove ? "Remove Movement" : "Change Movement";
    putVariable(Dialog, "SpriteIndex", new KVariable(selected));
    putVariable(Dialog, "Selection", new KVariable(window->getActorSequence().getName()));
    putVariable(Dialog, "Action", new KVariable(KString(action)));
    Dialog.setTitle(KApplication::translate(action));
    KThingPtr receiver(new ActorSelectorReceiver());
    Dialog.addObject(*receiver);
    return true;
}

void TumbalActions::removeMovement()
{
    if (editingWindow())
        openMovementSelector(*this, true);
}

void TumbalActions::changeMovement()
{
    if (editingWindow())
        openMovementSelector(*this, false);
}

// Returns 1 on every path, whether or not anything was done, so the result does not tell a refused
// selection from one carried out.
int32_t TumbalActions::handleMovementSelection(KEvent& Event)
{
    TumbalWindow* window = editingWindow();
    KDialog* dialog = targetDialog(Event);
    int32_t index = -1;
    if (!window || !dialog || !readIndex(*dialog, "SpriteIndex", index))
        return 1;
    Actor& actor = window->getActor();
    // An index from a selector built before the actor changed.
    if (index < 0 || index >= actor.getSequenceCount())
        return 1;
    // Held on its own because removeAt() below takes the movement out of the actor's list,
    // possibly while the window still shows it.
    ActorSequencePtr chosen(actor.getSequenceAt(index));
    const KString action = readString(*dialog, "Action");
    if (action == KString("Change Movement")) {
        ActorPtr hold(actor);
        ActorSequencePtr movement(chosen);
        window->startEditActor(*hold, *movement, 0);
        return 1;
    }
    if (action != KString("Remove Movement"))
        return 1;
    KString question = KApplication::translate("Are you sure you want to delete Movement \"");
    question += chosen->getName();
    question += "\"";
    question += interfaceMark('?');
    // Asked before anything is touched: any answer but yes leaves the actor as it was.
    if (knsAskYesNo(KApplication::translate("Tessuma"), question) != kAskYes)
        return 1;
    // The chosen one by its place: another movement may bear its name.
    actor.getSequences().removeAt(index);
    // The window needs a movement to show after the removal: the first one left or, when the last
    // was deleted, a new one with a single empty frame, as newMovement() makes it. The actor
    // therefore does not stay without movements.
    ActorSequencePtr shown;
    if (actor.getSequenceCount() > 0) {
        shown.setObject(actor.getSequenceAt(0));
    } else {
        shown.setObject(new ActorSequence());
        shown->getFrames().removeAll();
        shown->appendFrame(*newFrameOf(actor));
        shown->setName(freeMovementName(actor));
        actor.getSequences().append(*shown);
    }
    editMovement(*window, *shown, 0);
    return 1;
}

// Fills the dialog for handleFrameSelection(), which uses ImageIndex directly as a frame index.
// This relies on the sequence's images coming one per frame and in frame order.
bool TumbalActions::prepareFrameSelector(KDialog& Dialog, KBag& Images)
{
    TumbalWindow* window = editingWindow();
    if (!window)
        return false;
    Actor& actor = window->getActor();
    const KString name = window->getActorSequence().getName();
    putVariable(Dialog, "ImageIndex", new KVariable(shownFrameIndex(*window)));
    putVariable(Dialog, "Action", new KVariable(KString("Change Frame")));
    KThingPtr receiver(new ActorSelectorReceiver());
    Dialog.addObject(*receiver);
    actor.buildSequenceImages(name);
    const KBag& images = actor.getImages();
    // The images go into the caller's bag because getImages() refers to the actor's own list,
    // which the build methods work on.
    for (int32_t i = 0; i < images.getSize(); ++i)
        Images.append(images.getAt(i));
    Dialog.setTitle(KApplication::translate("Change Frame"));
    return true;
}

void TumbalActions::changeFrame()
{
    if (!editingWindow())
        return;
    // The open window keeps it until OK or Cancel.
    ImageSelectorDialogPtr selector(new ImageSelectorDialog());
    KBagPtr images(new KBag());
    if (!prepareFrameSelector(*selector, *images))
        return;
    selector->setImages(*images);
    selector->setMessage(KApplication::translate("Select Frame To Edit") + interfaceMark(':'));
    selector->open(OpenAndShow);
}

int32_t TumbalActions::handleFrameSelection(KEvent& Event)
{
    TumbalWindow* window = editingWindow();
    KDialog* dialog = targetDialog(Event);
    int32_t index = -1;
    if (!window || !dialog || !readIndex(*dialog, "ImageIndex", index))
        return 1;
    if (readString(*dialog, "Action") != KString("Change Frame"))
        return 1;
    ActorSequence& movement = window->getActorSequence();
    // Checked against the movement shown now, which need not have as many frames as when the
    // selector was filled.
    if (index < 0 || index >= movement.getFrameCount())
        return 1;
    // Actor and movement are held while startEditActor() replaces what the window shows.
    ActorPtr actor(window->getActor());
    ActorSequencePtr hold(movement);
    window->startEditActor(*actor, *hold, index);
    return 1;
}

void TumbalActions::setActorBackgroundNone() { setBackgroundMode(0); }
void TumbalActions::setActorBackgroundBlackChequered() { setBackgroundMode(1); }
void TumbalActions::setActorBackgroundWhiteChequered() { setBackgroundMode(2); }

void TumbalActions::selectActorBackgroundImage()
{
    if (!TumbalWindow::existsTumbalWindow() || !KDialogHandler::hasDialogHandler())
        return;
    KFileReferencePtr chosen(new KFileReference());
    const KString prompt = KApplication::translate("Select Actor Editing Background Image");
    // Cancelling ends here, with the picture and the mode unchanged.
    if (!KDialogHandler::getDialogHandler().doOpenFileDialog(*chosen, KImage::getReadableFileTypes(), prompt))
        return;
    KImagePtr picture(new KImage());
    picture->createFromFile(*chosen);
    // A file that gave no picture leaves the background as it was.
    if (picture->getSize().getWidth() < 1 || picture->getSize().getHeight() < 1)
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    window.setActorBackgroundImage(*picture);
    // The picture is set before the mode that shows it, and a single redraw follows both.
    window.setActorBackgroundMode(ActorsMenu::isStretchChecked() ? 4 : 3);
    redrawBackground();
}

void TumbalActions::toggleActorBackgroundStretch()
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    const int32_t mode = window.getActorBackgroundMode();
    // Only the two picture modes are swapped. In the others there is nothing to stretch, and
    // selectActorBackgroundImage() reads the menu's check mark when a picture is chosen later.
    if (mode != 3 && mode != 4)
        return;
    window.setActorBackgroundMode(mode == 3 ? 4 : 3);
    redrawBackground();
}
