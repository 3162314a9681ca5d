#pragma once

#include "graphics/KGraphicDevice.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class KControl;
class KString;

namespace platform {
class DeviceContext;
}

// The native layer's record of one control window. Made when the window is
// subclassed, freed when the subclassing is undone; the control only holds
// the pointer. drawingDC is the context of the paint in progress (null
// outside one), owned by that paint; windowDC is the whole-window context
// handed out for drawing outside a paint, owned here while handed out.
struct NativeControlWin32 {
    platform::WindowHandle window = nullptr;
    platform::DeviceContext* drawingDC = nullptr;
    KGraphicDevicePtr device;
    // The window's own class draws it (its old procedure gets WM_PAINT).
    bool nativeDraws = true;
    // The control draws itself in WM_PAINT, between beginPaint and endPaint.
    bool selfDraws = false;
    // A press captures the native mouse to this window too.
    bool captureOnPress = false;
    std::unique_ptr<platform::DeviceContext> windowDC;
};

// Ties a freshly made control window to its control: default GUI font, the
// "KControlPtr" and "OldWndProc" properties, controlWindowProcWin32 as its
// procedure, and a new record with a new device.
NativeControlWin32* subclassControlWin32(platform::WindowHandle window, KControl& control);
// Restores the old procedure, clears both properties, releases the device,
// destroys the window and frees the record. Null does nothing.
void unsubclassControlWin32(NativeControlWin32* record);

platform::WindowHandle getControlHWNDWin32(const KControl& control);
// The control's native window, when it has one, shows Text (cp1252) or
// the check mark; without a native window nothing happens.
void setControlTextWin32(const KControl& control, const KString& Text);
void setControlCheckWin32(const KControl& control, bool Checked);
platform::WindowProc getOldWndProcWin32(platform::WindowHandle window);

// The record's device, attached to the paint's context during a WM_PAINT of
// the control, else to a whole-window context; null without a record,
// window or device. Each answer is paired with the release.
KGraphicDevice* getControlGraphicDeviceWin32(KControl& control);
void releaseControlGraphicDeviceWin32(KControl& control);

// The whole native window is invalidated (erasing); without one the
// control draws at once.
void invalidateControlWin32(KControl& control);
// Every descendant in order, each before its own children; not the control.
void invalidateChildControlsWin32(KControl& control);

// The native window the control's window is made in, and the control's
// frame in that window's coordinates; null when there is none.
platform::WindowHandle getNativeParentWin32(const KControl& control, int32_t& x, int32_t& y, int32_t& width,
                                            int32_t& height);

// The control of a native window (its "KControlPtr" property, else a search
// of its framework window's controls), or null.
KControl* findChildControlWin32(KControl& control, platform::WindowHandle window);
KControl* findControlWin32(platform::WindowHandle window);

// The procedure of every subclassed control window.
platform::LResult controlWindowProcWin32(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                         platform::LParam lParam);

// The same operations under the names the control kinds use.
inline NativeControlWin32* attachNativeControlWin32(platform::WindowHandle window, KControl& control)
{
    return subclassControlWin32(window, control);
}
inline void detachNativeControlWin32(NativeControlWin32* record) { unsubclassControlWin32(record); }
inline KGraphicDevice* getControlDeviceWin32(KControl& control) { return getControlGraphicDeviceWin32(control); }
inline void releaseControlDeviceWin32(KControl& control) { releaseControlGraphicDeviceWin32(control); }
inline KControl* findControlByHWNDWin32(platform::WindowHandle window) { return findControlWin32(window); }
inline constexpr platform::WindowProc controlSubclassProcWin32 = &controlWindowProcWin32;

// Makes the native control classes known, installs the controls layer as
// every new window's, the binding of controls to native windows and the
// controls' answers to the native window layer (replacing the window
// layer's own, which they extend), and the controls' side of the drag
// objects and the controls edit mode. At start-up, before the first window;
// calling it again installs the same again.
void installNativeControlsWin32();
