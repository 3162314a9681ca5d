#include "AnimMenu.h"

#include "TumbalApplication.h"
#include "app/dialogs/AdvancedPrefsDialog.h"
#include "core/KVariable.h"
#include "kernel/KCursorManager.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(AnimMenu)

namespace {

KString itemTitle(const char* Key, bool Ellipsis = false)
{
    KString text = KApplication::translate(Key);
    if (Ellipsis)
        text += KString("...");
    return text;
}

bool dialogOpen()
{
    return KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getDialogCount() > 0;
}

bool mouseCaptured()
{
    return KCursorManager::hasCursorManager() && KCursorManager::getCursorManager().hasCaptureWindow();
}

}

AnimMenu::AnimMenu()
{
    setTitle(itemTitle("Animate"));
    appendItem(itemTitle("Advanced Features", true), AdvancedFeaturesID);
}

AnimMenu::~AnimMenu() = default;

bool AnimMenu::doMenuInit(KMenuEvent&)
{
    KApplication* application = KApplication::getApplication();
    if (!application || !application->hasMainWindow())
        return true;
    if (dialogOpen()) {
        disable();
        return true;
    }
    enable(true);
    return false;
}

bool AnimMenu::doMenuItem(KMenuEvent& Event)
{
    if (mouseCaptured())
        return false;
    if (Event.hasMenuItem() && Event.getMenuItem().getID() == AdvancedFeaturesID)
        runAdvancedFeatures();
    return true;
}

void AnimMenu::runAdvancedFeatures()
{
    auto* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication());
    if (!application)
        return;
    AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
    KVariablePtr speed(new KVariable(application->getSpeechSpeed()));
    KVariablePtr custom(new KVariable(application->getCustomSpeechSpeed()));
    KVariablePtr duplicated(new KVariable(application->getAllowDuplicatedActors()));
    dialog->setVariable(KString("SpeechSpeed"), *speed);
    dialog->setVariable(KString("CustomSpeechSpeed"), *custom);
    dialog->setVariable(KString("AllowDuplicatedActors"), *duplicated);
    if (dialog->loadVariables() != KDialog::OKResult)
        return;
    application->setSpeechSpeed(static_cast<KVariable&>(dialog->getVariable(KString("SpeechSpeed"))).getShort());
    application->setCustomSpeechSpeed(
        static_cast<KVariable&>(dialog->getVariable(KString("CustomSpeechSpeed"))).getBool());
}
