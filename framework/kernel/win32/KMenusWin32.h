#pragma once

#include "core/KThingPtr.h"
#include "platform/Menus.h"

#include <cstdint>

// The native side of the menu model, the part that needs no menu class:
// native command IDs of menu items, the process-wide accelerator table and
// the native record of a menu bar. Items and menus are passed as the KThing
// they are. GUI thread only.

// A free native command ID, now recorded for the item (the table holds a
// counted reference on it); -1 with error 81 when none is free. IDs run from
// 1 to 65535: 0 is what the platform answers for "nothing picked".
int32_t assignUniqueIDWin32(KThing& MenuItem);
// Nothing when the ID is not recorded.
void releaseUniqueIDWin32(int32_t id);
// The item recorded for the ID, or null.
KThing* getMenuItemWithIDWin32(int32_t id);

// Marks the accelerator table as no longer matching the menus.
void invalidateAcceleratorTableWin32();
bool isAcceleratorTableStaleWin32();
// Clears the stale mark and destroys the table, leaving none.
void discardAcceleratorTableWin32();
// Takes over a new table (a previous one is destroyed).
void setAcceleratorTableWin32(platform::AcceleratorHandle table);
platform::AcceleratorHandle getAcceleratorTableWin32();
bool hasAcceleratorTableWin32();

// A menu bar's native record: its native bar and its Help menu (counted).
struct KNativeMenuBarWin32 {
    platform::MenuHandle menuBar = nullptr;
    KThingPtr helpMenu;
};
KNativeMenuBarWin32* createNativeMenuBarWin32();
// Error 82 for a null record.
void destroyNativeMenuBarWin32(KNativeMenuBarWin32* record);
