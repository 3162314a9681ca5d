#pragma once

#include "core/KClass.h"
#include "kernel/KApplication.h"

#include <cstdint>

// The player's application object: the preferences it shares with the
// editor in "MainPreferences" and the menu bar its menus live in.
class TumbalApplication : public KApplication {
    K_DECLARE_CLASS(TumbalApplication)
public:
    TumbalApplication();
    ~TumbalApplication() override;

    // The player's classes; those registered already are left as they are.
    static void registerClasses();

    // Keys absent from the group leave their members as they are.
    void loadPreferences();
    // Writes the keys the player holds into the stored group, the others
    // staying as they are; without a stored group nothing is written.
    void savePreferences();
    // The bar installed through the menu manager; nothing without one.
    void createMenuBar();

    int16_t getSpeechSpeed() const { return speechSpeed; }
    bool getCustomSpeechSpeed() const { return customSpeechSpeed; }
    bool getAllowDuplicatedActors() const { return allowDuplicatedActors; }
    void setSpeechSpeed(int16_t S);
    void setCustomSpeechSpeed(bool B);
    void setAllowDuplicatedActors(bool B);

private:
    bool allowDuplicatedActors = false;
    int16_t speechSpeed = -1;
    bool customSpeechSpeed = false;
};

K_DECLARE_PTR(TumbalApplication, KApplicationPtr);
