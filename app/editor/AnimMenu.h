#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The "Animate" menu: plays and stops the main window's tape and opens the
// animation set-up. It stays usable while the tape plays, to stop it.
class AnimMenu : public KMenu {
    K_DECLARE_CLASS(AnimMenu)
public:
    enum ItemID : int32_t {
        PlayID = 0,
        PlayFromCurrentID = 1,
        StopID = 2,
        AnimationSetupID = 3,
    };

    AnimMenu();
    ~AnimMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;
};

K_DECLARE_PTR(AnimMenu, KMenuPtr);
