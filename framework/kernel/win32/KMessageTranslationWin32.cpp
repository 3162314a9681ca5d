/*
 * Turns one native message record into at most one framework event. translateNativeMessageWin32 is
 * the way in: it checks the application's state, lets translate choose a branch by message number
 * and stamps the result with the message's time. The branches ask the window services about
 * windows, menus and controls, and leave key, mouse and native events to their own makers. Kept
 * between messages are the active flag, the hooks and a text that arrives one character at a time,
 * so the outcome of a message can depend on those before it.
 */
#include "kernel/win32/KMessageTranslationWin32.h"

#include "core/KDiskObjectReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/win32/KMouseTrackingWin32.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Messages.h"

namespace {

// The activation state last told to the application. It starts as true, so an activation that
// comes first makes no event and the first change told is a deactivation.
bool appActive = true;
KMediaNotifyHook mediaNotifyHook = nullptr;
KDeviceChangeHook deviceChangeHook = nullptr;
KParameterHook hotKeyHook = nullptr;
KParameterHook trayIconHook = nullptr;

// Window event types.
constexpr int32_t kPaint = 0;
constexpr int32_t kMoved = 2;
constexpr int32_t kResized = 3;
constexpr int32_t kCloseRequested = 4;
constexpr int32_t kActivated = 5;
constexpr int32_t kDeactivated = 6;
// Menu event types.
constexpr int32_t kMenuInit = 0;
constexpr int32_t kMenuItemChosen = 1;
constexpr int32_t kMenuAbout = 3;
constexpr int32_t kMenuHelpCommand = 4;

// The characters collected so far by translateReceivedCharacter. They stay here from one message
// to the next until a zero character ends the text.
KString& receivedText()
{
    static KString text;
    return text;
}

KEvent* makeApplicationEvent(int32_t type, const KNativeMessageRecord& record)
{
    auto* event = new KApplicationEvent(type);
    event->setNativeEvent(&record);
    return event;
}

// Null when the message's window is not one of the framework's; callers then drop the message.
KThing* windowOf(const KNativeMessageRecord& record)
{
    return findFrameworkWindowWin32(toWindowHandleWin32(record.window));
}

// A window that is known but not open gets no event, so messages arriving before it opens or after
// it closes are dropped.
KEvent* windowEventIfOpen(const KNativeMessageRecord& record, int32_t type)
{
    KThing* window = windowOf(record);
    if (!window || !getWindowServicesWin32().isOpen(*window))
        return nullptr;
    return getWindowServicesWin32().makeWindowEvent(*window, type);
}

KEvent* translateActivate(const KNativeMessageRecord& record)
{
    KThing* window = windowOf(record);
    if (!window)
        return nullptr;
    KWindowServicesWin32& services = getWindowServicesWin32();
    // Only the low word of wParam tells the activation state; the high word tells whether the
    // window is minimized. With wParam 0x00010000 the low word is 0, so the window is being
    // deactivated although wParam is not zero.
    const bool activating = platform::loWord(record.wParam) != platform::WA_INACTIVE;
    // For the active window only its deactivation goes on, for another window only its activation.
    // If A is active and the user clicks B, A's message gives kDeactivated and B's gives
    // kActivated, while a repeated activation of A gives nothing.
    KThing* active = services.getActiveWindow();
    // Only a change of the manager's active window is told.
    if (active == window) {
        if (activating)
            return nullptr;
    } else if (!activating) {
        return nullptr;
    }
    return services.makeWindowEvent(*window, activating ? kActivated : kDeactivated);
}

KEvent* translateActivateApp(const KNativeMessageRecord& record)
{
    // wParam is zero when the program loses activation. The flag drops repeats: the values 0, 0, 1
    // give one Deactivated, nothing, then one Activated.
    if (record.wParam == 0 && appActive) {
        appActive = false;
        return makeApplicationEvent(KApplicationEvent::Deactivated, record);
    }
    if (record.wParam != 0 && !appActive) {
        appActive = true;
        return makeApplicationEvent(KApplicationEvent::Activated, record);
    }
    return nullptr;
}

bool isMenuItemMessage(const KNativeMessageRecord& record)
{
    // Both structures start with the control type.
    const auto* type = reinterpret_cast<const uint32_t*>(record.lParam);
    // A null lParam counts as no menu item. Owner-drawn controls other than menus use the same two
    // messages and are filtered out here.
    return type && *type == ODT_MENU;
}

KEvent* translateCommand(const KNativeMessageRecord& record)
{
    KWindowServicesWin32& services = getWindowServicesWin32();
    // A nonzero lParam is taken as the window of the control that sent the command. It goes on as
    // a native event only when the services know that control.
    if (record.lParam != 0) {
        if (services.findControl(reinterpret_cast<platform::WindowHandle>(record.lParam)))
            return makeNativeEventWin32(record);
        return nullptr;
    }
    // For a command without a control the high word is 0 from a menu and 1 from an accelerator,
    // and the low word is the item's ID. 0x00010007 is thus the accelerator of item 7, handled
    // just as if item 7 had been picked.
    const uint16_t notification = platform::hiWord(record.wParam);
    if (notification != 0 && notification != 1)
        return nullptr;
    KThing* item = services.getMenuItemWithID(platform::loWord(record.wParam));
    if (!item || !services.isMenuItemEnabled(*item))
        return nullptr;
    // The item and the menu that holds it must both be enabled, and an item without a parent menu
    // is dropped.
    KThing* menu = services.getParentMenu(*item);
    if (!menu || !services.isMenuEnabled(*menu))
        return nullptr;
    // Keeps the item and its menu counted while the calls below run, among them the quit request.
    KThingPtr holdItem(*item);
    KThingPtr holdMenu(*menu);
    // The Help menu is tested first, so its items never reach the Exit and popup tests below.
    if (KThing* help = services.getHelpMenu(); help && help == menu) {
        // Positions are compared with the item count, so the last item is the About item when
        // there is one. With 4 items, position 4 gives kMenuAbout and position 2 gives
        // kMenuHelpCommand. Asking for a position above 0 keeps a 0 from matching an empty menu's
        // count.
        const int32_t position = services.getItemPosition(*menu, *item);
        if (services.hasAboutItem() && position > 0 && position == services.getItemCount(*menu))
            return services.makeMenuEvent(kMenuAbout, nullptr, nullptr);
        return services.makeMenuEvent(kMenuHelpCommand, menu, item);
    }
    // The Exit item makes no menu event; a handler waiting for kMenuItemChosen does not hear of
    // it.
    if (KThing* exitItem = services.getExitItem(); exitItem && exitItem == item) {
        if (KApplication* application = KApplication::getApplication())
            application->requestQuit();
        return nullptr;
    }
    // While a popup menu is set, commands from other menus are dropped, and only the popup's own
    // items are told.
    if (KThing* popup = services.getPopupMenu())
        return popup == menu ? services.makeMenuEvent(kMenuItemChosen, menu, item) : nullptr;
    return services.makeMenuEvent(kMenuItemChosen, menu, item);
}

KEvent* translateInitMenu(const KNativeMessageRecord& record)
{
    KWindowServicesWin32& services = getWindowServicesWin32();
    if (!services.hasMenuBar())
        return nullptr;
    // The native menu handle is in wParam. A handle that belongs to no known menu gives no event.
    KThing* menu = services.findMenuWithNativeHandle(record.wParam);
    return menu ? services.makeMenuEvent(kMenuInit, menu, nullptr) : nullptr;
}

KEvent* translateDroppedFiles(const KNativeMessageRecord& record)
{
    const auto drop = static_cast<platform::DropHandle>(record.wParam);
    // Only the file at index 0 is asked for, so a drop of several files opens the first one. The
    // name is fetched before dragFinish, which frees the drop, and dragFinish runs before the test
    // for an empty name so that the drop is freed on both paths.
    const std::string name = platform::dragQueryFile(drop, 0);
    platform::dragFinish(drop);
    // The name is taken whole: paths here may be longer than a fixed field,
    // and a cut one would name another file or none.
    if (name.empty())
        return nullptr;
    KPath path;
    // The dropped name is this machine's own form of a path.
    path.setFromNativeString(KString(name.c_str()));
    KDiskObjectReferencePtr document(new KDiskObjectReference());
    document->setPath(path);
    auto* event = new KApplicationEvent(KApplicationEvent::OpenDocuments);
    event->setNativeEvent(&record);
    event->setDocument(*document);
    return event;
}

KEvent* translateClipboardChange(const KNativeMessageRecord& record)
{
    if (!KClipboardManager::hasClipboardManager())
        return nullptr;
    KEvent* event = makeApplicationEvent(KApplicationEvent::ClipboardChanged, record);
    // Each viewer in the clipboard chain has to hand WM_DRAWCLIPBOARD to the next one. Without
    // this call the programs further down the chain would not learn of the change.
    if (platform::WindowHandle next = KClipboardManager::getClipboardManager().getNextViewer())
        platform::sendMessage(next, record.message, record.wParam, record.lParam);
    return event;
}

KEvent* translateReceivedCharacter(const KNativeMessageRecord& record)
{
    // One WM_APP message carries one character in the low byte of wParam, and a zero ends the
    // text. The messages 'O', 'K', 0 give null twice and then one DataReceived event with "OK"; a
    // zero with nothing collected gives no event.
    const char c = static_cast<char>(record.wParam & 0xFF);
    if (c != 0) {
        receivedText().appendChar(c);
        return nullptr;
    }
    if (receivedText().isEmpty())
        return nullptr;
    KEvent* event = makeApplicationEvent(KApplicationEvent::DataReceived, record);
    event->addParameter(KString(kReceivedDataParameter), *new KVariable(receivedText()));
    // Emptied only after the event has been given the text, so that the next text starts from
    // nothing.
    receivedText().makeEmpty();
    return event;
}

KEvent* translate(const KNativeMessageRecord& record)
{
    switch (record.message) {
    case platform::WM_MOVE:
        return windowEventIfOpen(record, kMoved);
    case platform::WM_SIZE:
        return windowEventIfOpen(record, kResized);
    case platform::WM_ACTIVATE:
        return translateActivate(record);
    case platform::WM_PAINT:
        return windowEventIfOpen(record, kPaint);
    // Closing is only asked for here: the window gets a kCloseRequested event and is not destroyed
    // by the translation.
    case platform::WM_CLOSE:
        return windowEventIfOpen(record, kCloseRequested);
    case platform::WM_ACTIVATEAPP:
        return translateActivateApp(record);
    case platform::WM_DRAWITEM:
    case platform::WM_MEASUREITEM:
        return isMenuItemMessage(record) ? makeNativeEventWin32(record) : nullptr;
    case platform::WM_WINDOWPOSCHANGING:
        return isWindowLayeringWin32() ? makeNativeEventWin32(record) : nullptr;
    // These go on as native events with the raw wParam and lParam, which a handler needs to find
    // the control or the structure meant.
    case platform::WM_ERASEBKGND:
    case platform::WM_NOTIFY:
    case platform::WM_DISPLAYCHANGE:
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
    case platform::WM_SIZING:
    case platform::WM_MOVING:
        return makeNativeEventWin32(record);
    case platform::WM_KEYDOWN:
    case platform::WM_CHAR:
        return makeKeyEventWin32(record);
    case platform::WM_SYSKEYDOWN:
        // Of the system keys only F4 goes on; the others make no event.
        return record.wParam == platform::VK_F4 ? makeNativeEventWin32(record) : nullptr;
    case platform::WM_COMMAND:
    case platform::WM_MENUCOMMAND:
        return translateCommand(record);
    case platform::WM_TIMER:
        // The loop's wake-up: a null message ends its wait.
        if (KApplication* application = KApplication::getApplication();
            application && application->hasMainWindow())
            platform::postMessage(
                toWindowHandleWin32(application->getMainNativeWindow()), platform::WM_NULL, 0, 0);
        return nullptr;
    case platform::WM_INITMENU:
    case platform::WM_INITMENUPOPUP:
        return translateInitMenu(record);
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
        return translateMouseMessageWin32(record);
    case platform::WM_DEVICECHANGE:
        if (deviceChangeHook
            && (record.wParam == DBT_DEVNODES_CHANGED || record.wParam == DBT_DEVICEARRIVAL
                || record.wParam == DBT_DEVICEREMOVECOMPLETE))
            deviceChangeHook();
        return nullptr;
    case platform::WM_DROPFILES:
        return translateDroppedFiles(record);
    case platform::WM_DRAWCLIPBOARD:
        return translateClipboardChange(record);
    case platform::WM_CHANGECBCHAIN:
        handleClipboardMessageWin32(
            toWindowHandleWin32(record.window), record.message, record.wParam, record.lParam);
        return nullptr;
    case platform::WM_HOTKEY:
        if (hotKeyHook)
            hotKeyHook(record.wParam, record.lParam);
        return nullptr;
    // Goes through the public call, which skips a null hook, so no test is needed here.
    case kTrayIconMessageWin32:
        callTrayIconHookWin32(record.wParam, record.lParam);
        return nullptr;
    case platform::WM_APP:
        return translateReceivedCharacter(record);
    case platform::WM_APP + 1:
        if (mediaNotifyHook)
            mediaNotifyHook(record);
        return nullptr;
    default:
        return nullptr;
    }
}

}

KEvent* translateNativeMessageWin32(const KNativeMessageRecord& record)
{
    // From the Ended state on nothing is translated, which also keeps the hooks, the timer's
    // answer and the text collection from running.
    KApplication* application = KApplication::getApplication();
    if (!application || application->getState() >= KApplication::Ended)
        return nullptr;
    KEvent* event = translate(record);
    // Events from the different branches get their time here, so a new branch need not set it. A
    // tick count above 2147483647, about 24.8 days after the system's start, comes out negative.
    if (event)
        event->setTime(static_cast<int32_t>(record.time));
    return event;
}

void setMediaNotifyHookWin32(KMediaNotifyHook hook) { mediaNotifyHook = hook; }

void setDeviceChangeHookWin32(KDeviceChangeHook hook) { deviceChangeHook = hook; }

void setHotKeyHookWin32(KParameterHook hook) { hotKeyHook = hook; }

void resetHotKeyHookWin32() { hotKeyHook = nullptr; }

void setTrayIconHookWin32(KParameterHook hook) { trayIconHook = hook; }

void callTrayIconHookWin32(platform::WParam wParam, platform::LParam lParam)
{
    if (trayIconHook)
        trayIconHook(wParam, lParam);
}

// Time and position are asked from the platform and belong to the message now being handled, so
// the record has to be built while the window procedure is still working on that message.
KNativeMessageRecord makeMessageRecordWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    KNativeMessageRecord record;
    record.window = reinterpret_cast<uintptr_t>(window);
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = platform::getMessageTime();
    // On a screen to the left of or above the main one the coordinates are negative: a half of
    // 0xFFF6 has to become -10, not 65526.
    const platform::NativePoint where = platform::getMessagePos();
    // The message position's halves are signed 16-bit values.
    record.x = static_cast<int16_t>(where.x);
    record.y = static_cast<int16_t>(where.y);
    return record;
}
