#include "TumbalApplication.h"

#include "AnimMenu.h"
#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/tape/TumbalSpeech.h"
#include "kernel/KPreferences.h"
#include "ui/KDialog.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"

K_DEFINE_CLASS(TumbalApplication)

namespace {

const char* const kGroup = "MainPreferences";

template <class C> void registerOnce(const char* Name, const char* Parent)
{
    if (!KClass::isRegistered(Name))
        C::registerClass(Name, KClass::isRegistered(Parent) ? KClass::findClass(Parent) : nullptr, 1);
}

}

TumbalApplication::TumbalApplication() = default;
TumbalApplication::~TumbalApplication() = default;

void TumbalApplication::registerClasses()
{
    registerOnce<TumbalApplication>("TumbalApplication", "KApplication");
    registerOnce<AnimMenu>("AnimMenu", "KMenu");
    registerOnce<AdvancedPrefsDialog>("AdvancedPrefsDialog", "KDialog");
}

void TumbalApplication::loadPreferences()
{
    KPreferences preferences;
    if (!preferences.exists(kGroup))
        return;
    preferences.load(kGroup);
    if (preferences.hasValue("SpeechSpeed"))
        speechSpeed = preferences.getShort("SpeechSpeed");
    allowDuplicatedActors = preferences.getBool("AllowDuplicatedActors");
    customSpeechSpeed = preferences.getBool("CustomSpeechSpeed");
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}

void TumbalApplication::savePreferences()
{
    // A group of these keys alone would read to the editor as one whose
    // every other setting is empty; the first run's whole group is written
    // by a program that holds them all.
    KPreferences preferences;
    if (!preferences.exists(kGroup))
        return;
    preferences.setShort("SpeechSpeed", speechSpeed);
    preferences.setBool("CustomSpeechSpeed", customSpeechSpeed);
    preferences.setBool("AllowDuplicatedActors", allowDuplicatedActors);
    preferences.save(kGroup);
}

void TumbalApplication::createMenuBar()
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuBarPtr bar(new KMenuBar());
    AnimMenuPtr anim(new AnimMenu());
    bar->append(*anim);
    KMenuManager::getMenuManager().installMenuBar(*bar);
}

void TumbalApplication::setSpeechSpeed(int16_t S)
{
    speechSpeed = S;
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}

void TumbalApplication::setCustomSpeechSpeed(bool B)
{
    customSpeechSpeed = B;
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}
void TumbalApplication::setAllowDuplicatedActors(bool B) { allowDuplicatedActors = B; }
