/*
 * Holds the one services object through which the native window code asks about windows, menus and
 * controls, and turns native windows into framework objects. The base class answers until another
 * object is installed, and again after null is passed to the setter. The lookups at the end read a
 * native window's user-data word, let the installed services vouch for it and only then hand it
 * out as an object.
 */
#include "kernel/win32/KWindowServicesWin32.h"

#include "kernel/KApplication.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"

namespace {

KWindowServicesWin32 nothingThere;
// Starts with the address of a static object, so the getter can dereference it without a null
// test, even before anything has been installed.
KWindowServicesWin32* installed = &nothingThere;

}

bool KWindowServicesWin32::hasWindowManager() { return false; }
bool KWindowServicesWin32::isListedWindow(const void*) { return false; }
KThing* KWindowServicesWin32::getActiveWindow() { return nullptr; }
KThing* KWindowServicesWin32::getWindowInFront(KThing&) { return nullptr; }
bool KWindowServicesWin32::isOpen(KThing&) { return false; }
KEvent* KWindowServicesWin32::makeWindowEvent(KThing&, int32_t) { return nullptr; }
void KWindowServicesWin32::fillBackground(KThing&) { }
KThing* KWindowServicesWin32::getMenuItemWithID(uint16_t) { return nullptr; }
bool KWindowServicesWin32::isMenuItemEnabled(KThing&) { return false; }
KThing* KWindowServicesWin32::getParentMenu(KThing&) { return nullptr; }
bool KWindowServicesWin32::isMenuEnabled(KThing&) { return false; }
bool KWindowServicesWin32::hasMenuBar() { return false; }
KThing* KWindowServicesWin32::getHelpMenu() { return nullptr; }
bool KWindowServicesWin32::hasAboutItem() { return false; }
KThing* KWindowServicesWin32::getExitItem() { return nullptr; }
int32_t KWindowServicesWin32::getItemPosition(KThing&, KThing&) { return 0; }
int32_t KWindowServicesWin32::getItemCount(KThing&) { return 0; }
KThing* KWindowServicesWin32::getPopupMenu() { return nullptr; }
KThing* KWindowServicesWin32::findMenuWithNativeHandle(uintptr_t) { return nullptr; }
KEvent* KWindowServicesWin32::makeMenuEvent(int32_t, KThing*, KThing*) { return nullptr; }
void KWindowServicesWin32::drawCustomMenuItem(uintptr_t, const DrawItemInfoWin32&, bool) { }
bool KWindowServicesWin32::getCustomMenuItemSize(uintptr_t, uint32_t, int32_t&, int32_t&) { return false; }
KThing* KWindowServicesWin32::findControl(platform::WindowHandle) { return nullptr; }
KEventReturn KWindowServicesWin32::processControlEvent(KThing&, KNativeEvent&) { return 0; }
platform::WindowHandle KWindowServicesWin32::getStandardDialogWindow() { return nullptr; }
platform::WindowHandle KWindowServicesWin32::getShownMenuBarWindow()
{
    // Visible exactly while it is meant to be shown and holds a bar.
    return isMacStyleMenuBarShownWin32() && getMacStyleMenuBarMenuWin32() ? getMacStyleMenuBarWindowWin32()
                                                                          : nullptr;
}

platform::WindowHandle findMainNativeWindowWin32()
{
    KApplication* application = KApplication::getApplication();
    // Both tests come before the native window is asked for, so a call made before the application
    // or its main window exists simply gets null.
    if (!application || !application->hasMainWindow())
        return nullptr;
    return toWindowHandleWin32(application->getMainNativeWindow());
}

void setWindowServicesWin32(KWindowServicesWin32* services)
{
    // Only the address is kept. Whoever installs an object has to pass null here before destroying
    // it, or the next question goes through a dangling pointer.
    installed = services ? services : &nothingThere;
}

KWindowServicesWin32& getWindowServicesWin32() { return *installed; }

KThing* findFrameworkWindowWin32(platform::WindowHandle window)
{
    if (!window)
        return nullptr;
    KWindowServicesWin32& services = getWindowServicesWin32();
    if (!services.hasWindowManager())
        return nullptr;
    const auto word = platform::getUserData(window);
    // The word is just a number at this point, since a native window can carry any value there.
    // Zero is refused first, then the list compares addresses without reading through the pointer;
    // without this, a stale or foreign word would be used as an object.
    if (word == 0 || !services.isListedWindow(reinterpret_cast<const void*>(word)))
        return nullptr;
    // The cast adjusts nothing, so the word must have been stored as the address of the KThing
    // part.
    return reinterpret_cast<KThing*>(word);
}

KThing* findFrameworkWindowOrAncestorWin32(platform::WindowHandle window)
{
    // A parent chain cannot be longer than the number of windows; the bound
    // only guards against a platform fault.
    for (int32_t depth = 0; window && depth < 4096; ++depth) {
        // The window itself is tried before its parents, so the nearest match wins: for a child
        // whose own word is not listed, the first round fails and the second asks its parent.
        if (KThing* found = findFrameworkWindowWin32(window))
            return found;
        window = platform::getParent(window);
    }
    return nullptr;
}
