#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

class KMenuEvent;

// The standard "Edit" pull-down menu. It carries out nothing itself: each
// command is sent at once as a format event with its edit code, which the
// window or text field that has the work takes.
class KEditMenu : public KMenu {
    K_DECLARE_CLASS(KEditMenu)
public:
    // Item numbers 128 to 135, edit codes 0 to 7.
    enum ItemID : int32_t {
        UndoID = 128,
        RedoID = 129,
        CutID = 130,
        CopyID = 131,
        PasteID = 132,
        ClearID = 133,
        SelectAllID = 134,
        SelectNoneID = 135,
    };

    KEditMenu();
    ~KEditMenu() override;

    // The items are left as the owner sets them.
    bool doMenuInit(KMenuEvent& event) override;
    // Sends the item's format event before the menu event goes on; never
    // ends the menu event.
    bool doMenuItem(KMenuEvent& event) override;
};

K_DECLARE_PTR(KEditMenu, KMenuPtr);
