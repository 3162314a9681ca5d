/*
 * Lets the user take frames out of a movement while working on a deep copy, which a private actor
 * holds as its sequence 0. Each removal changes the copy, then rebuilds the images and the list
 * from it. OK copies the result back into the window's movement and restarts editing there. The
 * window is looked up again through actorWindow at each step that needs it, and a null result
 * skips that step. The positions in frames() are shared by all dialogs of this class.
 */
#include "app/dialogs/FrameRemoveDialog.h"

#include "app/actors/ActorSequence.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"

K_DEFINE_CLASS(FrameRemoveDialog)

namespace {

constexpr int32_t kReleased = 4;
constexpr int32_t kLeftCentred = 1;
constexpr int16_t kStandardGap = 14;

TumbalWindow* actorWindow()
{
    if (!TumbalWindow::existsTumbalWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    return window.hasActor() && window.hasActorSequence() ? &window : nullptr;
}

}

SelectorFrames& FrameRemoveDialog::frames()
{
    static SelectorFrames f;
    return f;
}

FrameRemoveDialog::FrameRemoveDialog()
{
    setFrameRectangle(frames().initial);
    workingActor.setObject(*new Actor());
}

FrameRemoveDialog::~FrameRemoveDialog()
{
    // The timer is detached while the actor is still held, before the reference is given up.
    if (workingActor.hasObject())
        workingActor->detachTimer();
    workingActor.releaseObject();
    removeButton.releaseObject();
}

void FrameRemoveDialog::showWorkingFrames()
{
    // The images come from the copy's present frames, so this has to run after every change to
    // them. The selector gets a bag of its own, not the actor's.
    workingActor->buildImages();
    KBagPtr copies(new KBag(workingActor->getImages()));
    setImages(*copies);
}

void FrameRemoveDialog::open(OpenMode)
{
    TumbalWindow* window = actorWindow();
    if (!window)
        return;
    KDialogPtr self(*this);
    storeShort(*this, "ImageIndex", window->getCurrentFrame());
    KVariablePtr action(new KVariable(KString("Remove Frame")));
    setVariable(KString("Action"), *action);

    // The copy is deep so that removing frames here does not touch the window's movement before
    // OK.
    KThingPtr copy(window->getActorSequence().deepCopy());
    workingActor->getSequences().putAt(*copy, 0);
    showWorkingFrames();

    setTitle(ApplicationDialogFrame::text("Remove Frame"));
    setMessage(ApplicationDialogFrame::label("Select Frame To Remove"));
    // Hidden until the Remove button stands beside OK and Cancel.
    ImageSelectorDialog::open(OpenHidden);
    if (!isOpen())
        return;
    setFrameRectangle(frames().remembered.getFrame());

    removeButton.setObject(*new KPushButtonControl());
    removeButton->setTitle(ApplicationDialogFrame::text("Remove"));
    // Either button may be missing. With OK at left 200 and Cancel at 110, Cancel ends up as
    // leftmost, and Remove takes its width and is placed against it. With neither, Remove is added
    // without being placed.
    KControl* leftmost = nullptr;
    for (KInteractiveElement* button :
        { hasOKButton() ? &getOKButton() : nullptr, hasCancelButton() ? &getCancelButton() : nullptr }) {
        auto* control = dynamic_cast<KControl*>(button);
        if (control && (!leftmost || control->getLeft() < leftmost->getLeft()))
            leftmost = control;
    }
    if (leftmost) {
        removeButton->setSize(
            KGraphicSize(leftmost->getWidth(), ApplicationDialogFrame::standardHeight(*removeButton)));
        removeButton->placeRelativeTo(*leftmost, kLeftCentred, kStandardGap);
    }
    addControl(*removeButton);
    show(true);
}

void FrameRemoveDialog::removeSelected()
{
    int32_t index = -1;
    if (!hasSelection(&index))
        return;
    ActorSequence& working = getWorkingCopy();
    if (index >= working.getFrameCount())
        return;
    working.getFrames().removeAt(index);
    // A movement never ends up without frames.
    if (working.getFrameCount() == 0) {
        // The substitute is a new tape marked as an actor's. It takes the owner's page size if the
        // window still has an actor, and otherwise keeps the size it was created with.
        TapePtr empty(new Tape());
        empty->setActorTape(1);
        if (TumbalWindow* window = actorWindow()) {
            Actor& owner = window->getActor();
            empty->setPageWidth(static_cast<int16_t>(owner.getPageWidth()));
            empty->setPageHeight(static_cast<int16_t>(owner.getPageHeight()));
            empty->setActor(owner);
        }
        working.appendFrame(*empty);
    }
    showWorkingFrames();
    fillList();
}

bool FrameRemoveDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != kReleased || !E.hasControl())
        return ImageSelectorDialog::doControlAction(E);
    KControl& acting = E.getControl();
    if (removeButton.hasObject() && &acting == removeButton.getObjectPointer()) {
        removeSelected();
        return true;
    }
    const bool ok = hasOKButton() && &acting == &getOKButton();
    const bool cancel = hasCancelButton() && &acting == &getCancelButton();
    if (ok) {
        if (TumbalWindow* window = actorWindow()) {
            // Both references are held across the calls below, so actor and movement stay alive
            // while the window starts editing anew.
            ActorPtr actor(window->getActor());
            ActorSequencePtr movement(window->getActorSequence());
            movement->copyFrom(getWorkingCopy());
            // The frame shown may be one that went: editing starts again.
            window->startEditActor(*actor, *movement, 0);
            window->setActorModified();
        }
    }
    // The constructor of the next dialog starts from this rectangle.
    if (ok || cancel)
        frames().initial = getFrameRectangle();
    return false;
}

void FrameRemoveDialog::close()
{
    // The frame is recorded before the base class closes the dialog.
    frames().remembered.rememberAtClose(*this);
    if (workingActor.hasObject())
        workingActor->detachTimer();
    ImageSelectorDialog::close();
}
