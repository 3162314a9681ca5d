#include "app/document/TumbalActions.h"

#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"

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
