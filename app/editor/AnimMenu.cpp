/*
 * Builds the playback menu, enables its items to suit the window's tape, and sends the chosen
 * command to TumbalActions or opens the setup dialog. doMenuInit disables the whole menu while a
 * dialog is open or an actor is being edited.
 */
#include "app/editor/AnimMenu.h"

#include "app/dialogs/SetupDialog.h"
#include "app/document/TumbalActions.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalWindow.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(AnimMenu)

AnimMenu::AnimMenu()
{
    setTitle(MenuConditions::title("Animate"));
    appendItem(MenuConditions::title("Play"), 'G', PlayID);
    appendItem(MenuConditions::title("Play From Current Position"), '8', PlayFromCurrentID);
    appendItem(MenuConditions::title("Stop"), '1', StopID);
    appendSeparator();
    appendItem(MenuConditions::title("Animation Setup", true), 'A', AnimationSetupID);
    // Play and Stop depend on the tape, which doMenuInit looks at later; until then Stop is off.
    MenuConditions::enableItem(*this, StopID, false);
}

AnimMenu::~AnimMenu() = default;

bool AnimMenu::doMenuInit(KMenuEvent&)
{
    if (!MenuConditions::hasMainWindow())
        return true;
    if (MenuConditions::dialogOpen()) {
        disable();
        return true;
    }
    if (MenuConditions::actorEditing()) {
        disable();
        return false;
    }
    // Undoes a disable from an earlier call before the items are set one by one.
    enable(true);
    const Tape* tape = MenuConditions::windowTape();
    const bool stopped = MenuConditions::tapeStopped();
    // A stopped tape of size 0 leaves only the setup item enabled. While a tape runs, Stop alone
    // is enabled.
    const bool playable = stopped && tape && tape->getSize() >= 1;
    MenuConditions::enableItem(*this, PlayID, playable);
    MenuConditions::enableItem(*this, PlayFromCurrentID, playable);
    MenuConditions::enableItem(*this, StopID, tape && !stopped);
    MenuConditions::enableItem(*this, AnimationSetupID, stopped);
    return false;
}

bool AnimMenu::doMenuItem(KMenuEvent& Event)
{
    // Tested before the item is read, so no command starts while the mouse is captured.
    if (MenuConditions::mouseCaptured())
        return false;
    if (!Event.hasMenuItem())
        return true;
    switch (Event.getMenuItem().getID()) {
    case PlayID:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().play(false, false, false);
        break;
    // Differs from Play only in the first argument, true here.
    case PlayFromCurrentID:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().play(true, false, false);
        break;
    case StopID:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().endPlay();
        break;
    case AnimationSetupID:
        if (MenuConditions::hasMainWindow()) {
            // The editors are closed before the dialog is created and opened for the tape.
            TumbalWindow::getTumbalWindow().closeEditors();
            SetupDialogPtr dialog(*new SetupDialog());
            dialog->openForTape();
        }
        break;
    default:
        break;
    }
    return true;
}
