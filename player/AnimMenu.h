#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The player's "Animate" menu: Play and Stop the story of the main window,
// its Animation Setup, and the Advanced Features that set the speed of the
// synthetic voice; the last stays usable while a story plays.
class AnimMenu : public KMenu {
    K_DECLARE_CLASS(AnimMenu)
public:
    enum ItemID : int32_t {
        PlayID = 0,
        StopID = 1,
        AnimationSetupID = 2,
        AdvancedFeaturesID = 3,
    };

    AnimMenu();
    ~AnimMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;

    // The dialog run with the application's speech settings; after OK the
    // application keeps the two speed settings.
    static void runAdvancedFeatures();
};

K_DECLARE_PTR(AnimMenu, KMenuPtr);
