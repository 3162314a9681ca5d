// The element editors' end, apart from the frame itself: the frame is
// built into the player as well, which has no main window to insert into.
#include "app/dialogs/ApplicationDialogFrame.h"

#include "app/editor/TapePreview.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"

void ApplicationDialogFrame::elementAccepted(TapeObject* Fresh)
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (Fresh && window.hasTape()) {
        window.getTape().insertTapeObject(*Fresh);
        // The insert is not one the clipboard can take back.
        if (TumbalClipboard::hasTumbalClipboard())
            TumbalClipboard::getTumbalClipboard().clearUndo();
    }
    window.setModified();
    window.refreshCurrentElement(true);
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().requestUpdate();
}
