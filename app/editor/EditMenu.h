#pragma once

#include "app/editor/ItemsMenu.h"
#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;
class Tape;

// The "Edit" menu: the clipboard commands for tape elements and for text
// edited in place, the element and bookmark editors, the special copy,
// paste and voice commands, the preferences, the palettes' switches, and
// the Toolbox submenu.
class EditMenu : public KMenu {
    K_DECLARE_CLASS(EditMenu)
public:
    enum ItemID : int32_t {
        UndoID = 1,
        CutID = 2,
        CopyID = 3,
        PasteID = 4,
        ClearID = 5,
        ModifyID = 6,
        BookmarkID = 7,
        CopySpecialID = 8,
        PasteSpecialID = 9,
        SetVoiceSpecialID = 10,
        NavigationToolID = 11,
        PreferencesID = 12,
        FullPaletteID = 13,
    };

    EditMenu();
    ~EditMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;

    // The Toolbox submenu; error 18 when it was taken out.
    ItemsMenu& getToolboxMenu() const;

private:
    void updateModifyItem(const Tape& T);
    void updateBookmarkItem(const Tape& T);
    void updateUndoItem();
    // Cut, Copy, Paste and Clear; a text edited in place takes them.
    void runClipboardCommand(int32_t ID);
};

K_DECLARE_PTR(EditMenu, KMenuPtr);
