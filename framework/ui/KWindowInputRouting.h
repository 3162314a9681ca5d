#pragma once

#include "kernel/KInputRouting.h"
#include "kernel/win32/KWindowServicesWin32.h"

// The window layer's answers to what the kernel asks of windows and of the
// window manager. The element and layer answers come from a class derived
// from this one; whichever is installed first stays (the window manager
// installs this one when nothing of the window layer is installed yet).
class KWindowInputRouting : public KInputRouting {
public:
    uint32_t getWindowFlags(KThing& window) override;
    void globalToLocal(KThing& window, KWidePoint& point) override;
    void localToGlobal(KThing& window, KWidePoint& point) override;
    bool boundsContain(KThing& window, const KWidePoint& point) override;
    int32_t getLayerCount(KThing& window) override;
    KThing* getLayerAt(KThing& window, int32_t position) override;
    platform::WindowHandle getNativeWindow(KThing& window) override;
    int32_t offerMouse(KThing& layerOrWindow, KMouseEvent& event) override;
    bool offerKey(KThing& layerOrWindow, KKeyEvent& event) override;
    bool isDialog(KThing& window) override;
    KThing* getDefaultButton(KThing& window) override;
    KThing* getCancelButton(KThing& window) override;
    int32_t pressButton(KThing& button) override;
    bool isMinimized(KThing& window) override;
    void restore(KThing& window) override;
    KThing* findWindowAt(const KWidePoint& screenPoint) override;
    KThing* getFrontWindow() override;
    KThing* getWindowBelow(KThing& window) override;

protected:
    // The window the object is, or null.
    static class KWindow* asWindow(KThing& object);
};

// The window half of what the native window layer asks. Menus and controls
// derive from it for their halves, as the element routing does above.
class KWindowServices : public KWindowServicesWin32 {
public:
    bool hasWindowManager() override;
    bool isListedWindow(const void* window) override;
    KThing* getActiveWindow() override;
    KThing* getWindowInFront(KThing& window) override;
    bool isOpen(KThing& window) override;
    KEvent* makeWindowEvent(KThing& window, int32_t type) override;
    void fillBackground(KThing& window) override;

    // The menus' answers, from the menu manager and its installed bar
    // (defined with the menu manager).
    KThing* getMenuItemWithID(uint16_t id) override;
    bool isMenuItemEnabled(KThing& item) override;
    KThing* getParentMenu(KThing& item) override;
    bool isMenuEnabled(KThing& menu) override;
    bool hasMenuBar() override;
    KThing* getHelpMenu() override;
    bool hasAboutItem() override;
    KThing* getExitItem() override;
    int32_t getItemPosition(KThing& menu, KThing& item) override;
    int32_t getItemCount(KThing& menu) override;
    KThing* getPopupMenu() override;
    KThing* findMenuWithNativeHandle(uintptr_t handle) override;
    KEvent* makeMenuEvent(int32_t type, KThing* menu, KThing* item) override;
    // The custom menus' answers (defined with the custom menu).
    void drawCustomMenuItem(uintptr_t itemData, const DrawItemInfoWin32& request, bool highlighted) override;
    bool getCustomMenuItemSize(uintptr_t itemData, uint32_t itemID, int32_t& width, int32_t& height) override;
};

// Installs the answers above unless the window layer's (or a class derived
// from them) are installed already.
void installWindowRouting();
