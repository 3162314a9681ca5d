#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The "Toolbox" submenu of the Edit menu: inserts a new element of the
// chosen kind at the main window's tape position.
class ItemsMenu : public KMenu {
    K_DECLARE_CLASS(ItemsMenu)
public:
    enum ItemID : int32_t {
        TextID = 1,
        ImageID = 2,
        MovieID = 3,
        SoundID = 4,
        SpeechID = 5,
        PageTransitionID = 6,
        WaitID = 7,
        PauseID = 8,
    };

    ItemsMenu();
    ~ItemsMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;

    // The element kind an item inserts; 0 for an ID no item has.
    static int32_t kindOfItem(int32_t ID);
};

K_DECLARE_PTR(ItemsMenu, KMenuPtr);
