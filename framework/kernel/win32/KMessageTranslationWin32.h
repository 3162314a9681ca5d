#pragma once

#include "kernel/KEvent.h"
#include "platform/Window.h"

// Turns a native message into at most one new framework event (count as
// after construction, carrying the message's time), or null: window,
// application, key, menu, mouse or native events. A few messages are
// answered here without an event: the wake-up timer, the clipboard viewer
// chain, the Exit item's quit request and the hooks below. Nothing is made
// without an application object or once its run has ended.
KEvent* translateNativeMessageWin32(const KNativeMessageRecord& record);
inline KEvent* translateMessageWin32(const KNativeMessageRecord& record)
{
    return translateNativeMessageWin32(record);
}

// Hooks; a null one is skipped. The media player's handler gets every
// WM_APP+1 message; the device hook three device-change codes; the hot-key
// and tray-icon hooks wParam and lParam.
using KMediaNotifyHook = void (*)(const KNativeMessageRecord& record);
using KDeviceChangeHook = void (*)();
using KParameterHook = void (*)(platform::WParam wParam, platform::LParam lParam);
void setMediaNotifyHookWin32(KMediaNotifyHook hook);
void setDeviceChangeHookWin32(KDeviceChangeHook hook);
void setHotKeyHookWin32(KParameterHook hook);
void resetHotKeyHookWin32();
void setTrayIconHookWin32(KParameterHook hook);
void callTrayIconHookWin32(platform::WParam wParam, platform::LParam lParam);

// The tray icon's callback message.
constexpr uint32_t kTrayIconMessageWin32 = 0x463;
// Device-change codes that reach the device hook.
constexpr uintptr_t DBT_DEVNODES_CHANGED = 7;
constexpr uintptr_t DBT_DEVICEARRIVAL = 0x8000;
constexpr uintptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

// A native message record from a window procedure's arguments, with the
// time and the cursor position of the message being handled.
KNativeMessageRecord makeMessageRecordWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
