#include "app/editor/TumbalWindow.h"

#include "app/document/TumbalActions.h"
#include "app/editor/TumbalApplication.h"
#include "kernel/KApplication.h"

// Only the shown tape: printing and the other commands move the project's
// tape while an actor's frame is shown, and nothing is marked there.
void TumbalWindow::afterMove(Tape& T)
{
    if (!hasTape() || &getTape() != &T)
        return;
    auto* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication());
    if (application && application->getAutoEdit())
        T.autoEditCurrent();
    // Printing a book turns the highlight off through the command library.
    const bool highlight = TumbalActions::existsTumbalActions()
        ? TumbalActions::getTumbalActions().getHighlightElements()
        : application && application->getHighlightElements();
    if (highlight)
        highlightCurrentElement();
}
