#pragma once

#include "core/KClass.h"
#include "core/KThing.h"

class KDialog;
class KEvent;

// What the start-up dialog and the new-project dialog it leads to report
// to: their OK and Cancel, posted as events, carried out by the project
// commands (which are no counted object themselves). When such an attempt
// leaves the editor without a project, the start-up dialog comes back.
class ProjectDialogReceiver : public KThing {
public:
    ProjectDialogReceiver() = default;
    ~ProjectDialogReceiver() override = default;

    bool handleEvent(KEvent& Event) override;

    // Asks to save the current project's changes, then opens a new-project
    // dialog reporting here; false when the question was cancelled.
    static bool startNewProject();
    // Shows the start-up dialog again when the editor has no project.
    static void offerStartupAgain();

private:
    static void newProjectAnswered(KDialog& Dialog, bool OK);
};
