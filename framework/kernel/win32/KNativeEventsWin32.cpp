/*
 * Carries out the framework's own response to native events: it answers 1 to keep the platform's
 * default processing away and 0 to let it follow. processNativeEventWin32 finds the framework
 * window the message belongs to, holds it during the work and chooses a helper by message number.
 * The helpers read window attributes, pass notifications to controls or change the platform's
 * structure in place. The layering switch kept here is also read by the message translation.
 */
#include "kernel/win32/KNativeEventsWin32.h"

#include "kernel/KApplication.h"
#include "kernel/KInputRouting.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMacStyleMenuBarWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

bool windowLayering = true;

// Needs the framework window itself: for a native child inside one the answer is 0 and the
// platform erases it. For a framework window the answer is 1 even when nothing was filled, so the
// old contents stay until the window is drawn.
KEventReturn eraseBackground(platform::WindowHandle window)
{
    KThing* own = findFrameworkWindowWin32(window);
    if (!own)
        return 0;
    if (getInputRouting().getWindowFlags(*own) & kWindowErasesBackground) {
        getWindowServicesWin32().fillBackground(*own);
    } else {
        // Drawn again completely once it is shown in front.
        KApplication* application = KApplication::getApplication();
        if (application && !application->isActive())
            platform::invalidateRect(window, nullptr, false);
    }
    return 1;
}

KEventReturn offerToControl(platform::WindowHandle controlWindow, KNativeEvent& event)
{
    KWindowServicesWin32& services = getWindowServicesWin32();
    KThing* control = controlWindow ? services.findControl(controlWindow) : nullptr;
    if (!control)
        return 0;
    // Keeps the control alive while its own handler runs. The handler's answer becomes the answer
    // to the message.
    KThingPtr hold(*control);
    return services.processControlEvent(*control, event);
}

// Answers 1, which refuses the change, only for a known window that lacks the attribute. With
// flags 0x200 a WM_SIZING is refused, since 0x100 is not set, and a WM_MOVING passes.
KEventReturn vetoUnless(platform::WindowHandle window, uint32_t attribute)
{
    KThing* own = findFrameworkWindowWin32(window);
    return own && !(getInputRouting().getWindowFlags(*own) & attribute) ? 1 : 0;
}

// Puts a window into its place in the stack by changing insertAfter in the platform's own
// structure, which is read again once the message returns.
void restack(platform::WindowHandle window, platform::WindowPos& position)
{
    // With this flag the window is only moved or resized, and insertAfter is ignored.
    if (position.flags & platform::SWP_NOZORDER)
        return;
    KWindowServicesWin32& services = getWindowServicesWin32();
    platform::WindowHandle dialog = services.getStandardDialogWindow();
    platform::WindowHandle menuBar = services.getShownMenuBarWindow();
    KThing* own = findFrameworkWindowWin32(window);
    KThing* front = own ? services.getWindowInFront(*own) : nullptr;
    platform::WindowHandle frontNative = front ? getInputRouting().getNativeWindow(*front) : nullptr;

    // On these systems only framework windows are placed. With no window in front and a standard
    // dialog up, insertAfter stays as it came.
    if (knsGetOSVersion() < kFirstNTVersionWin32) {
        if (!own)
            return;
        if (frontNative)
            position.insertAfter = frontNative;
        else if (!dialog)
            position.insertAfter = menuBar ? menuBar : platform::HWND_TOP;
        return;
    }
    // From the top the order is dialog, menu bar, then the framework windows, each behind the one
    // in front of it. With dialog D, menu bar M and windows A before B, D goes to the top, M after
    // D, A after M and B after A; what is absent is skipped.
    if (dialog && window == dialog)
        position.insertAfter = platform::HWND_TOP;
    else if (menuBar && window == menuBar)
        position.insertAfter = dialog ? dialog : platform::HWND_TOP;
    else if (own) {
        if (frontNative)
            position.insertAfter = frontNative;
        else if (menuBar)
            position.insertAfter = menuBar;
        else if (dialog)
            position.insertAfter = dialog;
        else
            position.insertAfter = platform::HWND_TOP;
    }
}

}

void setWindowLayeringWin32(bool on) { windowLayering = on; }

bool isWindowLayeringWin32() { return windowLayering; }

KEventReturn processNativeEventWin32(KNativeEvent& event)
{
    // For several messages lParam points to a structure of the sender, so the event has to be
    // processed while its message is still being handled.
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record)
        return 0;
    const platform::WindowHandle window = toWindowHandleWin32(record->window);
    // An ancestor is enough, so messages to native children inside a framework window are handled
    // too.
    KThing* frameworkWindow = findFrameworkWindowOrAncestorWin32(window);
    if (!frameworkWindow)
        return 0;
    KThingPtr hold(*frameworkWindow);
    KWindowServicesWin32& services = getWindowServicesWin32();

    switch (record->message) {
    case platform::WM_SYSKEYDOWN:
        if (record->wParam != platform::VK_F4)
            return 0;
        // The whole program quits, not only the window.
        if (KApplication* application = KApplication::getApplication())
            application->requestQuit();
        // The 1 keeps the platform from also turning Alt+F4 into a close of this one window.
        return 1;
    case platform::WM_ERASEBKGND:
        return eraseBackground(window);
    case platform::WM_DRAWITEM: {
        const auto* request = reinterpret_cast<const DrawItemInfoWin32*>(record->lParam);
        if (!request || request->controlType != ODT_MENU)
            return 0;
        // Highlighted only when the request reports a change of selection and the item is now
        // selected; a request to draw the whole item gives the plain look.
        const bool highlighted = request->itemAction == ODA_SELECT && (request->itemState & ODS_SELECTED);
        services.drawCustomMenuItem(request->itemData, *request, highlighted);
        return 1;
    }
    case platform::WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MeasureItemInfoWin32*>(record->lParam);
        if (!measure || measure->controlType != ODT_MENU)
            return 0;
        int32_t width = 0;
        int32_t height = 0;
        // If no size is known the structure stays unchanged, but the message still counts as
        // handled.
        if (services.getCustomMenuItemSize(measure->itemData, measure->itemID, width, height)) {
            // The check mark's share is taken off the width. The field is unsigned, so a negative
            // result is set to 0: -3 would otherwise turn into 4294967293.
            width -= kMenuCheckWidthWin32;
            measure->itemWidth = width > 0 ? static_cast<uint32_t>(width) : 0;
            measure->itemHeight = height > 0 ? static_cast<uint32_t>(height) : 0;
        }
        return 1;
    }
    case platform::WM_WINDOWPOSCHANGING:
        if (windowLayering && record->lParam)
            restack(window, *reinterpret_cast<platform::WindowPos*>(record->lParam));
        // The answer stays 0 after restacking, so the platform goes on with the changed structure.
        return 0;
    case platform::WM_NOTIFY: {
        // A notification names its control in the header, while the messages below carry the
        // control's window in lParam itself.
        const auto* header = reinterpret_cast<const NotifyHeaderWin32*>(record->lParam);
        return header ? offerToControl(header->from, event) : 0;
    }
    // From a menu or a window's own scroll bar lParam is 0, which offerToControl answers with 0.
    case platform::WM_COMMAND:
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
        return offerToControl(reinterpret_cast<platform::WindowHandle>(record->lParam), event);
    case platform::WM_SIZING:
        return vetoUnless(window, kWindowMayResize);
    case platform::WM_MOVING:
        return vetoUnless(window, kWindowMayMove);
    default:
        return 0;
    }
}
