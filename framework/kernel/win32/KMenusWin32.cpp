/*
 * Hands out menu item IDs, finds items by them, holds the current accelerator table and makes the
 * records behind native menu bars. IDs and accelerator table live in one state record shared by
 * the whole program. An ID stays taken from its assignment until its release. The stale flag is
 * independent of the table: invalidating sets it, discarding clears it, and installing a table
 * leaves it alone, so a rebuild discards first and then installs.
 */
#include "kernel/win32/KMenusWin32.h"

#include "core/KError.h"
#include "core/KIndexedBag.h"
#include "kernel/win32/KWindowServicesWin32.h"

#include <cstddef>

// The platform fills the owner-draw requests that the native events read.
static_assert(sizeof(platform::MenuDrawRequest) == sizeof(DrawItemInfoWin32));
static_assert(offsetof(platform::MenuDrawRequest, itemState) == offsetof(DrawItemInfoWin32, itemState));
static_assert(offsetof(platform::MenuDrawRequest, deviceContext) == offsetof(DrawItemInfoWin32, deviceContext));
static_assert(offsetof(platform::MenuDrawRequest, itemRect) == offsetof(DrawItemInfoWin32, itemRect));
static_assert(offsetof(platform::MenuDrawRequest, itemData) == offsetof(DrawItemInfoWin32, itemData));
static_assert(sizeof(platform::MenuMeasureRequest) == sizeof(MeasureItemInfoWin32));
static_assert(offsetof(platform::MenuMeasureRequest, itemHeight) == offsetof(MeasureItemInfoWin32, itemHeight));
static_assert(offsetof(platform::MenuMeasureRequest, itemData) == offsetof(MeasureItemInfoWin32, itemData));

namespace {

constexpr int32_t kFirstID = 1;
// Exclusive limit: the largest ID is 65535, which still fits in 16 bits.
constexpr int32_t kIDLimit = 65536;

struct MenuState {
    KIndexedBag* ids = nullptr;
    // The ID assigned last, where the next search starts, or 0 to start from the beginning.
    int32_t cursor = 0;
    platform::AcceleratorHandle table = nullptr;
    bool stale = false;
};

MenuState& state()
{
    static MenuState s;
    return s;
}

// Made on first use, so that no framework object lives before the class
// registry does.
KIndexedBag& idTable()
{
    MenuState& s = state();
    if (!s.ids)
        s.ids = new KIndexedBag();
    return *s.ids;
}

int32_t firstFree(int32_t from)
{
    KIndexedBag& table = idTable();
    for (int32_t id = from < kFirstID ? kFirstID : from; id < kIDLimit; ++id)
        if (!table.hasIndex(id))
            return id;
    return -1;
}

}

int32_t assignUniqueIDWin32(KThing& MenuItem)
{
    MenuState& s = state();
    int32_t id = firstFree(s.cursor);
    // The first search runs from the cursor to the limit; this one starts again at 1 to find IDs
    // released below the cursor.
    if (id < 0)
        id = firstFree(kFirstID);
    if (id < 0) {
        reportError(81, "void assignUniqueIDWin32(KMenuItem& MenuItem)");
        return -1;
    }
    idTable().putIndexedObject(id, MenuItem);
    s.cursor = id;
    return id;
}

void releaseUniqueIDWin32(int32_t id)
{
    MenuState& s = state();
    if (idTable().hasIndex(id))
        idTable().removeIndexedObject(id);
    // Releasing the latest ID sends the next search back to the start. With 1, 2 and 3 assigned,
    // releasing 2 makes the next ID 4; releasing 3 as well before that makes it 2.
    if (s.cursor == id)
        s.cursor = 0;
}

KThing* getMenuItemWithIDWin32(int32_t id)
{
    // The keys are searched first, so an ID that was not assigned or is already released answers
    // null without asking the bag for its object.
    KIndexedBag& table = idTable();
    for (int32_t i = 0; i < table.getSize(); ++i)
        if (table.getKeyAt(i) == id)
            return table.getIndexedObject(id);
    return nullptr;
}

void invalidateAcceleratorTableWin32() { state().stale = true; }
bool isAcceleratorTableStaleWin32() { return state().stale; }

void discardAcceleratorTableWin32()
{
    MenuState& s = state();
    // Cleared even when there is no table to destroy.
    s.stale = false;
    if (s.table)
        platform::destroyAcceleratorTable(s.table);
    s.table = nullptr;
}

void setAcceleratorTableWin32(platform::AcceleratorHandle table)
{
    MenuState& s = state();
    // The state owns its table, so a replaced one is destroyed here. Installing the same handle
    // again must not destroy it, as it stays in use.
    if (s.table && s.table != table)
        platform::destroyAcceleratorTable(s.table);
    s.table = table;
}

platform::AcceleratorHandle getAcceleratorTableWin32() { return state().table; }
bool hasAcceleratorTableWin32() { return state().table != nullptr; }

KNativeMenuBarWin32* createNativeMenuBarWin32()
{
    auto* record = new KNativeMenuBarWin32();
    record->menuBar = platform::createMenu();
    return record;
}

void destroyNativeMenuBarWin32(KNativeMenuBarWin32* record)
{
    if (!record) {
        reportError(82, "void destroyNativeMenuBarWin32(void* NMB)");
        return;
    }
    // The record owns its native menu, which is destroyed with it; the help menu reference is
    // given up before the record is deleted.
    platform::destroyMenu(record->menuBar);
    record->helpMenu.releaseObject();
    delete record;
}
