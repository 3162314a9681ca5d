/*
 * Takes the OK and Cancel events of the start-up and new-project dialogs and passes a confirmed
 * dialog to TumbalActions. startNewProject attaches a new receiver to the dialog it opens, and the
 * answer comes back through handleEvent, which tells the two dialogs apart by their dynamic type.
 * After a new-project answer the start-up dialog is shown again if there is still no project.
 */
#include "app/dialogs/ProjectDialogReceiver.h"

#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/StartupDialog.h"
#include "app/document/TumbalActions.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalApplication.h"
#include "core/KVariable.h"
#include "kernel/KEvent.h"
#include "kernel/KNativeOS.h"

namespace {

bool hasProject() { return TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject(); }

}

bool ProjectDialogReceiver::handleEvent(KEvent& Event)
{
    if (!Event.hasTarget())
        return false;
    auto* dialog = dynamic_cast<KDialog*>(&Event.getTarget());
    if (!dialog || (Event.getType() != KDialog::OKPressed && Event.getType() != KDialog::CancelPressed))
        return false;
    // Keeps the dialog alive during the handling, since the application's own pointer to it may be
    // released below.
    KDialogPtr hold(*dialog);
    if (dynamic_cast<StartupDialog*>(dialog)) {
        if (Event.getType() == KDialog::OKPressed) {
            if (TumbalApplication* application = MenuConditions::application())
                application->startupDialog.releaseObject();
            if (TumbalActions::existsTumbalActions())
                TumbalActions::getTumbalActions().handleStartupDialog(*dialog);
            else
                offerStartupAgain();
        }
        // A cancelled start-up dialog counts as handled, but nothing follows from it.
        return true;
    }
    if (dynamic_cast<NewProjectDialog*>(dialog)) {
        newProjectAnswered(*dialog, Event.getType() == KDialog::OKPressed);
        return true;
    }
    return false;
}

bool ProjectDialogReceiver::startNewProject()
{
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().askSaveProjectChanges() == kAskCancel)
        return false;
    NewProjectDialogPtr dialog(new NewProjectDialog());
    KVariablePtr action(new KVariable(KString("newDocument")));
    dialog->setVariable(KString("Action"), *action);
    dialog->addObject(*new ProjectDialogReceiver());
    dialog->openDialog();
    return true;
}

void ProjectDialogReceiver::newProjectAnswered(KDialog& Dialog, bool OK)
{
    if (OK && TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().handleProjectDialog(Dialog);
    // Runs after OK too, because a confirmed dialog can still end without a project.
    offerStartupAgain();
}

void ProjectDialogReceiver::offerStartupAgain()
{
    TumbalApplication* application = MenuConditions::application();
    if (!hasProject() && application)
        application->showStartupDialog();
}
