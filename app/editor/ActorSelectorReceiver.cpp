/*
 * Passes the OK of a movement or frame selector to TumbalActions, choosing the handler by the
 * variable the dialog carries. Cancel counts as handled, while events of other types or from other
 * targets answer false.
 */
#include "app/editor/ActorSelectorReceiver.h"

#include "app/document/TumbalActions.h"
#include "core/KString.h"
#include "kernel/KEvent.h"
#include "ui/KDialog.h"

bool ActorSelectorReceiver::handleEvent(KEvent& Event)
{
    if (!Event.hasTarget())
        return false;
    auto* dialog = dynamic_cast<KDialog*>(&Event.getTarget());
    if (!dialog || (Event.getType() != KDialog::OKPressed && Event.getType() != KDialog::CancelPressed))
        return false;
    if (Event.getType() == KDialog::CancelPressed || !TumbalActions::existsTumbalActions())
        return true;
    // Holds a counted reference, so the dialog stays alive until the handler has returned.
    KDialogPtr hold(*dialog);
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (dialog->hasVariable(KString("SpriteIndex")))
        return actions.handleMovementSelection(Event) != 0;
    if (dialog->hasVariable(KString("ImageIndex")))
        return actions.handleFrameSelection(Event) != 0;
    return false;
}
