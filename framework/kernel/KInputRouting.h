#pragma once

#include "core/KWidePoint.h"
#include "platform/Window.h"

#include <cstdint>

class KThing;
class KKeyEvent;
class KMouseEvent;

// What the keyboard manager, the cursor manager and the native input
// services need of interactive elements, layers, windows, controls and the
// window manager. Those live in the window layer above the kernel, which
// installs its answers here; until then every question answers "nothing
// there", so the managers route straight to the application.
//
// Layers, windows and elements are passed as the KThing they are. Points
// are window-local unless named screen points. Pointers answered belong to
// their owners: keep a counted reference to hold on to one.
class KInputRouting {
public:
    virtual ~KInputRouting() = default;

    // --- elements and layers ---
    // The layer an element belongs to, or null.
    virtual KThing* getLayerOf(KThing& element);
    virtual bool isLayer(KThing& object);
    // The window a layer is attached to, or null.
    virtual KThing* getWindowOf(KThing& layer);
    // The layer's own hit test.
    virtual bool hitTest(KThing& layer, const KWidePoint& point);
    // The native window that takes the system's focus for an element: a
    // control's own, else that of the window the element is drawn in; null
    // for anything else.
    virtual platform::WindowHandle getControlNativeWindow(KThing& element);

    // --- the hooks of a layer or a window ---
    // The mouse handler for the event's type (0 entered ... 5 up): 0 not
    // taken, 4 taken with capture, anything else taken.
    virtual int32_t offerMouse(KThing& layerOrWindow, KMouseEvent& event);
    // The key (type 0), focus-in (1) or focus-out (2) hook.
    virtual bool offerKey(KThing& layerOrWindow, KKeyEvent& event);

    // --- windows ---
    virtual uint32_t getWindowFlags(KThing& window);
    virtual void globalToLocal(KThing& window, KWidePoint& point);
    virtual void localToGlobal(KThing& window, KWidePoint& point);
    virtual bool boundsContain(KThing& window, const KWidePoint& point);
    // The window's layers from the first (bottom) to the last (topmost).
    virtual int32_t getLayerCount(KThing& window);
    virtual KThing* getLayerAt(KThing& window, int32_t position);
    // The topmost layer whose hit test takes the point, or null.
    virtual KThing* findLayerAt(KThing& window, const KWidePoint& point);
    virtual platform::WindowHandle getNativeWindow(KThing& window);
    virtual void setFocusElement(KThing& window, KThing& element);
    virtual void focusNextElement(KThing& window);
    virtual void focusPreviousElement(KThing& window);
    virtual bool isDialog(KThing& window);
    virtual KThing* getDefaultButton(KThing& window);
    virtual KThing* getCancelButton(KThing& window);
    // Sends a control action event of type 4 for the button at once.
    virtual int32_t pressButton(KThing& button);
    virtual bool isMinimized(KThing& window);
    virtual void restore(KThing& window);

    // --- the window manager ---
    virtual KThing* findWindowAt(const KWidePoint& screenPoint);
    virtual KThing* getFrontWindow();
    virtual KThing* getWindowBelow(KThing& window);
};

// Null puts the answers of "nothing there" back. The routing is not owned.
void setInputRouting(KInputRouting* routing);
KInputRouting& getInputRouting();
