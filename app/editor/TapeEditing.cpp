/*
 * Sends the tape's current element to an editor chosen by its type code. The explicit edit command
 * opens a modeless dialog for most kinds, changes a stroke's colour on the spot, and closes the
 * in-place editors for an actor's action. The automatic variant instead starts the editors that
 * live inside the main window. In both, the code selects the case and a dynamic_cast confirms the
 * class before an editor gets the element. A stroke edit also has to invalidate the thumbnails,
 * which ties this code to the drawn flags that TapePreview reads.
 */
#include "app/tape/Tape.h"

#include "app/dialogs/EditBookmarkDialog.h"
#include "app/dialogs/ImageDialog.h"
#include "app/dialogs/MovieDialog.h"
#include "app/dialogs/PauseDialog.h"
#include "app/dialogs/SoundDialog.h"
#include "app/dialogs/SpeechDialog.h"
#include "app/dialogs/TextDialogStandard.h"
#include "app/dialogs/WaitObjectDialog.h"
#include "app/dialogs/WipeOutDialog.h"
#include "app/editor/TapePreview.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalText.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialogHandler.h"

// The editing command of the current element, in the editor only: the
// element editors are dialogs of the editor's shell.

void Tape::editCurrentTapeObject()
{
    // This check has to precede getCurrentTapeObject. The command was asked for, so having no
    // element gives a beep; autoEditCurrent and editBookmark return silently instead.
    if (!hasCurrentTapeObject()) {
        knsBeep();
        return;
    }
    TapeObject& element = getCurrentTapeObject();
    switch (element.getType()) {
    case TapeObject::kWait:
        // A failed cast yields null, so an element whose class does not fit its type code opens
        // nothing. The same pattern guards the cases below.
        if (auto* wait = dynamic_cast<WaitObject*>(&element)) {
            // The open window holds the dialog; it goes when it is closed.
            WaitObjectDialogPtr dialog(new WaitObjectDialog());
            dialog->openForEdit(*wait);
        }
        break;
    case TapeObject::kPause:
        if (auto* pause = dynamic_cast<TumbalPause*>(&element)) {
            PauseDialogPtr dialog(new PauseDialog());
            dialog->openForEdit(*pause);
        }
        break;
    case TapeObject::kText:
        if (auto* text = dynamic_cast<TumbalText*>(&element)) {
            TextDialogStandardPtr dialog(new TextDialogStandard());
            dialog->openForEdit(*text);
        }
        break;
    case TapeObject::kSpeech:
        if (auto* speech = dynamic_cast<TumbalSpeech*>(&element)) {
            SpeechDialogPtr dialog(new SpeechDialog());
            dialog->openForEdit(*speech);
        }
        break;
    case TapeObject::kSound:
        if (auto* sound = dynamic_cast<TumbalSound*>(&element)) {
            SoundDialogPtr dialog(new SoundDialog());
            dialog->openForEdit(*sound);
        }
        break;
    case TapeObject::kWipeOut:
        if (auto* wipe = dynamic_cast<WipeOut*>(&element)) {
            WipeOutDialogPtr dialog(new WipeOutDialog());
            dialog->openForEdit(*wipe);
        }
        break;
    case TapeObject::kMovie:
        if (auto* movie = dynamic_cast<TumbalMovie*>(&element)) {
            MovieDialogPtr dialog(new MovieDialog());
            dialog->openForEdit(*movie);
        }
        break;
    case TapeObject::kImage:
        if (auto* image = dynamic_cast<TumbalImage*>(&element)) {
            ImageDialogPtr dialog(new ImageDialog());
            dialog->openForEdit(*image);
        }
        break;
    case TapeObject::kStroke:
        if (auto* stroke = dynamic_cast<Stroke*>(&element)) {
            // The chooser starts from the stroke's present colour and returns the new one in the
            // same variable. On Cancel the break leaves before the stroke, the flags or the window
            // are touched.
            KColor chosen = stroke->getColor();
            if (!KDialogHandler::getDialogHandler().doChooseColorDialog(chosen, KString()))
                break;
            stroke->setColor(chosen);
            stroke->render();
            stroke->clearDrawn();
            // Thumbnails build up element by element, so those after the stroke on the same page
            // show its old colour too and must be made again.
            clearDrawnFlagsUntilNextPage(getPosition(), false);
            if (TumbalWindow::existsTumbalWindow()) {
                TumbalWindow& window = TumbalWindow::getTumbalWindow();
                window.setModified();
                window.refreshCurrentElement(true);
            }
            // This comes after the flags are cleared: requestUpdate looks for undrawn elements,
            // and with the flags still set it would find nothing to do.
            if (TapePreview::existsTapePreview())
                TapePreview::getTapePreview().requestUpdate();
        }
        break;
    case TapeObject::kActorAction:
        if (TumbalWindow::existsTumbalWindow())
            TumbalWindow::getTumbalWindow().closeEditors();
        break;
    // A motion has no editor, so the user is told so; an unlisted type falls to the default and
    // does nothing.
    case TapeObject::kActorMotion:
        knsAlert(KApplication::translate("Edit Object"),
            KApplication::translate("No data to edit for this object"));
        break;
    default:
        break;
    }
}

// The in-place editors open only on a stopped tape, and for an actor only
// for the actions that place it.
void Tape::autoEditCurrent()
{
    if (state != kStopped || !hasCurrentTapeObject() || !TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    TapeObject& element = getCurrentTapeObject();
    switch (element.getType()) {
    case TapeObject::kText:
        if (auto* text = dynamic_cast<TumbalText*>(&element))
            window.startEditText(*text);
        break;
    case TapeObject::kMovie:
        if (auto* movie = dynamic_cast<TumbalMovie*>(&element))
            window.openEditMovie(*movie);
        break;
    case TapeObject::kImage:
        if (auto* image = dynamic_cast<TumbalImage*>(&element))
            window.openEditImage(*image);
        break;
    case TapeObject::kActorAction: {
        KString actor;
        int32_t kind = 0;
        // The kind is tested only after getActorAction has succeeded and filled it in. Kinds 1, 3
        // and 4 open the editor; a kind of 2, for example, leaves the window as it is.
        if (element.getActorAction(actor, kind) && (kind == 1 || kind == 3 || kind == 4))
            window.startEditActor(actor, kind);
        break;
    }
    default:
        break;
    }
}

void Tape::editBookmark()
{
    if (!hasCurrentTapeObject())
        return;
    // The open window keeps it until OK or Cancel.
    EditBookmarkDialogPtr dialog(new EditBookmarkDialog());
    // The element is passed on without a look at its type, so a bookmark can be edited on whatever
    // kind is current.
    dialog->open(getCurrentTapeObject());
}
