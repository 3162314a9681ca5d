#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The "Actors" menu, a submenu at the end of the Edit menu: making,
// importing, duplicating, opening and saving actors, and while an actor is
// edited the commands on its movements, its frames and the background
// shown behind them. Its three submenus' items climb here.
class ActorsMenu : public KMenu {
    K_DECLARE_CLASS(ActorsMenu)
public:
    enum ItemID : int32_t {
        NewActorID = 1,
        ImportActorID = 2,
        DuplicateActorID = 3,
        EditActorID = 4,
        SaveID = 5,
        SaveAsID = 6,
        EndActorEditingID = 7,
        MovementMenuID = 8,
        NewMovementID = 9,
        DuplicateMovementID = 10,
        RemoveMovementID = 11,
        FlipMovementHorizontalID = 12,
        FlipMovementVerticalID = 13,
        EditParametersID = 14,
        EditOtherMovementID = 15,
        FrameMenuID = 16,
        NewFrameID = 17,
        DuplicateFrameID = 18,
        RemoveFrameID = 19,
        FlipFrameHorizontalID = 20,
        FlipFrameVerticalID = 21,
        EditOtherFrameID = 22,
        BackgroundMenuID = 23,
        BackgroundNoneID = 24,
        BlackChequeredID = 25,
        WhiteChequeredID = 26,
        CustomImageID = 27,
        StretchID = 28,
    };

    ActorsMenu();
    ~ActorsMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;

    // The submenu under the item with that ID (8, 16 or 23); error 18 for
    // any other.
    KMenu& getSubMenuOfItem(int32_t ID) const;
    // The item with that ID here or in a submenu; null when none has it.
    KMenuItem* findItem(int32_t ID) const;
    // The Stretch item's check mark in the Actors menu the menu bar holds,
    // wherever it hangs; checked, as it starts, when there is none.
    static bool isStretchChecked();

private:
    void updateActorItems();
    void updateBackgroundItems(int32_t Mode);
    void updateActorFileItems();
    void enableAny(int32_t ID, bool B);
    void titleAny(int32_t ID, const KString& Title);
};

K_DECLARE_PTR(ActorsMenu, KMenuPtr);
