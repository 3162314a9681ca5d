/*
 * Carries out commands on the tape, actor or project being edited, mostly by ending open editors
 * and then handing a fresh or current object to a dialog. The insert, publish and frame dialogs
 * are merely opened here and finish the work themselves, whereas printing and the movement
 * parameters wait in runModal and go on only after OK. Commands that need the main window return
 * silently without it; replaceVoices works on the project's tape and needs no window.
 */
#include "app/document/TumbalActions.h"

#include "app/dialogs/EditSequenceParametersDialog.h"
#include "app/dialogs/FrameRemoveDialog.h"
#include "app/dialogs/ImageDialog.h"
#include "app/dialogs/MovieDialog.h"
#include "app/dialogs/PauseDialog.h"
#include "app/dialogs/PrintBookDialog.h"
#include "app/dialogs/ProjectDialogReceiver.h"
#include "app/dialogs/PublishDialog.h"
#include "app/dialogs/SoundDialog.h"
#include "app/dialogs/SpeechDialog.h"
#include "app/dialogs/WaitObjectDialog.h"
#include "app/dialogs/WipeOutDialog.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "core/KVariable.h"
#include "graphics/KPrintingManager.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialog.h"

#include <string>

// The editing commands of the Items, File and actor menus and the tool
// palette: editor only, since they reach the main window and the dialogs.

void TumbalActions::deleteElement()
{
    if (!TumbalWindow::existsTumbalWindow() || !TumbalClipboard::hasTumbalClipboard())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (!window.hasTape())
        return;
    Tape& tape = window.getTape();
    if (tape.isPlaying())
        return;
    // Whatever may be working on the current element ends first, so that no editor is left holding
    // an element that the clipboard call below takes off the tape.
    window.endClipboardPlacement(false);
    window.endEditText();
    window.closeEditImage();
    window.closeEditMovie();
    window.endEditActorPosition();
    TumbalClipboard::getTumbalClipboard().clearCurrentElement();
    // Going to the same position again rebuilds the page without it.
    tape.goToPosition(tape.getPosition());
    window.refreshCurrentElement(true);
}

void TumbalActions::insertTapeObject(int32_t Type)
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // Stricter than the check in deleteElement: any state other than kStopped refuses the insert,
    // not just playing.
    if (!window.hasTape() || window.getTape().getState() != Tape::kStopped)
        return;
    window.closeEditors();
    // Each dialog keeps its new element and inserts it on OK.
    switch (Type) {
    case TapeObject::kWait: {
        // The open window holds the dialog, and the dialog its element.
        WaitObjectDialogPtr dialog(new WaitObjectDialog());
        WaitObjectPtr wait(new WaitObject());
        dialog->open(*wait);
        return;
    }
    case TapeObject::kText: {
        // Typed straight onto the page: the field shows it meanwhile.
        TumbalTextPtr text(new TumbalText());
        // Disabled before it goes onto the tape, so that the page does not draw the text a second
        // time under the edit field.
        text->disable();
        // The text has to be on the tape before editing starts. It is then also the current
        // object, which the removal below relies on when no field opened.
        window.getTape().insertTapeObject(*text);
        window.startEditText(*text);
        // A window without its page opens no field: the hidden text goes.
        if (window.getEditState() != TumbalWindow::EditingText)
            window.getTape().removeCurrentTapeObject();
        return;
    }
    case TapeObject::kSpeech: {
        SpeechDialogPtr dialog(new SpeechDialog());
        TumbalSpeechPtr speech(new TumbalSpeech());
        dialog->open(*speech);
        return;
    }
    case TapeObject::kPause: {
        PauseDialogPtr dialog(new PauseDialog());
        TumbalPausePtr pause(new TumbalPause());
        dialog->open(*pause);
        return;
    }
    case TapeObject::kSound: {
        SoundDialogPtr dialog(new SoundDialog());
        TumbalSoundPtr sound(new TumbalSound());
        dialog->open(*sound);
        return;
    }
    case TapeObject::kWipeOut: {
        WipeOutDialogPtr dialog(new WipeOutDialog());
        WipeOutPtr wipe(new WipeOut());
        dialog->open(*wipe);
        return;
    }
    case TapeObject::kMovie: {
        MovieDialogPtr dialog(new MovieDialog());
        TumbalMoviePtr movie(new TumbalMovie());
        // A new movie stands in the middle of this project's page.
        KGraphicRectangle bounds = movie->getBounds();
        const KGraphicSize& page = window.getTape().getPageSize();
        // For example, a 320 by 240 movie on an 800 by 600 page gets its top left corner at 240,
        // 180.
        bounds.centerIn(KGraphicRectangle(0, 0, page.getWidth(), page.getHeight()));
        // The rectangle was a local copy, so it is written back, and before the dialog receives
        // the movie.
        movie->setBounds(bounds);
        dialog->open(*movie);
        return;
    }
    case TapeObject::kImage: {
        ImageDialogPtr dialog(new ImageDialog());
        TumbalImagePtr image(new TumbalImage());
        dialog->open(*image);
        return;
    }
    default:
        // Strokes, the macro kind and actors have no insert.
        return;
    }
}

void TumbalActions::replaceVoices(
    bool Speech, bool Text, bool OnlyMatching, const KString& Old, const KString& New)
{
    if (!project.hasObject() || !project->hasTape())
        return;
    // This is the story's tape, not the window's, which can differ while an actor is edited.
    Tape& tape = project->getTape();
    const bool window = TumbalWindow::existsTumbalWindow();
    for (int32_t i = 0; i < tape.getSize(); ++i) {
        TapeObject& element = tape.getTapeObjectAt(i);
        // At most one of the two pointers is set for an element; for other kinds both stay null
        // and the loop moves on.
        auto* text = element.getType() == TapeObject::kText ? dynamic_cast<TumbalText*>(&element) : nullptr;
        auto* speech
            = element.getType() == TapeObject::kSpeech ? dynamic_cast<TumbalSpeech*>(&element) : nullptr;
        // With OnlyMatching, Old "A" and New "B", a text with voice A becomes B and one with voice
        // C is skipped. Without it Old is ignored, and each element of the chosen kinds gets New,
        // even if it had that voice already.
        if (text && Text && (!OnlyMatching || text->getVoice() == Old))
            text->setVoice(New);
        else if (speech && Speech && (!OnlyMatching || speech->getVoice() == Old))
            speech->setVoice(New);
        else
            continue;
        // While an actor is edited the window would mark the actor: the
        // story's own flag keeps the change from being lost at quit.
        if (window)
            TumbalWindow::getTumbalWindow().setModified();
        // Reached only after a voice was set, so a run that matches nothing leaves the story
        // unmarked.
        tape.markModified();
    }
}

void TumbalActions::publish()
{
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().closeEditors();
    // The open dialog is held by the window list until it closes.
    PublishDialogPtr dialog(new PublishDialog());
    dialog->open(OpenAndShow);
}

void TumbalActions::pageSetup()
{
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().closeEditors();
    // Without a printing manager, ending the editors is the only effect.
    if (KPrintingManager::hasPrintingManager())
        KPrintingManager::getPrintingManager().pageSetup();
}

// The book's options are asked first; the last printed book's are offered.
void TumbalActions::printBook()
{
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().closeEditors();
    PrintBookDialogPtr dialog(new PrintBookDialog());
    // The options travel as named variables: set before the dialog runs and read back under the
    // same names after OK.
    KVariablePtr image(new KVariable(removeImageBackground));
    KVariablePtr color(new KVariable(removeColorBackground));
    KVariablePtr count(new KVariable(imagesPerPage));
    dialog->setVariable(KString("RemoveImageBackground"), *image);
    dialog->setVariable(KString("RemoveColorBackground"), *color);
    dialog->setVariable(KString("ImagesPerPage"), *count);
    if (dialog->runModal(OpenAndShow) != KDialog::OKResult)
        return;
    KVariablePtr v;
    // The && keeps v from being read when the dialog has no such variable. A missing switch counts
    // as false, while a missing page count falls back to imagesPerPage.
    const bool removeImage = dialog->getVariable(KString("RemoveImageBackground"), v) && v->getBool();
    const bool removeColor = dialog->getVariable(KString("RemoveColorBackground"), v) && v->getBool();
    const int32_t perPage = dialog->getVariable(KString("ImagesPerPage"), v) ? v->getLong() : imagesPerPage;
    // Asked once and used for both push and pop, so the two stay paired. The cursor changes only
    // after the dialog has closed.
    const bool cursors = KCursorManager::hasCursorManager();
    if (cursors) {
        KCursorManager::getCursorManager().pushCursor();
        KCursorManager::getCursorManager().setCursor(1);
    }
    printBookPages(removeImage, removeColor, perPage);
    if (cursors)
        KCursorManager::getCursorManager().popCursor();
}

void TumbalActions::editMovementParameters()
{
    if (!TumbalWindow::existsTumbalWindow() || !TumbalWindow::getTumbalWindow().hasActor())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (!window.hasActorSequence())
        return;
    EditSequenceParametersDialogPtr dialog(new EditSequenceParametersDialog());
    // This pointer keeps the actor alive while the modal dialog runs, whatever happens to the
    // window's own hold on it.
    ActorPtr actor(window.getActor());
    actor->buildImages();
    dialog->setActor(*actor);
    dialog->setSequence(window.getActorSequence());
    if (dialog->runModal(OpenAndShow) != KDialog::OKResult)
        return;
    // Nothing is copied back here, so the dialog must have applied the new values to the sequence
    // itself. Any result but OK leaves the title and the modified mark alone.
    window.updateTitle();
    window.setActorModified();
}

void TumbalActions::removeFrame()
{
    // The dialog is handed no actor or frame, so this check is what ties it to an actor being
    // edited. The window's existence is tested first because the second test uses the window.
    if (!TumbalWindow::existsTumbalWindow()
        || TumbalWindow::getTumbalWindow().getWindowMode() != TumbalWindow::ActorEditing)
        return;
    // The open window keeps it until OK or Cancel.
    FrameRemoveDialogPtr dialog(new FrameRemoveDialog());
    dialog->open(OpenAndShow);
}

void TumbalActions::handleStartupDialog(KDialog& Dialog)
{
    KVariablePtr selection;
    if (!Dialog.getVariable(KString("Selection"), selection))
        return;
    // Choice 0 starts a new project and 1 opens one; any other value does nothing.
    switch (selection->getShort()) {
    case 0:
        // The startup choice returns only if no project was started.
        if (!ProjectDialogReceiver::startNewProject())
            ProjectDialogReceiver::offerStartupAgain();
        break;
    case 1:
        openProjectCommand();
        // Unlike choice 0, no result is looked at: this call follows the open command however that
        // ended.
        ProjectDialogReceiver::offerStartupAgain();
        break;
    default:
        break;
    }
}
