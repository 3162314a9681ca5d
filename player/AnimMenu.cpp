/*
 * Builds the player's animation menu, sets its items by the state of the window's tape, and passes
 * the commands on to the story actions or a dialog. doMenuInit decides what can be chosen at the
 * moment, and doMenuItem carries out the choice by item ID. The speech dialog works on copies of
 * the application's settings, which are written back only after OK.
 */
#include "AnimMenu.h"

#include "SetupDialog.h"
#include "TumbalApplication.h"
#include "TumbalWindow.h"
#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/document/TumbalActions.h"
#include "core/KVariable.h"
#include "kernel/KCursorManager.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(AnimMenu)

namespace {

KString itemTitle(const char* Key, bool Ellipsis = false)
{
    KString text = KApplication::translate(Key);
    // Added after the translation, so the lookup key has no dots.
    if (Ellipsis)
        text += KString("...");
    return text;
}

bool mouseCaptured()
{
    return KCursorManager::hasCursorManager() && KCursorManager::getCursorManager().hasCaptureWindow();
}

}

AnimMenu::AnimMenu()
{
    setTitle(itemTitle("Animate"));
    appendItem(itemTitle("Play"), 'G', PlayID);
    appendItem(itemTitle("Stop"), '1', StopID);
    // Off until doMenuInit finds a tape that is not stopped.
    getItemWithID(StopID).disable();
    appendSeparator();
    appendItem(itemTitle("Animation Setup", true), 'A', AnimationSetupID);
    appendItem(itemTitle("Advanced Features", true), AdvancedFeaturesID);
}

AnimMenu::~AnimMenu() = default;

bool AnimMenu::doMenuInit(KMenuEvent&)
{
    TumbalWindow* window = TumbalWindow::getPlayerWindow();
    if (!window)
        return true;
    if (TumbalWindow::modalDialogOpen()) {
        disable();
        return true;
    }
    enable(true);
    // A window without a tape counts as stopped: Stop is off, and the hasTape tests turn off Play
    // and Animation Setup.
    const bool hasTape = window->hasTape();
    const int32_t state = hasTape ? window->getTape().getState() : Tape::kStopped;
    const bool stopped = state == Tape::kStopped;
    // An empty tape has nothing to play, though its setup can still be opened.
    getItemWithID(PlayID).enable(hasTape && stopped && window->getTape().getSize() > 0);
    getItemWithID(StopID).enable(!stopped);
    getItemWithID(AnimationSetupID).enable(hasTape && stopped);
    return false;
}

bool AnimMenu::doMenuItem(KMenuEvent& Event)
{
    // While a window holds the mouse no command runs, and false is returned before the event is
    // looked at.
    if (mouseCaptured())
        return false;
    if (!Event.hasMenuItem())
        return true;
    switch (Event.getMenuItem().getID()) {
    case PlayID:
        // A story played from here never quits the player.
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().play(false, false, false);
        break;
    case StopID:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().endPlay();
        break;
    case AnimationSetupID: {
        SetupDialogPtr dialog(new SetupDialog());
        dialog->openForTape();
        break;
    }
    case AdvancedFeaturesID:
        runAdvancedFeatures();
        break;
    default:
        break;
    }
    return true;
}

void AnimMenu::runAdvancedFeatures()
{
    auto* application = TumbalApplication::getPlayerApplication();
    if (!application)
        return;
    // The dialog gets four values but only the two speed settings are read back; the duplicated
    // actors and the last voice are just input for it.
    AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
    KVariablePtr speed(new KVariable(application->getSpeechSpeed()));
    KVariablePtr custom(new KVariable(application->getCustomSpeechSpeed()));
    KVariablePtr duplicated(new KVariable(application->getAllowDuplicatedActors()));
    dialog->setVariable(KString("SpeechSpeed"), *speed);
    dialog->setVariable(KString("CustomSpeechSpeed"), *custom);
    dialog->setVariable(KString("AllowDuplicatedActors"), *duplicated);
    KVariablePtr voice(new KVariable(application->getLastUsedVoice()));
    dialog->setVariable(KString("LastUsedVoice"), *voice);
    // Any result but OK leaves the application's settings untouched.
    if (dialog->loadVariables() != KDialog::OKResult)
        return;
    application->setSpeechSpeed(static_cast<KVariable&>(dialog->getVariable(KString("SpeechSpeed"))).getShort());
    application->setCustomSpeechSpeed(
        static_cast<KVariable&>(dialog->getVariable(KString("CustomSpeechSpeed"))).getBool());
}
